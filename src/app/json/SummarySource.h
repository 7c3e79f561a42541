#pragma once

#include "StockDeclaration.h"
#include "StockSummary.h"
#include "SummaryReport.h"

#include "Result.h"

#include <QString>

#include <optional>

class Cat44WindowModel;

/// What the printed summary of a declaration is made from: the header and totals, the sums of
/// its items, the SHA-256 of the stock file it names, the checker's findings, and a way to
/// hand over its items again for the item pages.
///
/// The hash is always of the stock file's bytes: of the file itself when the summary is of a
/// stock file, else of the bytes that the write command would produce from the declaration.
/// A stock file is read as it streams, once for the sums and the findings and once more for
/// the pages, so that its items are never all in memory; a declaration (JSON, the window) is
/// in memory already.
struct SummarySource
{
    StockHeader header;
    StockTotals totals;
    StockSummary summary { StockHeader {} };
    QString sha256;
    /// nullopt: the declaration was not checked, and the summary leaves the section out.
    std::optional<SummaryFindings> findings;
    SummaryReport::ItemFeed items;

    SummaryReport report() const;

    /// A stock file, or a declaration JSON (told apart as `cat44 check` tells them) read as
    /// `cat44 write` reads it.
    static Result<SummarySource> fromFile(const QString &path);
    /// What the window shows.
    static Result<SummarySource> fromWindow(const Cat44WindowModel &window);
    /// The SHA-256 of the bytes in 64 lower-case hexadecimal digits.
    static QString sha256Of(QByteArrayView bytes);
    /// The same of a file's bytes, read in pieces.
    static Result<QString> sha256OfFile(const QString &path);
};
