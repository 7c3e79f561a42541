#include "RecordBreak.h"

#include "PrintableAscii.h"

bool RecordBreak::breaksRecord(QStringView text)
{
    const char16_t *p = text.utf16();
    const char16_t *const end = p + text.size();
#if defined(__SSE2__)
    // Printable ASCII without a bar, most texts, eight characters at a time; a block with
    // anything else is looked at character by character.
    constexpr char16_t Bar = Separator;
    while (end - p >= 8 && PrintableAscii::isBlockOf8(p, Bar, Bar))
        p += 8;
    if (end - p >= 4 && PrintableAscii::isBlockOf4(p, Bar, Bar))
        p += 4;
#endif
    for (; p != end; ++p) {
        if (breaksRecord(*p))
            return true;
    }
    return false;
}
