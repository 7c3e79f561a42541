/*
 * Answers Designer's questions about one control from the Description it was built with. domXml
 * produces the markup of a new instance, with the class name, an object name and a geometry taken
 * from the description's size.
 */
#include "OrvCustomWidget.h"

#include <utility>

OrvCustomWidget::OrvCustomWidget(Description description, QObject *parent)
    : QObject(parent)
    , m_description(std::move(description))
{
}

QString OrvCustomWidget::groupName()
{
    return QStringLiteral("cat44 (OrvControls)");
}

QString OrvCustomWidget::domXml() const
{
    // The object name starts in lower case: "orvText", "orvText_2"...
    const QString &name = m_description.className;
    // Only the first character is lowered: "OrvGrade1" becomes "orvGrade1".
    const QString objectName = name.left(1).toLower() + name.mid(1);
    return QStringLiteral("<ui language=\"c++\">\n"
                          " <widget class=\"%1\" name=\"%2\">\n"
                          "  <property name=\"geometry\">\n"
                          "   <rect><x>0</x><y>0</y><width>%3</width><height>%4</height></rect>\n"
                          "  </property>\n"
                          " </widget>\n"
                          "</ui>\n")
        .arg(name, objectName)
        .arg(m_description.size.width())
        .arg(m_description.size.height());
}
