// OrvGrade1Model: the grid's settings loaded from and saved to a property bag.
#include "OrvGrade1Model.h"

#include "PropertyBag.h"

#include <QFont>

#include <algorithm>

namespace {

// Defaults of the settings that differ from the component's own initial values.
constexpr qint64 DefaultBackColor = 0x80000005;
constexpr qint64 DefaultBackColorBkg = 0x808080;
constexpr qint64 DefaultBackColorFixed = 0x8000000F;
constexpr qint64 DefaultBackColorSel = 0x8000000D;
constexpr qint64 DefaultForeColor = 0x80000008;
constexpr qint64 DefaultForeColorFixed = 0x80000012;
constexpr qint64 DefaultForeColorSel = 0x8000000E;
constexpr qint64 DefaultGridColor = 0xC0C0C0;
constexpr qint64 DefaultGridColorFixed = 0;

quint32 colourNumber(const QVariant &value, qint64 fallback)
{
    bool ok = false;
    const qint64 number = value.toLongLong(&ok);
    return quint32(ok ? number : fallback);
}

} // namespace

void OrvGrade1Model::ReadProperties(const PropertyBag &bag, const QFont &containerFont)
{
    OrvGrade1Model &m = *this;
    FlexGrid &g = grid();
    const auto boolean = [&bag](const char *name, bool fallback) {
        return bag.readProperty(QLatin1String(name), fallback).toBool();
    };
    const auto integer = [&bag](const char *name, int fallback) {
        bool ok = false;
        const int value = bag.readProperty(QLatin1String(name), fallback).toInt(&ok);
        return ok ? value : fallback;
    };
    const auto colour = [&bag](const char *name, qint64 fallback) {
        return colourNumber(bag.readProperty(QLatin1String(name), fallback), fallback);
    };

    m.setAllowAddNew(boolean("AllowAddNew", true));
    m.setAllowEdit(boolean("AllowEdit", true));
    m.setAllowDelete(boolean("AllowDelete", true));
    g.setAllowBigSelection(boolean("AllowBigSelection", true));
    g.setAllowUserResizing(integer("AllowUserResizing", 0));
    g.setAppearance(integer("Appearance", 1));
    g.setBackColor(colour("BackColor", DefaultBackColor));
    g.setBackColorBkg(colour("BackColorBkg", DefaultBackColorBkg));
    g.setBackColorFixed(colour("BackColorFixed", DefaultBackColorFixed));
    g.setBackColorSel(colour("BackColorSel", DefaultBackColorSel));
    g.setBorderStyle(integer("BorderStyle", 1));
    g.setCellPicture(bag.readProperty(QStringLiteral("CellPicture")));
    g.setColAlignment(0, short(integer("ColAlignment0", 0)));
    m.setColData(integer("ColData", 0));
    g.setCols(integer("Cols", 2)); // the column table follows at the end
    bool colWidth0Saved = false;
    const int colWidth0 = bag.readProperty(QStringLiteral("ColWidth0")).toInt(&colWidth0Saved);
    g.setColWidth(0, colWidth0Saved ? colWidth0 : 0);
    m.setEnabled(boolean("Enabled", true));
    g.setFixedAlignment(0, short(integer("FixedAlignment0", 0)));
    if (const int fixedCols = integer("FixedCols", 1); fixedCols < g.Cols())
        g.setFixedCols(fixedCols);
    g.setFocusRect(integer("FocusRect", 1));
    const QVariant font = bag.readProperty(QStringLiteral("Font"), containerFont);
    g.setFont(font.canConvert<QFont>() ? font.value<QFont>() : containerFont);
    g.setForeColor(colour("ForeColor", DefaultForeColor));
    g.setForeColorFixed(colour("ForeColorFixed", DefaultForeColorFixed));
    g.setForeColorSel(colour("ForeColorSel", DefaultForeColorSel));
    g.setFormatString(bag.readProperty(QStringLiteral("FormatString"), QString()).toString());
    // Only column 0's width is saved, and it is the one the designer gave it: it stands over
    // the format string's fitted width (read after it), which sizes the other columns. With
    // none saved, the format string sizes column 0 too.
    if (colWidth0Saved)
        g.setColWidth(0, colWidth0);
    g.setGridColor(colour("GridColor", DefaultGridColor));
    g.setGridColorFixed(colour("GridColorFixed", DefaultGridColorFixed));
    g.setGridLines(integer("GridLines", 1));
    g.setGridLinesFixed(integer("GridLinesFixed", 2));
    g.setGridLineWidth(short(integer("GridLineWidth", 1)));
    m.setHideSelection(boolean("HideSelection", false));
    g.setMergeCells(integer("MergeCells", 0));
    g.setMergeCol(0, boolean("MergeCol0", false));
    g.setMergeRow(0, boolean("MergeRow0", false));
    g.setPictureType(integer("PictureType", 0));
    g.setRedraw(boolean("Redraw", true));
    g.setRows(std::max(0, integer("Rows", 2)));
    g.setRowHeight(0, integer("RowHeight0", 0));
    g.setRowHeightMin(integer("RowHeightMin", 0));
    integer("RowPosition0", 0); // kept by old bags; a row's position is not restored
    if (!g.setFixedRows(integer("FixedRows", 1)))
        g.setFixedRows(g.Rows() - 1); // refused: every row but the last is fixed
    g.setText(bag.readProperty(QStringLiteral("TextMatrix0"), QString()).toString());
    g.setTextStyle(integer("TextStyle", 0));
    g.setTextStyleFixed(integer("TextStyleFixed", 0));

    m.PreparaColunas();
}

