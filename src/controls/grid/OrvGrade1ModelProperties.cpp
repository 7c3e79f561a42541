// OrvGrade1Model: the grid's settings, one table of their names and defaults, loaded from and
// saved to a property bag through it.
#include "OrvGrade1Model.h"

#include "PropertyBag.h"

#include <QFont>

#include <algorithm>
#include <array>

namespace {

using Grid = OrvGrade1Model;
using Property = ControlProperty<Grid>;

// A number read where the saved value is no number gives the default.
int integerOf(const QVariant &value, const QVariant &defaultValue)
{
    // A value that does not convert to a number, such as "abc" or an empty QVariant, falls back to
    // the default's number: reading "x" with the default 2 gives 2, while "12" gives 12.
    bool ok = false;
    const int number = value.toInt(&ok);
    return ok ? number : defaultValue.toInt();
}

// Colours are read as 64-bit so that values above the int range still convert, then narrowed to 32
// bits: 4294967295 stays 0xFFFFFFFF, and a saved -1 becomes 0xFFFFFFFF through the unsigned cast.
quint32 colourOf(const QVariant &value, const QVariant &defaultValue)
{
    bool ok = false;
    const qint64 number = value.toLongLong(&ok);
    return quint32(ok ? number : defaultValue.toLongLong());
}

// Picks the conversion at compile time from the setter's argument type. Only quint32 and the
// integer branch use the default; bool, QString and QVariant take the value as it converts. Any
// other type, such as short or an enum, goes through integerOf and is then cast.
template <typename T> T readAs(const QVariant &value, const QVariant &defaultValue)
{
    if constexpr (std::is_same_v<T, bool>)
        return value.toBool();
    else if constexpr (std::is_same_v<T, quint32>)
        return colourOf(value, defaultValue);
    else if constexpr (std::is_same_v<T, QString>)
        return value.toString();
    else if constexpr (std::is_same_v<T, QVariant>)
        return value;
    else
        return T(integerOf(value, defaultValue));
}

// Only a member function taking exactly one argument matches the specialisation, so a setter of
// any other shape fails to compile. remove_cvref turns an argument like const QString & into
// QString for readAs.
template <typename> struct SetterArgument;
template <typename C, typename A> struct SetterArgument<void (C::*)(A)>
{
    using Type = std::remove_cvref_t<A>;
};

// A setting the model keeps itself.
template <auto Getter, auto Setter> Property ofModel(QLatin1String name, QVariant defaultValue)
{
    using T = typename SetterArgument<decltype(Setter)>::Type;
    // The entry holds the name, the key derived from the getter, a saver that passes the getter's
    // value through ControlProperties::saved, a loader that converts with readAs of the setter's
    // type, and the fixed default.
    return { name, ControlProperties::key<Getter>(),
        [](const Grid &m) { return ControlProperties::saved((m.*Getter)()); },
        [](Grid &m, const QVariant &value, const QVariant &defaultValue) {
            (m.*Setter)(readAs<T>(value, defaultValue));
        },
        std::move(defaultValue) };
}

// A setting of the flex grid component, saved with the grid; a new component's value is its
// default.
template <auto Getter, auto Setter> Property ofComponent(QLatin1String name, const FlexGrid &fresh)
{
    using T = typename SetterArgument<decltype(Setter)>::Type;
    // Same shape as ofModel, but both lambdas go through m.grid(). The default is taken from the
    // fresh component's getter while the table is built, so it follows whatever a new FlexGrid
    // starts with.
    return { name, ControlProperties::key<Getter>(),
        [](const Grid &m) { return ControlProperties::saved((m.grid().*Getter)()); },
        [](Grid &m, const QVariant &value, const QVariant &defaultValue) {
            (m.grid().*Setter)(readAs<T>(value, defaultValue));
        },
        ControlProperties::saved((fresh.*Getter)()) };
}

} // namespace

