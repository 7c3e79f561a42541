/*
 * Reads an EFD ICMS/IPI text, from memory or from a file, into an EfdInventory. EfdRecordReader
 * hands each record's fields to EfdInventoryReader::record. That takes the 0000 header and copies
 * every 0200 product and the kept H005's H010 items into bar-terminated byte tables; H020 lines
 * add rates. finish then chooses the inventory, links items to products and units in resolveItems,
 * and sorts the problems by line. Afterwards EfdInventory serves one item at a time through
 * item(), decoding its bytes into buffers that each call reuses.
 */
#include "EfdInventory.h"

#include "EfdFields.h"
#include "EfdNumberText.h"
#include "EfdRecordReader.h"
#include "RecordBreak.h"
#include "StockColumnFormat.h"
#include "StockText.h"

#include "RegularFile.h"

#include <QFileInfo>

#include <algorithm>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace {

using Fields = EfdRecordReader::Fields;
using namespace EfdFields;

/// The field at `index` of a record; empty when an older layout ends before it.
QByteArrayView field(const Fields &fields, qsizetype index)
{
    return index < fields.size() ? fields[index] : QByteArrayView();
}

QString latin1(QByteArrayView bytes)
{
    // Latin-1 maps each byte to one character, so any byte shows as it is in messages, whatever
    // the file's encoding.
    return QString::fromLatin1(bytes.data(), bytes.size());
}

/// A number as the EFD writes it, within the money range of the declaration.
bool isEfdNumber(QByteArrayView text)
{
    // The 14 is the limit on digits before the comma that numberExpected states to the user.
    return EfdNumberText::isNumber(text, 14);
}

bool isZero(QByteArrayView text)
{
    // Empty text also counts as zero, because all_of is true on no characters; "0,00" is zero too.
    return std::all_of(text.begin(), text.end(), [](char c) { return c == '0' || c == ','; });
}

/// An EFD number (already judged as one) of at most 6 decimals, in millionths; false when it
/// has more.
bool millionths(QByteArrayView text, qint64 &value)
{
    // Digits accumulate with the comma skipped; the missing decimal places are then filled with
    // zeros. Example: "12,5" reads 125 with 1 decimal, then is multiplied by 10 five times, giving
    // 12500000. "7" has no comma, so it gets six zeros: 7000000. "1,1234567" has a 7th decimal and
    // returns false.
    value = 0;
    int decimals = -1;
    for (char c : text) {
        if (c == ',') {
            decimals = 0;
            continue;
        }
        if (decimals >= 0 && ++decimals > 6)
            return false;
        value = value * 10 + (c - '0');
    }
    for (int d = qMax(decimals, 0); d < 6; ++d)
        value *= 10;
    return true;
}

/// A date DDMMAAAA.
std::optional<QDate> efdDate(QByteArrayView text)
{
    if (text.size() != 8)
        return std::nullopt;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
    }
    const auto number = [&text](int from, int count) {
        int n = 0;
        for (int i = from; i < from + count; ++i)
            n = n * 10 + (text[i] - '0');
        return n;
    };
    // Positions follow DDMMAAAA: the year starts at index 4, the month at 2, the day at 0. A day
    // 31 in month 02 fails isValid and gives nullopt.
    const QDate date(number(4, 4), number(2, 2), number(0, 2));
    if (!date.isValid())
        return std::nullopt;
    return date;
}

QString dateText(QDate date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

/// A control character or a bar in the bytes: a text the stock file cannot hold. Non-ASCII
/// bytes are judged once decoded.
bool mayBreakRecord(QByteArrayView bytes, bool &nonAscii)
{
    // This returns at the first control byte, so nonAscii is only meaningful when the result is
    // false; checkText reads it only then.
    nonAscii = false;
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F)
            return true;
        if (b >= 0x80)
            nonAscii = true;
    }
    return false;
}

/// Asks the system for large pages under a large table, where it grants them: a million
/// items then cost a few hundred page faults instead of some sixty thousand.
void adviseLargePages(const void *data, qint64 bytes)
{
#ifdef __linux__
    // Only whole 2 MB pages inside the buffer are advised: the start is rounded up, the end down.
    // A 3 MB buffer starting 1 MB into a large page covers one page. A buffer smaller than a page
    // is skipped. Whether madvise succeeds is not checked.
    constexpr quintptr Large = quintptr(2) << 20;
    const auto begin = (quintptr(data) + Large - 1) & ~(Large - 1);
    const auto end = (quintptr(data) + quintptr(bytes)) & ~(Large - 1);
    if (end > begin)
        madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
#else
    Q_UNUSED(data);
    Q_UNUSED(bytes);
#endif
}

QString numberExpected()
{
    return QStringLiteral("um número com vírgula decimal e sem pontos (1234,56), de até 14 "
                          "dígitos antes da vírgula");
}

EfdProblem problemAt(qint64 line, const QString &text)
{
    return { line, QString(), QString(), text };
}

