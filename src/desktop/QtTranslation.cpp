#include "QtTranslation.h"

#include "QtMissingTexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QString>
#include <QTranslator>

bool QtTranslation::install(QCoreApplication &application)
{
    // What Qt takes from the locale rather than from a translation: the kinds of files in the
    // file dialogs (from the MIME database) and the dates there.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // The few texts that Qt's file leaves in English.
    QCoreApplication::installTranslator(new QtMissingTexts(&application));
    auto *translator = new QTranslator(&application);
    // By file name, not by the machine's locale: the program speaks Portuguese everywhere.
    if (!translator->load(
            QString::fromLatin1(fileName()), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}
