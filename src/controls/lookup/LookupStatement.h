#pragma once

#include <QString>
#include <QVariantList>

/// A lookup statement ready to run: its SQL text, with a "?" in the place of every value that
/// came from a box or another control, and those values in order.
struct LookupStatement
{
    QString text;
    QVariantList values;
};
