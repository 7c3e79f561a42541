#pragma once

#include <QString>
#include <QVariantList>

/// A lookup statement ready to run: its SQL text, with a "?" in the place of every value that
/// came from a box or another control, and those values in order. When a control reference of
/// the template could not be read, `failure` says which and the statement must not run.
struct LookupStatement
{
    QString text;
    QVariantList values;
    QString failure;

    bool ok() const { return failure.isEmpty(); }
};
