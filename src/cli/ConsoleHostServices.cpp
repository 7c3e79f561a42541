#include "ConsoleHostServices.h"

#include <QTextStream>

void ConsoleHostServices::message(const QString &text)
{
    print(m_err, text);
}

bool ConsoleHostServices::ask(const QString &, bool)
{
    // Nobody is there to answer: running the command was the user's Yes.
    return true;
}

void ConsoleHostServices::print(QTextStream &err, const QString &text)
{
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(u'\r', u'\n');
    err << shown << '\n';
    err.flush();
}
