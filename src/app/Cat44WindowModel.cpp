#include "Cat44WindowModel.h"
#include "GridBulkFill.h"
#include "GridStockItems.h"
#include "ReopenedValueCheck.h"

#include "Cat44Form.h"

#include "Cnpj.h"
#include "ItemValuation.h"
#include "RefusedStockValue.h"
#include "StockColumn.h"
#include "StockColumnFormat.h"
#include "StockFileParser.h"
#include "StockFileWriter.h"
#include "StockItemBuilder.h"

#include "FlexGrid.h"
#include "HostServices.h"
#include "NumberText.h"
#include "PropertyBag.h"
#include "VisibleText.h"

#include <QCoreApplication>
#include <QFont>

#include <algorithm>
#include <utility>

namespace {

// Column set-up of the item grid, in the order of its columns.
// The masks and length limits come from the one table of how an item column is shown
// (StockColumnFormat), which the CSV and the printed summary read too.
struct ColumnSetup
{
    StockColumn column;
    bool numeric = false; ///< Numerico: digits, comma and sign only; "0" by default
    bool disabled = false; ///< ColDisabled: not edited from the keyboard (computed)
    bool autoSelect = true; ///< AutoSelecao: a key typed replaces the text, selected
    bool noAdvance = false; ///< NoAdvance: the current cell stays in the column after an edit
};

constexpr std::array<ColumnSetup, StockColumnCount> GradeColumns = { {
    { .column = StockColumn::Codigo },
    { .column = StockColumn::Descricao },
    { .column = StockColumn::Unidade },
    { .column = StockColumn::Tipo, .numeric = true },
    { .column = StockColumn::Quantidade, .numeric = true },
    { .column = StockColumn::Unitario, .numeric = true, .noAdvance = true },
    { .column = StockColumn::Total, .numeric = true, .disabled = true },
    { .column = StockColumn::PerICMS, .numeric = true },
    { .column = StockColumn::PerIVA, .numeric = true },
    { .column = StockColumn::PrecoFinal, .numeric = true },
    { .column = StockColumn::Imposto, .numeric = true, .autoSelect = false },
} };

// AutoSelecao is set by index for the first ten columns only: Imposto keeps the default.
constexpr int AutoSelectColumns = 10;

// The numeric columns that a row's valuation reads or writes: a blank one counts as "0".
constexpr std::array<StockColumn, 7> ValuedColumns
    = { StockColumn::Quantidade, StockColumn::Unitario, StockColumn::Total, StockColumn::PerICMS,
          StockColumn::PerIVA, StockColumn::PrecoFinal, StockColumn::Imposto };

bool isBlank(QStringView text)
{
    for (QChar c : text) {
        if (c != u' ')
            return false;
    }
    return true;
}

Money moneyFromVariant(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<Money>())
        return value.value<Money>();
    bool ok = false;
    const double d = value.toDouble(&ok);
    return ok ? Money::fromDouble(d).value_or(Money()) : Money();
}

} // namespace

Cat44WindowModel::Cat44WindowModel(HostServices &host, const QString &folder, QObject *parent)
    : Cat44WindowModel(host, DeferLoad {}, parent)
{
    Load(folder);
}

