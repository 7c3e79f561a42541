/*
 * Builds the Portuguese messages for import problems. message() renders one problem, and
 * problemsMessage() joins them under a counted heading with CR between lines.
 */
#include "ImportProblem.h"

#include "VisibleText.h"

#include <limits>

QString ImportProblem::message() const
{
    // A line of 0 or below means the whole file, so no location prefix is added.
    if (line <= 0)
        return text;
    QString t = QStringLiteral("Linha ") + QString::number(line);
    if (!column.isEmpty())
        t += QStringLiteral(", coluna ") + column;
    // A null value is left out, but an empty non-null value is still shown, quoted.
    if (!value.isNull())
        t += QStringLiteral(", valor ")
            + VisibleText::quoted(value, std::numeric_limits<qsizetype>::max());
    return t + QStringLiteral(": ") + text;
}

QString problemsMessage(QStringView fileKind, const QList<ImportProblem> &problems, qsizetype limit)
{
    if (problems.size() == 1 && problems.front().line <= 0)
        return problems.front().text; // the file itself, not its contents
    QString message = QStringLiteral("O arquivo ") + fileKind.toString() + QStringLiteral(" tem ")
        + QString::number(problems.size())
        + (problems.size() == 1 ? QStringLiteral(" erro") : QStringLiteral(" erros"))
        + QStringLiteral(" e não foi importado:");
    // A limit of 0 or below shows all. With 5 problems and a limit of 3, three lines follow and
    // then "... e mais 2 erros."
    const qsizetype shown = limit > 0 ? qMin(limit, problems.size()) : problems.size();
    for (qsizetype i = 0; i < shown; ++i)
        message += u'\r' + problems.at(i).message();
    if (shown < problems.size())
        message += QStringLiteral("\r... e mais ") + QString::number(problems.size() - shown)
            + (problems.size() - shown == 1 ? QStringLiteral(" erro.") : QStringLiteral(" erros."));
    return message;
}