QString fieldProblem(const char *name, QByteArrayView value, const QString &expected)
{
    return QStringLiteral("campo ") + QLatin1String(name) + QStringLiteral(", valor \"")
        + latin1(value) + QStringLiteral("\": esperado ") + expected + u'.';
}

} // namespace

QString EfdInventoryInfo::description() const
{
    // Builds one line of the inventory list that choose appends to its message, for example "...,
    // motivo 01, valor 100,00, 3 itens (linha 12)".
    return date + QStringLiteral(", motivo ")
        + (motive.isEmpty() ? QStringLiteral("(vazio)") : motive) + QStringLiteral(", valor ")
        + value + QStringLiteral(", ") + QString::number(itemCount)
        + (itemCount == 1 ? QStringLiteral(" item") : QStringLiteral(" itens"))
        + QStringLiteral(" (linha ") + QString::number(line) + u')';
}

/// Reads the records into an EfdInventory as they stream.
class EfdInventoryReader
{
public:
    /// `size`: the file's, by which the tables are reserved at once instead of grown by
    /// copies (pages reserved and never written take no memory).
    EfdInventoryReader(const EfdInventory::Options &options, EfdInventory &out, qint64 size)
        : m_options(options)
        , m_out(out)
    {
        // The sizes are estimated from the file length: a 24,000-byte file allows 1,001 lines, so
        // 500 items and 500 products are reserved. The line count is capped at 2^26 and each byte
        // table at 1 GiB.
        constexpr qint64 ShortestLine = 24; // "|H010|A|U|1|1|1|0|" and its line end
        const qint64 lines = qMin<qint64>(size / ShortestLine + 1, qint64(1) << 26);
        m_out.m_productBytes.reserve(qMin<qint64>(size / 2, qint64(1) << 30));
        m_out.m_itemBytes.reserve(qMin<qint64>(size / 2, qint64(1) << 30));
        m_out.m_items.reserve(std::size_t(lines / 2));
        m_out.m_products.reserve(std::size_t(lines / 2));
        adviseLargePages(m_out.m_productBytes.constData(), m_out.m_productBytes.capacity());
        adviseLargePages(m_out.m_itemBytes.constData(), m_out.m_itemBytes.capacity());
        adviseLargePages(
            m_out.m_items.data(), qint64(m_out.m_items.capacity() * sizeof(EfdInventory::Item)));
        adviseLargePages(m_out.m_products.data(),
            qint64(m_out.m_products.capacity() * sizeof(EfdInventory::Product)));
    }

    // Returns false to stop the record reader; only a file whose first record is not 0000 does
    // that.
    bool record(qint64 line, const Fields &fields);
    void finish(EfdRecordReader::Stop stop, const EfdRecordReader &reader);

private:
    void header(qint64 line, const Fields &fields);
    void inventory(qint64 line, const Fields &fields);
    void item(qint64 line, const Fields &fields);
    void itemTax(qint64 line, const Fields &fields);
    bool numberField(qint64 line, const char *name, QByteArrayView value);
    // With a date option, only the inventory of that day qualifies; without one, only MOT_INV 02
    // does.
    bool candidate(const EfdInventoryInfo &info) const
    {
        if (m_options.date)
            return info.day == m_options.date;
        return info.motive == u"02";
    }
    /// The inventory to take, or the problem that lists them all.
    qsizetype choose();
    void resolveItems();
    void checkText(qint64 line, const char *name, QByteArrayView bytes);

    const EfdInventory::Options &m_options;
    EfdInventory &m_out;
    // Set once the 0000 record is read; any later empty line is reported as not being a record.
    bool m_headerSeen = false;
    // The first record was not 0000. finish then adds nothing beyond the one problem already
    // reported.
    bool m_notEfd = false;
    // Kept as raw bytes and decoded in finish, once the whole file has shown whether it is valid
    // UTF-8.
    QByteArray m_nome;
    qint64 m_headerLine = 0;
    qsizetype m_current = -1; ///< the H005 above
    qsizetype m_active = -1; ///< the H005 whose items are kept
    bool m_lastKept = false; ///< the H010 above was kept (an H020 below belongs to it)
    // The kept H010 above already took an H020; any later H020 is ignored.
    bool m_lastTaxed = false;
    // Items of the kept inventory whose IND_PROP the options exclude; moved to the result in
    // finish.
    qint64 m_leftOut = 0;
    // Reported only if this inventory ends up chosen, and emptied whenever another H005 replaces
    // it.
    QList<EfdProblem> m_itemProblems; ///< of the kept inventory's items
};