Cat44WindowModel::Cat44WindowModel(HostServices &host, DeferLoad, QObject *parent)
    : QObject(parent)
    , m_host(host)
    , m_txtCNPJ(&host)
    , m_txtInscricao(&host)
    , m_txtNome(&host)
    , m_txtFinalidade(&host)
    , m_txtData(&host)
    , m_txtSaldoCredor(&host)
    , m_txtICMSDevido(&host)
    , m_txtICMSRecolher(&host)
    , m_txtQtdParcelas(&host)
    , m_txtNomeArquivo(&host)
    , m_grade(host)
{
    createControls();
    // The grid's handlers run inside its commit, before it decides where the current cell goes.
    connect(&m_grade, &OrvGrade1Model::AfterEdit, this, &Cat44WindowModel::onGradeAfterEdit,
        Qt::DirectConnection);
    connect(&m_grade, &OrvGrade1Model::AfterInsert, this, &Cat44WindowModel::onGradeAfterInsert,
        Qt::DirectConnection);
    // The CNPJ takes only the characters of the number: punctuation typed out of habit would
    // count against its fourteen characters and cut the number short.
    connect(
        &m_txtCNPJ, &OrvTextModel::KeyPress, this,
        [this](int &KeyAscii) {
            KeyAscii
                = Cnpj::filterTypedKey(m_txtCNPJ.Text(), m_txtCNPJ.selectionLength(), KeyAscii);
        },
        Qt::DirectConnection);
    // What the grid reports of its data rows: a text that changed (it reports no other), rows
    // added, removed, sorted or replaced. The title row and the looks are no change.
    FlexGrid &grid = m_grade.grid();
    const auto itemsChanged = [this] { m_itemsChanged = true; };
    connect(&grid, &QAbstractItemModel::dataChanged, this,
        [this](const QModelIndex &, const QModelIndex &bottomRight, const QList<int> &roles) {
            if (bottomRight.row() >= m_grade.grid().FixedRows()
                && (roles.isEmpty() || roles.contains(Qt::DisplayRole)
                    || roles.contains(Qt::EditRole)))
                m_itemsChanged = true;
        });
    connect(&grid, &QAbstractItemModel::rowsInserted, this, itemsChanged);
    connect(&grid, &QAbstractItemModel::rowsRemoved, this, itemsChanged);
    connect(&grid, &QAbstractItemModel::modelReset, this, itemsChanged);
    connect(&grid, &QAbstractItemModel::layoutChanged, this, itemsChanged);
    // A removed item takes its tax out of the ICMS due: the totals never count a row that is
    // no longer declared.
    connect(
        &m_grade, &OrvGrade1Model::AfterDelete, this, [this] { CalculaTotais(); },
        Qt::DirectConnection);
}

void Cat44WindowModel::Load(const QString &folder)
{
    loadSequence(folder.isEmpty() ? QCoreApplication::applicationDirPath() : folder);
}

Cat44WindowModel::~Cat44WindowModel() = default;

void Cat44WindowModel::createControls()
{
    // The controls' saved settings, as the window restores them: each control reads its own.
    const Result<QJsonObject> form = Cat44Form::embedded();
    if (!form) {
        m_host.message(form.message());
        return;
    }
    const auto bagOf = [&form](const QString &name) {
        return PropertyBag::fromJson(Cat44Form::settingsOf(*form, name));
    };
    for (StockField which : StockFields) {
        const QJsonObject settings
            = Cat44Form::settingsOf(*form, QStringLiteral("txt") + stockFieldName(which));
        field(which).ReadProperties(PropertyBag::fromJson(settings));
        m_firstTexts[static_cast<std::size_t>(which)]
            = settings.value(QStringLiteral("text")).toString();
    }
    m_txtNomeArquivo.ReadProperties(bagOf(QStringLiteral("txtNomeArquivo")));

    // The grid takes the window's font unless it has its own. Its columns are sized by the
    // titles of its format string: measured in that font where there is a display (the
    // window), estimated here.
    const std::optional<QVariant> windowFont = PropertyBag::decode(
        Cat44Form::settingsOf(*form, QStringLiteral("frmCat44")).value(QStringLiteral("font")));
    const QFont containerFont = windowFont && windowFont->metaType() == QMetaType::fromType<QFont>()
        ? windowFont->value<QFont>()
        : QFont();
    m_grade.ReadProperties(bagOf(QStringLiteral("Grade")), containerFont);
}

void Cat44WindowModel::loadSequence(const QString &folder)
{
    setFolder(folder);

    // Names first: the attributes below find their columns by name.
    for (int c = 0; c < StockColumnCount; ++c)
        m_grade.setFieldName(c, stockColumnName(GradeColumns[c].column));
    auto name = [](const ColumnSetup &s) { return stockColumnName(s.column); };
    for (const ColumnSetup &s : GradeColumns)
        m_grade.setNumerico(name(s), s.numeric);
    for (const ColumnSetup &s : GradeColumns)
        m_grade.setDefaultValue(name(s), s.numeric ? QVariant(0) : QVariant(QString()));
    for (const ColumnSetup &s : GradeColumns) {
        if (const int limit = StockColumnFormat::maxLength(s.column); limit > 0)
            m_grade.setTamanhoMaximo(name(s), limit);
    }
    for (const ColumnSetup &s : GradeColumns) {
        if (const QString pattern = StockColumnFormat::pattern(s.column); !pattern.isEmpty())
            m_grade.setFormatacao(name(s), pattern);
    }
    for (const ColumnSetup &s : GradeColumns) {
        if (s.disabled)
            m_grade.setColDisabled(name(s), true);
    }
    for (int c = 0; c < AutoSelectColumns; ++c)
        m_grade.setAutoSelecao(c, GradeColumns[c].autoSelect);
    for (const ColumnSetup &s : GradeColumns) {
        if (s.noAdvance)
            m_grade.setNoAdvance(name(s), true);
    }
    m_grade.InitRow(1);
    // The clerk starts typing in the first cell of the first item.
    m_grade.grid().setCurrentCell(1, 0);
    markSaved();
}

