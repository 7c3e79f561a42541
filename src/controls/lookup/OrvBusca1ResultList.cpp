/*
 * Shows the field's search results in a frmOrvBuscaGrade window whose parent is the field's
 * window. The window is set up from the field's list settings and placed through
 * LookupListPlacement. show unloads any earlier window, fills the setup and runs the window's
 * showRecords with m_showing set. unload either rejects a window still inside that call or deletes
 * it. The QPointer becomes null once the window is destroyed.
 */
#include "OrvBusca1ResultList.h"

#include "LookupListPlacement.h"
#include "OrvBusca1.h"
#include "frmOrvBuscaGrade.h"

#include <QApplication>
#include <QScreen>

OrvBusca1ResultList::OrvBusca1ResultList(OrvBusca1 &field)
    : m_field(field)
{
}

OrvBusca1ResultList::~OrvBusca1ResultList()
{
    // m_window is a QPointer, so a window already destroyed along with its parent leaves it null,
    // and this delete then does nothing.
    delete m_window;
}

int OrvBusca1ResultList::show(Recordset &records, Positioning positioning)
{
    // Only one list exists at a time: a list still loaded from an earlier search is closed before
    // the new one is built.
    unload();
    QWidget *window = m_field.window();
    m_window = new frmOrvBuscaGrade(window);

    frmOrvBuscaGrade::Setup setup;
    setup.rows = m_field.Qor_LinhasLista();
    setup.formatString = m_field.Qor_Lista_Formatstring();
    if (!m_field.Qor_Lista_Formatos().isEmpty())
        setup.columnPatterns = m_field.Qor_Lista_Formatos().split(QLatin1Char('|'));
    setup.nameColumn = m_field.model().Qor_Lista_ColCampo();
    // Without a width of its own the list is as wide as its columns.
    setup.widthTwips = m_field.LarguraForm();
    setup.backColor = m_field.BackColorList();
    setup.backColorBkg = m_field.BackColorBkg();
    setup.backColorFixed = m_field.BackColorFixed();
    setup.foreColorFixed = m_field.ForeColorFixed();
    setup.foreColor = m_field.ForeColorList();
    setup.borderStyle = int(m_field.BorderStyleList());
    setup.fontName = m_field.FontList().family();
    // The window calls this with its list size. The field, window, container and screen geometry
    // are converted from pixels to twips for LookupListPlacement, and its twips answer is
    // converted back to pixels. width and height are passed on as received.
    setup.place = [this, positioning, window](int width, int height) {
        const auto x = [this](int pixels) { return m_field.pixelsToTwipsX(pixels); };
        const auto y = [this](int pixels) { return m_field.pixelsToTwipsY(pixels); };
        LookupListPlacement::Input in;
        in.listWidth = width;
        in.listHeight = height;
        in.fieldTop = y(m_field.y());
        in.fieldLeft = x(m_field.x());
        in.fieldHeight = y(m_field.height());
        const QRect frame = window->geometry();
        in.window = QRect(x(frame.x()), y(frame.y()), x(frame.width()), y(frame.height()));
        const QWidget *active
            = QApplication::activeWindow() ? QApplication::activeWindow() : window;
        in.activeWindow = QPoint(x(active->geometry().x()), y(active->geometry().y()));
        const QWidget *container = m_field.parentWidget();
        // Only a container other than the window itself adds an offset; for a field placed
        // directly on the window, the container fields of Input keep their defaults.
        if (container && container != window) {
            const QPoint offset = container->mapTo(window, QPoint(0, 0));
            in.containerTop = y(offset.y());
            in.containerLeft = x(offset.x());
        }
        in.position = m_field.Qor_PosicaoLista();
        if (const QScreen *screen = window->screen()) {
            const QRect area = screen->availableGeometry();
            in.available = QRect(x(area.x()), y(area.y()), x(area.width()), y(area.height()));
        }
        const QPoint twips = LookupListPlacement::place(positioning, in);
        return QPoint(m_field.twipsToPixelsX(twips.x()), m_field.twipsToPixelsY(twips.y()));
    };

    // m_showing covers the span of showRecords, so an unload called from inside it rejects the
    // window instead of deleting an object that is still running.
    m_showing = true;
    const int row = m_window->showRecords(records, setup);
    m_showing = false;
    return row;
}

QString OrvBusca1ResultList::cellText(int row, int column) const
{
    // Returns empty text once the window is unloaded, so the chosen row's cells must be read
    // before unload.
    return m_window ? m_window->cellText(row, column) : QString();
}

void OrvBusca1ResultList::unload()
{
    if (!m_window)
        return;
    if (m_showing) {
        // Still inside its modal loop: leaving it ends the list as cancelled.
        m_window->reject();
        return;
    }
    delete m_window;
}
