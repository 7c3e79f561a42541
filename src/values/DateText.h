#pragma once

#include <QDate>
#include <QString>
#include <QStringView>

#include <optional>

/// Dates as the fields show them: dd/mm/yyyy.
namespace DateText {

/// A valid calendar date written dd/mm/yyyy (blanks around it allowed); nullopt for
/// "00/00/0000", an impossible day or month, or anything that is not such a date. Exactly two
/// digits for the day and the month and four for the year: "1/1/2025", "01/01/25" and
/// "01-01-2025" do not read, since the field's pattern always writes the full form.
std::optional<QDate> read(QStringView text);

/// A valid calendar date written dd/mm/yy, the form a grid's date check writes six digits in
/// (blanks around it allowed): years 00-29 are 2000-2029 and 30-99 are 1930-1999; nullopt
/// for anything else, the full dd/mm/yyyy form included.
std::optional<QDate> readTwoDigitYear(QStringView text);

/// The SQL form of a date text, cut by position whatever the text holds: an apostrophe, the
/// last four characters, "/", the fourth and fifth, "/", the first two, an apostrophe.
/// "31/12/2025" gives "'2025/12/31'"; "00/00/0000" gives "'0000/00/00'". A short text gives
/// what it has ("123" gives "'123//12'"); an apostrophe in the text is doubled so that the
/// result stays one SQL string.
QString quoted(QStringView text);

} // namespace DateText