OrvTextModel &Cat44WindowModel::field(StockField which)
{
    return const_cast<OrvTextModel &>(std::as_const(*this).field(which));
}

const OrvTextModel &Cat44WindowModel::field(StockField which) const
{
    switch (which) {
    case StockField::CNPJ:
        return m_txtCNPJ;
    case StockField::Inscricao:
        return m_txtInscricao;
    case StockField::Nome:
        return m_txtNome;
    case StockField::Finalidade:
        return m_txtFinalidade;
    case StockField::Data:
        return m_txtData;
    case StockField::SaldoCredor:
        return m_txtSaldoCredor;
    case StockField::ICMSDevido:
        return m_txtICMSDevido;
    case StockField::ICMSRecolher:
        return m_txtICMSRecolher;
    case StockField::QtdParcelas:
        break;
    }
    return m_txtQtdParcelas;
}

// ---- tab control and folder ----

void Cat44WindowModel::setTab(int tab)
{
    if (tab != 0 && tab != 1)
        return;
    if (m_tab == tab)
        return;
    m_tab = tab;
    Q_EMIT tabChanged(tab);
}

QString Cat44WindowModel::composeFileName(const QString &folder)
{
    if (folder.endsWith(u'/') || folder.endsWith(u'\\'))
        return folder + DefaultFileName;
    return folder + u'/' + DefaultFileName;
}

void Cat44WindowModel::setFolder(const QString &path)
{
    m_folder = path;
    m_txtNomeArquivo.setText(composeFileName(path));
    Q_EMIT folderChanged(path);
}

// ---- valuation ----

void Cat44WindowModel::fillBlankNumericCells(int row, const StockGridColumns &cols)
{
    const FlexGrid &g = m_grade.grid();
    std::u16string scratch; // a view of each cell, no string made for it
    for (StockColumn c : ValuedColumns) {
        const int col = cols[c];
        if (isBlank(g.viewTextMatrix(row, col, scratch)))
            m_grade.setTextMatrix(row, col, QStringLiteral("0"));
    }
}

std::optional<Money> Cat44WindowModel::cellValue(int row, int col)
{
    return textValue(m_grade.grid().TextMatrix(row, col), row, col);
}

std::optional<Money> Cat44WindowModel::textValue(const QString &text, int row, int col)
{
    if (const std::optional<Money> value = NumberText::readMoney(text))
        return value;
    if (!NumberText::read(text))
        return Money(); // not a number: 0, as the grid's CurValue reads it
    const QString title = m_grade.grid().TextMatrix(0, col).trimmed();
    m_host.message(outOfRangeMessage(title + QStringLiteral(" da linha ") + QString::number(row)
        + QStringLiteral(" (") + VisibleText::shown(text) + u')'));
    return std::nullopt;
}

std::optional<Money> Cat44WindowModel::fieldValue(const OrvTextModel &f, const QString &label)
{
    const QString text = f.Text();
    if (NumberText::read(text)) {
        if (const std::optional<Money> value = NumberText::readMoney(text))
            return value;
        m_host.message(
            outOfRangeMessage(label + QStringLiteral(" (") + VisibleText::shown(text) + u')'));
        return std::nullopt;
    }
    // Not a number: what the field kept from its last readable text.
    return moneyFromVariant(f.Value());
}

