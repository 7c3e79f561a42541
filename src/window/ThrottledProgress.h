#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

class QProgressDialog;
class QWidget;

/// The progress dialog of long work, window-modal over `parent`: it waits a moment to see
/// whether the work is quick, and takes a new value a few times a second at most, since each
/// change lets every pending event run. Counts of any size (bytes of a large file) fit it.
class ThrottledProgress
{
public:
    /// Whether the dialog goes by itself once the count reaches its total, or stays until
    /// end() (work that goes on to a second stage under the same dialog).
    enum class AtTotal { Close, Stay };
    /// Milliseconds between two values shown.
    static constexpr int Interval = 100;

    ThrottledProgress(QWidget *parent, QString title, AtTotal atTotal);
    ~ThrottledProgress();
    ThrottledProgress(const ThrottledProgress &) = delete;
    ThrottledProgress &operator=(const ThrottledProgress &) = delete;

    /// Shows `done` of `total` under `text`; false once the clerk has pressed "Cancelar".
    bool report(const QString &text, qint64 done, qint64 total);
    /// Closes the dialog; the next report opens a new one.
    void end();

private:
    QWidget *m_parent;
    QString m_title;
    AtTotal m_atTotal;
    QPointer<QProgressDialog> m_dialog;
    QElapsedTimer m_lastShown; ///< since the dialog last took a value
};
