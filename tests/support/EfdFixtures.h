#pragma once

// EFD ICMS/IPI files made by hand for the import's tests: one clean file and its variants,
// each with the options it is read with. Header-only, so that the stock-file, app, command
// line and window tests share them.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace EfdFixtures {

/// A clean file, UTF-8 with CR LF: a year-end inventory (MOT_INV 01) and the one of the
/// change of taxation (02) with four items of IND_PROP 0 (H020 on three; ALIQ_ICMS given,
/// zero and empty; a 0200 that ends before CEST; a unit value of 6 places), one of IND_PROP 1
/// and a broken one of IND_PROP 2, which is not judged.
inline QByteArray clean()
{
    return QByteArray(
        R"(|0000|017|0|01012025|31012025|Comércio Exemplo Ltda|12345678000195||SP|110042490114|3550308|||A|1|
|0001|0|
|0200|A1|Açúcar cristal 1 kg|7891000000011||KG|00|17019900||||18,00|1701990|
|0200|B2|Café torrado 500 g|||PCT|00|09012100||||0|
|0200|C3|Refrigerante lata 350 ml|||UN|00|22021000||||
|0200|D4|Água mineral 20 l|||UN|00|22011000||||12|
|0990|6|
|H001|0|
|H005|31122024|1000,00|01|
|H010|A1|KG|100,000|10,000000|1000,00|0||||1000,00|
|H005|31012025|92,06|02|
|H010|A1|KG|10,000|2,500000|25,00|0|||||
|H020|060|25,00|4,50|
|H010|B2|PCT|3,000|10,333333|31,00|0||||31,00|
|H020|060|31,00|5,58|
|H010|C3|UN|12,000|2,004999|24,06|0||||24,06|
|H010|A1|KG|1,000|5,000000|5,00|1||||5,00|
|H010|X9|UN|abc|1|1|2|||||
|H010|D4|UN|2,000|6,000000|12,00|0||||12,00|
|H020|060|12,00|1,44|
|H990|13|
|9999|21|
)")
        .replace("\n", "\r\n");
}

/// The file with `from` replaced by `to` (which must be there).
inline QByteArray with(const QByteArray &from, const QByteArray &to, QByteArray bytes = clean())
{
    if (!bytes.contains(from))
        qFatal("fixture text not found: %s", from.constData());
    return bytes.replace(from, to);
}

/// The file in ISO 8859-1, as the official validator writes it.
inline QByteArray latin1(const QByteArray &bytes = clean())
{
    return QString::fromUtf8(bytes).toLatin1();
}

/// The declaration JSON of the clean file, imported with the default options, in the keys'
/// order of `cat44 read`.
inline QByteArray cleanJson()
{
    return R"({"CNPJ":"12345678000195","Inscricao":"110042490114","Nome":"Comércio Exemplo Ltda","Finalidade":"1","Data":"31/01/2025","SaldoCredor":"0,00","ICMSDevido":"11,52","ICMSRecolher":"11,52","QtdParcelas":"0","Itens":[)"
           R"({"Codigo":"A1","Descricao":"Açúcar cristal 1 kg","Unidade":"KG","Tipo":"0","Quantidade":"10,000","Unitario":"2,50","Total":"25,00","PerICMS":"18,00","PerIVA":"0,00","PrecoFinal":"0,00","Imposto":"4,50"},)"
           R"({"Codigo":"B2","Descricao":"Café torrado 500 g","Unidade":"PCT","Tipo":"0","Quantidade":"3,000","Unitario":"10,33","Total":"31,00","PerICMS":"18,00","PerIVA":"0,00","PrecoFinal":"0,00","Imposto":"5,58"},)"
           R"({"Codigo":"C3","Descricao":"Refrigerante lata 350 ml","Unidade":"UN","Tipo":"0","Quantidade":"12,000","Unitario":"2,00","Total":"24,06","PerICMS":"0,00","PerIVA":"0,00","PrecoFinal":"0,00","Imposto":"0,00"},)"
           R"({"Codigo":"D4","Descricao":"Água mineral 20 l","Unidade":"UN","Tipo":"0","Quantidade":"2,000","Unitario":"6,00","Total":"12,00","PerICMS":"12,00","PerIVA":"0,00","PrecoFinal":"0,00","Imposto":"1,44"}]})";
}

} // namespace EfdFixtures
