/*
 * Totals a stock declaration for display. The header's CNPJ, inscrição and purpose are punctuated
 * or labelled once, at construction. Each added item adds its total and tax to the overall sums
 * and to a row for its ICMS rate. Items whose rate cannot be read share one "ilegível" row, which
 * rates() places after the rate rows. Every sum goes through sumOf, so it stops at the money
 * limits.
 */
#include "StockSummary.h"

#include "Cnpj.h"
#include "StockText.h"

#include "DisplayPattern.h"
#include "NumberText.h"

namespace {

// The limit is chosen by the sign of b: adding a negative amount that fails gives Money::min.
Money sumOf(Money a, Money b)
{
    // A sum beyond the money range stays at its limit rather than wrapping.
    return a.plus(b).value_or(b.isNegative() ? Money::min() : Money::max());
}

} // namespace

StockSummary::StockSummary(const StockHeader &header)
    : m_cnpj(punctuatedCnpj(header.cnpj))
    , m_inscricao(punctuatedInscricao(header.inscricao))
    , m_unreadable { QStringLiteral("ilegível"), 0, {}, {} }
{
    // "1" and "2" get their labels; any other text is shown trimmed, as it came.
    const QString finalidade = header.finalidade.trimmed();
    if (finalidade == u"1")
        m_purpose = QStringLiteral("1 - Normal");
    else if (finalidade == u"2")
        m_purpose = QStringLiteral("2 - Substitutivo total");
    else
        m_purpose = finalidade;
}

StockSummary::StockSummary(const StockDeclaration &declaration)
    : StockSummary(declaration.header)
{
    for (const StockItem &item : declaration.items)
        add(item);
}

void StockSummary::add(const StockItem &item)
{
    ++m_itemCount;
    // An unreadable total or tax adds zero, but the item is still counted.
    const Money total = NumberText::readMoney(item.view(StockColumn::Total)).value_or(Money());
    const Money tax = NumberText::readMoney(item.view(StockColumn::Imposto)).value_or(Money());
    m_totalValue = sumOf(m_totalValue, total);
    m_totalTax = sumOf(m_totalTax, tax);
    const std::optional<Money> rate = NumberText::readMoney(item.view(StockColumn::PerICMS));
    // Rates are keyed by their raw money value, so texts for the same amount share one row.
    RateRow &row = rate ? m_byRate[rate->raw()] : m_unreadable;
    // The row's label is set from the first item that reaches it.
    if (rate && row.items == 0)
        row.rate = displayed(rate->toText(), QStringLiteral("###,##0.00"));
    ++row.items;
    row.total = sumOf(row.total, total);
    row.tax = sumOf(row.tax, tax);
}

QList<StockSummary::RateRow> StockSummary::rates() const
{
    QList<RateRow> rows;
    for (const auto &[raw, row] : m_byRate)
        rows.append(row);
    // The unreadable row is listed only when some item fell into it, and always last.
    if (m_unreadable.items > 0)
        rows.append(m_unreadable);
    return rows;
}

QString StockSummary::punctuatedCnpj(const QString &text)
{
    // Letters count as digits do: an alphanumeric CNPJ takes the same punctuation.
    const QString chars = Cnpj::significant(text);
    // Any other length leaves the text unchanged. For example, "12345678000195" becomes
    // "12.345.678/0001-95".
    if (chars.size() != Cnpj::Length)
        return text;
    return chars.first(2) + u'.' + chars.sliced(2, 3) + u'.' + chars.sliced(5, 3) + u'/'
        + chars.sliced(8, 4) + u'-' + chars.sliced(12, 2);
}

QString StockSummary::punctuatedInscricao(const QString &text)
{
    const QString digits = SoNumero(text);
    if (digits.size() != 12)
        return text;
    return digits.first(3) + u'.' + digits.sliced(3, 3) + u'.' + digits.sliced(6, 3) + u'.'
        + digits.sliced(9, 3);
}

QString StockSummary::money(Money value)
{
    return DisplayPattern::format(value.toText(), u"###,##0.00");
}

QString StockSummary::count(qint64 value)
{
    return DisplayPattern::format(QString::number(value), u"###,##0");
}

QString StockSummary::displayed(QStringView text, const QString &pattern)
{
    return displayed(text, DisplayPattern(pattern));
}

QString StockSummary::displayed(QStringView text, const DisplayPattern &pattern)
{
    // Dots are removed before reading, so "1.234,50" is read as "1234,50". Text that still does
    // not read as a number is returned as given.
    QString plain = text.toString();
    plain.remove(u'.');
    if (!NumberText::read(plain))
        return text.toString();
    return pattern.apply(plain);
}
