#include "OrvGrade1Model.h"

#include "DateText.h"
#include "HostServices.h"
#include "NumberText.h"
#include "RecordsetLoader.h"

#include <QDate>
#include <QDir>
#include <QSaveFile>

#include <algorithm>
#include <limits>

namespace {

const QString FieldNotFound = QStringLiteral("Falha na grade!\rCampo não encontrado!");

constexpr int CharBackspace = 8;
constexpr int CharEnter = 13;
constexpr int CharEscape = 27;

bool isDigitChar(int c)
{
    return c >= '0' && c <= '9';
}

bool isBooleanMask(const QString &mask)
{
    const QString upper = mask.toUpper();
    return upper == u"SIM/NAO" || upper == u"SN" || upper == u"S/N";
}

/// Dates in a cell: the full dd/mm/yyyy form, and dd/mm/yy as VerifDate writes six digits
/// (two-digit years: 00-29 are 2000-2029, 30-99 are 1930-1999).
bool readsAsDate(const QString &text)
{
    if (DateText::read(text))
        return true;
    const QString t = text.trimmed();
    if (t.size() != 8 || t.at(2) != u'/' || t.at(5) != u'/')
        return false;
    for (int i : { 0, 1, 3, 4, 6, 7 }) {
        if (!isDigitChar(t.at(i).unicode()))
            return false;
    }
    const int yy = t.mid(6, 2).toInt();
    return QDate(yy < 30 ? 2000 + yy : 1900 + yy, t.mid(3, 2).toInt(), t.left(2).toInt()).isValid();
}

/// A default value as the text a new cell receives: numbers in the Brazilian convention.
QString defaultText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        QString text = QString::number(value.toDouble(), 'g', 15);
        return text.replace(u'.', u',');
    }
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    default:
        if (value.typeId() == qMetaTypeId<Money>())
            return value.value<Money>().toText();
        return value.toString();
    }
}

/// Removes the blanks (spaces) at the end of a text.
QString trimRight(QString text)
{
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1) == u' ')
        --n;
    text.truncate(n);
    return text;
}

bool isBlank(const QString &text)
{
    return trimRight(text).isEmpty();
}

/// A decimal number rounded to 8 decimals, a half going to the larger magnitude, then made
/// a double: the rounding works on the digits, so no binary error decides a half.
double roundedDouble(const DecimalText &number)
{
    QString integer = number.integerDigits.isEmpty() ? QStringLiteral("0") : number.integerDigits;
    QString fraction = number.fractionDigits;
    if (fraction.size() > 8) {
        const bool up = fraction.at(8) >= u'5';
        fraction.truncate(8);
        if (up) {
            QString digits = integer + fraction;
            qsizetype i = digits.size() - 1;
            while (i >= 0 && digits.at(i) == u'9')
                digits[i--] = u'0';
            if (i >= 0)
                digits[i] = QChar(digits.at(i).unicode() + 1);
            else
                digits.prepend(u'1');
            integer = digits.left(digits.size() - 8);
            fraction = digits.right(8);
        }
    }
    const QString text = (number.negative ? QStringLiteral("-") : QString()) + integer
        + (fraction.isEmpty() ? QString() : u'.' + fraction);
    return text.toDouble();
}

} // namespace

OrvGrade1Model::OrvGrade1Model(HostServices &host, QObject *parent)
    : QObject(parent)
    , m_host(host)
    , m_grid(std::make_unique<FlexGrid>())
{
    // The user's home folder is writable on every platform, unlike a drive's root.
    m_headerExportPath = QDir::home().filePath(QStringLiteral("CabecGrade.txt"));
    m_multi.setChangeHandler([this] { Q_EMIT editorChanged(MultiLineEditor); });
    connect(m_grid.get(), &FlexGrid::EnterCell, this, &OrvGrade1Model::PosicionaEditor);
    connect(m_grid.get(), &FlexGrid::RowColChange, this, &OrvGrade1Model::RowColChange);
    PreparaColunas();
}

OrvGrade1Model::~OrvGrade1Model()
{
    // The grid goes first; its signals must not reach a half-destroyed model.
    disconnect(m_grid.get(), nullptr, this, nullptr);
}

// ---- column table ----

void OrvGrade1Model::PreparaColunas()
{
    const int cols = std::max(0, Cols());
    m_columns.resize(cols);
    while (int(m_editors.size()) < cols) {
        const int index = int(m_editors.size());
        auto editor = std::make_unique<GridEditor>();
        editor->setChangeHandler([this, index] { Q_EMIT editorChanged(index); });
        m_editors.push_back(std::move(editor));
    }
    // Editors of dropped columns stay allocated but out of use, as the table shrank.
    for (int c = 0; c < cols; ++c) {
        m_editors[c]->setVisible(false);
        m_editors[c]->setMaxLength(m_columns.at(c).TamanhoMaximo);
    }
    if (m_editCol >= cols)
        m_editCol = -1;
    invalidateNames();
}

void OrvGrade1Model::invalidateNames()
{
    m_namesValid = false;
    m_namesUpper.clear();
    m_lookups.clear();
}

