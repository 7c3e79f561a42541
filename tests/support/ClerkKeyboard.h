#pragma once

#include <QApplication>
#include <QTest>
#include <QWidget>

/// A clerk at the keyboard: every key goes to whatever has the focus when it arrives, and the
/// window runs what it queued in between, as it does between two real keystrokes. False when
/// a key finds nothing with the focus: call them inside QVERIFY.
[[nodiscard]] inline bool clerkKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QCoreApplication::processEvents();
    QWidget *target = QApplication::focusWidget();
    if (!target)
        return false;
    QTest::keyClick(target, key, modifiers);
    QCoreApplication::processEvents();
    return true;
}

/// Types `text` a character at a time; one outside ASCII arrives as its text alone, as an
/// input method sends it.
[[nodiscard]] inline bool clerkTypes(const QString &text)
{
    for (QChar c : text) {
        QCoreApplication::processEvents();
        QWidget *target = QApplication::focusWidget();
        if (!target)
            return false;
        if (c.unicode() < 128) {
            QTest::keyClick(target, c.toLatin1());
        } else {
            QTest::sendKeyEvent(QTest::Press, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(
                QTest::Release, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
    QCoreApplication::processEvents();
    return true;
}
