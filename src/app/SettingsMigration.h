#pragma once

#include <QList>
#include <QString>

class QSettings;

/// The program's settings live in one store, the application's own (QSettings() once the
/// program has named its organisation and itself). Earlier versions also kept the catalogue's
/// connection in a store of an unnamed organisation; its values are carried over once.
namespace SettingsMigration {

/// The key that says the carry-over has been made.
QString doneKey();
/// Copies into `store` each key of the `earlier` stores that it lacks, unless `store` already
/// holds doneKey(); then sets it.
void carryOver(QSettings &store, const QList<QSettings *> &earlier);

} // namespace SettingsMigration
