/*
 * Provides a real top-level window for lookup tests: a text box, an OrvBusca1 lookup field over
 * the table produto, and a second text box, created in that order so Qt's default tab chain runs
 * before, field, after. DesktopRecordingHost records messages like RecordingHostServices but also
 * moves the real focus and processes Qt events. Signals from the field are appended in emission
 * order to `events` through direct connections, and `cancel` and `onSearch` let a test steer
 * AntesDeBuscar. WhenModal acts on a modal dialog that would otherwise block the test.
 * CAT44_LOOKUP_WINDOW opens the database, fills produto and waits until the window is active.
 */
#pragma once

// A window holding a lookup field between two text fields, over the table produto of a test
// database, with a host that records messages but really moves the focus and lets pending
// events run, as the desktop does.

#include "../../sql/TestDatabases.h"
#include "OrvBusca1.h"
#include "OrvText.h"
#include "QtHostServices.h"
#include "RecordingHostServices.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

/// Messages and questions recorded (never shown); focus moves and pending events for real.
class DesktopRecordingHost : public RecordingHostServices
{
public:
    // The base call keeps the record of the request; processEvents then really delivers the queued
    // Qt events.
    void processPendingEvents() override
    {
        RecordingHostServices::processPendingEvents();
        QCoreApplication::processEvents();
    }
    // Records the move first, then moves the application's focus to the next or previous widget.
    void moveFocus(bool forward) override
    {
        RecordingHostServices::moveFocus(forward);
        QtHostServices().moveFocus(forward);
    }
};

/// Runs `action` on the next modal window of type W once it is shown (polling for a few
/// seconds); `seen` tells whether one came. Polling stops when the watcher goes.
template <typename W> class WhenModal : public QObject
{
public:
    // The first poll is queued with delay 0, so it runs once an event loop turns, for example the
    // loop a modal dialog starts when it opens.
    explicit WhenModal(std::function<void(W *)> action)
        : m_action(std::move(action))
    {
        QTimer::singleShot(0, this, [this] { poll(); });
    }

    bool seen = false;

private:
    // Up to 500 tries 10 ms apart, about five seconds. The timers use this object as context, so
    // destroying the watcher cancels polling. `seen` stays false when no visible modal widget of
    // type W appears.
    void poll()
    {
        if (auto *window = qobject_cast<W *>(QApplication::activeModalWidget());
            window && window->isVisible()) {
            seen = true;
            m_action(window);
            return;
        }
        if (++m_tries < 500)
            QTimer::singleShot(10, this, [this] { poll(); });
    }

    std::function<void(W *)> m_action;
    int m_tries = 0;
};

struct LookupWindow
{
    explicit LookupWindow(TestDatabases::TestDatabase &database)
        : db(database)
    {
        window.setObjectName(QStringLiteral("frmTeste"));
        before = new OrvText(&window, &host);
        before->setObjectName(QStringLiteral("txtAntes"));
        field = new OrvBusca1(&window, &host);
        field->setObjectName(QStringLiteral("Busca"));
        after = new OrvText(&window, &host);
        after->setObjectName(QStringLiteral("txtDepois"));
        before->setGeometry(10, 10, 200, 24);
        field->move(10, 50);
        after->setGeometry(10, 120, 200, 24);
        window.resize(600, 300);

        // Table and field names are set between setSilent(true) and setSilent(false), and Conectar
        // is called only after them.
        field->model().setSilent(true);
        field->model().setTabela(QStringLiteral("produto"));
        field->model().setQor_NomeID(QStringLiteral("codigo"));
        field->model().setQor_CampoLista(QStringLiteral("descricao"));
        field->model().setSilent(false);
        field->Conectar(db.connection());

        const auto record = [this](const char *name) {
            return [this, name] { events << QString::fromLatin1(name); };
        };
        // Direct connections run each handler inside the emit. That lets the AntesDeBuscar handler
        // write Cancel back through the reference before the field goes on, and keeps `events` in
        // emission order.
        const auto direct = Qt::DirectConnection;
        QObject::connect(
            field, &OrvBusca1::AntesDeBuscar, field,
            [this](bool &Cancel) {
                events << QStringLiteral("AntesDeBuscar");
                // `cancel` lets a test cancel the search; onSearch, when set, runs after the event
                // is recorded.
                Cancel = cancel;
                if (onSearch)
                    onSearch();
            },
            direct);
        QObject::connect(
            field, &OrvBusca1::AntesDeBuscarID, field,
            [this](bool &) { events << QStringLiteral("AntesDeBuscarID"); }, direct);
        QObject::connect(field, &OrvBusca1::AposLeitura, field, record("AposLeitura"), direct);
        QObject::connect(field, &OrvBusca1::BtnClick, field, record("BtnClick"), direct);
        QObject::connect(field, &OrvBusca1::TextClick, field, record("TextClick"), direct);
        QObject::connect(
            field, &OrvBusca1::KeyPress, field,
            [this](int &KeyAscii) {
                // Only KeyAscii values 0 and 13 are recorded, so ordinary typing adds no entries
                // to `events`.
                if (KeyAscii == 0 || KeyAscii == 13)
                    events << QStringLiteral("KeyPress %1").arg(KeyAscii);
            },
            direct);
    }

