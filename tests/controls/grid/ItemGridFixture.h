/*
 * Sets an OrvGrade1Model up as the item grid used by the grid tests. It names eleven columns from
 * itemColumns and makes Tipo onward numeric with zero defaults, the first three text with empty
 * defaults. It limits Unidade and Tipo to three characters, gives quantity and money masks,
 * disables Total, and fills row 1 from the defaults.
 */
#pragma once

#include "OrvGrade1Model.h"

#include <QStringList>

/// The stock item grid as the main window sets it up: eleven named columns, their rules, and
/// the first data row filled with the defaults.
inline const QStringList itemColumns = { "Codigo", "Descricao", "Unidade", "Tipo", "Quantidade",
    "Unitario", "Total", "PerICMS", "PerIVA", "PrecoFinal", "Imposto" };

inline void setUpItemGrid(OrvGrade1Model &grid)
{
    grid.setCols(11);
    grid.setFixedCols(0);
    grid.setFormatString("<Código       |<Descrição da mercadoria                 |^Und.|^Tipo "
                         "|>Quantidade|>Vlr.Unitário|>Vlr.Total       |^%ICMS|^IVA-ST  "
                         "|>Preço final (SEFAZ/SP)|>Vlr.Imposto   ");
    for (int c = 0; c < itemColumns.size(); ++c)
        grid.setFieldName(c, itemColumns.at(c));
    for (int c = 0; c < itemColumns.size(); ++c) {
        // Index 3 is Tipo, so Codigo, Descricao and Unidade are the only text columns.
        const bool numeric = c >= 3;
        grid.setNumerico(itemColumns.at(c), numeric);
        grid.setDefaultValue(itemColumns.at(c), numeric ? QVariant(0) : QVariant(QString()));
    }
    grid.setTamanhoMaximo("Unidade", 3);
    grid.setTamanhoMaximo("Tipo", 3);
    grid.setFormatacao("Quantidade", "###,##0.000");
    for (const char *name : { "Unitario", "Total", "PerICMS", "PerIVA", "PrecoFinal", "Imposto" })
        grid.setFormatacao(name, "###,##0.00");
    grid.setColDisabled("Total", true);
    // Auto selection is set for columns 0 to 9, which leaves Imposto out.
    for (int c = 0; c <= 9; ++c)
        grid.setAutoSelecao(c, true);
    grid.setNoAdvance("Unitario", true);
    // Writes the defaults into row 1, which makes the grid two rows: titles and one data row.
    grid.InitRow(1);
}
