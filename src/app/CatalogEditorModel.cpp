/*
 * Keeps a product catalogue editable in a grid. setUpGrid() lays out eight product columns and two
 * hidden ones, load() fills one row per product, and save() sends the deletions first and then
 * every changed row. Each row's hidden CodigoLido and VersaoLida cells hold the code and version
 * it was read with, and m_stored maps that code to the product as read, so rowChanged() can
 * compare a row with its stored copy wherever the row has moved. Rows removed by deleteRow() wait
 * in m_deleted until save(). setUpGrid() must run before load().
 */
#include "CatalogEditorModel.h"

#include "CatalogConnection.h"
#include "OrvGrade1Model.h"
#include "StockColumnFormat.h"

#include <algorithm>

namespace {

struct ColumnSetup
{
    CatalogEditorModel::Column column;
    StockColumn stock;
    // For a numeric column the title gets ">", the default is 0, and a cell counts as filled only
    // when it holds a digit from 1 to 9.
    bool numeric;
};

// The item grid's columns that a product has, with the item grid's rules.
constexpr ColumnSetup Columns[] = {
    { CatalogEditorModel::Codigo, StockColumn::Codigo, false },
    { CatalogEditorModel::Descricao, StockColumn::Descricao, false },
    { CatalogEditorModel::Unidade, StockColumn::Unidade, false },
    { CatalogEditorModel::Tipo, StockColumn::Tipo, true },
    { CatalogEditorModel::Unitario, StockColumn::Unitario, true },
    { CatalogEditorModel::PerICMS, StockColumn::PerICMS, true },
    { CatalogEditorModel::PerIVA, StockColumn::PerIVA, true },
    { CatalogEditorModel::PrecoFinal, StockColumn::PrecoFinal, true },
};

} // namespace

CatalogEditorModel::CatalogEditorModel(
    ProductCatalog &catalog, OrvGrade1Model &grade, QObject *parent)
    : QObject(parent)
    , m_catalog(catalog)
    , m_grade(grade)
{
}

void CatalogEditorModel::setUpGrid()
{
    // Ten columns: the eight in Columns, then CodigoLido and VersaoLida.
    m_grade.setCols(ColumnCount);
    QStringList titles;
    for (const ColumnSetup &s : Columns) {
        const QString title = StockColumnFormat::title(s.stock);
        // Each title gets a ">" prefix for a numeric column or "<" for a text column; Unitario,
        // for example, gets ">" followed by its title.
        titles << (s.numeric ? QStringLiteral(">") : QStringLiteral("<")) + title;
    }
    // The two bookkeeping columns get a bare "<", so the format string has one entry for each of
    // the ten columns.
    titles << QStringLiteral("<") << QStringLiteral("<");
    m_grade.setFormatString(titles.join(QLatin1Char('|')));
    for (const ColumnSetup &s : Columns)
        m_grade.setFieldName(s.column, stockColumnName(s.stock));
    m_grade.setFieldName(CodigoLido, QStringLiteral("CodigoLido"));
    m_grade.setFieldName(VersaoLida, QStringLiteral("VersaoLida"));
    for (const ColumnSetup &s : Columns) {
        m_grade.setNumerico(s.column, s.numeric);
        m_grade.setDefaultValue(s.column, s.numeric ? QVariant(0) : QVariant(QString()));
        // A length or pattern is set only when StockColumnFormat gives one (a positive length, a
        // non-empty pattern).
        if (const int limit = StockColumnFormat::maxLength(s.stock); limit > 0)
            m_grade.setTamanhoMaximo(s.column, limit);
        if (const QString pattern = StockColumnFormat::pattern(s.stock); !pattern.isEmpty())
            m_grade.setFormatacao(s.column, pattern);
        m_grade.setAutoSelecao(s.column, true);
    }
    // The widths follow the Column order, and the loop reads one per column, so the array must
    // hold exactly ColumnCount entries; the two zeros give the hidden columns no width.
    const int widths[] = { 1000, 4300, 600, 600, 1300, 900, 950, 2350, 0, 0 };
    for (int c = 0; c < ColumnCount; ++c)
        m_grade.setColWidth(c, widths[c]);
    // The bookkeeping columns are neither shown nor reached.
    for (const Column hidden : { CodigoLido, VersaoLida })
        m_grade.setColDisabled(hidden, true);
    m_grade.setNoAdvance(PrecoFinal, true);
}