bool EfdInventoryReader::record(qint64 line, const Fields &fields)
{
    // After the header, a line without fields is reported and reading goes on. Before the header,
    // the same line has an empty type and fails the 0000 test.
    if (fields.isEmpty() && m_headerSeen) {
        m_out.m_problems.append(
            problemAt(line, QStringLiteral("esperado um registro da EFD (|REG|campo|...|).")));
        return true;
    }
    const QByteArrayView type = fields.isEmpty() ? QByteArrayView() : fields[REG];
    if (!m_headerSeen) {
        if (type != "0000") {
            m_out.m_problems.append(problemAt(line,
                QStringLiteral("o primeiro registro deve ser |0000|: este não é um arquivo da "
                               "EFD ICMS/IPI.")));
            m_notEfd = true;
            // Returning false stops the reader here, so the rest of a non-EFD file is never
            // scanned.
            return false;
        }
        m_headerSeen = true;
        header(line, fields);
        return true;
    }
    // Every 0200 is stored in file order, whatever the inventory, duplicates included;
    // resolveItems decides which one an item uses.
    if (type == "0200") {
        QByteArray &bytes = m_out.m_productBytes;
        const qsizetype offset = bytes.size();
        const QByteArrayView code = field(fields, Record0200::COD_ITEM);
        // The stored entry is "COD_ITEM|DESCR_ITEM|ALIQ_ICMS|", the layout that part() walks by
        // counting bars. The single span copy keeps the source's own bar between the two adjacent
        // fields. Without a description, the else branch stores "COD||" followed by the rate.
        if (fields.size() > Record0200::DESCR_ITEM) { // COD_ITEM and DESCR_ITEM stand together
            const QByteArrayView description = fields[Record0200::DESCR_ITEM];
            bytes.append(code.data(), description.data() + description.size() - code.data());
        } else {
            bytes.append(code).append('|');
        }
        bytes.append('|');
        bytes.append(field(fields, Record0200::ALIQ_ICMS));
        bytes.append('|'); // ends the entry
        m_out.m_products.push_back({ line, offset, code.size() });
    } else if (type == "H005") {
        inventory(line, fields);
    } else if (type == "H010") {
        item(line, fields);
    } else if (type == "H020") {
        itemTax(line, fields);
    }
    return true;
}

void EfdInventoryReader::header(qint64 line, const Fields &fields)
{
    m_headerLine = line;
    m_nome = field(fields, Record0000::NOME).toByteArray();
    m_out.m_header.cnpj = latin1(field(fields, Record0000::CNPJ));
    // The CPF is kept only when the CNPJ is empty.
    m_out.m_cpf
        = m_out.m_header.cnpj.isEmpty() ? latin1(field(fields, Record0000::CPF)) : QString();
    m_out.m_header.inscricao = latin1(field(fields, Record0000::IE));
    m_out.m_header.finalidade = QStringLiteral("1");
}

void EfdInventoryReader::inventory(qint64 line, const Fields &fields)
{
    EfdInventoryInfo info;
    info.line = line;
    const QByteArrayView date = field(fields, H005::DT_INV);
    info.day = efdDate(date);
    // A date that does not parse is kept as written, so the listing and the DT_INV problem can
    // show it.
    info.date = info.day ? dateText(*info.day) : latin1(date);
    info.value = latin1(field(fields, H005::VL_INV));
    info.motive = latin1(field(fields, H005::MOT_INV));
    m_out.m_inventories.append(info);
    m_current = m_out.m_inventories.size() - 1;
    // Resetting this means an H020 right after an H005 is not attached to the previous inventory's
    // last item.
    m_lastKept = false;
    if (!candidate(info))
        return;
    // Of two inventories of the chosen date, the one with MOT_INV 02 is taken: it replaces
    // the kept one. Otherwise the first stays kept and the choice fails at the end.
    const bool replace = m_active < 0
        || (m_options.date && m_out.m_inventories.at(m_active).motive != u"02"
            && info.motive == u"02");
    if (!replace)
        return;
    m_active = m_current;
    m_out.m_itemBytes.resize(0); // keeps what was reserved
    m_out.m_items.clear();
    m_itemProblems.clear();
    m_leftOut = 0;
}

bool EfdInventoryReader::numberField(qint64 line, const char *name, QByteArrayView value)
{
    if (isEfdNumber(value))
        return true;
    m_itemProblems.append(problemAt(line, fieldProblem(name, value, numberExpected())));
    return false;
}