int OrvGrade1Model::BuscaColuna(const QString &Col) const
{
    if (!m_namesValid) {
        for (int i = int(m_columns.size()) - 1; i >= 0; --i) {
            const QString name = m_columns.at(i).FieldName.trimmed();
            if (!name.isEmpty())
                m_namesUpper.insert(name.toUpper(), i); // descending: the lowest index wins
        }
        m_namesValid = true;
    }
    const auto seen = m_lookups.constFind(Col);
    if (seen != m_lookups.cend())
        return seen.value();
    const int index = m_namesUpper.value(Col.toUpper(), -1);
    if (m_lookups.size() > 4096)
        m_lookups.clear(); // arbitrary names must not grow it without bound
    m_lookups.insert(Col, index);
    return index;
}

std::optional<int> OrvGrade1Model::resolve(const ColumnRef &ref) const
{
    if (ref.isIndex())
        return ref.index();
    const int index = BuscaColuna(ref.name());
    if (index < 0) {
        m_host.message(FieldNotFound);
        return std::nullopt;
    }
    return index;
}

const OrvGrade1Model::Column *OrvGrade1Model::column(int index) const
{
    return index >= 0 && index < m_columns.size() ? &m_columns.at(index) : nullptr;
}

OrvGrade1Model::Column *OrvGrade1Model::column(int index)
{
    return index >= 0 && index < m_columns.size() ? &m_columns[index] : nullptr;
}

template <typename T> T OrvGrade1Model::readAttribute(const ColumnRef &ref, T Column::*member) const
{
    const std::optional<int> index = resolve(ref);
    if (!index)
        return T {};
    // An index outside the table is the caller's error: it gets the zero value.
    const Column *c = column(*index);
    return c ? c->*member : T {};
}

template <typename T>
bool OrvGrade1Model::writeAttribute(const ColumnRef &ref, T Column::*member, const T &value)
{
    // An index outside the table changes nothing: ignored for most attributes, the caller's
    // error for NoAdvance and DefaultValue; either way the result is false.
    const std::optional<int> index = resolve(ref);
    if (!index)
        return false;
    Column *c = column(*index);
    if (!c)
        return false;
    c->*member = value;
    return true;
}

QString OrvGrade1Model::FieldName(int Coluna) const
{
    const Column *c = column(Coluna);
    return c ? c->FieldName : QString();
}

void OrvGrade1Model::setFieldName(int Coluna, const QString &NewValue)
{
    if (Column *c = column(Coluna)) {
        c->FieldName = NewValue;
        invalidateNames();
    }
}

QString OrvGrade1Model::Formatacao(const ColumnRef &Coluna) const
{
    return readAttribute(Coluna, &Column::Formatacao);
}

bool OrvGrade1Model::setFormatacao(const ColumnRef &Coluna, const QString &NewValue)
{
    const std::optional<int> index = resolve(Coluna);
    Column *c = index ? column(*index) : nullptr;
    if (!c)
        return false;
    c->Formatacao = NewValue;
    c->pattern = DisplayPattern(NewValue);
    c->booleanMask = isBooleanMask(NewValue);
    return true;
}

bool OrvGrade1Model::Numerico(const ColumnRef &Coluna) const
{
    return readAttribute(Coluna, &Column::Numerico);
}

bool OrvGrade1Model::setNumerico(const ColumnRef &Coluna, bool NewValue)
{
    return writeAttribute(Coluna, &Column::Numerico, NewValue);
}

bool OrvGrade1Model::AutoSelecao(const ColumnRef &Coluna) const
{
    return readAttribute(Coluna, &Column::AutoSelecao);
}

bool OrvGrade1Model::setAutoSelecao(const ColumnRef &Coluna, bool NewValue)
{
    return writeAttribute(Coluna, &Column::AutoSelecao, NewValue);
}

bool OrvGrade1Model::MultiLine(const ColumnRef &Coluna) const
{
    return readAttribute(Coluna, &Column::MultiLine);
}

bool OrvGrade1Model::setMultiLine(const ColumnRef &Coluna, bool NewValue)
{
    return writeAttribute(Coluna, &Column::MultiLine, NewValue);
}

qint32 OrvGrade1Model::TamanhoMaximo(const ColumnRef &Coluna) const
{
    return readAttribute(Coluna, &Column::TamanhoMaximo);
}

bool OrvGrade1Model::setTamanhoMaximo(const ColumnRef &Coluna, qint32 NewValue)
{
    const std::optional<int> index = resolve(Coluna);
    Column *c = index ? column(*index) : nullptr;
    if (!c)
        return false;
    c->TamanhoMaximo = NewValue;
    if (*index < int(m_editors.size()))
        m_editors[*index]->setMaxLength(NewValue);
    return true;
}

bool OrvGrade1Model::Maiusculo(const ColumnRef &Coluna) const
{
    return readAttribute(Coluna, &Column::Maiusculo);
}

bool OrvGrade1Model::setMaiusculo(const ColumnRef &Coluna, bool NewValue)
{
    return writeAttribute(Coluna, &Column::Maiusculo, NewValue);
}

bool OrvGrade1Model::Minusculo(const ColumnRef &Coluna) const
{
    return readAttribute(Coluna, &Column::Minusculo);
}

