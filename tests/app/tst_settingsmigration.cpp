// The one settings store takes over what the earlier stores held, once.

#include "SettingsMigration.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

class tst_SettingsMigration : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void earlierValuesAreCarriedOverOnce()
    {
        QTemporaryDir dir;
        // Every store of the test's in the temporary folder, none in the user's.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
        const auto store = [](const QString &organisation) {
            return std::make_unique<QSettings>(
                QSettings::IniFormat, QSettings::UserScope, organisation, u"cat44"_qs);
        };
        {
            auto earlier = store(u"Unknown Organization"_qs);
            earlier->setValue(u"catalogo/conexao"_qs, u"/dados/catalogo.sqlite"_qs);
            earlier->setValue(u"pasta/ultima"_qs, u"/antiga"_qs);
            auto current = store(u"cat44"_qs);
            current->setValue(u"pasta/ultima"_qs, u"/atual"_qs);
            SettingsMigration::carryOver(*current, { earlier.get(), current.get() });
        }
        auto current = store(u"cat44"_qs);
        QCOMPARE(current->value(u"catalogo/conexao"_qs).toString(), u"/dados/catalogo.sqlite"_qs);
        QCOMPARE(current->value(u"pasta/ultima"_qs).toString(), u"/atual"_qs); // its own wins
        QVERIFY(current->contains(SettingsMigration::doneKey()));

        // Done once: what the earlier store holds later, or what the clerk changed since, stays.
        auto earlier = store(u"Unknown Organization"_qs);
        earlier->setValue(u"catalogo/conexao"_qs, u"/outro.sqlite"_qs);
        earlier->setValue(u"nova/chave"_qs, 1);
        current->remove(u"pasta/ultima"_qs);
        SettingsMigration::carryOver(*current, { earlier.get() });
        QCOMPARE(current->value(u"catalogo/conexao"_qs).toString(), u"/dados/catalogo.sqlite"_qs);
        QVERIFY(!current->contains(u"nova/chave"_qs));
        QVERIFY(!current->contains(u"pasta/ultima"_qs));
    }

    // As the program starts: the store of no organisation is read before it names its own.
    void storeOfNoOrganisationIsFoundAsTheProgramStarts()
    {
        QTemporaryDir dir;
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
        QCoreApplication::setApplicationName(u"cat44"_qs);
        QCoreApplication::setOrganizationName(QString());
        QSettings().setValue(u"catalogo/conexao"_qs, u"/dados/catalogo.sqlite"_qs);
        {
            QSettings unnamed;
            QCoreApplication::setOrganizationName(u"cat44"_qs);
            QSettings store;
            QVERIFY(store.fileName() != unnamed.fileName());
            SettingsMigration::carryOver(store, { &unnamed });
        }
        QCOMPARE(
            QSettings().value(u"catalogo/conexao"_qs).toString(), u"/dados/catalogo.sqlite"_qs);
        QCoreApplication::setOrganizationName(QString());
    }
};

QTEST_GUILESS_MAIN(tst_SettingsMigration)
#include "tst_settingsmigration.moc"
