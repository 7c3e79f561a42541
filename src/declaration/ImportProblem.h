#pragma once

#include <QList>
#include <QString>
#include <QStringView>

/// One thing wrong in a file being imported (an item CSV, an EFD file): its line, where in the
/// line, the value found and what is wrong.
struct ImportProblem
{
    qint64 line = 0; ///< 0 for the file as a whole (it cannot be opened, has no inventory...)
    /// The column's name; empty for a problem of the whole line.
    QString column;
    /// The value found; a null text when there is none to show.
    QString value;
    /// What is wrong, as the end of the sentence ("esperado um número.").
    QString text;

    /// "Linha 3, coluna Quantidade, valor "abc": esperado um número."; the text alone for the
    /// file as a whole.
    QString message() const;

    friend bool operator==(const ImportProblem &, const ImportProblem &) = default;
};

/// "O arquivo `fileKind` tem N erro(s) e não foi importado:" and one line per problem (at most
/// `limit`, then how many more; 0: all). A single problem of the file as a whole is its own
/// message.
QString problemsMessage(
    QStringView fileKind, const QList<ImportProblem> &problems, qsizetype limit = 0);
