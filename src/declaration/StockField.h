#pragma once

#include "NameLookup.h"

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

/// The single-value fields of the stock declaration: the header, then the totals.
enum class StockField {
    CNPJ,
    Inscricao,
    Nome,
    Finalidade,
    Data,
    SaldoCredor,
    ICMSDevido,
    ICMSRecolher,
    QtdParcelas,
};

inline constexpr int StockFieldCount = 9;

inline constexpr std::array<StockField, StockFieldCount> StockFields = {
    StockField::CNPJ,
    StockField::Inscricao,
    StockField::Nome,
    StockField::Finalidade,
    StockField::Data,
    StockField::SaldoCredor,
    StockField::ICMSDevido,
    StockField::ICMSRecolher,
    StockField::QtdParcelas,
};

/// The field's name: its control's name without "txt", as the declaration JSON knows it.
inline QString stockFieldName(StockField field)
{
    static constexpr std::array<const char16_t *, StockFieldCount> names = {
        u"CNPJ",
        u"Inscricao",
        u"Nome",
        u"Finalidade",
        u"Data",
        u"SaldoCredor",
        u"ICMSDevido",
        u"ICMSRecolher",
        u"QtdParcelas",
    };
    return QString::fromUtf16(names[static_cast<int>(field)]);
}

/// The field of that exact name (case-sensitive), if any.
inline std::optional<StockField> stockFieldFromName(QStringView name)
{
    return findByName(name, StockFields, stockFieldName);
}