void EfdInventoryReader::item(qint64 line, const Fields &fields)
{
    m_lastKept = false;
    if (m_current < 0)
        return;
    // Every H010 is counted under its H005, kept or not, so the inventory listing shows each
    // inventory's size.
    ++m_out.m_inventories[m_current].itemCount;
    if (m_current != m_active)
        return;
    const QByteArrayView property = field(fields, H010::IND_PROP);
    // IND_PROP must be exactly one digit from 0 to 2, because it indexes the options' three
    // switches.
    if (property.size() != 1 || property[0] < '0' || property[0] > '2') {
        m_itemProblems.append(
            problemAt(line, fieldProblem("IND_PROP", property, QStringLiteral("0, 1 ou 2"))));
        return;
    }
    // Excluded by the options: counted, but neither stored nor checked.
    if (!m_options.properties[std::size_t(property[0] - '0')]) {
        ++m_leftOut;
        return;
    }
    const QByteArrayView quantity = field(fields, H010::QTD);
    const QByteArrayView unitValue = field(fields, H010::VL_UNIT);
    const QByteArrayView value = field(fields, H010::VL_ITEM);
    // Each field judged, so that every problem of the line is listed.
    bool numbers = numberField(line, "QTD", quantity);
    // The call stands before && so that it runs even after an earlier field has failed.
    numbers = numberField(line, "VL_UNIT", unitValue) && numbers;
    numbers = numberField(line, "VL_ITEM", value) && numbers;
    if (!numbers)
        return;
    // The item entry is "COD|UNID|QTD|VL_UNIT|VL_ITEM|". item() and part() rely on that order and
    // on the final bar.
    EfdInventory::Item kept {};
    kept.line = line;
    QByteArray &bytes = m_out.m_itemBytes;
    kept.offset = bytes.size();
    kept.codeLength = field(fields, H010::COD_ITEM).size();
    if (fields.size() > H010::VL_ITEM) { // COD_ITEM to VL_ITEM stand together in the line
        const QByteArrayView first = fields[H010::COD_ITEM];
        const QByteArrayView last = fields[H010::VL_ITEM];
        bytes.append(first.data(), last.data() + last.size() - first.data());
    } else {
        // The fields are rebuilt with a bar between each, and missing fields are left empty, so
        // the entry has the same layout as the copied span.
        for (qsizetype i = H010::COD_ITEM; i <= H010::VL_ITEM; ++i) {
            if (i > H010::COD_ITEM)
                bytes.append('|');
            bytes.append(field(fields, i));
        }
    }
    bytes.append('|'); // ends the entry
    m_out.m_items.push_back(kept);
    m_lastKept = true;
    // A new kept item may take its own H020.
    m_lastTaxed = false;
}

void EfdInventoryReader::itemTax(qint64 line, const Fields &fields)
{
    // An H020 counts only for the kept H010 right above it, and only the first one does.
    if (!m_lastKept || m_lastTaxed)
        return;
    m_lastTaxed = true;
    const QByteArrayView base = field(fields, H020::BC_ICMS);
    const QByteArrayView tax = field(fields, H020::VL_ICMS);
    qint64 b = 0;
    qint64 t = 0;
    const bool baseRead = isEfdNumber(base) && millionths(base, b);
    const bool taxRead = isEfdNumber(tax) && millionths(tax, t);
    const auto refuse = [&](const char *name, QByteArrayView value) {
        m_itemProblems.append(problemAt(line,
            fieldProblem(name, value, numberExpected() + QStringLiteral(" e até 6 depois dela"))));
    };
    if (!baseRead)
        refuse("BC_ICMS", base);
    if (!taxRead)
        refuse("VL_ICMS", tax);
    // With a base of zero or below, no rate is derived, and h020Rate keeps the value the Item was
    // created with; rateInto then falls back further.
    if (!baseRead || !taxRead || b <= 0)
        return;
    // The rate in hundredths, rounded half up: VL_ICMS / BC_ICMS x 100.
    __extension__ using Wide = __int128;
    // Both values are in millionths, so rate × 100 = t × 10000 / b, and adding b / (2b) rounds
    // half up. Example: base 1000,00 (b = 1e9) and tax 175,00 (t = 1.75e8) give (3.5e12 + 1e9) /
    // 2e9 = 1750, that is 17,50. The 128-bit type keeps t × 20000 from overflowing 64 bits.
    const Wide hundredths = (Wide(t) * 20000 + b) / (Wide(b) * 2);
    // The cap keeps a large tax on a tiny base within qint64.
    constexpr qint64 Limit = qint64(1) << 50;
    m_out.m_items.back().h020Rate = hundredths > Limit ? Limit : qint64(hundredths);
}

