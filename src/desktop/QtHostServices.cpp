/*
 * Implements the host services on the desktop through Qt. Messages and questions are modal boxes
 * owned by the window. The busy state is one push of the wait cursor onto Qt's override-cursor
 * stack, and message() lifts that cursor for the time the box is open. Focus moves walk the
 * window's focus chain and skip widgets that Tab would skip.
 */
#include "QtHostServices.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>

QtHostServices::QtHostServices(QWidget *parent)
    : m_window(parent)
{
}

void QtHostServices::message(const QString &text)
{
    // A message must be readable even while the busy pointer is up.
    const bool wasBusy = m_busy;
    // The override cursor is a stack: restore pops the wait cursor for the box, and
    // setOverrideCursor below pushes it back.
    if (wasBusy)
        QGuiApplication::restoreOverrideCursor();
    QMessageBox box(QMessageBox::NoIcon, QCoreApplication::applicationName(), displayText(text),
        QMessageBox::Ok, m_window);
    box.exec();
    if (wasBusy)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

bool QtHostServices::ask(const QString &text, bool defaultNo)
{
    // The system's boxes carry no icon, the question included.
    QMessageBox box(QMessageBox::NoIcon, QCoreApplication::applicationName(), displayText(text),
        QMessageBox::Yes | QMessageBox::No, m_window);
    // In Portuguese even where Qt's own translations are not installed.
    box.button(QMessageBox::Yes)->setText(QStringLiteral("&Sim"));
    box.button(QMessageBox::No)->setText(QStringLiteral("&Não"));
    box.setDefaultButton(defaultNo ? QMessageBox::No : QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

void QtHostServices::setBusy(bool busy)
{
    // Repeated calls with the same state are ignored, so the wait cursor is pushed at most once
    // and each restore matches a push.
    if (busy == m_busy)
        return;
    m_busy = busy;
    if (busy)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

void QtHostServices::processPendingEvents()
{
    QCoreApplication::processEvents();
}

void QtHostServices::setClipboardText(const QString &text)
{
    if (auto *clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
}

void QtHostServices::moveFocus(bool forward)
{
    QWidget *from = QApplication::focusWidget();
    if (!from)
        return;
    QWidget *next = forward ? from->nextInFocusChain() : from->previousInFocusChain();
    // Skip widgets that cannot take the focus by Tab, as Tab itself would.
    for (QWidget *start = next; next
         && !(next->isEnabled() && next->isVisible() && (next->focusPolicy() & Qt::TabFocus));) {
        // The chain is circular; stopping when it comes back to the first candidate or to the
        // starting widget keeps a chain with no Tab-focusable widget from looping forever.
        next = forward ? next->nextInFocusChain() : next->previousInFocusChain();
        if (next == start || next == from)
            break;
    }
    // When no eligible widget is found, the focus stays where it is.
    if (next && next != from)
        next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

QString QtHostServices::displayText(QString text)
{
    // "\r\n" is replaced first, otherwise the second replacement would turn it into two line
    // breaks: "a\r\nb" gives "a\nb".
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}
