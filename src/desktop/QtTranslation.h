#pragma once

class QCoreApplication;

/// Qt's own texts (standard buttons, context menus, dialogs, command line help) in Brazilian
/// Portuguese, whatever the machine's language: Qt's translation file qtbase_pt_BR, from the
/// folder where Qt keeps its translations (Debian package qt6-translations-l10n), with the
/// few texts it lacks (QtMissingTexts); and the Brazilian locale by default, for what Qt
/// takes from the locale (the file types and dates of its file dialogs).
class QtTranslation
{
public:
    /// Installs the translation into the application, which owns it. False, and Qt's own
    /// English kept, when the file is not installed.
    static bool install(QCoreApplication &application);
    /// The translation file's name without folder and suffix.
    static const char *fileName() { return "qtbase_pt_BR"; }
};
