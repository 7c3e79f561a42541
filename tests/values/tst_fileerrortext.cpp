/*
 * Provokes real file failures in a temporary folder and checks that FileErrorText names each in
 * Portuguese, taking the reason from the failed QFile or QSaveFile itself, then checks its mapping
 * of bare error numbers to the same texts. fail turns each Failure into an operation that breaks
 * and hands back the device still holding its error, and realFailures asks for the reason three
 * times under different values of errno.
 */
#include "FileErrorText.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <memory>

#include <unistd.h>

namespace {

enum class Failure {
    ReadAbsent,
    SaveUnderAbsentFolder,
    WriteFolder,
    ReadFolder,
    WriteBelowAFile,
    SaveWithoutName,
    WriteFullDevice,
    SaveInReadOnlyFolder,
};

/// Makes the operation fail for real and hands back the file that failed.
std::unique_ptr<QFileDevice> fail(Failure failure, const QTemporaryDir &dir)
{
    // plain.txt is made by realFailures before this call; WriteBelowAFile treats it as a folder.
    const QString plain = dir.filePath(QStringLiteral("plain.txt"));
    switch (failure) {
    case Failure::ReadAbsent: {
        auto file = std::make_unique<QFile>(dir.filePath(QStringLiteral("absent.txt")));
        // A successful open means the failure was not provoked; nullptr then makes the caller's
        // QVERIFY2 fail with its own message.
        return file->open(QIODevice::ReadOnly) ? nullptr : std::move(file);
    }
    case Failure::SaveUnderAbsentFolder: {
        auto file = std::make_unique<QSaveFile>(dir.filePath(QStringLiteral("no/folder/x.txt")));
        return file->open(QIODevice::WriteOnly) ? nullptr : std::move(file);
    }
    case Failure::WriteFolder: {
        // The temporary folder itself stands as the file, so opening it gives the is-a-directory
        // error.
        auto file = std::make_unique<QFile>(dir.path());
        return file->open(QIODevice::WriteOnly) ? nullptr : std::move(file);
    }
    case Failure::ReadFolder: {
        auto file = std::make_unique<QFile>(dir.path());
        return file->open(QIODevice::ReadOnly) ? nullptr : std::move(file);
    }
    case Failure::WriteBelowAFile: {
        // A path that passes through a regular file fails with the not-a-directory error.
        auto file = std::make_unique<QFile>(plain + QStringLiteral("/x.txt"));
        return file->open(QIODevice::WriteOnly) ? nullptr : std::move(file);
    }
    case Failure::SaveWithoutName: {
        // An empty name is refused by QFile itself before any path reaches the system.
        auto file = std::make_unique<QFile>(QString());
        return file->open(QIODevice::WriteOnly) ? nullptr : std::move(file);
    }
    case Failure::WriteFullDevice: {
        auto file = std::make_unique<QFile>(QStringLiteral("/dev/full"));
        // Unbuffered makes the write reach /dev/full at once, and that device refuses every write
        // as a full disk; buffered, the write would succeed and fail only on flush.
        if (!file->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return nullptr;
        return file->write("x", 1) == 1 ? nullptr : std::move(file);
    }
    case Failure::SaveInReadOnlyFolder: {
        const QString folder = dir.filePath(QStringLiteral("locked"));
        QDir().mkpath(folder);
        // Read and enter only, with no write for the owner, so QSaveFile cannot create its file in
        // the folder.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
        auto file = std::make_unique<QSaveFile>(folder + QStringLiteral("/x.txt"));
        return file->open(QIODevice::WriteOnly) ? nullptr : std::move(file);
    }
    }
    return nullptr;
}

} // namespace

class tst_FileErrorText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void realFailures_data();
    void realFailures();
    void errorNumbers_data();
    void errorNumbers();
};

void tst_FileErrorText::realFailures_data()
{
    // The failure travels as an int, since a data column needs a type that QTest knows.
    QTest::addColumn<int>("failure");
    QTest::addColumn<QString>("reason");

    QTest::newRow("reading a file that does not exist")
        << int(Failure::ReadAbsent) << "Arquivo ou diretório inexistente";
    QTest::newRow("saving into a folder that does not exist")
        << int(Failure::SaveUnderAbsentFolder) << "Arquivo ou diretório inexistente";
    QTest::newRow("writing a folder") << int(Failure::WriteFolder) << "É um diretório";
    QTest::newRow("reading a folder") << int(Failure::ReadFolder) << "É um diretório";
    QTest::newRow("a file taken for a folder")
        << int(Failure::WriteBelowAFile) << "Não é um diretório";
    QTest::newRow("no name") << int(Failure::SaveWithoutName) << "Nenhum nome de arquivo informado";
    QTest::newRow("a full disk") << int(Failure::WriteFullDevice)
                                 << "Não há espaço disponível no dispositivo";
    QTest::newRow("a folder without write permission")
        << int(Failure::SaveInReadOnlyFolder) << "Permissão negada";
}

void tst_FileErrorText::realFailures()
{
    QFETCH(int, failure);
    QFETCH(QString, reason);
    // root passes permission checks, so the locked folder would be writable.
    if (Failure(failure) == Failure::SaveInReadOnlyFolder && geteuid() == 0)
        QSKIP("root writes into any folder");
    if (Failure(failure) == Failure::WriteFullDevice && !QFile::exists(QStringLiteral("/dev/full")))
        QSKIP("no /dev/full");

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // plain.txt must exist as a regular file for the WriteBelowAFile row.
    QFile plain(dir.filePath(QStringLiteral("plain.txt")));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();

    const std::unique_ptr<QFileDevice> file = fail(Failure(failure), dir);
    QVERIFY2(file, "the operation did not fail");
    QCOMPARE(FileErrorText::reason(*file), reason);
    // The error number may have changed since: the file's own description still tells it.
    errno = EPERM;
    QCOMPARE(FileErrorText::reason(*file), reason);
    errno = 0;
    QCOMPARE(FileErrorText::reason(*file), reason);
    // Gives the owner write permission back so that QTemporaryDir can remove locked when it cleans
    // up; in rows without that folder the call has nothing to change.
    QFile::setPermissions(dir.filePath(QStringLiteral("locked")),
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void tst_FileErrorText::errorNumbers_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("ENOENT") << ENOENT << "Arquivo ou diretório inexistente";
    QTest::newRow("EACCES") << EACCES << "Permissão negada";
    QTest::newRow("ENOSPC") << ENOSPC << "Não há espaço disponível no dispositivo";
    QTest::newRow("EROFS") << EROFS << "Sistema de arquivos somente para leitura";
    QTest::newRow("EISDIR") << EISDIR << "É um diretório";
    QTest::newRow("ENOTDIR") << ENOTDIR << "Não é um diretório";
    QTest::newRow("EEXIST") << EEXIST << "Arquivo existe";
    QTest::newRow("EMFILE") << EMFILE << "Muitos arquivos abertos";
    QTest::newRow("EFBIG") << EFBIG << "Arquivo muito grande";
    QTest::newRow("EIO") << EIO << "Erro de entrada/saída";
    // Zero and an unknown number give an empty text, not a generic message.
    QTest::newRow("no error") << 0 << QString();
    QTest::newRow("unknown") << 100000 << QString();
}

void tst_FileErrorText::errorNumbers()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    QCOMPARE(FileErrorText::ofErrorNumber(code), text);
}

QTEST_GUILESS_MAIN(tst_FileErrorText)
#include "tst_fileerrortext.moc"