qsizetype EfdInventoryReader::choose()
{
    // The narrowing rule mirrors the replacement rule in inventory(), so a successful choice is
    // the inventory whose items were gathered as m_active.
    const QList<EfdInventoryInfo> &all = m_out.m_inventories;
    QList<qsizetype> candidates;
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (candidate(all.at(i)))
            candidates.append(i);
    }
    // With a date option, several inventories of that day are resolved when exactly one of them
    // has MOT_INV 02.
    if (candidates.size() > 1 && m_options.date) {
        QList<qsizetype> motive02;
        for (qsizetype i : candidates) {
            if (all.at(i).motive == u"02")
                motive02.append(i);
        }
        if (motive02.size() == 1)
            candidates = motive02;
    }
    if (candidates.size() == 1)
        return candidates.front();

    QString text;
    if (all.isEmpty()) {
        text = QStringLiteral("O arquivo não tem inventário (registro H005).");
    } else if (m_options.date && candidates.isEmpty()) {
        text = QStringLiteral("Nenhum inventário do arquivo tem a data ")
            + dateText(*m_options.date) + u'.';
    } else if (m_options.date) {
        text = QStringLiteral("Há ") + QString::number(candidates.size())
            + QStringLiteral(" inventários com a data ") + dateText(*m_options.date)
            + QStringLiteral(" e nenhum ou mais de um deles com MOT_INV 02.");
    } else if (candidates.isEmpty()) {
        text = QStringLiteral("Nenhum inventário do arquivo tem MOT_INV 02 (mudança na forma de "
                              "tributação da mercadoria): escolha um deles pela data.");
    } else {
        text = QStringLiteral("Há ") + QString::number(candidates.size())
            + QStringLiteral(" inventários com MOT_INV 02: escolha um deles pela data.");
    }
    if (!all.isEmpty()) {
        // The '\r' separates the lines of the message, as in the other multi-line problems here.
        text += QStringLiteral("\rInventários do arquivo:");
        for (const EfdInventoryInfo &info : all)
            text += QStringLiteral("\r  ") + info.description();
    }
    m_out.m_problems.append(problemAt(0, text));
    return -1;
}

void EfdInventoryReader::checkText(qint64 line, const char *name, QByteArrayView bytes)
{
    bool nonAscii = false;
    // Control bytes are refused outright. Non-ASCII bytes are decoded with the file's encoding
    // (UTF-8, or Windows-1252 byte by byte), and RecordBreak judges the decoded characters.
    bool breaks = mayBreakRecord(bytes, nonAscii);
    if (!breaks && nonAscii) {
        if (m_out.m_utf8) {
            breaks = RecordBreak::breaksRecord(m_out.decode(bytes));
        } else {
            breaks = std::any_of(bytes.begin(), bytes.end(), [](char c) {
                return RecordBreak::breaksRecord(windows1252Char(static_cast<unsigned char>(c)));
            });
        }
    }
    if (breaks) {
        m_out.m_problems.append(problemAt(line,
            fieldProblem(name, bytes, QStringLiteral("um texto sem caracteres de controle"))));
    }
}

void EfdInventoryReader::resolveItems()
{
    EfdInventory &out = m_out;
    // The product table's index, by code; of two 0200 of one code the first counts.
    std::size_t slotCount = 16;
    while (slotCount < out.m_products.size() * 2)
        slotCount *= 2;
    // Each slot holds a product's number and its code's hash, so that a probe reads the
    // code's bytes only when the hashes agree.
    struct Slot
    {
        qint32 product = -1;
        quint32 hash = 0;
    };
    std::vector<Slot> index(slotCount);
    const auto productCode = [&out](qint32 p) {
        const EfdInventory::Product &product = out.m_products[std::size_t(p)];
        return QByteArrayView(out.m_productBytes).sliced(product.offset, product.codeLength);
    };
    const auto slotOf = [&](QByteArrayView key) -> Slot & {
        const auto hash = quint32(qHash(key));
        // Because slotCount is a power of two, the mask keeps the index in range, both here and
        // when the probe wraps around.
        std::size_t at = hash & (slotCount - 1);
        for (;;) {
            Slot &slot = index[at];
            // Returns either the slot holding this code or the empty slot where it would go.
            if (slot.product < 0 || (slot.hash == hash && productCode(slot.product) == key))
                return slot;
            at = (at + 1) & (slotCount - 1);
        }
    };
    for (std::size_t p = 0; p < out.m_products.size(); ++p) {
        const QByteArrayView key = productCode(qint32(p));
        Slot &slot = slotOf(key);
        // A later 0200 with the same code finds the first one's slot and leaves it, so the first
        // product wins.
        if (slot.product < 0)
            slot = { qint32(p), quint32(qHash(key)) };
    }

    // Marks which products have had their rate and description checked, so each product used by
    // some kept item is checked once; unused products are never checked.
    std::vector<char> productChecked(out.m_products.size(), 0);
    // Keyed by views into the items' bytes, which do not change from here on.
    QHash<QByteArrayView, qint32> units;
    // The last unit and its index skip the hash lookup over runs of items that share a unit.
    QByteArrayView lastUnit;
    qint32 lastUnitIndex = -1;
    qint32 previous = -1;
    for (EfdInventory::Item &item : out.m_items) {
        const QByteArrayView itemCode
            = QByteArrayView(out.m_itemBytes).sliced(item.offset, item.codeLength);
        // Files often list the products in the order of their items: the next one first.
        const qint32 next = previous + 1;
        // previous is -1 at the start and after an item with no product, so next is then 0, which
        // the next > 0 test rejects; those items go to the hash lookup instead.
        if (next > 0 && std::size_t(next) < out.m_products.size() && productCode(next) == itemCode)
            item.product = next;
        else
            item.product = slotOf(itemCode).product;
        previous = item.product;
        if (item.product < 0) {
            out.m_problems.append(problemAt(item.line,
                QStringLiteral("o código \"") + out.decode(itemCode)
                    + QStringLiteral("\" não tem registro 0200 (descrição do item).")));
        } else if (!productChecked[std::size_t(item.product)]) {
            productChecked[std::size_t(item.product)] = 1;
            const EfdInventory::Product &product = out.m_products[std::size_t(item.product)];
            const QByteArrayView rate
                = EfdInventory::part(out.m_productBytes, product.offset, EfdInventory::ProductRate);
            // An empty ALIQ_ICMS is accepted; rateInto then takes the H020 rate or 0 instead.
            if (!rate.isEmpty() && !isEfdNumber(rate)) {
                out.m_problems.append(
                    problemAt(product.line, fieldProblem("ALIQ_ICMS", rate, numberExpected())));
            }
            checkText(product.line, "DESCR_ITEM",
                EfdInventory::part(
                    out.m_productBytes, product.offset, EfdInventory::ProductDescription));
        }
        checkText(item.line, "COD_ITEM", itemCode);
        const QByteArrayView unitBytes
            = EfdInventory::part(out.m_itemBytes, item.offset, EfdInventory::ItemUnit);
        if (lastUnitIndex < 0 || unitBytes != lastUnit) {
            // A unit's index is its position in m_units. Each distinct spelling is checked and
            // decoded once, at its first item, whose line problems() later reports.
            auto found = units.constFind(unitBytes);
            if (found == units.cend()) {
                checkText(item.line, "UNID", unitBytes);
                found = units.insert(unitBytes, qint32(out.m_units.size()));
                out.m_units.push_back({ out.decode(unitBytes), 0, item.line });
            }
            lastUnit = unitBytes;
            lastUnitIndex = found.value();
        }
        item.unit = lastUnitIndex;
        ++out.m_units[std::size_t(item.unit)].count;
    }
}

