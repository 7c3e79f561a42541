#pragma once

#include "StockColumn.h"
#include "StockField.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <array>

class Cat44WindowModel;
class QTextStream;

/// Writes a declaration as JSON piece by piece, so that `cat44 read` prints a file of any
/// size as it reads it: the fields that come before "Itens", each item as it arrives, then
/// the fields after.
///
/// The text is byte for byte QJsonDocument's indented form of DeclarationJson::toJson()
/// (keys in their sorted order, four spaces a level), with one difference: besides the
/// characters JSON requires to be escaped it escapes those that readers drop or take for a
/// line end (DEL, the C1 controls, U+2028, U+2029, U+FEFF, U+FFFE and U+FFFF), so that a
/// text read back is the text written. A surrogate without its pair is escaped either way,
/// as QJsonDocument escapes it.
///
/// With Escaping::AsQJsonDocument it leaves that difference out: the text is then byte for
/// byte what QJsonDocument writes, for a command whose output was always that.
class DeclarationJsonWriter
{
public:
    using FieldTexts = std::array<QString, StockFieldCount>; ///< by StockField
    using ItemTexts = std::array<QStringView, StockColumnCount>; ///< by StockColumn
    enum class Escaping { ForReaders, AsQJsonDocument };

    explicit DeclarationJsonWriter(QTextStream &out, Escaping escaping = Escaping::ForReaders);

    /// The opening brace, the fields before "Itens" and the list's opening bracket.
    void begin(const FieldTexts &fields);
    void item(const ItemTexts &cells);
    /// The list's closing bracket, the fields after it and the closing brace; flushes.
    void end();

    /// The window's fields and every data row of its grid, as the window shows them.
    static void writeWindow(
        const Cat44WindowModel &window, QTextStream &out, Escaping escaping = Escaping::ForReaders);

private:
    void put(QByteArrayView utf8) { m_buffer.append(utf8); }
    void putString(QStringView text);
    bool forReaders() const { return m_escaping == Escaping::ForReaders; }
    void putField(StockField field);
    void flushIfFull();
    void flush();

    QTextStream &m_out;
    const Escaping m_escaping;
    /// The text as UTF-8, built here and handed to the stream's device in large writes:
    /// the stream's own conversion from UTF-16, chunk by chunk, cost more than the rest.
    QByteArray m_buffer;
    FieldTexts m_fields;
    bool m_anyItem = false;
};
