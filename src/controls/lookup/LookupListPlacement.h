#pragma once

#include "LookupResultList.h"

#include <QPoint>
#include <QRect>

/// Where the result list window opens, in twips on the screen, by the rule of the search that
/// opens it (Qor_PosicaoLista: 0 below the field, 1 above it, anything else centred on the
/// field's window). The rule can reach past the screen's edge, where a modal window would
/// look like a hang, so the outcome is then moved back inside the available area.
struct LookupListPlacement
{
    struct Input
    {
        int listWidth = 0; ///< LW
        int listHeight = 0; ///< LH
        /// The field's Top, Left and Height in its container (t, l, h).
        int fieldTop = 0;
        int fieldLeft = 0;
        int fieldHeight = 0;
        /// The window that holds the field: Top, Left, Height, Width (T, L, H, W).
        QRect window;
        /// Top and Left of the active window (AT, AL).
        QPoint activeWindow;
        /// Top and Left of the field's container in its window (ct, cl) when that container is
        /// not the window itself; 0 otherwise.
        int containerTop = 0;
        int containerLeft = 0;
        double position = 0; ///< Qor_PosicaoLista
        /// The screen area a window may use; an empty rectangle leaves the rule's outcome alone.
        QRect available;
    };

    /// The list window's top-left corner.
    static QPoint place(LookupResultList::Positioning positioning, const Input &input);
};
