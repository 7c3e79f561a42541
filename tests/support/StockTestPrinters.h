/*
 * Lets QTest print a stock declaration's header, totals or item when a QCOMPARE of them fails,
 * each as its fields joined by '|'.
 */
#pragma once

// Readable values in QCOMPARE failures of the stock declaration's types.

#include "StockDeclaration.h"

#include <QStringList>
#include <QTest>

inline char *toString(const StockHeader &h)
{
    return QTest::toString(
        QStringList { h.cnpj, h.inscricao, h.nome, h.finalidade, h.data }.join(u'|'));
}

inline char *toString(const StockTotals &t)
{
    return QTest::toString(
        QStringList { t.saldoCredor, t.icmsDevido, t.icmsRecolher, t.qtdParcelas }.join(u'|'));
}

inline char *toString(const StockItem &item)
{
    QStringList texts;
    // Columns come in StockColumns' order, each as name=text, so two items that differ show which
    // column differs.
    for (StockColumn column : StockColumns)
        texts.append(stockColumnName(column) + u'=' + item.text(column));
    return QTest::toString(texts.join(u'|'));
}
