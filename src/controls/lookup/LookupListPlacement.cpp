/*
 * Computes the result list window's top-left corner in twips. The code search measures from the
 * field's own window; the name search measures from the active window and adds the container's
 * offset. A position other than exactly 0 or 1 centres the list on the window. When an available
 * area is given, the corner is then clamped into it.
 */
#include "LookupListPlacement.h"

#include <algorithm>

QPoint LookupListPlacement::place(LookupResultList::Positioning positioning, const Input &in)
{
    const QRect &w = in.window;
    const bool below = in.position == 0;
    const bool above = in.position == 1;
    int top = 0;
    int left = 0;
    if (positioning == LookupResultList::Positioning::CodeSearch) {
        if (below || above) {
            // Example: window top 1000, field top 200, field height 300. Below gives 1500. Above,
            // with a list height of 2000, gives 1500 - 2000 = -500, so the list's bottom meets the
            // field's bottom edge.
            top = w.top() + in.fieldTop + in.fieldHeight - (above ? in.listHeight : 0);
            left = w.left() + in.fieldLeft + 60;
        } else {
            top = w.top() + (w.height() - in.listHeight) / 2;
            left = w.left() + (w.width() - in.listWidth) / 2;
        }
    } else {
        const QPoint &a = in.activeWindow;
        if (below || above) {
            top = a.y() + in.fieldTop + in.containerTop + in.fieldHeight
                + (above ? in.fieldHeight + 60 - in.listHeight : 0);
            left = a.x() + in.fieldLeft + in.containerLeft + 60;
        } else {
            top = a.y() + (w.height() - in.listHeight) / 2;
            left = a.x() + (w.width() - in.listWidth) / 2;
        }
    }
    if (in.available.isEmpty())
        return { left, top };
    // Inside the available area; a list larger than the area keeps its top-left corner in it.
    const QRect &area = in.available;
    // With an area left of 0, a width of 12000 and a list width of 4000, a left of 9000 becomes
    // 8000. If the list is wider than the area, max wins and the left edge stays at 0.
    left = std::max(area.left(), std::min(left, area.left() + area.width() - in.listWidth));
    top = std::max(area.top(), std::min(top, area.top() + area.height() - in.listHeight));
    return { left, top };
}
