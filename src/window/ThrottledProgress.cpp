#include "ThrottledProgress.h"

#include <QCoreApplication>
#include <QProgressDialog>

#include <limits>

ThrottledProgress::ThrottledProgress(QWidget *parent, QString title, AtTotal atTotal)
    : m_parent(parent)
    , m_title(std::move(title))
    , m_atTotal(atTotal)
{
}

ThrottledProgress::~ThrottledProgress()
{
    end();
}

bool ThrottledProgress::report(const QString &text, qint64 done, qint64 total)
{
    if (m_dialog && done < total && m_lastShown.isValid() && m_lastShown.elapsed() < Interval)
        return !m_dialog->wasCanceled();
    m_lastShown.start();
    // Scaled down so that a count of gigabytes fits the dialog's int.
    int shift = 0;
    while ((total >> shift) > std::numeric_limits<int>::max())
        ++shift;
    const int maximum = int(total >> shift);
    if (!m_dialog) {
        m_dialog = new QProgressDialog(text, QStringLiteral("Cancelar"), 0, maximum, m_parent);
        m_dialog->setWindowTitle(m_title);
        m_dialog->setWindowModality(Qt::WindowModal);
        m_dialog->setMinimumDuration(300);
        const bool closes = m_atTotal == AtTotal::Close;
        m_dialog->setAutoClose(closes);
        m_dialog->setAutoReset(closes);
    }
    m_dialog->setLabelText(text);
    m_dialog->setMaximum(maximum);
    m_dialog->setValue(int(qMin<qint64>(done >> shift, maximum)));
    // Shown, the modal dialog has let every pending event run; until it shows (it waits to
    // see whether the work is quick), the window still repaints, but takes no input.
    if (!m_dialog->isVisible())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return !m_dialog->wasCanceled();
}

void ThrottledProgress::end()
{
    delete m_dialog;
}
