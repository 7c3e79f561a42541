/*
 * Registers the three controls with Qt Designer. The constructor builds one OrvCustomWidget for
 * each, giving its class name, tool tip, what's-this text, drawn icon, initial size in pixels and
 * factory. The entries are QObject children of the plugin, so they live as long as it does.
 * customWidgets() hands Designer that same list.
 */
#include "OrvControlsDesignerPlugin.h"

#include "ControlIcons.h"
#include "OrvBusca1.h"
#include "OrvCustomWidget.h"
#include "OrvGrade1.h"
#include "OrvText.h"

OrvControlsDesignerPlugin::OrvControlsDesignerPlugin(QObject *parent)
    : QObject(parent)
{
    // Sizes: the controls' own design sizes in twips at 96 DPI (15 twips per pixel).
    m_widgets.append(new OrvCustomWidget(
        { QStringLiteral("OrvText"), QStringLiteral("Campo de texto tipado (OrvText)"),
            QStringLiteral("Campo de uma linha com tipo (texto, data, número, moeda), máscara "
                           "de exibição, tamanho máximo e alinhamento: DataType, TextFormat, "
                           "MaxLength, Alignment."),
            ControlIcons::text(), QSize(120, 21),
            [](QWidget *parent) -> QWidget * { return new OrvText(parent); } },
        this));
    m_widgets.append(new OrvCustomWidget(
        { QStringLiteral("OrvGrade1"), QStringLiteral("Grade editável (OrvGrade1)"),
            QStringLiteral("Grade com edição nas células; FormatString dá os títulos, as "
                           "larguras e os alinhamentos das colunas; Cols e Rows o tamanho."),
            ControlIcons::grid(), QSize(320, 160),
            [](QWidget *parent) -> QWidget * { return new OrvGrade1(parent); } },
        this));
    // OrvBusca1's initial size comes from its own design constants, divided by 15 to turn twips
    // into pixels (1500 twips would give 100 pixels). The other two controls give pixels directly.
    m_widgets.append(new OrvCustomWidget(
        { QStringLiteral("OrvBusca1"),
            QStringLiteral("Campo de busca em banco de dados (OrvBusca1)"),
            QStringLiteral("Código e nome lidos de uma tabela: Tabela, Qor_NomeID, "
                           "Qor_CampoLista e os modelos de SQL Qor_SQLID e Qor_Lista_SQL."),
            ControlIcons::lookup(),
            QSize(OrvBusca1::DesignWidth / 15, OrvBusca1::DesignHeight / 15),
            [](QWidget *parent) -> QWidget * { return new OrvBusca1(parent); } },
        this));
}