void OrvGrade1Model::WriteProperties(PropertyBag &bag, const QFont &containerFont) const
{
    const OrvGrade1Model &m = *this;
    const FlexGrid &g = grid();
    const auto write = [&bag](const char *name, const QVariant &value, const QVariant &fallback) {
        bag.writeProperty(QLatin1String(name), value, fallback);
    };
    write("AllowAddNew", m.AllowAddNew(), true);
    write("AllowEdit", m.AllowEdit(), true);
    write("AllowDelete", m.AllowDelete(), true);
    write("AllowBigSelection", g.AllowBigSelection(), true);
    write("AllowUserResizing", g.AllowUserResizing(), 0);
    write("Appearance", g.Appearance(), 1);
    write("BackColor", qint64(g.BackColor()), DefaultBackColor);
    write("BackColorBkg", qint64(g.BackColorBkg()), DefaultBackColorBkg);
    write("BackColorFixed", qint64(g.BackColorFixed()), DefaultBackColorFixed);
    write("BackColorSel", qint64(g.BackColorSel()), DefaultBackColorSel);
    write("BorderStyle", g.BorderStyle(), 1);
    write("CellPicture", g.CellPicture(), QVariant());
    write("ColAlignment0", int(g.ColAlignment(0)), 0);
    write("ColData", m.ColData(), 0);
    write("Cols", g.Cols(), 2);
    write("ColWidth0", g.ColWidth(0), 0);
    write("Enabled", m.Enabled(), true);
    write("FixedAlignment0", int(g.FixedAlignment(0)), 0);
    write("FixedCols", g.FixedCols(), 1);
    write("FocusRect", g.FocusRect(), 1);
    write("Font", g.Font(), containerFont);
    write("ForeColor", qint64(g.ForeColor()), DefaultForeColor);
    write("ForeColorFixed", qint64(g.ForeColorFixed()), DefaultForeColorFixed);
    write("ForeColorSel", qint64(g.ForeColorSel()), DefaultForeColorSel);
    write("FormatString", g.FormatString(), QString());
    write("GridColor", qint64(g.GridColor()), DefaultGridColor);
    write("GridColorFixed", qint64(g.GridColorFixed()), DefaultGridColorFixed);
    write("GridLines", g.GridLines(), 1);
    write("GridLinesFixed", g.GridLinesFixed(), 2);
    write("GridLineWidth", int(g.GridLineWidth()), 1);
    write("HideSelection", m.HideSelection(), false);
    write("MergeCells", g.MergeCells(), 0);
    write("MergeCol0", g.MergeCol(0), false);
    write("MergeRow0", g.MergeRow(0), false);
    write("PictureType", g.PictureType(), 0);
    write("Redraw", g.Redraw(), true);
    write("Rows", g.Rows(), 2);
    write("RowHeight0", g.RowHeight(0), 0);
    write("RowHeightMin", g.RowHeightMin(), 0);
    write("FixedRows", g.FixedRows(), 1);
    write("TextMatrix0", g.Text(), QString());
    write("TextStyle", g.TextStyle(), 0);
    write("TextStyleFixed", g.TextStyleFixed(), 0);
}
