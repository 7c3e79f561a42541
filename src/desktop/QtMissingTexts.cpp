/*
 * A translator that answers a fixed table by exact match of context and source text. The
 * disambiguation and the count are ignored. An empty result tells Qt the text is not translated
 * here, so the other installed translators are asked.
 */
#include "QtMissingTexts.h"

#include <cstring>

namespace {

struct Text
{
    const char *context;
    const char *source;
    const char16_t *portuguese;
};

constexpr Text Texts[] = {
    { "QAbstractFileIconProvider", "Folder", u"Pasta" },
    { "QAbstractFileIconProvider", "File Folder", u"Pasta de arquivos" },
    { "QAbstractFileIconProvider", "Drive", u"Unidade" },
    { "QAbstractFileIconProvider", "File", u"Arquivo" },
    { "QAbstractFileIconProvider", "%1 File", u"Arquivo %1" },
    { "QAbstractFileIconProvider", "Alias", u"Atalho" },
    { "QAbstractFileIconProvider", "Shortcut", u"Atalho" },
    { "QAbstractFileIconProvider", "Unknown", u"Desconhecido" },
};

} // namespace

QString QtMissingTexts::translate(
    const char *context, const char *sourceText, const char *, int) const
{
    // A null context or source cannot match any entry, so it gets the empty "not translated"
    // answer.
    if (!context || !sourceText)
        return {};
    for (const Text &text : Texts) {
        if (std::strcmp(text.context, context) == 0 && std::strcmp(text.source, sourceText) == 0)
            return QString::fromUtf16(text.portuguese);
    }
    return {};
}