void EfdInventoryReader::finish(EfdRecordReader::Stop stop, const EfdRecordReader &reader)
{
    EfdInventory &out = m_out;
    // Set before any early return, because decode, checkText and the served items all depend on
    // the encoding.
    out.m_utf8 = reader.validUtf8();
    if (m_notEfd)
        return;
    if (stop == EfdRecordReader::Stop::LongLine) {
        out.m_problems.append(problemAt(reader.lastLine() + 1,
            QStringLiteral("uma linha de mais de 1 MB: este não é um arquivo da EFD ICMS/IPI.")));
        return;
    }
    if (!m_headerSeen) {
        out.m_problems.append(problemAt(1, QStringLiteral("o arquivo está vazio.")));
        return;
    }
    // A file without |9999| is reported as incomplete, but what was read is still used.
    if (stop == EfdRecordReader::Stop::Eof) {
        out.m_problems.append(problemAt(reader.lastLine() + 1,
            QStringLiteral("o arquivo termina sem o registro |9999|: está incompleto.")));
    }
    out.m_header.nome = out.decode(m_nome);
    checkText(m_headerLine, "NOME", m_nome);

    out.m_chosen = choose();
    // With no inventory chosen, the gathered items and their bytes are dropped.
    if (out.m_chosen < 0) {
        out.m_items.clear();
        out.m_itemBytes.clear();
    } else {
        const EfdInventoryInfo &chosen = out.m_inventories.at(out.m_chosen);
        if (chosen.day) {
            out.m_header.data = chosen.date;
        } else {
            out.m_problems.append(problemAt(chosen.line,
                fieldProblem(
                    "DT_INV", chosen.date.toLatin1(), QStringLiteral("uma data DDMMAAAA"))));
        }
        out.m_leftOut = m_leftOut;
        // Item problems join the list only now, for the inventory actually taken.
        out.m_problems.append(m_itemProblems);
        resolveItems();
    }
    // A stable sort keeps the problems of one line in the order they were found, for example QTD
    // before VL_UNIT.
    std::stable_sort(out.m_problems.begin(), out.m_problems.end(),
        [](const EfdProblem &a, const EfdProblem &b) { return a.line < b.line; });
}

// ---- EfdInventory ----

EfdInventory::EfdInventory() = default;
EfdInventory::EfdInventory(EfdInventory &&) noexcept = default;
EfdInventory &EfdInventory::operator=(EfdInventory &&) noexcept = default;
EfdInventory::~EfdInventory() = default;

// Reads from memory: the reader's callback copies the next chunk into its buffer and returns 0
// once all bytes are given out.
EfdInventory EfdInventory::read(QByteArrayView bytes, const Options &options)
{
    EfdInventory out;
    EfdInventoryReader reader(options, out, bytes.size());
    EfdRecordReader records;
    qsizetype done = 0;
    const EfdRecordReader::Stop stop = records.read(
        [&](char *buffer, qint64 size) {
            const qsizetype count = qMin<qsizetype>(size, bytes.size() - done);
            std::copy_n(bytes.data() + done, count, buffer);
            done += count;
            return qint64(count);
        },
        [&](qint64 line, const Fields &fields) { return reader.record(line, fields); });
    reader.finish(stop, records);
    return out;
}

