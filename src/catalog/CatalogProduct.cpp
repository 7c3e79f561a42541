/*
 * Converts money and rate texts between the grid's form "1.234,56" and the stored "1234.56", both
 * through one two-decimal DisplayPattern. Also compares products by the values a clerk sees.
 */
#include "CatalogProduct.h"

#include "DisplayPattern.h"
#include "NumberText.h"

namespace {

const DisplayPattern &twoDecimals()
{
    // Built once on first use and shared by both conversions.
    static const DisplayPattern pattern(u"###,##0.00");
    return pattern;
}

} // namespace

bool CatalogProduct::sameValues(const CatalogProduct &other) const
{
    return codigo == other.codigo && descricao == other.descricao && unidade == other.unidade
        && tipo == other.tipo && unitario == other.unitario && icms == other.icms
        && ivaSt == other.ivaSt && precoFinal == other.precoFinal;
}

QString CatalogProduct::storedNumber(QStringView text)
{
    QString brazilian = text.trimmed().toString();
    if (brazilian.isEmpty())
        brazilian = QStringLiteral("0");
    // The stored form "1234.56" (one point that is no group separator) reads as plain.
    if (!brazilian.contains(u',') && brazilian.count(u'.') == 1 && !NumberText::isNumber(brazilian))
        brazilian.replace(u'.', u',');
    if (!NumberText::readMoney(brazilian))
        return {};
    // After formatting, the group points are dropped and the comma becomes a point: "1.234,56"
    // gives "1234.56".
    QString shown = twoDecimals().apply(brazilian);
    shown.remove(u'.');
    shown.replace(u',', u'.');
    return shown;
}

QString CatalogProduct::displayNumber(QStringView stored)
{
    QString brazilian = stored.toString();
    brazilian.replace(u'.', u',');
    return twoDecimals().apply(brazilian);
}
