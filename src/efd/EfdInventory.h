#pragma once

#include "ImportProblem.h"
#include "StockDeclaration.h"
#include "StockItemSource.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <vector>

/// One thing wrong in an EFD file: its line (0 for the file as a whole) and what is wrong.
using EfdProblem = ImportProblem;

/// One inventory of the file (a record H005), as the clerk chooses among them.
struct EfdInventoryInfo
{
    qint64 line = 0;
    QString date; ///< DT_INV as DD/MM/AAAA (as written when it does not read as a date)
    std::optional<QDate> day;
    QString motive; ///< MOT_INV
    QString value; ///< VL_INV as written
    qint64 itemCount = 0; ///< its records H010

    /// "31/12/2024, motivo 02, valor 1234,56, 3 itens (linha 40)"
    QString description() const;
    friend bool operator==(const EfdInventoryInfo &, const EfdInventoryInfo &) = default;
};

/// The inventory of an EFD ICMS/IPI file (Bloco H) read into the texts of a declaration.
///
/// The file is read once, as it streams: what is kept is the product table (0200) and the
/// items of the inventory that can be taken, in compact form, never the file. The firm comes
/// from 0000, the inventory is the H005 whose MOT_INV is 02 or the one of a chosen date, the
/// items are its H010 of the chosen IND_PROP values, each with the description and rate of its
/// 0200 and the ICMS of its H020. All or nothing: the items are handed over only from a file
/// without problems; each problem has its line. Only what is taken is judged: a broken H010 of
/// another inventory does not count.
///
/// The items are handed over as a StockItemSource, one at a time, in the grid's display form
/// (Quantidade with 3 places, the money columns with 2, Tipo 0, IVA-ST and Preço final 0), with
/// Vlr.Total as the file gives it and Vlr.Imposto empty: the window values it.
class EfdInventory : public StockItemSource
{
public:
    struct Options
    {
        /// The inventory of this date (by default the one with MOT_INV 02).
        std::optional<QDate> date;
        /// Which IND_PROP values come in: 0 own goods held by the firm, 1 own goods held by
        /// others, 2 others' goods held by the firm.
        std::array<bool, 3> properties { true, false, false };
    };
    /// Called as the file is read: bytes done and the file's size; false cancels.
    using Progress = std::function<bool(qint64 done, qint64 total)>;

    static EfdInventory read(QByteArrayView bytes, const Options &options);
    /// The file at `path` (a regular file only); a file that cannot be read is one problem of
    /// line 0.
    static EfdInventory readFile(
        const QString &path, const Options &options, const Progress &progress = {});

    /// Units longer than the column's 3 characters are mapped ("CAIXA10" to "CX"): a unit
    /// without its mapping is a problem. Mapping a unit again takes the new form.
    void setUnitMap(const QHash<QString, QString> &map) { m_unitMap = map; }
    /// Why a unit cannot be mapped to `to` (of 1 to 3 characters, none a control character);
    /// nothing when it can.
    static std::optional<QString> refusedUnit(const QString &from, const QString &to);

    /// True when read without a problem and every long unit is mapped.
    bool ok() const { return !m_cancelled && problems().isEmpty(); }
    /// The reading was cancelled through the progress.
    bool cancelled() const { return m_cancelled; }
    /// Every problem, in line order (the long units without their mapping included).
    QList<EfdProblem> problems() const;
    /// "O arquivo EFD tem N erro(s) e não foi importado:" and one line per problem (at most
    /// `limit`, then how many more; 0: all).
    static QString problemsMessage(const QList<EfdProblem> &problems, qsizetype limit = 0);

    /// The header: CNPJ, IE and NOME of 0000, Finalidade 1, Data from the inventory.
    const StockHeader &header() const { return m_header; }
    /// The firm's CPF when 0000 gives one and no CNPJ.
    QString cpf() const { return m_cpf; }
    /// Every H005 of the file, in its order.
    const QList<EfdInventoryInfo> &inventories() const { return m_inventories; }
    /// The inventory taken, an index into inventories(); -1 when none could be chosen.
    qsizetype chosen() const { return m_chosen; }
    /// The chosen inventory's H010 left out by IND_PROP.
    qint64 leftOut() const { return m_leftOut; }
    /// The units longer than 3 characters and how many items use each, in order of first use.
    QList<std::pair<QString, qint64>> longUnits() const;

    qsizetype count() const override;
    const StockItemTexts &item(qsizetype index) override;

    EfdInventory(const EfdInventory &) = delete;
    EfdInventory &operator=(const EfdInventory &) = delete;
    EfdInventory(EfdInventory &&) noexcept;
    EfdInventory &operator=(EfdInventory &&) noexcept;
    ~EfdInventory() override;

private:
    EfdInventory();
    friend class EfdInventoryReader;

    /// The parts of a product's entry and of an item's, for part().
    static constexpr int ProductDescription = 1;
    static constexpr int ProductRate = 2;
    static constexpr int ItemUnit = 1;

    struct Product
    {
        qint64 line;
        qsizetype offset; ///< into m_productBytes: "COD|DESCR|ALIQ|"
        qsizetype codeLength;
    };
    struct Item
    {
        qint64 line;
        qsizetype offset; ///< into m_itemBytes: "COD|UNID|QTD|VL_UNIT|VL_ITEM|"
        qsizetype codeLength;
        qint32 product = -1;
        qint32 unit = -1; ///< into m_units
        /// %ICMS of its H020 in hundredths, when BC_ICMS is above zero.
        qint64 h020Rate = -1;
    };
    struct Unit
    {
        QString text;
        qint64 count = 0;
        qint64 firstLine = 0;
    };

    QString decode(QByteArrayView bytes) const;
    /// The field `index` of the '|'-separated texts at `offset`.
    static QByteArrayView part(const QByteArray &bytes, qsizetype offset, int index);
    /// The item's %ICMS in the grid's display form.
    void rateInto(const Item &item, QString &out) const;
    void decodeInto(QByteArrayView bytes, QString &out) const;

    StockHeader m_header;
    QString m_cpf;
    QList<EfdInventoryInfo> m_inventories;
    qsizetype m_chosen = -1;
    qint64 m_leftOut = 0;
    QList<EfdProblem> m_problems;
    bool m_cancelled = false;
    bool m_utf8 = true;

    QByteArray m_productBytes;
    std::vector<Product> m_products;
    QByteArray m_itemBytes;
    std::vector<Item> m_items;
    std::vector<Unit> m_units;
    QHash<QString, QString> m_unitMap;

    // The texts of the item last handed over.
    std::array<QString, StockColumnCount> m_texts;
    StockItemTexts m_views;
};
