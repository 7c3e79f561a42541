#include "CommandLine.h"

#include "Cat44WindowModel.h"
#include "DeclarationJsonReader.h"
#include "StockColumn.h"
#include "StockField.h"

#include "RecordingHostServices.h"

#include <QBuffer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTextStream>

namespace {

const QString ItemsKey = QStringLiteral("Itens");

void printMessage(QTextStream &err, const QString &text)
{
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(u'\r', u'\n');
    err << shown << '\n';
    err.flush();
}

} // namespace

QString CommandLine::usage()
{
    return QStringLiteral(
        "Uso:\n"
        "  cat44                                       abre a janela\n"
        "  cat44 write DECL.json -o ARQUIVO [--revalue]  grava o arquivo de estoques\n"
        "  cat44 read ARQUIVO                          mostra o arquivo como JSON\n");
}

QString CommandLine::applyJson(Cat44WindowModel &window, const QByteArray &json)
{
    QBuffer buffer;
    buffer.setData(json);
    buffer.open(QIODevice::ReadOnly);
    return DeclarationJsonReader(window).read(buffer);
}

QJsonObject CommandLine::toJson(const StockDeclaration &declaration)
{
    QJsonObject object;
    for (StockField field : StockFields)
        object.insert(stockFieldName(field), declaration.text(field));
    QJsonArray items;
    for (const StockItem &item : declaration.items) {
        QJsonObject cells;
        for (StockColumn column : StockColumns)
            cells.insert(stockColumnName(column), item.text(column));
        items.append(cells);
    }
    object.insert(ItemsKey, items);
    return object;
}

int CommandLine::run(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    const QString command = arguments.value(0);
    if (command == u"write") {
        QString jsonPath;
        QString outputPath;
        bool hasOutput = false;
        bool revalue = false;
        for (int i = 1; i < arguments.size(); ++i) {
            const QString &a = arguments.at(i);
            if (a == u"-o" && i + 1 < arguments.size() && !hasOutput) {
                outputPath = arguments.at(++i);
                hasOutput = true;
            } else if (a == u"--revalue") {
                revalue = true;
            } else if (!a.startsWith(u'-') && jsonPath.isEmpty()) {
                jsonPath = a;
            } else {
                err << usage();
                return UsageError;
            }
        }
        if (jsonPath.isEmpty() || !hasOutput || outputPath.isEmpty()) {
            err << usage();
            return UsageError;
        }
        return write(jsonPath, outputPath, revalue, err);
    }
    if (command == u"read") {
        if (arguments.size() != 2 || arguments.at(1).isEmpty()) {
            err << usage();
            return UsageError;
        }
        return read(arguments.at(1), out, err);
    }
    err << usage();
    return UsageError;
}

int CommandLine::write(
    const QString &jsonPath, const QString &outputPath, bool revalue, QTextStream &err)
{
    QFile file(jsonPath);
    if (!file.open(QIODevice::ReadOnly)) {
        printMessage(err,
            QStringLiteral("Falha na leitura de ") + jsonPath + QStringLiteral(": ")
                + file.errorString());
        return Failure;
    }
    RecordingHostServices host;
    host.onMessage = [&err](const QString &text) { printMessage(err, text); };
    Cat44WindowModel window(host);
    // Read as it streams in: the declaration is held once, in the window.
    const QString error = DeclarationJsonReader(window).read(file);
    if (!error.isEmpty()) {
        printMessage(err, error);
        return Failure;
    }
    if (revalue) {
        for (int row = 1; row < window.Grade().Rows(); ++row)
            window.CalculaLinha(row);
        window.CalculaTotais();
    }
    // A value refused on the way in (out of range, a cell not taken) stops here: no file is
    // written from a declaration that is not what was asked for.
    if (!host.messages.isEmpty())
        return Failure;

    window.txtNomeArquivo().setText(outputPath);
    const bool written = window.cmdGravarClick();
    return written && host.messages.size() == 1 ? Success : Failure;
}

int CommandLine::read(const QString &path, QTextStream &out, QTextStream &err)
{
    RecordingHostServices host;
    host.defaultAnswer = true;
    host.onMessage = [&err](const QString &text) { printMessage(err, text); };
    Cat44WindowModel window(host);
    window.txtNomeArquivo().setText(path);
    if (!window.cmdReabrirClick())
        return Failure;
    out << QJsonDocument(toJson(window.declaration())).toJson(QJsonDocument::Indented);
    out.flush();
    return host.messages.size() == 1 ? Success : Failure;
}
