#include "StockSummary.h"

#include "StockText.h"

#include "DisplayPattern.h"
#include "NumberText.h"

#include <map>

namespace {

Money sumOf(Money a, Money b)
{
    // A sum beyond the money range stays at its limit rather than wrapping.
    return a.plus(b).value_or(b.isNegative() ? Money::min() : Money::max());
}

} // namespace

StockSummary::StockSummary(const StockDeclaration &declaration)
    : m_cnpj(punctuatedCnpj(declaration.header.cnpj))
    , m_inscricao(punctuatedInscricao(declaration.header.inscricao))
    , m_itemCount(declaration.items.size())
{
    const QString finalidade = declaration.header.finalidade.trimmed();
    if (finalidade == u"1")
        m_purpose = QStringLiteral("1 - Normal");
    else if (finalidade == u"2")
        m_purpose = QStringLiteral("2 - Substitutivo total");
    else
        m_purpose = finalidade;

    std::map<qint64, RateRow> byRate;
    RateRow unreadable { QStringLiteral("ilegível"), 0, {}, {} };
    for (const StockItem &item : declaration.items) {
        const Money total = NumberText::readMoney(item.view(StockColumn::Total)).value_or(Money());
        const Money tax = NumberText::readMoney(item.view(StockColumn::Imposto)).value_or(Money());
        m_totalValue = sumOf(m_totalValue, total);
        m_totalTax = sumOf(m_totalTax, tax);
        const std::optional<Money> rate = NumberText::readMoney(item.view(StockColumn::PerICMS));
        RateRow &row = rate ? byRate[rate->raw()] : unreadable;
        if (rate && row.items == 0)
            row.rate = displayed(rate->toText(), QStringLiteral("###,##0.00"));
        ++row.items;
        row.total = sumOf(row.total, total);
        row.tax = sumOf(row.tax, tax);
    }
    for (const auto &[raw, row] : byRate)
        m_rates.append(row);
    if (unreadable.items > 0)
        m_rates.append(unreadable);
}

QString StockSummary::punctuatedCnpj(const QString &text)
{
    const QString digits = SoNumero(text);
    if (digits.size() != 14)
        return text;
    return digits.first(2) + u'.' + digits.sliced(2, 3) + u'.' + digits.sliced(5, 3) + u'/'
        + digits.sliced(8, 4) + u'-' + digits.sliced(12, 2);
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
    QString plain = text.toString();
    plain.remove(u'.');
    if (!NumberText::read(plain))
        return text.toString();
    return DisplayPattern::format(plain, pattern);
}