bool Cat44WindowModel::CalculaLinha(int Linha, const GivenRowValues &given)
{
    const StockGridColumns cols = columns();
    fillBlankNumericCells(Linha, cols);

    const FlexGrid &g = m_grade.grid();
    const QString row = QString::number(Linha);
    // Every value is read before any is used, so that each one out of range has its message.
    std::optional<Money> total;
    std::optional<Money> quantidade;
    std::optional<Money> unitario;
    if (given.total) {
        total = textValue(*given.total, Linha, cols[StockColumn::Total]);
    } else {
        quantidade = cellValue(Linha, cols[StockColumn::Quantidade]);
        unitario = cellValue(Linha, cols[StockColumn::Unitario]);
    }
    const std::optional<Money> perICMS = given.imposto
        ? std::optional<Money>(Money())
        : cellValue(Linha, cols[StockColumn::PerICMS]);
    if ((given.total ? !total : !quantidade || !unitario) || !perICMS)
        return false;

    if (!given.total) {
        total = ItemValuation::total(*quantidade, *unitario);
        if (!total) {
            m_host.message(outOfRangeMessage(g.TextMatrix(0, cols[StockColumn::Total]).trimmed()
                + QStringLiteral(" da linha ") + row + QStringLiteral(" (")
                + VisibleText::shown(g.TextMatrix(Linha, cols[StockColumn::Quantidade]))
                + QStringLiteral(" x ")
                + VisibleText::shown(g.TextMatrix(Linha, cols[StockColumn::Unitario])) + u')'));
            return false;
        }
    }

    std::optional<Money> imposto;
    if (!given.imposto) {
        // The tax comes from the four-decimal total, not from the two decimals shown.
        imposto = ItemValuation::tax(*total, *perICMS);
        if (!imposto) {
            m_host.message(outOfRangeMessage(g.TextMatrix(0, cols[StockColumn::Imposto]).trimmed()
                + QStringLiteral(" da linha ") + row + QStringLiteral(" (") + total->toText()
                + QStringLiteral(" x ")
                + VisibleText::shown(g.TextMatrix(Linha, cols[StockColumn::PerICMS]))
                + QStringLiteral("%)")));
            return false;
        }
    }
    if (!given.total)
        m_grade.setTextMatrix(Linha, cols[StockColumn::Total], total->toText());
    if (imposto)
        m_grade.setTextMatrix(Linha, cols[StockColumn::Imposto], imposto->toText());
    return true;
}

bool Cat44WindowModel::CalculaTotais(const GivenTotals &given)
{
    const StockGridColumns cols = columns();
    if (cols != m_taxCacheColumns) {
        m_taxCache.clear(); // the taxes were remembered by other columns
        m_taxCacheColumns = cols;
    }
    // A row left unchanged since the last sum has no blank valued cell and the same tax.
    const bool useCache = m_taxCache.usable();
    const int rows = m_grade.Rows();
    Money sum;
    bool fits = true;
    for (int row = 1; row < rows; ++row) {
        const std::optional<Money> remembered = useCache ? m_taxCache.value(row) : std::nullopt;
        if (!remembered)
            fillBlankNumericCells(row, cols);
        if (!fits)
            continue; // the blanks of the other rows are still filled
        const std::optional<Money> imposto
            = remembered ? remembered : cellValue(row, cols[StockColumn::Imposto]);
        if (imposto && !remembered && useCache)
            m_taxCache.remember(row, *imposto);
        const std::optional<Money> next = imposto ? sum.plus(*imposto) : std::nullopt;
        if (!next) {
            if (imposto) {
                m_host.message(outOfRangeMessage(QStringLiteral("soma de ")
                    + m_grade.grid().TextMatrix(0, cols[StockColumn::Imposto]).trimmed()
                    + QStringLiteral(" até a linha ") + QString::number(row)));
            }
            fits = false;
            continue;
        }
        sum = *next;
    }
    if (!fits)
        return false;
    m_txtICMSDevido.setText(sum.toText());
    return given.icmsRecolher || CalculaICMSRecolher();
}

bool Cat44WindowModel::CalculaICMSRecolher()
{
    const std::optional<Money> devido
        = fieldValue(m_txtICMSDevido, QStringLiteral("ICMS Total devido"));
    const std::optional<Money> saldo
        = fieldValue(m_txtSaldoCredor, QStringLiteral("Saldo credor aproveitado"));
    if (!devido || !saldo)
        return false;
    const std::optional<Money> recolher = devido->minus(*saldo);
    if (!recolher) {
        m_host.message(outOfRangeMessage(QStringLiteral("ICMS a recolher (")
            + VisibleText::shown(m_txtICMSDevido.Text()) + QStringLiteral(" - ")
            + VisibleText::shown(m_txtSaldoCredor.Text()) + u')'));
        return false;
    }
    m_txtICMSRecolher.setText(recolher->toText());
    return true;
}

