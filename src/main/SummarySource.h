#pragma once

#include "StockDeclaration.h"

#include "Result.h"

#include <QString>
#include <QStringList>

#include <optional>

class Cat44WindowModel;

/// What the printed summary of a declaration is made from: the declaration's texts, the
/// SHA-256 of the stock file it names, and the checker's findings when there are any.
///
/// The hash is always of the stock file's bytes: of the file itself when the summary is of a
/// stock file, else of the bytes that the write command would produce from the declaration.
struct SummarySource
{
    StockDeclaration declaration;
    QString sha256;
    /// nullopt: the declaration was not checked, and the summary leaves the section out.
    std::optional<QStringList> findings;

    /// A stock file, or a declaration JSON (a name ending in ".json") read as `cat44 write`
    /// reads it.
    static Result<SummarySource> fromFile(const QString &path);
    /// What the window shows.
    static Result<SummarySource> fromWindow(const Cat44WindowModel &window);
    /// The SHA-256 of the bytes in 64 lower-case hexadecimal digits.
    static QString sha256Of(QByteArrayView bytes);

    /// A stock file beyond this size is refused (1 GiB: far more than ten million items).
    static constexpr qint64 MaxFileBytes = qint64(1) << 30;
};
