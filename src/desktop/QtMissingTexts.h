#pragma once

#include <QTranslator>

/// The few texts of Qt's own dialogs that Qt's Brazilian Portuguese translation leaves in
/// English: the kinds of entries in the file dialogs ("Folder", "Drive"...), whose context
/// changed name in Qt 6. Asked before Qt's translation; any other text is left to it.
class QtMissingTexts : public QTranslator
{
public:
    using QTranslator::QTranslator;

    QString translate(const char *context, const char *sourceText,
        const char *disambiguation = nullptr, int n = -1) const override;
    bool isEmpty() const override { return false; }
};
