/*
 * Carries the earlier stores' keys into the current settings store once, guarded by a flag key; a
 * key the store already holds keeps its value.
 */
#include "SettingsMigration.h"

#include <QSettings>

QString SettingsMigration::doneKey()
{
    return QStringLiteral("configuracao/migrada");
}

void SettingsMigration::carryOver(QSettings &store, const QList<QSettings *> &earlier)
{
    if (store.contains(doneKey()))
        return;
    for (QSettings *old : earlier) {
        if (old->fileName() == store.fileName())
            continue; // the same store under another name
        const QStringList keys = old->allKeys();
        for (const QString &key : keys) {
            // The first earlier store holding a key wins, since later ones find it already set.
            if (!store.contains(key))
                store.setValue(key, old->value(key));
        }
    }
    // The flag is set even when nothing was copied, so later runs skip the copying.
    store.setValue(doneKey(), true);
    store.sync();
}