bool OrvGrade1Model::setMinusculo(const ColumnRef &Coluna, bool NewValue)
{
    return writeAttribute(Coluna, &Column::Minusculo, NewValue);
}

QVariant OrvGrade1Model::DefaultValue(const ColumnRef &Coluna) const
{
    return readAttribute(Coluna, &Column::DefaultValue);
}

bool OrvGrade1Model::setDefaultValue(const ColumnRef &Coluna, const QVariant &NewValue)
{
    return writeAttribute(Coluna, &Column::DefaultValue, NewValue);
}

bool OrvGrade1Model::ColDisabled(const ColumnRef &Coluna) const
{
    return readAttribute(Coluna, &Column::ColDisabled);
}

bool OrvGrade1Model::setColDisabled(const ColumnRef &Coluna, bool NewValue)
{
    return writeAttribute(Coluna, &Column::ColDisabled, NewValue);
}

bool OrvGrade1Model::NoAdvance(const ColumnRef &Coluna) const
{
    return readAttribute(Coluna, &Column::NoAdvance);
}

bool OrvGrade1Model::setNoAdvance(const ColumnRef &Coluna, bool NewValue)
{
    return writeAttribute(Coluna, &Column::NoAdvance, NewValue);
}

qint32 OrvGrade1Model::ColWidth(const ColumnRef &Index) const
{
    const std::optional<int> index = resolve(Index);
    return index ? m_grid->ColWidth(*index) : 0;
}

void OrvGrade1Model::setColWidth(const ColumnRef &Index, qint32 NewValue)
{
    const std::optional<int> index = resolve(Index);
    if (index && m_grid->setColWidth(*index, NewValue))
        report(QStringLiteral("ColWidth"));
}

qint16 OrvGrade1Model::ColAlignment(const ColumnRef &Index) const
{
    const std::optional<int> index = resolve(Index);
    return index ? m_grid->ColAlignment(*index) : qint16(0);
}

void OrvGrade1Model::setColAlignment(const ColumnRef &Index, qint16 NewValue)
{
    const std::optional<int> index = resolve(Index);
    if (index && m_grid->setColAlignment(*index, NewValue))
        report(QStringLiteral("ColAlignment"));
}

// ---- cells ----

QString OrvGrade1Model::stripMask(int col, const QString &text) const
{
    const Column *c = column(col);
    const bool keepMinus = c && c->Numerico;
    const auto stripped
        = [keepMinus](QChar ch) { return ch == u'/' || ch == u'.' || (ch == u'-' && !keepMinus); };
    // Most texts (a reopened file's numbers, a typed value) hold nothing to strip: hand the
    // same text back without a copy.
    if (std::none_of(text.cbegin(), text.cend(), stripped))
        return text;
    QString out = text;
    out.removeIf(stripped);
    return out;
}

QString OrvGrade1Model::formatCell(int col, const QString &text, bool booleanMasks) const
{
    const Column *c = column(col);
    if (!c || c->Formatacao.isEmpty())
        return text;
    if (c->booleanMask) {
        if (booleanMasks) {
            const QString upper = text.toUpper();
            return upper == u"0" || upper == u"FALSE" ? QStringLiteral("NÃO")
                                                      : QStringLiteral("SIM");
        }
        // A boolean mask has no digit positions: outside the writes that translate it, the
        // text is only stripped.
        return stripMask(col, text);
    }
    const QString stripped = stripMask(col, text);
    if (stripped.isEmpty())
        return stripped;
    return c->pattern.apply(stripped);
}

QString OrvGrade1Model::TextMatrix(int Row, const ColumnRef &Col) const
{
    if (!Col.isIndex()) {
        const int index = BuscaColuna(Col.name());
        if (index < 0)
            return QString();
        // The row is not checked by the control; an impossible cell reads as "".
        return m_grid->TextMatrix(Row, index);
    }
    if (Col.index() > Cols() - 1) {
        m_host.message(QStringLiteral("Coluna ") + Col.text() + QStringLiteral(" inválida!"));
        return QString();
    }
    if (Row > Rows() - 1)
        return QString();
    // A negative row or column is an impossible cell: "".
    return m_grid->TextMatrix(Row, Col.index());
}

bool OrvGrade1Model::setTextMatrix(int Row, const ColumnRef &Col, const QString &NewValue)
{
    int index = Col.isIndex() ? Col.index() : BuscaColuna(Col.name());
    if (!Col.isIndex() && index < 0) {
        m_host.message(QStringLiteral("Falha na grade!\rColuna ") + Col.name()
            + QStringLiteral(" não encontrada!"));
        return false;
    }
    if (index > Cols() - 1) {
        m_host.message(QStringLiteral("Coluna ") + Col.text() + QStringLiteral(" inválida!"));
        return false;
    }
    if (Row > Rows() - 1) {
        m_host.message(
            QStringLiteral("Linha ") + QString::number(Row) + QStringLiteral(" inválida!"));
        return false;
    }
    // A negative row or column is refused by the component: nothing written, no message.
    if (!m_grid->setTextMatrix(Row, index, formatCell(index, NewValue, true)))
        return false;
    report(QStringLiteral("TextMatrix"));
    return true;
}

