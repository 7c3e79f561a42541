/*
 * Runs `cat44 read`: the file name goes into the window model's name field, the window's reopen
 * command loads it, and the declaration is printed as indented JSON.
 */
#include "ReadCommand.h"

#include "Cat44WindowModel.h"
#include "CommandArguments.h"
#include "CommandLine.h"
#include "ConsoleHostServices.h"
#include "DeclarationJson.h"

#include <QJsonDocument>
#include <QTextStream>

int ReadCommand::run(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    CommandArguments args(QStringLiteral("read"),
        QStringLiteral("Reabre o arquivo de estoques como a janela e mostra a "
                       "declaração como JSON."));
    args.addFile(QStringLiteral("ARQUIVO"), QStringLiteral("o arquivo de estoques"));
    if (const std::optional<int> status = args.parse(arguments, out, err))
        return *status;

    ConsoleHostServices host(err);
    Cat44WindowModel window(host);
    window.txtNomeArquivo().setText(args.file(0));
    // The host was given err, so the reopen command's own messages are already there.
    if (!window.cmdReabrirClick())
        return CommandLine::Failure;
    out << QJsonDocument(DeclarationJson::toJson(window.declaration()))
               .toJson(QJsonDocument::Indented);
    // Flushed here so that a write failure turns into Failure with a message.
    out.flush();
    if (out.status() != QTextStream::Ok) {
        ConsoleHostServices::print(err, QStringLiteral("Falha na escrita da saída padrão."));
        return CommandLine::Failure;
    }
    return CommandLine::Success;
}
