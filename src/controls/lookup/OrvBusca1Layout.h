#pragma once

#include <QRect>

/// Where the lookup field's four inner parts go, in twips, from its size and its show
/// settings: from left to right the code box, the name box, the list-all button and the search
/// button, each 10 twips apart. No width comes out negative: a field too narrow for its
/// parts gives the name box the width 0 instead.
struct OrvBusca1Layout
{
    /// Design widths of the buttons (twips).
    static constexpr int ArrowButtonWidth = 255;
    static constexpr int SearchButtonWidth = 315;
    static constexpr int Gap = 10;

    struct Input
    {
        int fieldWidth = 0;
        int fieldHeight = 0;
        /// The least height of a single-line box in the name box's font.
        int nameBoxMinHeight = 0;
        bool showCode = false; ///< Qor_ExibirID
        bool showArrow = true; ///< Qor_ExibirSeta
        bool showSearch = true; ///< Qor_ExibirBrowse
        int codeWidth = 500; ///< Qor_IDWidth; a negative width counts as 0
    };

    QRect codeBox;
    QRect nameBox;
    QRect arrowButton;
    QRect searchButton;
    bool codeVisible = false;
    bool arrowVisible = true;
    bool searchVisible = true;
    /// The field's height after the rule (taller when the name box needs more).
    int fieldHeight = 0;

    static OrvBusca1Layout compute(const Input &input);
};