std::optional<QString> OrvGrade1Model::typedCell(
    int Linha, const ColumnRef &Coluna, bool *lookupFailed) const
{
    *lookupFailed = false;
    const std::optional<int> index = resolve(Coluna);
    if (!index) {
        *lookupFailed = true;
        return std::nullopt;
    }
    bool ok = false;
    QString text = m_grid->TextMatrix(Linha, *index, &ok);
    if (!ok)
        return std::nullopt; // beyond the counts, or negative: the zero value
    return text;
}

Money OrvGrade1Model::CurValue(int Linha, const ColumnRef &Coluna, bool *ok) const
{
    if (ok)
        *ok = true;
    bool failed = false;
    const std::optional<QString> t = typedCell(Linha, Coluna, &failed);
    if (!t)
        return Money();
    if (const std::optional<Money> value = NumberText::readMoney(*t))
        return *value;
    if (ok && NumberText::read(*t))
        *ok = false; // a number beyond the money range: reported, never a silent 0
    return Money();
}

qint32 OrvGrade1Model::LongValue(int Linha, const ColumnRef &Coluna, bool *ok) const
{
    if (ok)
        *ok = true;
    bool failed = false;
    const std::optional<QString> t = typedCell(Linha, Coluna, &failed);
    if (!t || !NumberText::read(*t))
        return 0;
    const std::optional<qint32> value = NumberText::readLong(*t);
    if (!value) {
        if (ok)
            *ok = false; // overflow: reported, never wrapped
        return 0;
    }
    return *value;
}

qint16 OrvGrade1Model::IntValue(int Linha, const ColumnRef &Coluna, bool *ok) const
{
    bool longOk = true;
    const qint32 value = LongValue(Linha, Coluna, &longOk);
    const bool fits = longOk && value >= std::numeric_limits<qint16>::min()
        && value <= std::numeric_limits<qint16>::max();
    if (ok)
        *ok = fits;
    return fits ? qint16(value) : qint16(0);
}

double OrvGrade1Model::DoubleValue(int Linha, const ColumnRef &Coluna) const
{
    bool failed = false;
    const std::optional<QString> t = typedCell(Linha, Coluna, &failed);
    if (!t)
        return 0;
    const std::optional<DecimalText> number = NumberText::read(*t);
    return number ? roundedDouble(*number) : 0.0;
}

QString OrvGrade1Model::TextValue(int Linha, const ColumnRef &Coluna) const
{
    bool failed = false;
    const std::optional<QString> t = typedCell(Linha, Coluna, &failed);
    if (failed)
        return QString();
    if (!t)
        return QStringLiteral("0");
    const Column *c = column(Coluna.isIndex() ? Coluna.index() : BuscaColuna(Coluna.name()));
    if (!c || !c->Numerico)
        return *t;
    QString sql = *t;
    sql.remove(u'.');
    sql.replace(u',', u'.');
    return sql;
}

bool OrvGrade1Model::VerifDate(int Linha, const ColumnRef &Coluna)
{
    const std::optional<int> index = resolve(Coluna);
    if (!index)
        return false;
    bool ok = false;
    QString t = m_grid->TextMatrix(Linha, *index, &ok);
    if (!ok)
        return false; // an impossible cell: nothing to check, nothing written
    if (t.trimmed().isEmpty()) {
        m_grid->setTextMatrix(Linha, *index, QStringLiteral("00:00:00"));
        return false;
    }
    t.remove(u'/');
    t.remove(u':');
    const QString result = DisplayPattern::format(t, t.size() == 6 ? u"00/00/00" : u"00/00/0000");
    m_grid->setTextMatrix(Linha, *index, result);
    return readsAsDate(result);
}

QString OrvGrade1Model::DataSQL(int Linha, const ColumnRef &Coluna, const QString &Delimitador)
{
    bool failed = false;
    const std::optional<QString> cell = typedCell(Linha, Coluna, &failed);
    if (!cell)
        return QString();
    const QString &t = *cell;
    if (!readsAsDate(t))
        return t;
    const QString year = t.size() < 9 ? t.right(2) : t.right(4);
    return Delimitador + year + u'/' + t.mid(3, 2) + u'/' + t.left(2) + Delimitador;
}

void OrvGrade1Model::InitRow(int Linha)
{
    // The row is not checked; the component refuses an impossible one cell by cell.
    for (int c = 0; c < Cols(); ++c) {
        const Column *col = column(c);
        const QString text = col ? defaultText(col->DefaultValue) : QString();
        m_grid->setTextMatrix(Linha, c, formatCell(c, text, false));
    }
}

// ---- counts and current cell ----

void OrvGrade1Model::setRows(int NewValue)
{
    if (m_grid->setRows(NewValue))
        report(QStringLiteral("Rows"));
}

void OrvGrade1Model::setCols(int NewValue)
{
    if (!m_grid->setCols(NewValue))
        return;
    PreparaColunas();
    report(QStringLiteral("Cols"));
}

void OrvGrade1Model::setFixedRows(int NewValue)
{
    if (!m_grid->setFixedRows(NewValue))
        m_grid->setFixedRows(Rows() - 1);
    report(QStringLiteral("FixedRows"));
}

