#pragma once

#include <QString>
#include <QVariant>

#include <optional>

/// How a lookup field reads the other controls of its host for the "#(name)" and
/// "#(name.suffix)" references of its statement templates. The host supplies it.
class LookupControlResolver
{
public:
    virtual ~LookupControlResolver() = default;

    /// The default value of the control called `name` on the active window; nothing when there
    /// is no such control.
    virtual std::optional<QVariant> defaultValue(const QString &name) const = 0;
    /// The property `property` ("Text", "Id", "Value", "Caption", "Valor" or "Tag") of the
    /// control called `name` on the window that holds the field; nothing when there is no such
    /// control or it has no such property.
    virtual std::optional<QVariant> property(
        const QString &name, const QString &property) const = 0;
};
