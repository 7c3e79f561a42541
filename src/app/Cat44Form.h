#pragma once

#include "Result.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

/// The saved settings of the main window and its controls (forms/frmCat44.json, compiled
/// into the program): one object per control, keyed by the control's name in lower case.
///
/// They are the one place where the fields' kinds, lengths, formats and first texts and the
/// grid's titles, widths and colours are written: the window model sets up its controls from
/// them without a display, and the window reads them again for the places and captions.
namespace Cat44Form {

/// Where the compiled-in settings live.
QString resourcePath();

/// The compiled-in settings; a failure names what is wrong with them.
Result<QJsonObject> embedded();

/// Settings read from `bytes`: a JSON object holding an object for the window and for each
/// control the window model sets up. `source` names where the bytes came from.
Result<QJsonObject> parse(const QByteArray &bytes, const QString &source);

/// The settings of the control so named (letter case ignored); empty when there are none.
QJsonObject settingsOf(const QJsonObject &form, const QString &name);

} // namespace Cat44Form