void OrvGrade1Model::setFixedCols(int NewValue)
{
    if (NewValue >= Cols())
        return;
    if (m_grid->setFixedCols(NewValue))
        report(QStringLiteral("FixedCols"));
}

void OrvGrade1Model::setFormatString(const QString &NewValue)
{
    const int cols = Cols();
    m_grid->setFormatString(NewValue);
    if (Cols() != cols)
        PreparaColunas();
    report(QStringLiteral("FormatString"));
}

void OrvGrade1Model::setRedraw(bool NewValue)
{
    m_grid->setRedraw(NewValue);
    report(QStringLiteral("Redraw"));
}

bool OrvGrade1Model::setRow(int NewValue)
{
    if (NewValue > Rows() - 1) {
        m_host.message(QStringLiteral("Linha inválida!  > que ") + QString::number(Rows() - 1));
        return false;
    }
    return m_grid->setRow(NewValue); // a negative row is refused by the component, silently
}

bool OrvGrade1Model::setCol(int NewValue)
{
    if (NewValue > Cols() - 1) {
        m_host.message(QStringLiteral("Coluna inválida!  > que ") + QString::number(Cols() - 1));
        return false;
    }
    return m_grid->setCol(NewValue);
}

// ---- switches ----

void OrvGrade1Model::setAllowEdit(bool NewValue)
{
    m_allowEdit = NewValue;
    report(QStringLiteral("AllowEdit"));
}

void OrvGrade1Model::setAllowAddNew(bool NewValue)
{
    m_allowAddNew = NewValue;
    report(QStringLiteral("AllowAddNew"));
}

void OrvGrade1Model::setAllowDelete(bool NewValue)
{
    m_allowDelete = NewValue;
    report(QStringLiteral("AllowDelete"));
}

void OrvGrade1Model::Habilita_Edicao()
{
    setAllowAddNew(true);
    setAllowEdit(true);
    setAllowDelete(true);
}

void OrvGrade1Model::Desabilita_Edicao()
{
    setAllowAddNew(false);
    setAllowEdit(false);
    setAllowDelete(false);
}

void OrvGrade1Model::setColData(qint32 NewValue)
{
    m_colData = NewValue;
    report(QStringLiteral("ColData"));
}

void OrvGrade1Model::setHideSelection(bool NewValue)
{
    m_hideSelection = NewValue;
    report(QStringLiteral("HideSelection"));
}

void OrvGrade1Model::setEnabled(bool NewValue)
{
    m_enabled = NewValue;
    report(QStringLiteral("Enabled"));
}

// ---- row operations ----

void OrvGrade1Model::AddItem()
{
    int newRow = Rows();
    bool cancel = false;
    Q_EMIT BeforeInsert(newRow, cancel); // a changed row is ignored: the row is appended
    if (cancel)
        return;
    if (!m_grid->AddItem())
        return;
    InitRow(Rows() - 1);
    int row = Rows() - 1;
    Q_EMIT AfterInsert(row);
}

int OrvGrade1Model::Insert(int Linha)
{
    bool cancel = false;
    Q_EMIT BeforeInsert(Linha, cancel);
    if (cancel)
        return -1;
    if (Linha == 0)
        Linha = 1;
    if (Linha > Rows() - 1)
        Linha = Rows() - 1;
    // With no data row at all the clamp above would land on the title row: the new row
    // becomes the first data row instead.
    if (Linha == 0 && Rows() <= 1)
        Linha = 1;
    // A negative row is an impossible cell: nothing inserted, no event.
    if (Linha < 0 || !m_grid->AddItem(QString(), Linha))
        return -1;
    InitRow(Linha);
    int row = Linha;
    Q_EMIT AfterInsert(row);
    return Linha;
}

bool OrvGrade1Model::RemoveItem(int Linha)
{
    // Row 0 (and, as an impossible cell, a negative row) ends without a message or event.
    if (Linha <= 0 || Linha > Rows() - 1)
        return false;
    bool cancel = false;
    Q_EMIT BeforeDelete(Linha, cancel);
    if (cancel)
        return false;
    if (Rows() == 2) {
        InitRow(1);
    } else if (!m_grid->RemoveItem(Linha)) {
        return false; // the handler gave a row that cannot be removed
    }
    Q_EMIT AfterDelete();
    return true;
}

bool OrvGrade1Model::LoadRecordset(const QString &ComandoSQL, const QSqlDatabase &Conexao)
{
    return RecordsetLoader(*this, m_host).LoadRecordset(ComandoSQL, Conexao);
}

void OrvGrade1Model::Clear()
{
    QVector<int> widths;
    widths.reserve(Cols());
    for (int c = 0; c < Cols(); ++c)
        widths.append(m_grid->ColWidth(c));
    const QString format = m_grid->FormatString();
    m_grid->Clear();
    m_grid->setFormatString(format);
    for (int c = 0; c < Cols() && c < widths.size(); ++c)
        m_grid->setColWidth(c, widths.at(c));
}

void OrvGrade1Model::Sort(int Coluna, qint16 Ordem)
{
    // A negative column is as impossible as one beyond the last: nothing sorted.
    if (Coluna > Cols() - 1 || Coluna < 0)
        return;
    m_grid->setCol(Coluna);
    if (Ordem < 0)
        Ordem = 1;
    m_grid->setSort(Ordem);
}