void Cat44WindowModel::onGradeAfterEdit(int Linha, int Coluna, const QString &, bool &)
{
    const StockGridColumns cols = columns();
    if (Coluna >= cols[StockColumn::Quantidade] && Coluna <= cols[StockColumn::PrecoFinal]) {
        CalculaLinha(Linha);
        CalculaTotais();
    }
    if (Coluna == cols[StockColumn::Unitario]) {
        // The next value a clerk types is the rate: the computed total is passed over. The
        // column does not advance by itself (NoAdvance); a commit caused by moving to
        // another cell leaves the current cell where the user put it.
        if (m_grade.Row() == Linha && m_grade.Col() == Coluna)
            m_grade.setCol(cols[StockColumn::PerICMS]);
    }
    if (Coluna == cols[StockColumn::Imposto])
        CalculaTotais();
}

void Cat44WindowModel::onGradeAfterInsert(int &Linha)
{
    m_grade.setRow(Linha);
    m_grade.setCol(0);
}

// ---- commands ----

StockDeclaration Cat44WindowModel::declaration() const
{
    StockDeclaration d;
    for (StockField f : StockFields)
        d.setText(f, field(f).Text());

    const StockGridColumns index = columns();
    const int rows = m_grade.Rows(); // read once, before the first row
    d.items.reserve(qMax(0, rows - 1));
    std::array<QString, StockColumnCount> texts;
    std::array<QStringView, StockColumnCount> views;
    StockItemBuilder builder;
    for (int row = 1; row < rows; ++row) {
        for (std::size_t c = 0; c < texts.size(); ++c) {
            texts[c] = m_grade.TextMatrix(row, index.at(c));
            views[c] = texts[c];
        }
        d.items.append(builder.make(views));
    }
    return d;
}

bool Cat44WindowModel::cmdGravarClick()
{
    const QString path = m_txtNomeArquivo.Text();
    m_host.setBusy(true);
    // The fields here, the items straight from the grid as the file is written.
    StockDeclaration fields;
    for (StockField f : StockFields)
        fields.setText(f, field(f).Text());
    GridStockItems items(m_grade);
    m_host.processPendingEvents(); // repaint before the file is written
    const Result<void> written = StockFileWriter::write(fields, items, path);
    if (!written) {
        m_host.setBusy(false);
        m_host.message(written.message());
        showRefusedValue(fields, items);
        return false;
    }
    markSaved();
    m_host.processPendingEvents();
    m_host.setBusy(false);
    m_host.message(writtenMessage());
    return true;
}

bool Cat44WindowModel::isModified() const
{
    if (m_itemsChanged)
        return true;
    for (StockField f : StockFields) {
        if (field(f).Text() != m_savedFields[static_cast<std::size_t>(f)])
            return true;
    }
    return false;
}

void Cat44WindowModel::markSaved()
{
    for (StockField f : StockFields)
        m_savedFields[static_cast<std::size_t>(f)] = field(f).Text();
    m_itemsChanged = false;
}

void Cat44WindowModel::showRefusedValue(const StockDeclaration &fields, StockItemSource &items)
{
    const std::optional<RefusedStockValue> refused = RefusedStockValue::find(fields, items);
    if (!refused)
        return;
    // Every value of the declaration is on the first tab.
    setTab(0);
    if (refused->field) {
        Q_EMIT fieldToCorrect(*refused->field);
        return;
    }
    m_grade.setRow(refused->row);
    m_grade.setCol(columns()[refused->column]);
    Q_EMIT cellToCorrect(m_grade.Row(), m_grade.Col());
}

