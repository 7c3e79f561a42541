#pragma once

// Files that are not regular files, made in a test's folder: a FIFO, a socket, a character
// device (root only) and a folder. Header-only, so that every test folder can use it.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QMetaType>
#include <QString>

#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace SpecialFiles {

/// What can be made; each kind's Portuguese name as the refusal says it.
enum class Kind { Folder, Fifo, Socket, CharacterDevice };

inline const char *description(Kind kind)
{
    switch (kind) {
    case Kind::Folder:
        return "é uma pasta";
    case Kind::Fifo:
        return "é um FIFO (pipe nomeado)";
    case Kind::Socket:
        return "é um socket";
    case Kind::CharacterDevice:
        break;
    }
    return "é um dispositivo de caracteres";
}

/// Makes `path` of that kind; false when the system does not let it (a device needs root).
/// A socket stays bound while its descriptor is open: the caller closes `*socketOut`.
inline bool make(Kind kind, const QString &path, int *socketOut = nullptr)
{
    const QByteArray name = QFile::encodeName(path);
    switch (kind) {
    case Kind::Folder:
        return QDir().mkdir(path);
    case Kind::Fifo:
        return ::mkfifo(name.constData(), 0644) == 0;
    case Kind::CharacterDevice:
        // The same device as /dev/null, under the test's own name.
        return ::mknod(name.constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    case Kind::Socket: {
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        if (size_t(name.size()) >= sizeof(address.sun_path))
            return false;
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (descriptor < 0)
            return false;
        if (::bind(descriptor, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0) {
            ::close(descriptor);
            return false;
        }
        if (socketOut)
            *socketOut = descriptor;
        else
            ::close(descriptor);
        return true;
    }
    }
    return false;
}

/// The kind of what is at `path` now (to check that nothing replaced it).
inline bool isStill(Kind kind, const QString &path)
{
    struct stat info = {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    switch (kind) {
    case Kind::Folder:
        return S_ISDIR(info.st_mode);
    case Kind::Fifo:
        return S_ISFIFO(info.st_mode);
    case Kind::Socket:
        return S_ISSOCK(info.st_mode);
    case Kind::CharacterDevice:
        return S_ISCHR(info.st_mode);
    }
    return false;
}

} // namespace SpecialFiles

Q_DECLARE_METATYPE(SpecialFiles::Kind)
