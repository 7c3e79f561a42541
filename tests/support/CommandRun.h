#pragma once

#include "CommandLine.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>

/// One run of the command line with its streams captured, in a temporary folder.
struct CommandRun
{
    QTemporaryDir dir;
    QString out;
    QString err;

    QString path(const QString &name) const { return dir.filePath(name); }

    /// Writes a file of the folder and gives its path; empty when it could not be written.
    QString put(const QString &name, const QByteArray &bytes)
    {
        QFile f(path(name));
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush()
            ? path(name)
            : QString();
    }

    QByteArray file(const QString &name) const
    {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    int run(const QStringList &arguments)
    {
        out.clear();
        err.clear();
        QTextStream o(&out);
        QTextStream e(&err);
        return CommandLine::run(arguments, o, e);
    }
};
