/*
 * Resolves the control references of the lookup templates to values. It finds a widget by object
 * name, ignoring letter case, and reads it according to its type. defaultValue searches the active
 * window, or the field's window when no window is active. property searches the field's window and
 * falls back to a Qt property of the given name. Both return nullopt when nothing matches.
 */
#include "QtLookupControlResolver.h"

#include "OrvBusca1.h"
#include "OrvText.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>

QtLookupControlResolver::QtLookupControlResolver(QWidget *field)
    : m_field(field)
{
}

QWidget *QtLookupControlResolver::findControl(QWidget *window, const QString &name)
{
    if (!window)
        return nullptr;
    // The window itself is checked before its descendants. findChildren searches recursively, and
    // when two widgets share a name, the first one it returns wins.
    if (window->objectName().compare(name, Qt::CaseInsensitive) == 0)
        return window;
    const QList<QWidget *> widgets = window->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        if (widget->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return widget;
    }
    return nullptr;
}

std::optional<QVariant> QtLookupControlResolver::defaultValue(const QString &name) const
{
    QWidget *active = QApplication::activeWindow();
    if (!active && m_field)
        active = m_field->window();
    QWidget *control = findControl(active, name);
    if (!control)
        return std::nullopt;
    // The casts run in this order and the first one that succeeds decides. A widget of none of
    // these types yields nullopt, with no Qt-property fallback here.
    if (auto *lookup = qobject_cast<OrvBusca1 *>(control))
        return lookup->Id();
    if (auto *text = qobject_cast<OrvText *>(control))
        return text->Text();
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        return edit->text();
    if (auto *label = qobject_cast<QLabel *>(control))
        return label->text();
    if (auto *button = qobject_cast<QAbstractButton *>(control))
        return button->text();
    return std::nullopt;
}

std::optional<QVariant> QtLookupControlResolver::property(
    const QString &name, const QString &property) const
{
    QWidget *control = findControl(m_field ? m_field->window() : nullptr, name);
    if (!control)
        return std::nullopt;
    if (auto *lookup = qobject_cast<OrvBusca1 *>(control)) {
        // Property names are compared with exact case: "Id" matches here, while "ID" falls through
        // to the later checks and finally to the Qt-property lookup.
        if (property == QLatin1String("Id"))
            return lookup->Id();
        if (property == QLatin1String("Text"))
            return lookup->Text();
    }
    if (auto *text = qobject_cast<OrvText *>(control)) {
        if (property == QLatin1String("Text"))
            return text->Text();
        if (property == QLatin1String("Value"))
            return text->Value();
    }
    if (auto *edit = qobject_cast<QLineEdit *>(control); edit && property == QLatin1String("Text"))
        return edit->text();
    if (auto *label = qobject_cast<QLabel *>(control);
        label && property == QLatin1String("Caption"))
        return label->text();
    if (auto *button = qobject_cast<QAbstractButton *>(control);
        button && property == QLatin1String("Caption"))
        return button->text();
    // Any property not handled above, such as Value on a lookup field, is read as a Qt property by
    // its Latin-1 name. An invalid QVariant means the control has no such property and becomes
    // nullopt.
    const QVariant value = control->property(property.toLatin1().constData());
    if (value.isValid())
        return value;
    return std::nullopt;
}
