#pragma once

#include "ItemImporter.h"
#include "StockCsvReader.h"

#include "Result.h"

#include <QList>
#include <QString>

#include <array>

class Cat44WindowModel;

/// ItemImporter::apply in place of the grid's items, for items handed over one at a time
/// while a file is read (the command line's import of a CSV): each item goes into its row as
/// it comes, and no list of them all is kept.
///
/// All or nothing as apply(): an item whose valuation does not fit the money range is not put
/// in but named, and finish() then refuses them all with apply()'s message and puts back what
/// the grid held. A reader that stops on problems in the file calls abandon() instead.
class ItemImportStream : public StockCsvReader::ItemSink
{
public:
    explicit ItemImportStream(Cat44WindowModel &window);
    ~ItemImportStream() override;
    ItemImportStream(const ItemImportStream &) = delete;
    ItemImportStream &operator=(const ItemImportStream &) = delete;

    void put(qsizetype index, const StockItemTexts &item) override;
    /// Makes room in the grid for that many items, with texts as long as those put so far.
    void expect(qsizetype items) override;
    /// After the last item: the grid holds the items and the totals are computed, or the
    /// import is refused and the grid holds again what it held before.
    Result<void> finish();
    /// The grid holds again what it held before (also what destroying an unfinished import
    /// does).
    void abandon();

private:
    /// Items whose texts tell how long the rest will be.
    static constexpr qsizetype SampleItems = 1000;

    Cat44WindowModel &m_window;
    GridBulkFill m_fill;
    qsizetype m_count = 0; ///< items put so far, refused ones included
    bool m_tooMany = false;
    QList<qsizetype> m_refused; ///< indexes of the items whose valuation does not fit
    qsizetype m_sampled = 0; ///< items whose texts are counted in m_sampleChars
    std::array<qint64, StockColumnCount> m_sampleChars {};
};
