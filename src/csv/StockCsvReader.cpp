#include "StockCsvReader.h"

#include "CsvRecordStream.h"
#include "RecordBreak.h"
#include "StockCsvFormat.h"
#include "StockItemBuilder.h"
#include "StockText.h"

#include "DisplayPattern.h"
#include "NumberText.h"
#include "RegularFile.h"

#include <algorithm>
#include <array>
#include <limits>
#include <map>
#include <optional>

namespace {

using Format = std::array<DisplayPattern, StockColumnCount>;

/// What a header or a name is compared by: lower case, no accents, no blanks.
QString headerKey(QStringView text)
{
    QString key;
    key.reserve(text.size());
    for (QChar c : text) {
        const QChar plain(withoutAccent(c.unicode()));
        if (plain.isSpace() || plain == QChar(0xFEFF))
            continue;
        key.append(plain.toLower());
    }
    return key;
}

/// The words before a parenthesis: "Preço final (SEFAZ/SP)" gives "Preço final".
QStringView beforeParenthesis(QStringView text)
{
    const qsizetype open = text.indexOf(u'(');
    return open > 0 ? text.first(open) : QStringView();
}

std::optional<StockColumn> columnOfHeader(QStringView header)
{
    const QString key = headerKey(header);
    const QString shortKey = headerKey(beforeParenthesis(header));
    for (StockColumn column : StockColumns) {
        const QString title = StockColumnFormat::title(column);
        const QString names[] = { headerKey(stockColumnName(column)), headerKey(title),
            headerKey(beforeParenthesis(title)) };
        for (const QString &name : names) {
            if (name.isEmpty())
                continue;
            if (name == key || (!shortKey.isEmpty() && name == shortKey))
                return column;
        }
    }
    return std::nullopt;
}

/// How a number text is written.
enum class NumberForm { Invalid, Neutral, Brazilian, Plain, Ambiguous };

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

/// `text` in place of what `out` held, in its capacity.
void setText(QString &out, QStringView text)
{
    if (!out.isEmpty())
        out.resize(0);
    out.append(text);
}

/// The form of a trimmed value; `brazilian` receives its text in the Brazilian convention
/// when the form is known (for Ambiguous, the Brazilian reading).
NumberForm classify(QStringView value, QString &brazilian)
{
    QStringView digits = value;
    const bool negative = digits.startsWith(u'-');
    if (negative)
        digits = digits.sliced(1);
    qsizetype points = 0;
    qsizetype commas = 0;
    qsizetype lastPoint = -1;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        const QChar c = digits[i];
        if (c == u'.') {
            ++points;
            lastPoint = i;
        } else if (c == u',') {
            ++commas;
        } else if (!isDigit(c)) {
            return NumberForm::Invalid;
        }
    }
    if (digits.isEmpty() || (points == 0 && commas == 0)) {
        setText(brazilian, value);
        return digits.isEmpty() ? NumberForm::Invalid : NumberForm::Neutral;
    }
    const bool readsBrazilian = NumberText::isNumber(value);
    const bool readsPlain = commas == 0 && points == 1 && digits.size() > 1;
    if (readsBrazilian && readsPlain) {
        // One point and three digits after it: "1.234".
        setText(brazilian, value);
        return NumberForm::Ambiguous;
    }
    if (readsBrazilian) {
        setText(brazilian, value);
        return NumberForm::Brazilian;
    }
    if (readsPlain) {
        setText(brazilian, value);
        brazilian[(negative ? 1 : 0) + lastPoint] = u',';
        return NumberForm::Plain;
    }
    return NumberForm::Invalid;
}

/// Whether a number surely fits the money range, without reading it: at most 14 digits
/// before its comma.
bool surelyFitsMoney(QStringView number)
{
    qsizetype digits = 0;
    for (QChar c : number) {
        if (c == u',')
            break;
        if (isDigit(c) && ++digits > 14)
            return false;
    }
    return true;
}

/// A spreadsheet cell's line breaks and tabs (one blank for each run of them): the grid and
/// the stock file hold one line per value.
void withoutLineBreaks(QStringView text, QString &out)
{
    const auto isBreak = [](QChar c) { return c == u'\r' || c == u'\n' || c == u'\t'; };
    if (std::none_of(text.cbegin(), text.cend(), isBreak)) {
        setText(out, text);
        return;
    }
    out.resize(0);
    bool inBreak = false;
    for (QChar c : text) {
        if (isBreak(c)) {
            if (!inBreak)
                out.append(u' ');
            inBreak = true;
            continue;
        }
        inBreak = false;
        out.append(c);
    }
}

