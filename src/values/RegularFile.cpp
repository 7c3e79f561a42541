/*
 * Opens files for reading only when they are regular files, and reads them whole under a size
 * ceiling. open() checks the path's kind with stat, opens it non-blocking, then checks the kind
 * again with fstat on the descriptor. readAll builds on open() and read(). A RegularFile owns its
 * descriptor: a move hands it over and leaves -1 behind, and the destructor closes it.
 */
#include "RegularFile.h"

#include "FileErrorText.h"

#include <QFile>
#include <QLocale>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

/// What a file of that mode is, in words that complete "X ...".
QString kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("é uma pasta");
    if (S_ISFIFO(mode))
        return QStringLiteral("é um FIFO (pipe nomeado)");
    if (S_ISCHR(mode))
        return QStringLiteral("é um dispositivo de caracteres");
    if (S_ISBLK(mode))
        return QStringLiteral("é um dispositivo de blocos");
    if (S_ISSOCK(mode))
        return QStringLiteral("é um socket");
    return QStringLiteral("é de um tipo especial");
}

QString notRegularText(const QString &path, mode_t mode)
{
    return path + u' ' + kindOf(mode) + QStringLiteral(", não um arquivo comum.");
}

} // namespace

Result<RegularFile> RegularFile::open(const QString &path)
{
    // An empty path is refused with the "no such file" reason before any system call is made.
    if (path.isEmpty())
        return Result<RegularFile>::fail(systemErrorText(ENOENT), path);
    const QByteArray name = QFile::encodeName(path);
    // The kind first: a socket cannot be opened at all, a FIFO only without blocking.
    struct stat before = {};
    // A failed stat refuses nothing here; the open below then fails with the system's own reason.
    if (::stat(name.constData(), &before) == 0 && !S_ISREG(before.st_mode))
        return Result<RegularFile>::fail(notRegularText(path, before.st_mode), path);

    int descriptor = -1;
    do {
        // O_NONBLOCK keeps a FIFO with no writer from blocking the open, and O_NOCTTY stops a
        // terminal from becoming the controlling terminal. The loop retries an open that a signal
        // interrupted.
        descriptor = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0)
        return Result<RegularFile>::fail(systemErrorText(errno), path);

    // Again on what was opened: the path may have changed between the two looks.
    struct stat opened = {};
    if (::fstat(descriptor, &opened) != 0) {
        // errno is saved before close(), which may overwrite it.
        const int error = errno;
        ::close(descriptor);
        return Result<RegularFile>::fail(systemErrorText(error), path);
    }
    if (!S_ISREG(opened.st_mode)) {
        ::close(descriptor);
        return Result<RegularFile>::fail(notRegularText(path, opened.st_mode), path);
    }
    return RegularFile(descriptor, path);
}

Result<QByteArray> RegularFile::readAll(const QString &path, qint64 ceiling)
{
    Result<RegularFile> opened = open(path);
    if (!opened)
        return opened.failure();
    RegularFile &file = opened.value();
    QByteArray bytes;
    constexpr qint64 Chunk = 1 << 20;
    for (;;) {
        // One byte beyond the ceiling tells a file that is too large.
        const qint64 wanted = qMin(Chunk, ceiling + 1 - bytes.size());
        if (wanted <= 0) {
            return Result<QByteArray>::fail(path + QStringLiteral(" passa de ")
                    + QLocale(QLocale::Portuguese, QLocale::Brazil).toString(ceiling)
                    + QStringLiteral(" bytes; o arquivo não foi lido."),
                path);
        }
        const qsizetype done = bytes.size();
        bytes.resize(done + wanted);
        // The offset is the count read so far, because read() uses pread and keeps no position.
        const qint64 count = file.read(bytes.data() + done, wanted, done);
        if (count < 0)
            return Result<QByteArray>::fail(file.errorText(), path);
        // The buffer is shrunk to the bytes that actually arrived.
        bytes.resize(done + count);
        if (count == 0)
            return bytes;
    }
}

std::optional<QString> RegularFile::notRegularReason(const QString &path)
{
    struct stat info = {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    if (S_ISREG(info.st_mode))
        return std::nullopt;
    return notRegularText(path, info.st_mode);
}

QString RegularFile::systemErrorText(int errorCode)
{
    // In Portuguese from the number, not in the machine's language.
    return FileErrorText::ofSystemError(errorCode);
}

RegularFile::RegularFile(int descriptor, QString path)
    : m_descriptor(descriptor)
    , m_path(std::move(path))
{
}

// The source keeps -1 as its descriptor, so its destructor closes nothing.
RegularFile::RegularFile(RegularFile &&other) noexcept
    : m_descriptor(std::exchange(other.m_descriptor, -1))
    , m_path(std::move(other.m_path))
    , m_errorText(std::move(other.m_errorText))
{
}

RegularFile &RegularFile::operator=(RegularFile &&other) noexcept
{
    if (this != &other) {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
        m_descriptor = std::exchange(other.m_descriptor, -1);
        m_path = std::move(other.m_path);
        m_errorText = std::move(other.m_errorText);
    }
    return *this;
}

RegularFile::~RegularFile()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

qint64 RegularFile::size() const
{
    struct stat info = {};
    // fstat on the open descriptor describes the file that was opened, even if the path has
    // changed since.
    if (::fstat(m_descriptor, &info) != 0)
        return -1;
    return qint64(info.st_size);
}

qint64 RegularFile::read(char *buffer, qint64 size, qint64 offset)
{
    for (;;) {
        // pread reads at the given offset without moving any file position. A short count is
        // returned as it is.
        const ssize_t count = ::pread(m_descriptor, buffer, size_t(size), off_t(offset));
        if (count >= 0)
            return count;
        // Only an interrupted call is retried. Any other error is kept for errorText().
        if (errno != EINTR) {
            m_errorText = systemErrorText(errno);
            return -1;
        }
    }
}