// ---- editors ----

GridEditor &OrvGrade1Model::editor(int column)
{
    if (column < 0 || column >= int(m_editors.size()))
        return m_detached;
    return *m_editors[std::size_t(column)];
}

const GridEditor &OrvGrade1Model::editor(int column) const
{
    if (column < 0 || column >= int(m_editors.size()))
        return m_detached;
    return *m_editors[std::size_t(column)];
}

bool OrvGrade1Model::isEditing() const
{
    if (m_multi.isVisible())
        return true;
    for (const auto &e : m_editors) {
        if (e->isVisible())
            return true;
    }
    return false;
}

void OrvGrade1Model::PosicionaEditor()
{
    if (m_editCol >= 0 && m_editCol < int(m_editors.size()) && m_editors[m_editCol]->isVisible())
        commitEditor(m_editCol);
    // An open multi-line edit is committed too: placing the editor over another cell would
    // otherwise load that cell's text over what the user typed.
    if (m_multi.isVisible())
        commitMulti();

    m_editRow = Row();
    const int col = Col();
    const Column *c = column(col);
    if (!c || !m_grid->isValidCell(Row(), col))
        return;
    const QRect cell = m_grid->cellRect();
    const QString text = m_grid->TextMatrix(Row(), col);
    if (c->MultiLine) {
        m_multi.setMaxLength(c->TamanhoMaximo);
        m_multi.setGeometry(cell);
        m_multi.setText(text);
        m_multiRow = Row();
        m_multiCol = col;
        return;
    }
    if (col >= int(m_editors.size()))
        return;
    GridEditor &ed = *m_editors[col];
    QRect g = ed.geometry();
    g.moveTopLeft(cell.topLeft());
    if (m_grid->ColWidth(col) > 0)
        g.setWidth(cell.width()); // a hidden column leaves the editor's width as it was
    g.setHeight(cell.height());
    ed.setGeometry(g);
    ed.setText(text);
}

void OrvGrade1Model::moveFocus(Focus target, int editorIndex)
{
    if (target != Focus::Editor)
        editorIndex = -1;
    if (target == Focus::Editor && (editorIndex < 0 || editorIndex >= int(m_editors.size())))
        return;
    if (target == m_focus && editorIndex == m_focusEditor)
        return;
    const Focus old = m_focus;
    const int oldEditor = m_focusEditor;
    m_focus = target;
    m_focusEditor = editorIndex;
    Q_EMIT focusRequested(target, editorIndex);
    // The one losing the focus hears of it first, then the one getting it.
    if (old == Focus::Editor)
        editorLostFocus(oldEditor);
    else if (old == Focus::MultiEditor)
        multiLostFocus();
    if (m_focus == target && m_focusEditor == editorIndex && target == Focus::Editor)
        editorGotFocus(editorIndex);
}

void OrvGrade1Model::editorGotFocus(int index)
{
    m_editRow = Row();
    m_editCol = index;
    const Column *c = column(Col());
    if (c && !c->Formatacao.isEmpty()) {
        GridEditor &ed = *m_editors[index];
        const QString stripped = stripMask(Col(), ed.text());
        if (stripped != ed.text()) {
            const bool atStart = ed.cursorPosition() == 0; // opened by Enter: caret stays first
            ed.setText(stripped);
            if (atStart)
                ed.setCursorPosition(0);
        }
    }
}

void OrvGrade1Model::editorLostFocus(int index)
{
    commitEditor(index);
}

void OrvGrade1Model::multiLostFocus()
{
    commitMulti();
}

void OrvGrade1Model::commitEditor(int index)
{
    m_host.processPendingEvents();
    if (index < 0 || index >= int(m_editors.size()))
        return;
    GridEditor &ed = *m_editors[index];
    if (!ed.isVisible())
        return; // committed or abandoned already
    const int row = m_editRow;
    const int col = m_editCol;
    // Ended in place (Enter, Tab, focus leaving) rather than by moving to another cell:
    // only then does the current cell advance.
    const bool inPlace = Row() == row && Col() == col;
    const QString oldValue = m_grid->TextMatrix(row, col);
    ed.setVisible(false);
    m_grid->setTextMatrix(row, col, ed.text());
    ed.setText(QString());
    m_grid->setTextMatrix(row, col, formatCell(col, m_grid->TextMatrix(row, col), false));

    bool cancel = false;
    Q_EMIT AfterEdit(row, col, oldValue, cancel);
    if (cancel) {
        m_grid->setCurrentCell(row, col);
        m_grid->setTextMatrix(row, col, oldValue);
        return;
    }
    if (inPlace && col < Cols() - 1 && !NoAdvance(col))
        m_grid->setCol(col + 1);
}

