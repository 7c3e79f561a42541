/*
 * Fills the window with an EFD inventory through ItemImporter in Replace mode, computing only the
 * ICMS due. It then copies the header into the firm and date fields, resets Saldo credor and
 * parcels to the window's first texts, and computes the ICMS to pay once. The cancellable fill is
 * used only when a progress callback is given; a cancel returns an empty summary before any field
 * is touched. The summary's lines are joined by carriage returns, and its last comparison reads
 * the filled grid back to set its Vlr.Total sum against the file's VL_INV.
 */
#include "EfdImporter.h"

#include "Cat44WindowModel.h"
#include "EfdInventory.h"
#include "ItemImporter.h"

#include "DisplayPattern.h"
#include "FlexGrid.h"
#include "NumberText.h"

namespace {

/// The sum of the grid's Vlr.Total as the cells show them; nullopt beyond the money range.
std::optional<Money> declaredTotal(const Cat44WindowModel &window)
{
    const OrvGrade1Model &grade = window.Grade();
    const int column = grade.BuscaColuna(stockColumnName(StockColumn::Total));
    const int rows = grade.Rows();
    Money sum;
    // Row 0 is skipped and the sum starts at row 1. A cell that does not read as money counts as
    // zero.
    for (int row = 1; row < rows; ++row) {
        const std::optional<Money> next = sum.plus(
            NumberText::readMoney(grade.grid().TextMatrix(row, column)).value_or(Money()));
        // plus gives nullopt on overflow, and the whole sum then becomes nullopt, which leads the
        // summary to say the values do not compare.
        if (!next)
            return std::nullopt;
        sum = *next;
    }
    return sum;
}

QString shown(Money value)
{
    return DisplayPattern::format(value.toText(), u"###,##0.00");
}

/// "1 item importado", "4 itens importados".
QString items(qint64 count, const QString &participle)
{
    // A count of 0 takes the plural: "0 itens importados".
    return count == 1 ? QStringLiteral("1 item ") + participle
                      : QString::number(count) + QStringLiteral(" itens ") + participle + u's';
}

} // namespace

Result<QString> EfdImporter::apply(Cat44WindowModel &window, EfdInventory &inventory)
{
    return apply(window, inventory, {});
}

Result<QString> EfdImporter::apply(Cat44WindowModel &window, EfdInventory &inventory,
    const std::function<bool(qint64 done, qint64 total)> &progress)
{
    // Problems are checked before the window is touched, so a refused file changes nothing.
    if (!inventory.ok())
        return Result<QString>::fail(EfdInventory::problemsMessage(inventory.problems()));
    if (progress) {
        const Result<bool> filled = ItemImporter::replaceCancellable(
            window, inventory, progress, ItemImporter::Totals::DueOnly);
        if (!filled)
            return Result<QString>::fail(filled.message());
        if (!filled.value())
            return QString(); // cancelled: the grid is back, the fields not yet touched
    } else if (const Result<void> applied = ItemImporter::apply(
                   window, inventory, ItemImporter::Mode::Replace, ItemImporter::Totals::DueOnly);
               !applied) {
        return Result<QString>::fail(applied.message());
    }

    const StockHeader &header = inventory.header();
    window.txtCNPJ().setText(header.cnpj);
    window.txtInscricao().setText(header.inscricao);
    window.txtNome().setText(header.nome);
    window.txtFinalidade().setText(header.finalidade);
    window.txtData().setText(header.data);
    // These two fields take the window's first texts, not anything from the file.
    for (StockField which : { StockField::SaldoCredor, StockField::QtdParcelas })
        window.field(which).setText(window.firstText(which));
    // Once, with the Saldo credor the declaration starts with (the fill left it to here).
    window.CalculaICMSRecolher();

    // The summary names the chosen inventory by its date, motive and VL_INV texts as the file
    // gives them.
    const EfdInventoryInfo &chosen = inventory.inventories().at(inventory.chosen());
    const qsizetype count = inventory.count();
    QString summary = items(count, QStringLiteral("importado"))
        + QStringLiteral(" do inventário de ") + chosen.date + QStringLiteral(" (MOT_INV ")
        + chosen.motive + QStringLiteral(").");
    // The left-out line appears only when at least one item was left out.
    if (inventory.leftOut() > 0) {
        summary += u'\r' + items(inventory.leftOut(), QStringLiteral("deixado"))
            + QStringLiteral(" de fora pela propriedade (IND_PROP).");
    }
    const std::optional<Money> total = declaredTotal(window);
    const std::optional<Money> stated = NumberText::readMoney(chosen.value);
    // Example: a VL_INV of 1000.00 over a grid total of 999.50 reports a difference of 0.50,
    // because the difference is stated minus total. A subtraction that fails shows zero.
    if (total && stated && *total == *stated) {
        summary += QStringLiteral("\rO valor do inventário (VL_INV ") + chosen.value
            + QStringLiteral(") é igual ao total da declaração.");
    } else if (total && stated) {
        summary += QStringLiteral("\rO valor do inventário (VL_INV ") + chosen.value
            + QStringLiteral(") difere do total da declaração (") + shown(*total)
            + QStringLiteral("): diferença de ") + shown(stated->minus(*total).value_or(Money()))
            + u'.';
    } else {
        // Reached when the grid sum overflowed or the VL_INV text does not read as money; the raw
        // text is quoted.
        summary += QStringLiteral("\rO valor do inventário (VL_INV \"") + chosen.value
            + QStringLiteral("\") não se compara com o total da declaração.");
    }
    // A CPF-only firm leaves the CNPJ field empty, so the summary warns that it must be filled in.
    if (!inventory.cpf().isEmpty()) {
        summary += QStringLiteral("\rO declarante é identificado pelo CPF ") + inventory.cpf()
            + QStringLiteral(", sem CNPJ: o campo CNPJ ficou vazio e deve ser preenchido antes "
                             "da gravação.");
    }
    return summary;
}
