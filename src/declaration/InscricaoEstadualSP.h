#pragma once

#include <QString>
#include <QStringView>

/// The state registration (Inscrição estadual) of São Paulo.
///
/// The common form has twelve digits; the ninth and the twelfth are check digits. The ninth is
/// the last digit of the remainder by 11 of the first eight weighted by 1,3,4,5,6,7,8,10; the
/// twelfth, the last digit of the remainder by 11 of the first eleven weighted by
/// 3,2,10,9,8,7,6,5,4,3,2. A rural producer's registration is "P" and twelve digits: the ninth
/// digit is the check digit of the eight before it by the first rule; the last three carry no
/// check.
namespace InscricaoEstadualSP {

enum class Form { Invalid, Common, RuralProducer };

/// Digits, and a leading "P" (or "p") kept as "P": the registration without dots, slash,
/// dash or blanks.
QString significant(QStringView text);

/// The form whose check digits `registration` (significant characters only) satisfies.
Form formOf(QStringView registration);

/// The check digits the registration should carry, in the order they stand (the common form's
/// ninth and twelfth digits, the rural producer's ninth digit); empty when the registration
/// has not the length and characters of either form.
QString expectedCheckDigits(QStringView registration);

} // namespace InscricaoEstadualSP