/// "1.234" read as plain: 1,234.
QString plainReading(QStringView value)
{
    QString text = value.toString();
    text.replace(u'.', u',');
    return text;
}

QString numberExpected()
{
    return QStringLiteral("um número (1.234,56 ou 1234.56)");
}

/// A value whose form is decided once the whole column has been seen.
struct PendingValue
{
    qsizetype item;
    qsizetype line;
    StockColumn column;
    QString value;
};

/// The field index of a column that a products file passes over.
constexpr int PassedOver = -2;

class Reader
{
public:
    /// Items go to `sink`, or into the outcome when there is none.
    Reader(StockCsvFormat::Columns kind, StockCsvReader::ItemSink *sink)
        : m_kind(kind)
        , m_sink(sink)
    {
    }
    /// The outcome; an empty one when the records stopped on a failure (theirs to tell).
    StockCsvReader::Outcome run(CsvRecordStream &records, qint64 totalBytes);

private:
    bool readHeader(const QList<QStringView> &fields);
    void readRow(const QList<QStringView> &fields);
    /// The cell's text into `out` (empty for a problem, an ambiguous number, or a blank Total
    /// or Imposto).
    void cellText(StockColumn column, QStringView raw, std::array<bool, StockColumnCount> &given,
        QString &out);
    void formatted(StockColumn column, QStringView brazilian, QStringView raw, QString &out);
    void resolvePending();
    void problem(
        qsizetype line, const QString &column, const QString &value, const QString &expected)
    {
        m_outcome.problems.append(CsvProblem { line, column, value, expected });
    }
    const QString &headerName(StockColumn column) const
    {
        return m_headerText[static_cast<std::size_t>(column)];
    }

    StockCsvFormat::Columns m_kind;
    StockCsvReader::ItemSink *m_sink;
    StockCsvReader::Outcome m_outcome;
    StockItemBuilder m_itemBuilder; ///< the outcome's items, in shared blocks
    qsizetype m_itemCount = 0; ///< rows read after the header, refused ones included
    /// For a sink: the items that wait for an ambiguous number, by their index.
    std::map<qsizetype, StockItem> m_held;
    Format m_patterns;
    QList<int> m_fieldColumn; ///< per field of a row: its column, -1 for an ignored one
    QList<QString> m_fieldHeader; ///< per field: its header text
    std::array<QString, StockColumnCount> m_headerText; ///< per column: its header text
    std::array<bool, StockColumnCount> m_present {};
    std::array<int, StockColumnCount> m_brazilianSeen {};
    std::array<int, StockColumnCount> m_plainSeen {};
    QList<PendingValue> m_pending;
    /// A row's texts and a number's Brazilian form, their capacity reused from row to row.
    std::array<QString, StockColumnCount> m_texts;
    QString m_brazilian;
    qsizetype m_line = 0;
};

