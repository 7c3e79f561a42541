#pragma once

/// Where each field the inventory reads stands in its record, as EfdRecordReader hands the
/// fields over: REG at 0, then the fields in the order of the EFD ICMS/IPI guide, under the
/// guide's names. Fields that are not read are named up to the last one that is, so that a
/// position can be checked against the guide at a glance.
namespace EfdFields {

constexpr int REG = 0;

/// 0000: the file's opening, the firm.
namespace Record0000 {
constexpr int COD_VER = 1;
constexpr int COD_FIN = 2;
constexpr int DT_INI = 3;
constexpr int DT_FIN = 4;
constexpr int NOME = 5;
constexpr int CNPJ = 6;
constexpr int CPF = 7;
constexpr int UF = 8;
constexpr int IE = 9;
} // namespace Record0000

/// 0200: a product of the firm's table.
namespace Record0200 {
constexpr int COD_ITEM = 1;
constexpr int DESCR_ITEM = 2;
constexpr int COD_BARRA = 3;
constexpr int COD_ANT_ITEM = 4;
constexpr int UNID_INV = 5;
constexpr int TIPO_ITEM = 6;
constexpr int COD_NCM = 7;
constexpr int EX_IPI = 8;
constexpr int COD_GEN = 9;
constexpr int COD_LST = 10;
constexpr int ALIQ_ICMS = 11;
} // namespace Record0200

/// H005: an inventory's date, total and motive.
namespace H005 {
constexpr int DT_INV = 1;
constexpr int VL_INV = 2;
constexpr int MOT_INV = 3;
} // namespace H005

/// H010: an item of the inventory above.
namespace H010 {
constexpr int COD_ITEM = 1;
constexpr int UNID = 2;
constexpr int QTD = 3;
constexpr int VL_UNIT = 4;
constexpr int VL_ITEM = 5;
constexpr int IND_PROP = 6;
constexpr int COD_PART = 7;
constexpr int TXT_COMPL = 8;
constexpr int COD_CTA = 9;
constexpr int VL_ITEM_IR = 10;
} // namespace H010

/// H020: the ICMS of the item above.
namespace H020 {
constexpr int CST_ICMS = 1;
constexpr int BC_ICMS = 2;
constexpr int VL_ICMS = 3;
} // namespace H020

} // namespace EfdFields