EfdInventory EfdInventory::readFile(
    const QString &path, const Options &options, const Progress &progress)
{
    EfdInventory out;
    // Progress is called with 0 before reading and with the running offset after each chunk. A
    // false answer makes the callback return -1, and the result becomes an empty inventory marked
    // cancelled.
    Result<RegularFile> opened = RegularFile::open(path);
    if (!opened) {
        out.m_problems.append(
            problemAt(0, QStringLiteral("Falha na abertura do arquivo!\r") + opened.message()));
        return out;
    }
    RegularFile &file = opened.value();
    // The size is used for the table reservations and as the progress total.
    const qint64 size = QFileInfo(path).size();
    EfdInventoryReader reader(options, out, size);
    EfdRecordReader records;
    qint64 offset = 0;
    bool cancelled = false;
    if (progress && !progress(0, size))
        cancelled = true;
    const EfdRecordReader::Stop stop = cancelled
        ? EfdRecordReader::Stop::Handler
        : records.read(
            [&](char *buffer, qint64 wanted) {
                // Reads at an explicit offset, which only advances by what was actually read.
                const qint64 count = file.read(buffer, wanted, offset);
                if (count > 0)
                    offset += count;
                if (progress && count > 0 && !progress(offset, size)) {
                    cancelled = true;
                    return qint64(-1);
                }
                return count;
            },
            [&](qint64 line, const Fields &fields) { return reader.record(line, fields); });
    if (cancelled) {
        // Replacing the object discards whatever the partial read stored.
        out = EfdInventory();
        out.m_cancelled = true;
        return out;
    }
    if (stop == EfdRecordReader::Stop::ReadFailure) {
        out = EfdInventory();
        out.m_problems.append(
            problemAt(0, QStringLiteral("Falha na leitura do arquivo!\r") + file.errorText()));
        return out;
    }
    reader.finish(stop, records);
    return out;
}

QList<EfdProblem> EfdInventory::problems() const
{
    // The length limit is applied here rather than in finish, so a unit stops being reported once
    // m_unitMap gives it a short form. Example: "CAIXA" on 5 items gives one problem at its first
    // line until it is mapped.
    QList<EfdProblem> all = m_problems;
    bool added = false;
    for (const Unit &unit : m_units) {
        if (unit.text.size() <= StockColumnFormat::maxLength(StockColumn::Unidade)
            || m_unitMap.contains(unit.text))
            continue;
        added = true;
        all.append(problemAt(unit.firstLine,
            QStringLiteral("a unidade \"") + unit.text + QStringLiteral("\" (")
                + QString::number(unit.count)
                + (unit.count == 1 ? QStringLiteral(" item") : QStringLiteral(" itens"))
                + QStringLiteral(") tem mais de 3 caracteres: indique a forma de até 3 "
                                 "caracteres que a declaração usará.")));
    }
    // m_problems is already sorted by finish, so sorting is needed only when units were added.
    if (added) {
        std::stable_sort(all.begin(), all.end(),
            [](const EfdProblem &a, const EfdProblem &b) { return a.line < b.line; });
    }
    return all;
}

QString EfdInventory::problemsMessage(const QList<EfdProblem> &problems, qsizetype limit)
{
    return ::problemsMessage(u"EFD", problems, limit);
}

// Lists every unit over the column limit, mapped or not, with its item count.
QList<std::pair<QString, qint64>> EfdInventory::longUnits() const
{
    QList<std::pair<QString, qint64>> units;
    for (const Unit &unit : m_units) {
        if (unit.text.size() > StockColumnFormat::maxLength(StockColumn::Unidade))
            units.append({ unit.text, unit.count });
    }
    return units;
}

std::optional<QString> EfdInventory::refusedUnit(const QString &from, const QString &to)
{
    // Returns the reason a mapping is refused, or nullopt when it is accepted: the file's unit
    // must be given, and its replacement must be 1 to limit characters with nothing that breaks a
    // record.
    if (from.isEmpty())
        return QStringLiteral("falta a unidade do arquivo antes do \"=\"");
    const int limit = StockColumnFormat::maxLength(StockColumn::Unidade);
    if (to.isEmpty() || to.size() > limit || RecordBreak::breaksRecord(to)) {
        return QStringLiteral("a unidade \"") + from
            + QStringLiteral("\" deve passar a uma de 1 a ") + QString::number(limit)
            + QStringLiteral(" caracteres (valor dado: \"") + to + QStringLiteral("\")");
    }
    return std::nullopt;
}

QString EfdInventory::decode(QByteArrayView bytes) const
{
    return m_utf8 ? QString::fromUtf8(bytes) : fromWindows1252(bytes);
}

