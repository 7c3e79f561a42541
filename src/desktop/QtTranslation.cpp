#include "QtTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QString>
#include <QTranslator>

bool QtTranslation::install(QCoreApplication &application)
{
    auto *translator = new QTranslator(&application);
    // By file name, not by the machine's locale: the program speaks Portuguese everywhere.
    if (!translator->load(
            QString::fromLatin1(fileName()), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}