StockCsvReader::Outcome Reader::run(CsvRecordStream &records, qint64 totalBytes)
{
    // Rows read before the sink is told how many to expect.
    constexpr qsizetype SampleRows = 1000;
    for (StockColumn column : StockColumns)
        m_patterns[static_cast<std::size_t>(column)]
            = DisplayPattern(StockColumnFormat::pattern(column));

    QList<QStringView> fields;
    bool headerRead = false;
    bool headerOk = false;
    while (records.next(fields)) {
        ++m_line;
        if (records.unterminatedQuote()) {
            problem(m_line, {}, {},
                QStringLiteral(
                    "aspas que se fecham: o campo aberto com \" vai até o fim do arquivo"));
            break;
        }
        const bool blank = std::all_of(
            fields.cbegin(), fields.cend(), [](QStringView f) { return f.trimmed().isEmpty(); });
        if (!headerRead) {
            if (blank)
                continue; // blank lines before the header
            headerRead = true;
            headerOk = readHeader(fields);
            if (!headerOk)
                break; // the rows cannot be read without their columns
            continue;
        }
        if (blank)
            continue;
        readRow(fields);
        if (m_sink && m_itemCount == SampleRows && m_outcome.problems.isEmpty()) {
            const qint64 consumed = records.bytesConsumed();
            if (consumed > 0 && totalBytes > consumed)
                m_sink->expect(
                    qsizetype(double(m_itemCount) * double(totalBytes) / double(consumed)));
        }
    }
    if (records.failure() != CsvRecordStream::Failure::None)
        return {};
    if (!headerRead) {
        problem(1, {}, {},
            QStringLiteral(
                "uma linha de cabeçalho com os nomes das colunas (o arquivo está vazio)"));
    } else if (headerOk && m_itemCount == 0 && m_outcome.problems.isEmpty()) {
        problem(m_line + 1, {}, {}, QStringLiteral("ao menos um item depois do cabeçalho"));
    }
    resolvePending();
    if (!m_outcome.problems.isEmpty()) {
        std::stable_sort(m_outcome.problems.begin(), m_outcome.problems.end(),
            [](const CsvProblem &a, const CsvProblem &b) { return a.line < b.line; });
        m_outcome.items.clear();
    } else if (m_sink) {
        for (const auto &[index, item] : m_held) {
            std::array<QStringView, StockColumnCount> views;
            for (StockColumn column : StockColumns)
                views[static_cast<std::size_t>(column)] = item.view(column);
            m_sink->put(index, views);
        }
    }
    return std::move(m_outcome);
}

bool Reader::readHeader(const QList<QStringView> &fields)
{
    const qsizetype problemsBefore = m_outcome.problems.size();
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const QString header = fields.at(i).trimmed().toString();
        m_fieldHeader.append(header);
        if (header.isEmpty()) {
            m_fieldColumn.append(-1); // a column without a name: its cells must be blank
            continue;
        }
        const std::optional<StockColumn> column = columnOfHeader(header);
        if (!column) {
            m_fieldColumn.append(-1);
            problem(m_line, QString::number(i + 1), header,
                QStringLiteral("o nome de uma coluna dos itens (Codigo, Descricao, Unidade, Tipo, "
                               "Quantidade, Unitario, Total, PerICMS, PerIVA, PrecoFinal, Imposto "
                               "ou os títulos da grade)"));
            continue;
        }
        if (!StockCsvFormat::holds(m_kind, *column)) {
            m_fieldColumn.append(PassedOver);
            continue;
        }
        const auto index = static_cast<std::size_t>(*column);
        if (m_present[index]) {
            m_fieldColumn.append(-1);
            problem(m_line, QString::number(i + 1), header,
                QStringLiteral("uma coluna só uma vez (") + stockColumnName(*column)
                    + QStringLiteral(" já veio na coluna ") + m_headerText[index] + u')');
            continue;
        }
        m_present[index] = true;
        m_headerText[index] = header;
        m_fieldColumn.append(int(*column));
    }
    for (StockColumn column : StockColumns) {
        if (!m_present[static_cast<std::size_t>(column)] && !StockCsvFormat::isOptional(column)
            && StockCsvFormat::holds(m_kind, column)) {
            problem(m_line, stockColumnName(column), {},
                QStringLiteral("esta coluna no cabeçalho (ela falta; título na grade: ")
                    + StockColumnFormat::title(column) + u')');
        }
    }
    return m_outcome.problems.size() == problemsBefore;
}

