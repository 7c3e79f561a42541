#pragma once

#include "StockField.h"
#include "StockItem.h"

#include <QList>
#include <QString>

/// Header of the stock declaration: who declares, for which purpose and counting date.
struct StockHeader
{
    QString cnpj;
    QString inscricao;
    QString nome;
    QString finalidade;
    QString data;

    friend bool operator==(const StockHeader &, const StockHeader &) = default;
};

/// Totals of the stock declaration: the ICMS figures.
struct StockTotals
{
    QString saldoCredor;
    QString icmsDevido;
    QString icmsRecolher;
    QString qtdParcelas;

    friend bool operator==(const StockTotals &, const StockTotals &) = default;
};

/// The stock declaration as the texts its controls show: header, item rows, totals.
///
/// A plain value: the window fills one from its controls before writing, the command line from
/// JSON, and the parser hands one back from a file.
struct StockDeclaration
{
    StockHeader header;
    QList<StockItem> items;
    StockTotals totals;

    /// The text of a header or totals field, addressed by name.
    const QString &text(StockField field) const;
    void setText(StockField field, const QString &text);
    QString &operator[](StockField field);

    friend bool operator==(const StockDeclaration &, const StockDeclaration &) = default;
};