void OrvGrade1Model::commitMulti()
{
    if (!m_multi.isVisible())
        return;
    QString text = m_multi.text();
    if (!isBlank(text))
        text = trimRight(text);
    // The last line break goes: "\r\n" as a text box writes it, or a lone "\n" as Qt's
    // editors do (cutting two characters then would eat the last typed one).
    if (text.endsWith(u"\r\n"))
        text.chop(2);
    else if (text.endsWith(u'\n'))
        text.chop(1);
    if (!isBlank(text))
        text = trimRight(text);

    const int row = m_multiRow;
    const int col = m_multiCol;
    const bool inPlace = Row() == row && Col() == col;
    const QString oldValue = m_grid->TextMatrix(row, col);
    m_multi.setVisible(false);
    m_grid->setTextMatrix(row, col, text);
    m_multi.setText(QString());

    const int rowBefore = Row();
    bool cancel = false;
    Q_EMIT AfterEdit(row, col, oldValue, cancel);
    if (cancel) {
        m_grid->setTextMatrix(row, col, oldValue);
        return;
    }
    if (inPlace && Row() == rowBefore && Col() < Cols() - 1)
        m_grid->setCol(Col() + 1);
    focusGrid();
}

void OrvGrade1Model::abandonEdit()
{
    GridEditor *ed = nullptr;
    if (m_focus == Focus::MultiEditor)
        ed = &m_multi;
    else if (m_focus == Focus::Editor)
        ed = m_editors[m_focusEditor].get();
    if (!ed)
        return;
    ed->setText(m_grid->Text());
    ed->setVisible(false);
    focusGrid();
}

void OrvGrade1Model::openEditor(QChar typed, bool enter)
{
    PosicionaEditor();
    const int col = Col();
    const Column *c = column(col);
    if (!c || !m_grid->isValidCell(Row(), col))
        return;
    const bool multi = c->MultiLine;
    if (!multi && col >= int(m_editors.size()))
        return;
    GridEditor &ed = multi ? m_multi : *m_editors[col];
    if (enter) {
        ed.setCursorPosition(0);
        ed.setVisible(true);
        if (multi)
            focusMultiEditor();
        else
            focusEditor(col);
        if (c->AutoSelecao)
            ed.selectAll();
        return;
    }
    ed.setVisible(true);
    ed.setText(c->AutoSelecao ? QString(typed) : m_grid->TextMatrix(Row(), col) + typed);
    if (multi)
        focusMultiEditor();
    else
        focusEditor(col);
}

// ---- keys ----

void OrvGrade1Model::gridKeyDown(int &KeyCode, int &Shift)
{
    Q_EMIT KeyDown(KeyCode, Shift);
    if (KeyCode == KeyCodeInsert && Shift == ShiftNone) {
        if (m_allowAddNew)
            AddItem();
    } else if (KeyCode == KeyCodeInsert && Shift == ShiftCtrl) {
        if (m_allowAddNew)
            Insert(Row());
    } else if (KeyCode == KeyCodeDelete && Shift == ShiftCtrl) {
        if (m_allowDelete)
            RemoveItem(Row());
    } else if (KeyCode == KeyCodeF12 && Shift == ShiftCtrl) {
        exportHeader();
    }
}

void OrvGrade1Model::gridKeyPress(int &KeyAscii)
{
    Q_EMIT KeyPress(KeyAscii);
    if (KeyAscii == 0 || KeyAscii == CharBackspace || KeyAscii == CharEscape)
        return;
    const Column *c = column(Col());
    const bool editable = m_allowEdit && c && !c->ColDisabled;
    if (KeyAscii == CharEnter) {
        if (editable) {
            KeyAscii = 0;
            openEditor(QChar(), true);
        }
        return;
    }
    // Other control characters (Ctrl+letters, Tab) would put invisible characters into the
    // cell: they are left to the component, which ignores them.
    if (KeyAscii < 32 || KeyAscii > 0xFFFF || !editable)
        return;
    if (c->Numerico && KeyAscii != '-' && !isDigitChar(KeyAscii)) {
        KeyAscii = 0;
        return;
    }
    QChar ch { char16_t(KeyAscii) };
    if (c->Minusculo)
        ch = ch.toLower();
    if (c->Maiusculo)
        ch = ch.toUpper();
    KeyAscii = 0;
    openEditor(ch, false);
}

void OrvGrade1Model::editorKeyDown(int &KeyCode, int &Shift)
{
    Q_EMIT KeyDown(KeyCode, Shift);
    if (m_focus == Focus::Editor) {
        m_editRow = Row();
        m_editCol = m_focusEditor;
    }
}

void OrvGrade1Model::editorKeyUp(int &KeyCode, int &Shift)
{
    Q_EMIT KeyUp(KeyCode, Shift);
}

