/*
 * Checks each value read from a stock file against the window's input rules: header and totals
 * fields through fields(), and each item's cells through item(). A refused value is replaced by
 * WindowInputCheck's typed form and recorded by refuse(). refuse() counts every refusal but stores
 * lines only up to MaxListed per list. message() then puts header and item lines before totals
 * lines and adds how many more values were refused.
 */
#include "ReopenedValueCheck.h"

#include "StockColumn.h"
#include "StockField.h"

#include "VisibleText.h"

ReopenedValueCheck::ReopenedValueCheck(const Cat44WindowModel &window)
    : m_check(window)
{
}

StockFileSummary ReopenedValueCheck::fields(const StockFileSummary &summary)
{
    StockFileSummary taken = summary;
    // A StockDeclaration is built from the summary so that text and setText can reach each field
    // by StockField. The checked texts are then copied back into the returned summary.
    StockDeclaration texts;
    texts.header = summary.header;
    if (summary.totals)
        texts.totals = *summary.totals;
    for (StockField field : StockFields) {
        const StockFilePlace place = summary.fieldPlaces[static_cast<std::size_t>(field)];
        if (place.line == 0)
            continue; // a totals field of a file without totals: the window keeps its own
        const QString text = texts.text(field);
        const QString reason = m_check.fieldReason(field, text);
        if (reason.isEmpty())
            continue;
        const QString shown = m_check.typedField(field, text);
        // The totals record comes after the items: so do its values in the message.
        refuse(place.line == 1 ? m_lines : m_totalsLines, place,
            u'"' + stockFieldName(field) + u'"', text, reason, shown);
        texts.setText(field, shown);
    }
    taken.header = texts.header;
    if (summary.totals)
        taken.totals = texts.totals;
    return taken;
}

const StockItemTexts &ReopenedValueCheck::item(
    qint64 item, const StockItemTexts &texts, const StockFileParser &parser)
{
    // Only refused columns are pointed at m_replaced. Because it is a member, their views do not
    // refer to a temporary once this call returns.
    m_item = texts;
    for (StockColumn column : StockColumns) {
        const auto i = static_cast<std::size_t>(column);
        const QString reason = m_check.cellReason(column, texts[i]);
        if (reason.isEmpty())
            continue;
        m_replaced[i] = m_check.typedCell(column, texts[i]);
        refuse(m_lines, parser.itemPlace(column),
            QStringLiteral("item ") + QString::number(item) + QStringLiteral(", \"")
                + stockColumnName(column) + u'"',
            texts[i], reason, m_replaced[i]);
        m_item[i] = m_replaced[i];
    }
    return m_item;
}

void ReopenedValueCheck::refuse(QStringList &lines, StockFilePlace place, const QString &where,
    QStringView text, const QString &reason, const QString &shown)
{
    ++m_refused;
    // Every refusal is counted, but each list stops storing lines once it holds MaxListed of them.
    if (lines.size() >= MaxListed)
        return;
    lines << QStringLiteral("Linha %1, coluna %2 (%3): valor não aceito %4 (%5); na tela: %6.")
                 .arg(place.line)
                 .arg(place.column)
                 .arg(where, VisibleText::quoted(text), reason,
                     shown.isEmpty() ? QStringLiteral("em branco") : VisibleText::quoted(shown));
}

QString ReopenedValueCheck::message() const
{
    const QStringList lines = (m_lines + m_totalsLines).mid(0, MaxListed);
    QString text = lines.join(u'\r');
    // For example, 13 refusals show the first 10 lines, then "E mais 3 valor(es) não aceito(s)."
    if (m_refused > MaxListed) {
        text += QStringLiteral("\rE mais %1 valor(es) não aceito(s).").arg(m_refused - MaxListed);
    }
    return text;
}