    /// produto: codigo, descricao, unidade (Null for ACUCAR).
    bool createProducts()
    {
        // The table is dropped first so a reused database keeps no earlier produto rows. Record 2
        // (ACUCAR) has a Null unidade.
        return db.exec(QStringLiteral("DROP TABLE IF EXISTS produto"))
            && db.exec(QStringLiteral("CREATE TABLE produto (codigo INTEGER PRIMARY KEY, "
                                      "descricao VARCHAR(60), unidade VARCHAR(6))"))
            && db.insertRows(QStringLiteral("produto"), { "codigo", "descricao", "unidade" },
                { { 1, "CAFE", "KG" }, { 2, "ACUCAR", QVariant() }, { 3, "ARROZ", "KG" },
                    { 4, "FEIJAO", "KG" }, { 5, "AZEITE", "LT" } });
    }

    bool createManyProducts(int count)
    {
        // The recursive query inserts codigo 1 to count with descricao 'NOME' followed by the
        // number, and a Null unidade. For example, count 3 gives NOME1, NOME2, NOME3. The anchor
        // always yields 1, so a count below 1 still inserts one row.
        return db.exec(QStringLiteral("DROP TABLE IF EXISTS produto"))
            && db.exec(QStringLiteral("CREATE TABLE produto (codigo INTEGER PRIMARY KEY, "
                                      "descricao VARCHAR(60), unidade VARCHAR(6))"))
            && db.exec(QStringLiteral("INSERT INTO produto (codigo, descricao) WITH RECURSIVE "
                                      "n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i "
                                      "< %1) SELECT i, 'NOME' || i FROM n")
                           .arg(count));
    }

    bool show()
    {
        window.show();
        window.activateWindow();
        // Returns whether the window became active, which tests relying on real focus need.
        return QTest::qWaitForWindowActive(&window);
    }

    /// Types a text into a box key by key and presses Enter when asked.
    static void type(QWidget *box, const QString &text, bool enter = false)
    {
        // Each character is sent as a separate key click with its Latin-1 code, and Return only
        // when `enter` is true.
        for (const QChar ch : text)
            QTest::keyClick(box, ch.toLatin1());
        if (enter)
            QTest::keyClick(box, Qt::Key_Return);
    }

    TestDatabases::TestDatabase &db;
    DesktopRecordingHost host;
    QWidget window;
    OrvText *before = nullptr;
    OrvBusca1 *field = nullptr;
    OrvText *after = nullptr;
    QStringList events;
    bool cancel = false;
    std::function<void()> onSearch;
};

// Declares `database` and `w` in the calling test function; the QVERIFY macros return from it when
// the table or the active window cannot be had.
#define CAT44_LOOKUP_WINDOW(w)                                                                     \
    CAT44_OPEN_TEST_DATABASE(database);                                                            \
    LookupWindow w(database);                                                                      \
    QVERIFY2(w.createProducts(), qPrintable(database.lastError()));                                \
    QVERIFY(w.show())
