#pragma once

#include <QIcon>
#include <QString>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

#include <functional>

/// One control in Qt Designer's widget box: its class, header, group, icon and tool tip, the
/// form markup of a new instance, and how to make one.
class OrvCustomWidget : public QObject, public QDesignerCustomWidgetInterface
{
    Q_OBJECT
    Q_INTERFACES(QDesignerCustomWidgetInterface)

public:
    struct Description
    {
        QString className;
        QString toolTip;
        QString whatsThis;
        QIcon icon;
        /// The size of a new instance, in pixels.
        QSize size;
        std::function<QWidget *(QWidget *parent)> create;
    };

    /// The group of the widget box that holds the three controls.
    static QString groupName();

    explicit OrvCustomWidget(Description description, QObject *parent = nullptr);

    QString name() const override { return m_description.className; }
    QString group() const override { return groupName(); }
    QString toolTip() const override { return m_description.toolTip; }
    QString whatsThis() const override { return m_description.whatsThis; }
    QString includeFile() const override { return m_description.className + QStringLiteral(".h"); }
    QIcon icon() const override { return m_description.icon; }
    bool isContainer() const override { return false; }
    QWidget *createWidget(QWidget *parent) override { return m_description.create(parent); }
    bool isInitialized() const override { return m_initialized; }
    void initialize(QDesignerFormEditorInterface *) override { m_initialized = true; }
    QString domXml() const override;

private:
    Description m_description;
    bool m_initialized = false;
};