QByteArrayView EfdInventory::part(const QByteArray &bytes, qsizetype offset, int index)
{
    // Every entry ends with a bar, so the scan stops inside the bytes.
    const char *data = bytes.constData();
    // Skips `index` bars from the entry's start, then reads up to the next bar. Example: on
    // "P1|UN|2|3,5|7|", index 1 gives "UN".
    qsizetype begin = offset;
    for (int i = 0; i < index; ++i) {
        while (data[begin] != '|')
            ++begin;
        ++begin;
    }
    qsizetype end = begin;
    while (end < bytes.size() && data[end] != '|')
        ++end;
    return QByteArrayView(data + begin, end - begin);
}

void EfdInventory::rateInto(const Item &item, QString &out) const
{
    constexpr int Places = 2;
    const QByteArrayView rate = item.product >= 0
        ? part(m_productBytes, m_products[std::size_t(item.product)].offset, ProductRate)
        : QByteArrayView();
    // The rate comes from the product's non-zero ALIQ_ICMS first, then from a derived H020 rate.
    // Otherwise the product's own zero text is shown, or "0" when it has none.
    if (!rate.isEmpty() && !isZero(rate)) {
        EfdNumberText::display(rate, Places, out);
    } else if (item.h020Rate >= 0) {
        // Hundredths are shown as a decimal with two places: 1750 gives "17,50", 705 gives "7,05".
        const QByteArray hundredths = QByteArray::number(item.h020Rate / 100) + ','
            + QByteArray::number(item.h020Rate % 100).rightJustified(2, '0');
        EfdNumberText::display(hundredths, Places, out);
    } else {
        EfdNumberText::display(rate.isEmpty() ? QByteArrayView("0") : rate, Places, out);
    }
}

void EfdInventory::decodeInto(QByteArrayView bytes, QString &out) const
{
    // In place: the texts of one item after another reuse their buffers.
    const qsizetype size = bytes.size();
    bool ascii = true;
    for (char c : bytes)
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    // Only non-ASCII UTF-8 text needs fromUtf8. Other text is written character by character into
    // the existing buffer, whose capacity is reused for the next item.
    if (!ascii && m_utf8) {
        out = QString::fromUtf8(bytes);
        return;
    }
    out.resize(size);
    QChar *to = out.data();
    for (qsizetype i = 0; i < size; ++i)
        to[i] = QChar(windows1252Char(static_cast<unsigned char>(bytes[i])));
}

qsizetype EfdInventory::count() const
{
    return ok() ? qsizetype(m_items.size()) : 0;
}

const StockItemTexts &EfdInventory::item(qsizetype index)
{
    // Fills m_texts column by column and rebuilds m_views from them. The returned object therefore
    // changes on the next call, and a caller must use or copy it first.
    const Item &it = m_items[std::size_t(index)];
    const auto text
        = [this](StockColumn c) -> QString & { return m_texts[static_cast<std::size_t>(c)]; };
    decodeInto(
        QByteArrayView(m_itemBytes).sliced(it.offset, it.codeLength), text(StockColumn::Codigo));
    // An item whose code has no 0200 gets an empty description.
    if (it.product >= 0) {
        decodeInto(
            part(m_productBytes, m_products[std::size_t(it.product)].offset, ProductDescription),
            text(StockColumn::Descricao));
    } else {
        text(StockColumn::Descricao).clear();
    }
    const QString &unit = m_units[std::size_t(it.unit)].text;
    const auto mapped = m_unitMap.constFind(unit);
    // A unit mapped in m_unitMap is shown in its mapped form.
    text(StockColumn::Unidade) = mapped == m_unitMap.cend() ? unit : mapped.value();
    text(StockColumn::Tipo) = QStringLiteral("0");
    // "COD|UNID|QTD|VL_UNIT|VL_ITEM|", walked once.
    const char *data = m_itemBytes.constData();
    // Skips the code and its bar, so that the walk starts at the unit.
    const char *at = data + it.offset + it.codeLength + 1;
    const auto next = [&at] {
        const char *begin = at;
        // Every entry ends with a bar, so this loop stops inside the entry.
        while (*at != '|')
            ++at;
        const QByteArrayView part(begin, at - begin);
        ++at;
        return part;
    };
    next(); // the unit, read once for all the items that use it
    EfdNumberText::display(next(), 3, text(StockColumn::Quantidade));
    EfdNumberText::display(next(), 2, text(StockColumn::Unitario));
    EfdNumberText::display(next(), 2, text(StockColumn::Total));
    // The percentage columns are filled here: PerICMS from rateInto, and PerIVA and PrecoFinal
    // with fixed "0,00" texts.
    rateInto(it, text(StockColumn::PerICMS));
    text(StockColumn::PerIVA) = QStringLiteral("0,00");
    text(StockColumn::PrecoFinal) = QStringLiteral("0,00");
    text(StockColumn::Imposto) = QString();
    for (std::size_t c = 0; c < m_texts.size(); ++c)
        m_views[c] = m_texts[c];
    return m_views;
}