// The table is built once, on the first call, as a function-local static. Reading, writing and
// ControlProperties::find all use this one table, so a name or default changed here changes all
// three.
PropertyTable<OrvGrade1Model> OrvGrade1Model::properties()
{
    using G = FlexGrid;
    // The lambda runs immediately. The FlexGrid named fresh exists only to supply defaults and is
    // destroyed once the array is built.
    static const auto table = [] {
        // A new component's values are the defaults of its settings.
        const FlexGrid fresh;
        // std::to_array deduces the entry count from the list, so entries can be added or removed
        // without keeping a size in step.
        return std::to_array<Property>({
            ofModel<&Grid::AllowAddNew, &Grid::setAllowAddNew>(QLatin1String("AllowAddNew"), true),
            ofModel<&Grid::AllowEdit, &Grid::setAllowEdit>(QLatin1String("AllowEdit"), true),
            ofModel<&Grid::AllowDelete, &Grid::setAllowDelete>(QLatin1String("AllowDelete"), true),
            ofComponent<&G::AllowBigSelection, &G::setAllowBigSelection>(
                QLatin1String("AllowBigSelection"), fresh),
            ofComponent<&G::AllowUserResizing, &G::setAllowUserResizing>(
                QLatin1String("AllowUserResizing"), fresh),
            ofComponent<&G::Appearance, &G::setAppearance>(QLatin1String("Appearance"), fresh),
            ofComponent<&G::BackColor, &G::setBackColor>(QLatin1String("BackColor"), fresh),
            ofComponent<&G::BackColorBkg, &G::setBackColorBkg>(
                QLatin1String("BackColorBkg"), fresh),
            ofComponent<&G::BackColorFixed, &G::setBackColorFixed>(
                QLatin1String("BackColorFixed"), fresh),
            ofComponent<&G::BackColorSel, &G::setBackColorSel>(
                QLatin1String("BackColorSel"), fresh),
            ofComponent<&G::BorderStyle, &G::setBorderStyle>(QLatin1String("BorderStyle"), fresh),
            ofComponent<&G::CellPicture, &G::setCellPicture>(QLatin1String("CellPicture"), fresh),
            { QLatin1String("ColAlignment0"), ControlProperties::key<&G::ColAlignment>(),
                [](const Grid &m) { return QVariant(int(m.grid().ColAlignment(0))); },
                [](Grid &m, const QVariant &value, const QVariant &defaultValue) {
                    // Only column 0's alignment is stored. The number is cast to short for the
                    // component's setter.
                    m.grid().setColAlignment(0, short(integerOf(value, defaultValue)));
                },
                0 },
            ofModel<&Grid::ColData, &Grid::setColData>(QLatin1String("ColData"), 0),
            // The grid's own count: the column table follows once every setting is read.
            { QLatin1String("Cols"), ControlProperties::key<&Grid::Cols>(),
                [](const Grid &m) { return QVariant(m.Cols()); },
                [](Grid &m, const QVariant &value, const QVariant &defaultValue) {
                    // Sets the component's count directly. The model's column table is rebuilt
                    // later by PreparaColunas, not here.
                    m.grid().setCols(integerOf(value, defaultValue));
                },
                2 },
            // Only column 0's width is saved (see ReadProperties for the format string's).
            { QLatin1String("ColWidth0"), ControlProperties::key<&G::ColWidth>(),
                [](const Grid &m) { return QVariant(m.grid().ColWidth(0)); },
                [](Grid &m, const QVariant &value, const QVariant &) {
                    // The default is not consulted: a value that is not a number sets width 0,
                    // because toInt returns 0 on failure.
                    m.grid().setColWidth(0, value.toInt());
                },
                0 },
            ofModel<&Grid::Enabled, &Grid::setEnabled>(QLatin1String("Enabled"), true),
            { QLatin1String("FixedAlignment0"), ControlProperties::key<&G::FixedAlignment>(),
                [](const Grid &m) { return QVariant(int(m.grid().FixedAlignment(0))); },
                [](Grid &m, const QVariant &value, const QVariant &defaultValue) {
                    // As with ColAlignment0, only column 0 is kept, cast to short.
                    m.grid().setFixedAlignment(0, short(integerOf(value, defaultValue)));
                },
                0 },
            { QLatin1String("FixedCols"), ControlProperties::key<&Grid::FixedCols>(),
                [](const Grid &m) { return QVariant(m.FixedCols()); },
                [](Grid &m, const QVariant &value, const QVariant &defaultValue) {
                    // The value is compared with the count the grid has at that moment; the Cols
                    // entry stands earlier in the table. A value not below it is ignored and the
                    // grid keeps its own: with 2 columns, a saved 2 changes nothing, a saved 1
                    // applies.
                    if (const int fixedCols = integerOf(value, defaultValue);
                        fixedCols < m.grid().Cols())
                        m.grid().setFixedCols(fixedCols);
                },
                1 },
            ofComponent<&G::FocusRect, &G::setFocusRect>(QLatin1String("FocusRect"), fresh),
            // The default is the font of the window that holds the grid.
            { QLatin1String("Font"), ControlProperties::key<&G::Font>(),
                [](const Grid &m) { return QVariant(m.grid().Font()); },
                [](Grid &m, const QVariant &value, const QVariant &defaultValue) {
                    // Anything that does not convert to a QFont gives the default. That default
                    // comes from the entry's last lambda, which returns m_containerFont, so the
                    // fixed default here is left empty.
                    m.grid().setFont(value.canConvert<QFont>() ? value.value<QFont>()
                                                               : defaultValue.value<QFont>());
                },
                {}, [](const Grid &m) { return QVariant(m.m_containerFont); } },
            ofComponent<&G::ForeColor, &G::setForeColor>(QLatin1String("ForeColor"), fresh),
            ofComponent<&G::ForeColorFixed, &G::setForeColorFixed>(
                QLatin1String("ForeColorFixed"), fresh),
            ofComponent<&G::ForeColorSel, &G::setForeColorSel>(
                QLatin1String("ForeColorSel"), fresh),
            { QLatin1String("FormatString"), ControlProperties::key<&Grid::FormatString>(),
                [](const Grid &m) { return QVariant(m.FormatString()); },
                [](Grid &m, const QVariant &value, const QVariant &) {
                    // The saved value is read through the model's FormatString but written
                    // straight to the component.
                    m.grid().setFormatString(value.toString());
                },
                QString() },
            ofComponent<&G::GridColor, &G::setGridColor>(QLatin1String("GridColor"), fresh),
            ofComponent<&G::GridColorFixed, &G::setGridColorFixed>(
                QLatin1String("GridColorFixed"), fresh),
            ofComponent<&G::GridLines, &G::setGridLines>(QLatin1String("GridLines"), fresh),
            ofComponent<&G::GridLinesFixed, &G::setGridLinesFixed>(
                QLatin1String("GridLinesFixed"), fresh),
            ofComponent<&G::GridLineWidth, &G::setGridLineWidth>(
                QLatin1String("GridLineWidth"), fresh),
            ofModel<&Grid::HideSelection, &Grid::setHideSelection>(
                QLatin1String("HideSelection"), false),
            ofComponent<&G::MergeCells, &G::setMergeCells>(QLatin1String("MergeCells"), fresh),
            { QLatin1String("MergeCol0"), ControlProperties::key<&G::MergeCol>(),
                [](const Grid &m) { return QVariant(m.grid().MergeCol(0)); },
                [](Grid &m, const QVariant &value, const QVariant &) {
                    // Only column 0's merge flag is kept; a value that is not a bool reads as
                    // false.
                    m.grid().setMergeCol(0, value.toBool());
                },
                false },
            { QLatin1String("MergeRow0"), ControlProperties::key<&G::MergeRow>(),
                [](const Grid &m) { return QVariant(m.grid().MergeRow(0)); },
                [](Grid &m, const QVariant &value, const QVariant &) {
                    // Only row 0's merge flag is kept, read as a bool like MergeCol0.
                    m.grid().setMergeRow(0, value.toBool());
                },
                false },
            ofComponent<&G::PictureType, &G::setPictureType>(QLatin1String("PictureType"), fresh),
            { QLatin1String("Redraw"), ControlProperties::key<&Grid::Redraw>(),
                [](const Grid &m) { return QVariant(m.Redraw()); },
                [](Grid &m, const QVariant &value, const QVariant &) {
                    // Read as a bool; the default is not used by this loader.
                    m.grid().setRedraw(value.toBool());
                },
                true },
            { QLatin1String("Rows"), ControlProperties::key<&Grid::Rows>(),
                [](const Grid &m) { return QVariant(m.Rows()); },
                [](Grid &m, const QVariant &value, const QVariant &defaultValue) {
                    // A negative count is clamped, so a saved -3 gives 0 rows.
                    m.grid().setRows(std::max(0, integerOf(value, defaultValue)));
                },
                2 },
            { QLatin1String("RowHeight0"), ControlProperties::key<&G::RowHeight>(),
                [](const Grid &m) { return QVariant(m.grid().RowHeight(0)); },
                [](Grid &m, const QVariant &value, const QVariant &defaultValue) {
                    // Only row 0's height is kept; a value that is not a number gives the default
                    // 0.
                    m.grid().setRowHeight(0, integerOf(value, defaultValue));
                },
                0 },
            { QLatin1String("RowHeightMin"), ControlProperties::key<&G::RowHeightMin>(),
                [](const Grid &m) { return QVariant(m.grid().RowHeightMin()); },
                [](Grid &m, const QVariant &value, const QVariant &defaultValue) {
                    // A value that is not a number gives the default 0.
                    m.grid().setRowHeightMin(integerOf(value, defaultValue));
                },
                0 },
            // Old bags also keep RowPosition0; a row's position is neither restored nor saved.
            { QLatin1String("FixedRows"), ControlProperties::key<&Grid::FixedRows>(),
                [](const Grid &m) { return QVariant(m.FixedRows()); },
                [](Grid &m, const QVariant &value, const QVariant &defaultValue) {
                    // setFixedRows reports whether it accepted the count.
                    FlexGrid &g = m.grid();
                    // On refusal the count falls back to one less than the rows, e.g. 1 when the
                    // grid has 2 rows.
                    if (!g.setFixedRows(integerOf(value, defaultValue)))
                        g.setFixedRows(g.Rows() - 1); // refused: every row but the last is fixed
                },
                1 },
            // The current cell's text.
            { QLatin1String("TextMatrix0"), ControlProperties::key<&G::Text>(),
                [](const Grid &m) { return QVariant(m.grid().Text()); },
                [](Grid &m, const QVariant &value, const QVariant &) {
                    // Writes the text of whatever cell is current when this entry is read.
                    m.grid().setText(value.toString());
                },
                QString() },
            ofComponent<&G::TextStyle, &G::setTextStyle>(QLatin1String("TextStyle"), fresh),
            ofComponent<&G::TextStyleFixed, &G::setTextStyleFixed>(
                QLatin1String("TextStyleFixed"), fresh),
        });
    }();
    // Every call returns the same static table, so callers see identical entries and order.
    return table;
}

