#include "StartFolder.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

// Where the window starts: its own folder when it can write there (a source build), otherwise
// the folder last used or the documents folder, with real folders and a real settings file.
class tst_StartFolder : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_documents;
    QString m_elsewhere;

    QString path(const QString &name) const { return m_dir.filePath(name); }
    std::unique_ptr<QSettings> settings() const
    {
        return std::make_unique<QSettings>(
            path(QStringLiteral("cat44.conf")), QSettings::IniFormat);
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_dir.isValid());
        QFile::remove(path(QStringLiteral("cat44.conf")));
        m_documents = path(QStringLiteral("Documentos"));
        m_elsewhere = path(QStringLiteral("declaracoes"));
        QVERIFY(QDir().mkpath(m_documents));
        QVERIFY(QDir().mkpath(m_elsewhere));
    }

    void writableProgramFolderKeepsTodaysBehaviour()
    {
        auto s = settings();
        StartFolder start(*s, m_dir.path(), m_documents);
        QCOMPARE(start.initial(), m_dir.path());
        start.remember(m_elsewhere);
        // Nothing kept: the next start is the program's folder again.
        QVERIFY(!s->contains(StartFolder::key()));
        QCOMPARE(StartFolder(*s, m_dir.path(), m_documents).initial(), m_dir.path());
    }

    void readOnlyProgramFolder_data()
    {
        QTest::addColumn<QString>("programFolder");
        // An installed program: its folder cannot be written (or is gone).
        QTest::newRow("missing folder") << QStringLiteral("/nonexistent/cat44/bin");
        QTest::newRow("read-only folder") << QStringLiteral("read-only");
    }
    void readOnlyProgramFolder()
    {
        QFETCH(QString, programFolder);
        if (programFolder == u"read-only") {
            if (::geteuid() == 0)
                QSKIP("root writes into a read-only folder: only the missing folder applies");
            programFolder = path(QStringLiteral("bin"));
            QVERIFY(QDir().mkpath(programFolder));
            QVERIFY(QFile::setPermissions(programFolder,
                QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther
                    | QFileDevice::ExeOther));
        }
        {
            auto s = settings();
            StartFolder start(*s, programFolder, m_documents);
            QCOMPARE(start.initial(), m_documents);
            start.remember(m_elsewhere);
        }
        // A later run starts where the clerk left off, read back from the settings file.
        {
            auto s = settings();
            QCOMPARE(s->value(StartFolder::key()).toString(), m_elsewhere);
            QCOMPARE(StartFolder(*s, programFolder, m_documents).initial(), m_elsewhere);
        }
        // The folder last used is gone: the documents folder again.
        QVERIFY(QDir(m_elsewhere).removeRecursively());
        {
            auto s = settings();
            QCOMPARE(StartFolder(*s, programFolder, m_documents).initial(), m_documents);
        }
        QFile::setPermissions(programFolder,
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
};

QTEST_GUILESS_MAIN(tst_StartFolder)
#include "tst_startfolder.moc"
