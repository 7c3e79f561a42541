/*
 * Maps each StockField to the header or totals text it names, in one switch shared by the const
 * reference, the mutable reference and the setter.
 */
#include "StockDeclaration.h"

namespace {

// One switch for both the const and the mutable access.
template <typename Declaration> auto &fieldText(Declaration &declaration, StockField field)
{
    switch (field) {
    case StockField::CNPJ:
        return declaration.header.cnpj;
    case StockField::Inscricao:
        return declaration.header.inscricao;
    case StockField::Nome:
        return declaration.header.nome;
    case StockField::Finalidade:
        return declaration.header.finalidade;
    case StockField::Data:
        return declaration.header.data;
    case StockField::SaldoCredor:
        return declaration.totals.saldoCredor;
    case StockField::ICMSDevido:
        return declaration.totals.icmsDevido;
    case StockField::ICMSRecolher:
        return declaration.totals.icmsRecolher;
    case StockField::QtdParcelas:
        // QtdParcelas leaves the switch for the final return, which also catches any value outside
        // the enum, so every path returns a reference.
        break;
    }
    return declaration.totals.qtdParcelas;
}

} // namespace

const QString &StockDeclaration::text(StockField field) const
{
    // A const this makes Declaration const, so the reference returned is const.
    return fieldText(*this, field);
}

QString &StockDeclaration::operator[](StockField field)
{
    return fieldText(*this, field);
}

void StockDeclaration::setText(StockField field, const QString &text)
{
    fieldText(*this, field) = text;
}
