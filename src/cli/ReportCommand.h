#pragma once

#include <QStringList>

class QTextStream;

/// `cat44 report ARQUIVO|DECL.json -o RESUMO.pdf`: the printed summary of a stock file, or of
/// the file a declaration JSON would be written as, in PDF. Needs a QGuiApplication (fonts).
namespace ReportCommand {

int run(const QStringList &arguments, QTextStream &out, QTextStream &err);

} // namespace ReportCommand
