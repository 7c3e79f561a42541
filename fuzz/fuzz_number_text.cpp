// Arbitrary texts into the number reader and the display patterns. Beyond not crashing, the
// readers must agree with each other: a text that reads as money also reads as a number, and
// a pattern leaves a text that is not a number exactly as it was.

#include "DisplayPattern.h"
#include "NumberText.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char *what, const QString &text)
{
    std::fprintf(stderr, "number text: %s: \"%s\"\n", what, qPrintable(text));
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The first byte picks where the pattern ends, so that patterns are fuzzed too.
    if (size == 0)
        return 0;
    const size_t split = size > 1 ? data[0] % size : 0;
    const QString pattern = QString::fromUtf8(
        reinterpret_cast<const char *>(data) + 1, qsizetype(split > 0 ? split - 1 : 0));
    const QString text
        = QString::fromUtf8(reinterpret_cast<const char *>(data) + split, qsizetype(size - split));

    const bool readable = NumberText::read(text).has_value();
    if (NumberText::readMoney(text) && !readable)
        fail("reads as money but not as a number", text);
    if (NumberText::readLong(text) && !readable)
        fail("reads as Long but not as a number", text);
    (void)NumberText::readDouble(text);

    for (const QString &p :
        { pattern, QStringLiteral("###,##0.00"), QStringLiteral("00/00/0000") }) {
        const QString shown = DisplayPattern::format(text, p);
        if (!readable && shown != text)
            fail("a pattern changed a text that is not a number", text);
    }
    if (const std::optional<Money> money = NumberText::readMoney(text)) {
        // The invariant text of a money value reads back as the same value.
        QString invariant = money->toInvariantText();
        invariant.replace(u'.', u',');
        if (NumberText::readMoney(invariant) != money)
            fail("invariant text does not read back", text);
    }
    return 0;
}