Result<void> CatalogEditorModel::load()
{
    // When the read fails, the grid, m_stored and m_deleted are left as they were.
    const Result<QList<CatalogProduct>> all = m_catalog.all();
    if (!all)
        return Result<void>(all.failure());
    // Pending deletions and earlier reads are dropped together with any unsaved edits.
    m_stored.clear();
    m_deleted.clear();
    m_grade.setRedraw(false);
    // Row 0 is the header, followed by one row per product; an empty catalogue gets one extra
    // blank row to type in. Three products give 4 rows, and none gives 2.
    m_grade.setRows(int(all->size()) + 1 + (all->isEmpty() ? 1 : 0));
    if (all->isEmpty())
        m_grade.InitRow(1);
    int row = 1;
    for (const CatalogProduct &p : *all) {
        showProduct(row, p);
        markStored(row, p);
        ++row;
    }
    m_grade.setRedraw(true);
    return {};
}

void CatalogEditorModel::showProduct(int row, const CatalogProduct &p)
{
    // Writes only the visible cells, with numbers in display form; the hidden cells are left
    // alone, so a product shown here does not count as read until markStored() runs.
    m_grade.setTextMatrix(row, Codigo, p.codigo);
    m_grade.setTextMatrix(row, Descricao, p.descricao);
    m_grade.setTextMatrix(row, Unidade, p.unidade);
    m_grade.setTextMatrix(row, Tipo, p.tipo);
    m_grade.setTextMatrix(row, Unitario, CatalogProduct::displayNumber(p.unitario));
    m_grade.setTextMatrix(row, PerICMS, CatalogProduct::displayNumber(p.icms));
    m_grade.setTextMatrix(row, PerIVA, CatalogProduct::displayNumber(p.ivaSt));
    m_grade.setTextMatrix(row, PrecoFinal, CatalogProduct::displayNumber(p.precoFinal));
}

void CatalogEditorModel::markStored(int row, const CatalogProduct &stored)
{
    // insert() replaces any earlier entry for the same code; the hidden cells tie the row to this
    // entry.
    m_stored.insert(stored.codigo, stored);
    m_grade.setTextMatrix(row, CodigoLido, stored.codigo);
    m_grade.setTextMatrix(row, VersaoLida, QString::number(stored.version));
}

CatalogProduct CatalogEditorModel::productAt(int row) const
{
    CatalogProduct p;
    p.codigo = m_grade.TextMatrix(row, Codigo);
    p.descricao = m_grade.TextMatrix(row, Descricao);
    p.unidade = m_grade.TextMatrix(row, Unidade);
    p.tipo = m_grade.TextMatrix(row, Tipo);
    p.unitario = CatalogProduct::storedNumber(m_grade.TextMatrix(row, Unitario));
    p.icms = CatalogProduct::storedNumber(m_grade.TextMatrix(row, PerICMS));
    p.ivaSt = CatalogProduct::storedNumber(m_grade.TextMatrix(row, PerIVA));
    p.precoFinal = CatalogProduct::storedNumber(m_grade.TextMatrix(row, PrecoFinal));
    // An empty VersaoLida gives 0 through toInt(), as for a row that was never read.
    p.version = m_grade.TextMatrix(row, VersaoLida).toInt();
    return p;
}

bool CatalogEditorModel::isBlankRow(int row) const
{
    for (const ColumnSetup &s : Columns) {
        const QString text = m_grade.TextMatrix(row, s.column).trimmed();
        // A text cell counts once it is non-empty after trimming; a numeric cell counts only with
        // a digit from 1 to 9. So "0,00" in Unitario is blank, and " x " in Descricao is not.
        const bool significant = !s.numeric || std::any_of(text.cbegin(), text.cend(), [](QChar c) {
            return c >= u'1' && c <= u'9';
        });
        if (!text.isEmpty() && significant)
            return false;
    }
    return true;
}