bool Cat44WindowModel::cmdReabrirClick()
{
    // The file is judged and read once through before anything is asked or changed: a file
    // that cannot be read, or is no stock file, leaves the window as it was.
    Result<StockFileParser> file = StockFileParser::open(m_txtNomeArquivo.Text());
    if (!file) {
        m_host.message(file.message());
        return false;
    }
    if (!m_host.ask(reopenQuestion(), true))
        return false;
    const StockFileSummary &summary = file->summary();

    // Every value through the window's own input check, with the columns' settings of now.
    ReopenedValueCheck check(*this);
    const StockFileSummary taken = check.fields(summary);
    // The grid as it is, put back whole if the clerk cancels while it fills or the file
    // fails part way; the fields change only once the grid is full, so either leaves the
    // window as it was.
    GridBulkFill fill(*this, GridBulkFill::Keep::Snapshot);
    m_grade.Clear();
    m_grade.setRows(2);
    m_grade.InitRow(1);
    m_host.setBusy(true);

    const qint64 count = summary.itemCount;
    if (count > 0) {
        // One growth for the whole file; every cell of a new row is written below, so the
        // rows need no defaults.
        fill.setDataRows(count);
        const int rows = m_grade.Rows();
        const qint64 total = rows - 1;
        bool cancelled
            = m_reopenProgress && total > 1 && !fill.reportProgress(m_reopenProgress, total);
        int row = 0;
        const Result<void> read
            = cancelled ? Result<void>() : file.value().readItems([&](const StockItemTexts &texts) {
                  if (++row >= rows)
                      return false; // the rows counted when the file was opened are filled
                  fill.put(row, check.item(row, texts, file.value()));
                  cancelled = !fill.rowDone();
                  return !cancelled;
              });
        if (cancelled || !read) {
            fill.rollBack();
            m_host.setBusy(false);
            if (!read)
                m_host.message(read.message());
            return false;
        }
    }
    fill.commit(); // the old texts are not needed any more
    putFileFields(taken);
    markSaved();

    m_host.setBusy(false);
    m_host.message(reopenedMessage(summary, check.message()));
    setTab(0);
    return true;
}

void Cat44WindowModel::putFileFields(const StockFileSummary &summary)
{
    m_txtCNPJ.setText(summary.header.cnpj);
    m_txtInscricao.setText(summary.header.inscricao);
    m_txtNome.setText(summary.header.nome);
    m_txtFinalidade.setText(summary.header.finalidade);
    m_txtData.setText(summary.header.data);
    // Without a totals record the totals fields keep what they showed.
    if (summary.totals) {
        m_txtSaldoCredor.setText(summary.totals->saldoCredor);
        m_txtICMSDevido.setText(summary.totals->icmsDevido);
        m_txtICMSRecolher.setText(summary.totals->icmsRecolher);
        m_txtQtdParcelas.setText(summary.totals->qtdParcelas);
    }
}

// ---- messages ----

QString Cat44WindowModel::reopenQuestion()
{
    return QStringLiteral("O sistema apagará os dados que estiverem na tela\r"
                          "e carregará os dados gravados no arquivo.\r"
                          "Deseja prosseguir?");
}

QString Cat44WindowModel::writtenMessage()
{
    return QStringLiteral("Fim de processamento!");
}

QString Cat44WindowModel::reopenedMessage(
    const StockFileSummary &summary, const QString &refusedValues)
{
    QString message = QStringLiteral("Arquivo reaberto!");
    if (!summary.countMatches()) {
        const bool number = !summary.declaredCount.isEmpty()
            && std::all_of(summary.declaredCount.begin(), summary.declaredCount.end(),
                [](QChar c) { return c >= u'0' && c <= u'9'; });
        const QString declared
            = number ? summary.declaredCount : VisibleText::quoted(summary.declaredCount);
        message += QStringLiteral("\rO cabeçalho indica ") + declared
            + QStringLiteral(" itens; foram lidos ") + QString::number(summary.itemCount) + u'.';
    }
    if (!summary.totals) {
        message += QStringLiteral(
            "\rFalta o registro de totais (linha do tipo 3): o arquivo pode estar incompleto.");
    }
    if (summary.skippedLines > 0) {
        message += u'\r' + QString::number(summary.skippedLines)
            + QStringLiteral(" linha(s) ignorada(s).");
    }
    if (!refusedValues.isEmpty())
        message += u'\r' + refusedValues;
    return message;
}

QString Cat44WindowModel::outOfRangeMessage(const QString &what)
{
    return QStringLiteral("Valor fora do limite: ") + what;
}
