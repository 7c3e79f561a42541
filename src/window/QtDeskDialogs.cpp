#include "QtDeskDialogs.h"

#include "QtHostServices.h"
#include "SummaryReport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>

QtDeskDialogs::QtDeskDialogs(QWidget *parent)
    : m_parent(parent)
{
}

QString QtDeskDialogs::openFile(const QString &title, const QString &folder, const QString &filter)
{
    return QFileDialog::getOpenFileName(m_parent, title, folder, filter);
}

QString QtDeskDialogs::saveFile(
    const QString &title, const QString &suggested, const QString &filter)
{
    return QFileDialog::getSaveFileName(m_parent, title, suggested, filter);
}

std::optional<ItemImporter::Mode> QtDeskDialogs::importMode(qsizetype fileItems, int gridItems)
{
    QMessageBox box(QMessageBox::NoIcon, QCoreApplication::applicationName(),
        QStringLiteral("O arquivo tem %1 item(ns); a grade tem %2.\n"
                       "Substituir os itens da grade ou acrescentar os do arquivo "
                       "depois da última linha?")
            .arg(fileItems)
            .arg(gridItems),
        QMessageBox::NoButton, m_parent);
    QPushButton *replace = box.addButton(QStringLiteral("&Substituir"), QMessageBox::AcceptRole);
    QPushButton *append = box.addButton(QStringLiteral("&Acrescentar"), QMessageBox::AcceptRole);
    QPushButton *cancel = box.addButton(QStringLiteral("&Cancelar"), QMessageBox::RejectRole);
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == replace)
        return ItemImporter::Mode::Replace;
    if (box.clickedButton() == append)
        return ItemImporter::Mode::Append;
    return std::nullopt;
}

void QtDeskDialogs::showProblems(const QString &summary, const QString &details)
{
    QMessageBox box(QMessageBox::NoIcon, QCoreApplication::applicationName(),
        QtHostServices::displayText(summary), QMessageBox::Ok, m_parent);
    if (!details.isEmpty())
        box.setDetailedText(QtHostServices::displayText(details));
    box.exec();
}

bool QtDeskDialogs::print(const SummaryReport &report)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Resumo do arquivo de estoques"));
    QPrintPreviewDialog dialog(&printer, m_parent);
    dialog.setWindowTitle(QStringLiteral("Imprimir resumo"));
    bool painted = true;
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
        [&report, &painted](QPrinter *target) { painted = report.paint(*target).ok(); });
    return dialog.exec() == QDialog::Accepted && painted;
}

DeskDialogs::Unsaved QtDeskDialogs::unsavedChanges(const QString &file)
{
    QMessageBox box(QMessageBox::Warning, QCoreApplication::applicationName(),
        QStringLiteral("A declaração foi alterada e as alterações ainda não foram gravadas.\n"
                       "Gravar o arquivo %1 antes de sair?")
            .arg(QDir::toNativeSeparators(file)),
        QMessageBox::NoButton, m_parent);
    QPushButton *write = box.addButton(QStringLiteral("&Gravar"), QMessageBox::AcceptRole);
    QPushButton *discard
        = box.addButton(QStringLiteral("&Descartar"), QMessageBox::DestructiveRole);
    QPushButton *stay = box.addButton(QStringLiteral("&Cancelar"), QMessageBox::RejectRole);
    box.setDefaultButton(write);
    box.setEscapeButton(stay);
    box.exec();
    if (box.clickedButton() == write)
        return Unsaved::Write;
    if (box.clickedButton() == discard)
        return Unsaved::Discard;
    return Unsaved::Stay;
}
