/*
 * Turns the field's size and show settings into the rectangles of its inner parts: negative inputs
 * count as 0, the name box gets what the code box, the shown buttons and their gaps leave, and the
 * buttons follow it at the name box's height.
 */
#include "OrvBusca1Layout.h"

#include <algorithm>

OrvBusca1Layout OrvBusca1Layout::compute(const Input &input)
{
    OrvBusca1Layout layout;
    layout.codeVisible = input.showCode;
    layout.arrowVisible = input.showArrow;
    layout.searchVisible = input.showSearch;

    const int fieldWidth = std::max(0, input.fieldWidth);
    const int height = std::max(0, input.fieldHeight);
    const int codeWidth = std::max(0, input.codeWidth);
    // A single-line box is never lower than its font needs.
    const int nameHeight = std::max(height, input.nameBoxMinHeight);

    layout.codeBox = QRect(0, 0, codeWidth, height);
    int nameLeft = 0;
    int nameWidth = fieldWidth;
    if (input.showCode) {
        nameWidth = fieldWidth - codeWidth - Gap;
        nameLeft = codeWidth + Gap;
    }
    if (input.showArrow)
        nameWidth -= ArrowButtonWidth + Gap;
    if (input.showSearch)
        nameWidth -= SearchButtonWidth + Gap;
    nameWidth = std::max(0, nameWidth);
    layout.nameBox = QRect(nameLeft, 0, nameWidth, nameHeight);

    // Example: width 3000, code 500, both buttons: the name box starts at 510 with width 1900, the
    // arrow at 2420 and the search button at 2685, ending at 3000.
    const int afterName = nameLeft + nameWidth + Gap;
    layout.arrowButton = QRect(afterName, 0, ArrowButtonWidth, nameHeight);
    layout.searchButton = QRect(input.showArrow ? afterName + ArrowButtonWidth + Gap : afterName, 0,
        SearchButtonWidth, nameHeight);
    layout.fieldHeight = std::max(height, nameHeight);
    return layout;
}
