#pragma once

#include "LookupControlResolver.h"

#include <QPointer>
#include <QWidget>

/// The controls of the field's windows for the "#(name)" and "#(name.suffix)" references of
/// its templates, found by object name: the default value on the active window, a property on
/// the window that holds the field.
///
/// Default values: a lookup field's Id, a text field's or a line edit's Text, a label's or a
/// button's caption. Properties: Text, Id, Value, Caption and Valor through the control's
/// own members where it has them, and any of them (and Tag) as a Qt property of that name.
class QtLookupControlResolver : public LookupControlResolver
{
public:
    explicit QtLookupControlResolver(QWidget *field);

    std::optional<QVariant> defaultValue(const QString &name) const override;
    std::optional<QVariant> property(const QString &name, const QString &property) const override;

private:
    static QWidget *findControl(QWidget *window, const QString &name);

    QPointer<QWidget> m_field;
};