void Reader::readRow(const QList<QStringView> &fields)
{
    std::array<QString, StockColumnCount> &texts = m_texts;
    for (QString &text : texts) {
        if (!text.isEmpty())
            text.resize(0); // keeps the capacity
    }
    std::array<bool, StockColumnCount> given {};
    const qsizetype problemsBefore = m_outcome.problems.size();
    const qsizetype pendingBefore = m_pending.size();
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const QStringView raw = fields.at(i);
        if (i < m_fieldColumn.size() && m_fieldColumn.at(i) == PassedOver)
            continue;
        if (i >= m_fieldColumn.size() || m_fieldColumn.at(i) < 0) {
            if (!raw.trimmed().isEmpty()) {
                problem(m_line,
                    i < m_fieldHeader.size() && !m_fieldHeader.at(i).isEmpty()
                        ? m_fieldHeader.at(i)
                        : QString::number(i + 1),
                    raw.toString(),
                    QStringLiteral("nenhum valor fora das colunas do cabeçalho (o cabeçalho tem ")
                        + QString::number(m_fieldColumn.size()) + QStringLiteral(" colunas)"));
            }
            continue;
        }
        const auto column = static_cast<StockColumn>(m_fieldColumn.at(i));
        cellText(column, raw, given, texts[static_cast<std::size_t>(column)]);
    }
    if (m_outcome.problems.size() != problemsBefore) {
        // The row is not kept, but a later ambiguous value still counts it as an item.
        if (!m_sink)
            m_outcome.items.append(StockItem());
        ++m_itemCount;
        return;
    }
    // Columns the row does not reach: blank numbers are zero.
    for (StockColumn column : StockColumns) {
        const auto index = static_cast<std::size_t>(column);
        if (!given[index] && !StockColumnFormat::isText(column)
            && !StockCsvFormat::isOptional(column)) {
            if (column == StockColumn::Tipo)
                setText(texts[index], u"0");
            else
                m_patterns[index].apply(u"0", texts[index]);
        }
    }
    std::array<QStringView, StockColumnCount> views;
    for (std::size_t c = 0; c < views.size(); ++c)
        views[c] = texts[c];
    const qsizetype index = m_itemCount++;
    if (!m_sink)
        m_outcome.items.append(m_itemBuilder.make(views));
    else if (m_pending.size() != pendingBefore)
        m_held.emplace(index, StockItem(views)); // put once its column shows the form
    else if (m_outcome.problems.isEmpty())
        m_sink->put(index, views);
}

void Reader::cellText(
    StockColumn column, QStringView raw, std::array<bool, StockColumnCount> &given, QString &out)
{
    // `out` comes empty: a row has one cell of each column.
    const auto index = static_cast<std::size_t>(column);
    const QString &name = headerName(column);
    if (StockColumnFormat::isText(column)) {
        given[index] = true;
        withoutLineBreaks(raw, out);
        // Written by the CSV writer in front of a formula-like text, so that a spreadsheet
        // shows it as text.
        if (out.size() > 1 && out.front() == u'\'' && QStringView(u"=+-@").contains(out.at(1)))
            out.remove(0, 1);
        // The same rule as the stock file's writer, so that an imported text is one it saves.
        if (RecordBreak::breaksRecord(out)) {
            problem(m_line, name, raw.toString(),
                QStringLiteral("um texto sem \"|\" nem caracteres de controle"));
            out.resize(0);
            return;
        }
        const int limit = StockColumnFormat::maxLength(column);
        if (limit > 0 && out.size() > limit) {
            problem(m_line, name, raw.toString(),
                QStringLiteral("um texto de até ") + QString::number(limit)
                    + QStringLiteral(" caracteres"));
            out.resize(0);
        }
        return;
    }

    const QStringView value = raw.trimmed();
    if (value.isEmpty()) {
        if (StockCsvFormat::isOptional(column))
            return; // valued by the caller
        given[index] = true;
        if (column == StockColumn::Tipo)
            setText(out, u"0");
        else
            m_patterns[index].apply(u"0", out);
        return;
    }
    given[index] = true;
    if (column == StockColumn::Tipo) {
        const bool digits = std::all_of(value.cbegin(), value.cend(), isDigit);
        if (!digits || value.size() > StockColumnFormat::maxLength(column)) {
            problem(
                m_line, name, raw.toString(), QStringLiteral("um número inteiro de até 3 dígitos"));
            return;
        }
        setText(out, value);
        return;
    }
    const NumberForm form = classify(value, m_brazilian);
    switch (form) {
    case NumberForm::Invalid:
        problem(m_line, name, raw.toString(), numberExpected());
        return;
    case NumberForm::Ambiguous:
        m_pending.append(PendingValue { m_itemCount, m_line, column, value.toString() });
        return;
    case NumberForm::Brazilian:
        ++m_brazilianSeen[index];
        break;
    case NumberForm::Plain:
        ++m_plainSeen[index];
        break;
    case NumberForm::Neutral:
        break;
    }
    formatted(column, m_brazilian, raw, out);
}

void Reader::formatted(StockColumn column, QStringView brazilian, QStringView raw, QString &out)
{
    if (!surelyFitsMoney(brazilian) && !NumberText::readMoney(brazilian)) {
        problem(m_line, headerName(column), raw.toString(),
            QStringLiteral("um número de até 15 dígitos antes da vírgula"));
        out.resize(0);
        return;
    }
    const DisplayPattern &pattern = m_patterns[static_cast<std::size_t>(column)];
    if (pattern.isShownForm(brazilian))
        setText(out, brazilian); // what apply() would give back
    else
        pattern.apply(brazilian, out);
}

