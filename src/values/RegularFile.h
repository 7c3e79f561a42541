#pragma once

#include "Result.h"

#include <QByteArray>
#include <QString>

#include <optional>

/// A file opened for reading that is known to be a regular file.
///
/// Only regular files are read or replaced: a folder, a FIFO, a socket or a device would block
/// (a FIFO without a writer), never end (/dev/zero) or be destroyed by a replacement. Opening
/// never blocks: the kind is checked before the open and again on the open descriptor, which
/// is opened non-blocking. A refusal names the path and what it is.
class RegularFile
{
public:
    /// Opens `path` for reading. On failure the message is the reason alone (the system's
    /// description, or what the path is when it is no regular file); the source is the path.
    static Result<RegularFile> open(const QString &path);
    /// Reads a whole file of at most `ceiling` bytes (same failures as open(), plus a file
    /// larger than the ceiling).
    static Result<QByteArray> readAll(const QString &path, qint64 ceiling);
    /// What `path` is, when it exists and is not a regular file (a link counts as what it
    /// points to): "X é uma pasta, não um arquivo comum." and the like. Nothing for a regular
    /// file or a path where nothing is.
    static std::optional<QString> notRegularReason(const QString &path);

    /// The system's description of an error code (errno): every file message takes its
    /// reason from here.
    static QString systemErrorText(int errorCode);

    RegularFile(RegularFile &&other) noexcept;
    RegularFile &operator=(RegularFile &&other) noexcept;
    RegularFile(const RegularFile &) = delete;
    RegularFile &operator=(const RegularFile &) = delete;
    ~RegularFile();

    /// Up to `size` bytes from `offset` into `buffer`: the count read, 0 at the end of the
    /// file, -1 on an error (then errorText() says why).
    qint64 read(char *buffer, qint64 size, qint64 offset);
    /// The file's size now, in bytes; -1 when the system cannot tell.
    qint64 size() const;
    QString errorText() const { return m_errorText; }
    QString path() const { return m_path; }

private:
    RegularFile(int descriptor, QString path);

    int m_descriptor = -1;
    QString m_path;
    QString m_errorText;
};
