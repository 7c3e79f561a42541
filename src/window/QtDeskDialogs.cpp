/*
 * Implements DeskDialogs with Qt's file dialogs, message boxes and print preview, the EFD
 * inventory and unit dialogs, and a progress dialog, all parented to the widget given. Each dialog
 * method runs its dialog modally and maps the button pressed to the interface's result. Cancel,
 * Escape or closing the box gives nullopt or Stay. progress() keeps a single QProgressDialog
 * across calls until endProgress() or the destructor deletes it.
 */
#include "QtDeskDialogs.h"

#include "EfdInventoryDialog.h"
#include "EfdUnitsDialog.h"
#include "QtHostServices.h"
#include "SummaryReport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>

QtDeskDialogs::QtDeskDialogs(QWidget *parent)
    : m_parent(parent)
{
}

QtDeskDialogs::~QtDeskDialogs()
{
    // A progress dialog still open from the last progress() call is deleted here rather than left
    // on the parent widget.
    endProgress();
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

std::optional<ImportMode> QtDeskDialogs::importMode(qsizetype fileItems, int gridItems)
{
    QMessageBox box(QMessageBox::NoIcon, QCoreApplication::applicationName(),
        QStringLiteral("O arquivo tem %1 item(ns); a grade tem %2.\n"
                       "Substituir os itens da grade ou acrescentar os do arquivo "
                       "depois da última linha?")
            .arg(fileItems)
            .arg(gridItems),
        QMessageBox::NoButton, m_parent);
    // Both choices share AcceptRole, so the one pressed is found by comparing clickedButton(), not
    // by exec()'s result.
    QPushButton *replace = box.addButton(QStringLiteral("&Substituir"), QMessageBox::AcceptRole);
    QPushButton *append = box.addButton(QStringLiteral("&Acrescentar"), QMessageBox::AcceptRole);
    QPushButton *cancel = box.addButton(QStringLiteral("&Cancelar"), QMessageBox::RejectRole);
    // Cancel is both the default and the escape button, so Enter, Escape or closing the box all
    // return nullopt and change nothing.
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == replace)
        return ImportMode::Replace;
    if (box.clickedButton() == append)
        return ImportMode::Append;
    return std::nullopt;
}

void QtDeskDialogs::showProblems(const QString &summary, const QString &details)
{
    QMessageBox box(QMessageBox::NoIcon, QCoreApplication::applicationName(),
        QtHostServices::displayText(summary), QMessageBox::Ok, m_parent);
    // The "details" part of the box appears only when there are details to show.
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
    // The preview may paint several times; painted keeps the last paint's outcome, so the result
    // is true only when the dialog was accepted and the last paint succeeded.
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
    // Enter writes the file, while Escape or closing the box gives Stay.
    box.setDefaultButton(write);
    box.setEscapeButton(stay);
    box.exec();
    if (box.clickedButton() == write)
        return Unsaved::Write;
    if (box.clickedButton() == discard)
        return Unsaved::Discard;
    return Unsaved::Stay;
}

std::optional<qsizetype> QtDeskDialogs::chooseInventory(
    const QList<EfdInventoryInfo> &inventories, qsizetype preselected)
{
    EfdInventoryDialog dialog(inventories, preselected, m_parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.chosen();
}

std::optional<QHash<QString, QString>> QtDeskDialogs::unitForms(
    const QList<std::pair<QString, qint64>> &units)
{
    EfdUnitsDialog dialog(units, m_parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.forms();
}

bool QtDeskDialogs::progress(const QString &text, qint64 done, qint64 total)
{
    // A modal progress dialog lets pending events run each time its value changes: a few
    // times a second is enough.
    constexpr int Interval = 100;
    // Within 100 ms of the last value shown, a call only reports the cancel state; a call with
    // done at or past total always gets through, so the bar reaches its end.
    if (m_progress && done < total && m_progressShown.isValid()
        && m_progressShown.elapsed() < Interval)
        return !m_progress->wasCanceled();
    m_progressShown.start();
    // Scaled down so that a count of gigabytes fits the dialog's int.
    int shift = 0;
    // Halves the scale until the total fits an int: a total of 6,000,000,000 needs shift 2
    // (1,500,000,000 ≤ 2,147,483,647), and done is divided by the same 4.
    while ((total >> shift) > std::numeric_limits<int>::max())
        ++shift;
    const int maximum = int(total >> shift);
    if (!m_progress) {
        m_progress = new QProgressDialog(text, QStringLiteral("Cancelar"), 0, maximum, m_parent);
        m_progress->setWindowTitle(QCoreApplication::applicationName());
        m_progress->setWindowModality(Qt::WindowModal);
        m_progress->setMinimumDuration(300);
        // With auto close and reset off, a full bar leaves the dialog up and keeps its cancel
        // state until endProgress().
        m_progress->setAutoClose(false);
        m_progress->setAutoReset(false);
    }
    m_progress->setLabelText(text);
    m_progress->setMaximum(maximum);
    // qMin clamps a done greater than total to the maximum.
    m_progress->setValue(int(qMin<qint64>(done >> shift, maximum)));
    // Until the dialog appears after its minimum duration, events are run here with user input
    // excluded, so the window still repaints while the clerk cannot act on it.
    if (!m_progress->isVisible())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return !m_progress->wasCanceled();
}

void QtDeskDialogs::endProgress()
{
    // Through the QPointer, a dialog already destroyed makes this a no-op; the next progress()
    // then builds a new dialog.
    delete m_progress;
}
