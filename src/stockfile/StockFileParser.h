#pragma once

#include "StockDeclaration.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

/// What a stock file holds, as the texts to hand to the window's controls.
struct StockParseResult
{
    bool ok = false;
    /// Empty on success; otherwise the text to show the user.
    QString error;

    StockHeader header;
    QList<StockItem> items;
    /// Absent when the file has no totals record; of several, the last one.
    std::optional<StockTotals> totals;
    /// Lines that are neither blank nor an item or totals record (a second header, garbage).
    int skippedLines = 0;
};

/// Reads a stock file back into the declaration's texts.
///
/// The bytes are UTF-8, with or without the byte order mark; bytes that are not valid UTF-8
/// are read as Windows-1252. Lines end at CR LF, CR or LF. The first line must be the header
/// record ("1|..."). After it, "2" lines are items and "3" lines totals, in any order; blank
/// lines are passed over and any other line is skipped and counted. A record with fewer fields
/// than its type has gives empty texts for the missing ones; extra fields are ignored. Texts
/// are handed over unchanged, except that line feeds and vertical tabs are removed.
class StockFileParser
{
public:
    static StockParseResult parse(QByteArrayView bytes);
    /// The same rules on text already decoded (a leading U+FEFF is passed over).
    static StockParseResult parseText(QStringView text);
    /// Reads the file at `path` and parses it; a file that cannot be opened or read gives
    /// "Falha na abertura do arquivo!", CR and the system's description.
    static StockParseResult parseFile(const QString &path);

    /// The text of the file's bytes: UTF-8 when they are valid UTF-8, otherwise Windows-1252;
    /// a leading byte order mark is dropped.
    static QString decode(QByteArrayView bytes);

    static QString notStockFileMessage();
    static QString openFailedMessage(const QString &systemDescription);
};
