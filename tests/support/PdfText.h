#pragma once

// The text of a PDF file as poppler's pdftotext reads it (what a reader would copy out).

#include <QProcess>
#include <QStandardPaths>
#include <QString>

namespace PdfText {

inline bool available()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

/// The text in reading order, page after page ("\f" between pages); empty on failure.
inline QString of(const QString &pdfPath)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
        { QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdfPath,
            QStringLiteral("-") });
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace PdfText