// Reads every table entry from the bag, re-applies column 0's saved width, then rebuilds the
// column table.
void OrvGrade1Model::ReadProperties(const PropertyBag &bag, const QFont &containerFont)
{
    // Stored before reading, because the Font entry's default lambda reads m_containerFont during
    // readProperties.
    m_containerFont = containerFont;
    // Entries are applied through their loader lambdas, each with the bag's value and the entry's
    // default.
    ControlProperties::readProperties(properties(), *this, bag);
    // Column 0's saved width is the one the designer gave it: it stands over the width the
    // format string fitted (read after it), which sizes the other columns. With none saved,
    // the format string sizes column 0 too.
    bool colWidth0Saved = false;
    // The key is looked up in the table rather than written out again, so it always matches the
    // name the entry saves under.
    const QLatin1String colWidth0
        = ControlProperties::find<&FlexGrid::ColWidth>(properties())->name;
    // The raw entry is read again, with the ok flag telling whether a number was saved. A missing
    // or non-numeric entry leaves the width the format string gave.
    const int width = bag.readProperty(colWidth0).toInt(&colWidth0Saved);
    if (colWidth0Saved)
        m_grid->setColWidth(0, width);

    // Runs last so the column table is built from the final Cols, FormatString and widths.
    PreparaColunas();
}

// The method is const but assigns m_containerFont, which therefore has to be a mutable member.
void OrvGrade1Model::WriteProperties(PropertyBag &bag, const QFont &containerFont) const
{
    // Set first because the Font entry's default comes from it while the table is written.
    m_containerFont = containerFont;
    ControlProperties::writeProperties(properties(), *this, bag);
}
