#pragma once

#include "LargeArray.h"

#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

/// The texts of a grid's cells, packed column by column so that a million rows cost about
/// the bytes of the texts they show instead of one heap string per cell.
///
/// A row's texts live in a slot; the grid keeps each row's slot number and moves only that
/// number when rows are inserted, removed or sorted. Slot 0 is the blank row: it holds no
/// storage and every cell of it reads "". Each column keeps one byte arena and, per slot, a
/// 64-bit reference (offset, length, encoding) into it. A text whose characters all fit in
/// Latin-1 takes one byte per character, any other text two (UTF-16); a short Latin-1 text
/// (up to seven characters, eight of ASCII, fourteen of a number) is kept in its reference,
/// with no arena bytes. A rewritten cell
/// reuses its old bytes when the new text fits in them; otherwise the new text is appended
/// and the old bytes count as garbage, and a column whose garbage passes half its arena is
/// compacted, so that the arena stays within twice its live texts.
class CellTextStore
{
public:
    using Slot = std::uint32_t;
    static constexpr Slot BlankSlot = 0;

    /// The number of columns; lowering drops the texts of the columns beyond, raising adds
    /// blank ones.
    int columnCount() const { return static_cast<int>(m_columns.size()); }
    void setColumnCount(int count);

    /// A new slot with every cell blank.
    Slot allocate();
    /// Frees a slot and its texts; BlankSlot is ignored.
    void release(Slot slot);
    /// Frees every slot and text; the column count stays.
    void clear();
    /// Room for `slots` slots in all, so that a fill of that many rows grows no reference
    /// table; nothing but the capacity changes.
    void reserveSlots(Slot slots);
    /// Room for `bytes` more bytes of text in a column (a Latin-1 character takes one).
    void reserveText(int column, qint64 bytes);

    /// The text of a cell; "" for BlankSlot, a column out of range or a cell never written.
    QString text(Slot slot, int column) const;
    /// The text of a cell as a view: into the store itself for a UTF-16 text, into
    /// `scratch` (grown only for a text longer than any before) for a Latin-1 one, so that a
    /// reader of a million cells allocates a few times. Valid until the store or `scratch`
    /// changes.
    QStringView view(Slot slot, int column, std::u16string &scratch) const;
    /// True when the cell holds exactly this text (blank cells equal "").
    bool equals(Slot slot, int column, QStringView text) const;
    /// Writes a cell of an allocated slot (not BlankSlot) in a column in range.
    void setText(Slot slot, int column, QStringView text);
    /// True when no cell of the slot holds a text.
    bool isBlank(Slot slot) const;

    /// Bytes held for texts and references, garbage and spare capacity included.
    qint64 bytesUsed() const;

private:
    struct Column
    {
        LargeArray<std::uint64_t> refs; ///< by slot; missing entries are blank
        LargeArray<char> bytes;
        qint64 garbage = 0; ///< bytes of the arena no reference points at
    };
    struct Cell
    {
        const char *data = nullptr;
        qsizetype length = 0; ///< characters
        bool wide = false; ///< UTF-16, else Latin-1
    };

    /// Room for the characters of a text packed in its reference.
    using Unpacked = std::array<char, 16>;
    /// A cell's characters: in the arena, where `ref` lies, or unpacked into `unpacked`.
    static Cell cell(const Column &column, const std::uint64_t &ref, Unpacked &unpacked);
    static Cell cell(const Column &column, const std::uint64_t &&ref, Unpacked &) = delete;
    static qint64 storedBytes(std::uint64_t ref);
    /// Makes room at the end of an arena for a text of length characters; *out receives
    /// where its characters go. Returns the reference to it.
    static std::uint64_t reserve(LargeArray<char> &bytes, qsizetype length, bool wide, char **out);
    static void encode(char *out, QStringView text, bool wide);
    static void compact(Column &column);

    std::vector<Column> m_columns;
    std::vector<Slot> m_freeSlots;
    Slot m_slotCount = 1; ///< slots handed out so far, BlankSlot included
};
