#include "WriteCommand.h"

#include "Cat44WindowModel.h"
#include "CommandArguments.h"
#include "CommandLine.h"
#include "ConsoleHostServices.h"
#include "DeclarationJsonReader.h"


#include <QFile>
#include <QTextStream>

namespace {

const QString OutputOption = QStringLiteral("o");
const QString RevalueOption = QStringLiteral("revalue");

/// Every row, then the totals, as the window's valuation computes them. The window model
/// shows each value that does not fit.
bool revalueAll(Cat44WindowModel &window)
{
    bool rowsValued = true;
    for (int row = 1; row < window.Grade().Rows(); ++row)
        rowsValued = window.CalculaLinha(row) && rowsValued;
    return rowsValued && window.CalculaTotais();
}

} // namespace

int WriteCommand::run(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    CommandArguments args(QStringLiteral("write"),
        QStringLiteral("Grava o arquivo de estoques de uma declaração em JSON, "
                       "com cada texto tratado como na janela."));
    args.addFile(QStringLiteral("DECL.json"), QStringLiteral("a declaração"));
    args.addOption(QCommandLineOption({ OutputOption, QStringLiteral("output") },
                       QStringLiteral("o arquivo de estoques a gravar"), QStringLiteral("ARQUIVO")),
        true);
    args.addOption(
        QCommandLineOption(RevalueOption, QStringLiteral("recalcula todos os totais e impostos")));
    if (const std::optional<int> status = args.parse(arguments, out, err))
        return *status;

    QFile json(args.file(0));
    if (!json.open(QIODevice::ReadOnly)) {
        ConsoleHostServices::print(err, QStringLiteral("Falha na leitura de ") + args.file(0)
                + QStringLiteral(": ") + json.errorString());
        return CommandLine::Failure;
    }
    ConsoleHostServices host(err);
    Cat44WindowModel window(host);
    // Read as it streams in: the declaration is held once, in the window's controls.
    if (const QString refused = DeclarationJsonReader(window).read(json); !refused.isEmpty()) {
        ConsoleHostServices::print(err, refused);
        return CommandLine::Failure;
    }
    // A value refused on the way in stops here: no file is written from a declaration that
    // is not what was asked for.
    if (args.isSet(RevalueOption) && !revalueAll(window))
        return CommandLine::Failure;

    window.txtNomeArquivo().setText(args.value(OutputOption));
    return window.cmdGravarClick() ? CommandLine::Success : CommandLine::Failure;
}
