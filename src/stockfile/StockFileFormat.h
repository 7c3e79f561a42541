#pragma once

#include "RecordBreak.h"
#include "StockColumn.h"
#include "StockField.h"

#include <array>

/// The layout of the stock file's records, shared by the writer and the parser.
///
/// Every line is one record, fields separated by "|", the record type first:
///   1|CNPJ|Inscricao|Nome|Finalidade|item count|Data
///   2|Codigo|Quantidade|Unitario|Total|PerICMS|PerIVA|PrecoFinal|Imposto|Tipo|Descricao|Unidade
///   3|SaldoCredor|ICMSDevido|ICMSRecolher|QtdParcelas
/// Lines end with CR LF; the text is UTF-8 behind the byte order mark EF BB BF.
namespace StockFileFormat {

inline constexpr char16_t Separator = RecordBreak::Separator;
inline constexpr char16_t HeaderType = u'1';
inline constexpr char16_t ItemType = u'2';
inline constexpr char16_t TotalsType = u'3';

/// The header fields in the file's order; the item count stands between Finalidade and Data.
inline constexpr std::array<StockField, 4> HeaderFieldsBeforeCount
    = { StockField::CNPJ, StockField::Inscricao, StockField::Nome, StockField::Finalidade };
inline constexpr StockField HeaderFieldAfterCount = StockField::Data;
inline constexpr int HeaderFieldCount = 6; // after the record type, item count included

/// The item columns in the file's order (not the grid's).
inline constexpr std::array<StockColumn, StockColumnCount> ItemColumns = {
    StockColumn::Codigo,
    StockColumn::Quantidade,
    StockColumn::Unitario,
    StockColumn::Total,
    StockColumn::PerICMS,
    StockColumn::PerIVA,
    StockColumn::PrecoFinal,
    StockColumn::Imposto,
    StockColumn::Tipo,
    StockColumn::Descricao,
    StockColumn::Unidade,
};

inline constexpr std::array<StockField, 4> TotalsFields = { StockField::SaldoCredor,
    StockField::ICMSDevido, StockField::ICMSRecolher, StockField::QtdParcelas };

} // namespace StockFileFormat