void Reader::resolvePending()
{
    for (const PendingValue &p : m_pending) {
        const auto index = static_cast<std::size_t>(p.column);
        const bool brazilian = m_brazilianSeen[index] > 0;
        const bool plain = m_plainSeen[index] > 0;
        if (brazilian == plain) {
            m_line = p.line;
            problem(p.line, headerName(p.column), p.value,
                QStringLiteral("um número sem ambiguidade (") + p.value + QStringLiteral(" lê-se ")
                    + QString(p.value).remove(u'.') + QStringLiteral(" ou ") + plainReading(p.value)
                    + QStringLiteral(" e as outras linhas da coluna não mostram a forma: "
                                     "escreva um dos dois)"));
            continue;
        }
        if (!m_outcome.problems.isEmpty())
            continue; // nothing will be handed back: no need to fill the row
        m_line = p.line;
        QString text;
        formatted(p.column, brazilian ? p.value : plainReading(p.value), p.value, text);
        if (!m_outcome.problems.isEmpty())
            continue;
        StockItem &item = m_sink ? m_held[p.item] : m_outcome.items[p.item];
        item.setText(p.column, text);
    }
}

} // namespace

StockCsvReader::Outcome StockCsvReader::read(QByteArrayView bytes, StockCsvFormat::Columns kind)
{
    CsvRecordStream records(
        [bytes](qint64 offset, char *buffer, qint64 size) {
            const qint64 count = qBound<qint64>(0, bytes.size() - offset, size);
            if (count > 0)
                std::copy_n(bytes.data() + offset, count, buffer);
            return count;
        },
        std::numeric_limits<qint64>::max());
    return Reader(kind, nullptr).run(records, bytes.size());
}

namespace {

StockCsvReader::Outcome readFileInto(const QString &path, qint64 maxBytes,
    StockCsvFormat::Columns kind, StockCsvReader::ItemSink *sink)
{
    StockCsvReader::Outcome outcome;
    const auto fileProblem = [&outcome](const QString &message) {
        outcome.problems.append(CsvProblem { 0, {}, {}, message });
        return outcome;
    };
    // A FIFO or a device chosen by mistake is refused at once instead of blocking the window.
    Result<RegularFile> opened = RegularFile::open(path);
    if (!opened)
        return fileProblem(QStringLiteral("Falha na abertura do arquivo!\r") + opened.message());
    RegularFile &file = opened.value();
    const QString tooLarge = QStringLiteral("O arquivo CSV passa de ")
        + QString::number(maxBytes >> 20) + QStringLiteral(" MB e não foi importado.");
    // Refused from its size before a byte is read; the reading still stops at the limit, for
    // a file that grows meanwhile.
    const qint64 size = file.size();
    if (size > maxBytes)
        return fileProblem(tooLarge);
    CsvRecordStream records([&file](qint64 offset, char *buffer,
                                qint64 size) { return file.read(buffer, size, offset); },
        maxBytes);
    outcome = Reader(kind, sink).run(records, size);
    switch (records.failure()) {
    case CsvRecordStream::Failure::None:
        return outcome;
    case CsvRecordStream::Failure::TooLarge:
        outcome = {};
        return fileProblem(tooLarge);
    case CsvRecordStream::Failure::Unreadable:
        outcome = {};
        return fileProblem(QStringLiteral("Falha na leitura do arquivo!\r") + file.errorText());
    }
    return outcome;
}

} // namespace

StockCsvReader::Outcome StockCsvReader::readFile(
    const QString &path, qint64 maxBytes, StockCsvFormat::Columns kind)
{
    return readFileInto(path, maxBytes, kind, nullptr);
}

StockCsvReader::Outcome StockCsvReader::readFile(
    const QString &path, ItemSink &sink, qint64 maxBytes)
{
    return readFileInto(path, maxBytes, StockCsvFormat::Columns::Items, &sink);
}

QString StockCsvReader::problemsMessage(const QList<CsvProblem> &problems, qsizetype limit)
{
    QList<ImportProblem> common;
    common.reserve(problems.size());
    for (const CsvProblem &problem : problems)
        common.append(problem.problem());
    return ::problemsMessage(u"CSV", common, limit);
}