bool CatalogEditorModel::rowChanged(int row) const
{
    const QString read = m_grade.TextMatrix(row, CodigoLido);
    // A row never read is a change only when something is typed in it, so an empty new row does
    // not make the editor dirty.
    if (read.isEmpty())
        return !isBlankRow(row);
    const auto stored = m_stored.constFind(read);
    // A read code that has no entry in m_stored also counts as changed.
    return stored == m_stored.cend() || !productAt(row).sameValues(*stored);
}

bool CatalogEditorModel::isDirty() const
{
    // A pending deletion makes the editor dirty even when no row differs.
    if (!m_deleted.isEmpty())
        return true;
    for (int row = 1; row < m_grade.Rows(); ++row) {
        if (rowChanged(row))
            return true;
    }
    return false;
}

int CatalogEditorModel::rowOfCode(const QString &codigo) const
{
    // Returns the first row whose code matches exactly, with no trimming.
    for (int row = 1; row < m_grade.Rows(); ++row) {
        if (m_grade.TextMatrix(row, Codigo) == codigo)
            return row;
    }
    return -1;
}

int CatalogEditorModel::takeStoredProduct(const CatalogProduct &product)
{
    // When a row already shows that code, that row is returned untouched: the product passed in is
    // neither shown nor marked as stored there.
    if (const int row = rowOfCode(product.codigo); row > 0)
        return row;
    const int row = addRow();
    showProduct(row, product);
    markStored(row, product);
    return row;
}

int CatalogEditorModel::addRow()
{
    const int last = m_grade.Rows() - 1;
    // The last row is reused only when it is blank and was never read; a read row that the clerk
    // emptied still belongs to its stored product.
    if (last >= 1 && isBlankRow(last) && m_grade.TextMatrix(last, CodigoLido).isEmpty())
        return last; // the empty row at the end serves
    m_grade.AddItem();
    return m_grade.Rows() - 1;
}

void CatalogEditorModel::deleteRow(int row)
{
    // The header row and rows out of range are ignored.
    if (row < 1 || row >= m_grade.Rows())
        return;
    const QString read = m_grade.TextMatrix(row, CodigoLido);
    // Only a row that was read queues a deletion; a new row simply disappears. m_stored keeps its
    // entry until save() removes it.
    if (const auto stored = m_stored.constFind(read); stored != m_stored.cend())
        m_deleted << *stored;
    m_grade.RemoveItem(row);
}

Result<void> CatalogEditorModel::save()
{
    QStringList refused;
    // Deletions first: a code deleted and typed again in another row is then free.
    for (qsizetype i = 0; i < m_deleted.size();) {
        const Result<void> removed = m_catalog.remove(m_deleted.at(i));
        if (!removed) {
            refused << removed.message();
            ++i;
            continue;
        }
        m_stored.remove(m_deleted.at(i).codigo);
        m_deleted.removeAt(i);
    }
    for (int row = 1; row < m_grade.Rows(); ++row) {
        if (!rowChanged(row))
            continue;
        CatalogProduct product = productAt(row);
        const QString read = m_grade.TextMatrix(row, CodigoLido);
        // The code was changed since the row was read, so the old product is removed first. If
        // that removal is refused, the row keeps its read code and is tried again at the next
        // save.
        if (!read.isEmpty() && read != product.codigo) {
            // A new code: the product read goes, a new one comes.
            const Result<void> removed = m_catalog.remove(m_stored.value(read));
            if (!removed) {
                refused << removed.message();
                continue;
            }
            m_stored.remove(read);
            // With the hidden cells cleared and version 0, the row now stands for a product never
            // read; if the following save fails, the next save tries again to add it.
            m_grade.setTextMatrix(row, CodigoLido, QString());
            m_grade.setTextMatrix(row, VersaoLida, QString());
            product.version = 0;
        }
        const Result<CatalogProduct> saved = m_catalog.save(product);
        if (!saved) {
            refused << saved.message();
            // A lost connection stops the loop, so later rows stay changed for the next save; any
            // other refusal skips only this row.
            if (CatalogConnection::isLost(saved.failure()))
                break; // the rest waits for the next save
            continue;
        }
        // The row now records the version the catalogue returned and shows the values as the
        // catalogue saved them.
        markStored(row, *saved);
        showProduct(row, *saved);
    }
    if (refused.isEmpty())
        return {};
    // The refusal messages are joined with two carriage returns.
    return Result<void>::fail(refused.join(QStringLiteral("\r\r")));
}