void OrvGrade1Model::editorKeyPress(int &KeyAscii)
{
    Q_EMIT KeyPress(KeyAscii);
    if (KeyAscii == 0 || KeyAscii == CharBackspace)
        return;
    if (KeyAscii == CharEscape) {
        KeyAscii = 0;
        abandonEdit();
        return;
    }
    if (m_focus == Focus::MultiEditor) {
        const Column *c = column(m_multiCol);
        if (c && KeyAscii >= 32 && KeyAscii <= 0xFFFF) {
            QChar ch { char16_t(KeyAscii) };
            if (c->Minusculo)
                ch = ch.toLower();
            if (c->Maiusculo)
                ch = ch.toUpper();
            KeyAscii = ch.unicode();
        }
        return;
    }
    if (m_focus != Focus::Editor)
        return;
    const int col = m_focusEditor;
    m_editRow = Row();
    m_editCol = col;
    const Column *c = column(col);
    if (!c)
        return;
    GridEditor &ed = *m_editors[col];
    if (KeyAscii == CharEnter) {
        KeyAscii = 0;
        const QString text = ed.text();
        if (c->Numerico && (text.startsWith(u'-') || text.endsWith(u'-'))) {
            QString digits = text;
            digits.remove(u'-');
            ed.setText(u'-' + digits);
        }
        focusGrid(); // the editor's loss of the focus commits the edit
        return;
    }
    // A numeric column takes digits, "-" and "," only; control characters (Ctrl+V pasting
    // an unfiltered text among them) are discarded like any other character.
    if (c->Numerico) {
        if (KeyAscii == '.')
            KeyAscii = ',';
        if (KeyAscii == ',') {
            if (ed.text().contains(u','))
                KeyAscii = 0;
        } else if (KeyAscii != '-' && !isDigitChar(KeyAscii)) {
            KeyAscii = 0;
        }
        if (KeyAscii == 0)
            return;
    }
    if (KeyAscii < 32 || KeyAscii > 0xFFFF)
        return;
    QChar ch { char16_t(KeyAscii) };
    if (c->Minusculo)
        ch = ch.toLower();
    if (c->Maiusculo)
        ch = ch.toUpper();
    KeyAscii = ch.unicode();
}

void OrvGrade1Model::gridClick()
{
    Q_EMIT Click();
}

void OrvGrade1Model::gridDblClick()
{
    Q_EMIT DblClick(); // a double-click opens no editor
}

void OrvGrade1Model::gridMouseDown(int Button, int Shift, float x, float Y)
{
    Q_EMIT MouseDown(Button, Shift, x, Y);
}

void OrvGrade1Model::gridMouseUp(int Button, int Shift, float x, float Y)
{
    Q_EMIT MouseUp(Button, Shift, x, Y);
}

void OrvGrade1Model::gridMouseMove(int Button, int Shift, float x, float Y)
{
    Q_EMIT MouseMove(Button, Shift, x, Y);
}

// ---- without a widget ----

void OrvGrade1Model::applyTyped(GridEditor &ed, int KeyAscii)
{
    if (KeyAscii == CharBackspace)
        ed.backspace();
    else if (KeyAscii == CharEnter && ed.isMultiLine())
        ed.insert(QStringLiteral("\n"));
    else if (KeyAscii >= 32 && KeyAscii <= 0xFFFF)
        ed.insert(QString(QChar(char16_t(KeyAscii))));
}

void OrvGrade1Model::typeCharacter(QChar c)
{
    int key = c.unicode();
    if (m_focus == Focus::Editor || m_focus == Focus::MultiEditor) {
        GridEditor &ed = m_focus == Focus::MultiEditor ? m_multi : *m_editors[m_focusEditor];
        const Focus before = m_focus;
        editorKeyPress(key);
        if (key != 0 && m_focus == before && ed.isVisible())
            applyTyped(ed, key);
        return;
    }
    if (m_focus == Focus::Grid)
        gridKeyPress(key);
}

void OrvGrade1Model::typeText(const QString &text)
{
    for (QChar c : text)
        typeCharacter(c);
}

void OrvGrade1Model::pressKey(int KeyCode, int Shift)
{
    int code = KeyCode;
    int shift = Shift;
    if (m_focus == Focus::Editor || m_focus == Focus::MultiEditor) {
        editorKeyDown(code, shift);
        code = KeyCode;
        shift = Shift;
        editorKeyUp(code, shift);
        return;
    }
    if (m_focus != Focus::Grid)
        return;
    gridKeyDown(code, shift);
    if (shift != ShiftNone)
        return;
    switch (code) {
    case KeyCodeLeft:
        m_grid->setCol(Col() - 1);
        break;
    case KeyCodeRight:
        m_grid->setCol(Col() + 1);
        break;
    case KeyCodeUp:
        if (Row() > FixedRows())
            m_grid->setRow(Row() - 1);
        break;
    case KeyCodeDown:
        m_grid->setRow(Row() + 1);
        break;
    default:
        break;
    }
}

void OrvGrade1Model::clickCell(int row, int col)
{
    m_grid->setCurrentCell(row, col);
    focusGrid();
    gridClick();
}

void OrvGrade1Model::exportHeader()
{
    QString text;
    for (int c = 0; c < Cols(); ++c) {
        text += QString::number(c) + u'|' + m_grid->TextMatrix(0, c) + u'|' + FieldName(c)
            + QStringLiteral("\r\n");
    }
    m_host.setClipboardText(text);
    // The message names the file really written, and says so when it could not be.
    const QByteArray bytes = text.toUtf8();
    QSaveFile file(m_headerExportPath);
    const bool written
        = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
    const QString shownPath = QDir::toNativeSeparators(m_headerExportPath);
    m_host.message(QStringLiteral("Cabecalho copiado para a memória!\r\n")
        + (written ? QStringLiteral("Gravado em ") + shownPath
                   : QStringLiteral("Falha ao gravar ") + shownPath + u'!'));
}
