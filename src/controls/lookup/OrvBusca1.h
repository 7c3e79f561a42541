#pragma once

#include "FocusExcursion.h"
#include "LookupFieldView.h"
#include "OrvBusca1Layout.h"
#include "OrvBusca1Model.h"

#include <QFont>
#include <QWidget>

#include <memory>

class HostServices;
class LookupBox;
class OrvBusca1ResultList;
class PropertyBag;
class QKeyEvent;
class QLineEdit;
class QMouseEvent;
class QToolButton;
class QtLookupControlResolver;

/// The lookup field: a code box (txtID), a name box (Text1), the list-all button (cmdSeta)
/// and the search button (cmdBusca) on one surface. The searches, the key rules and the focus
/// steps are OrvBusca1Model's (model()); this widget forwards the real Qt events of its parts
/// to it, shows what it says, lays the parts out in twips, keeps the appearance and the
/// settings of the result list, and saves and restores every setting in a property bag.
///
/// Events are Qt signals with reference arguments (connect with Qt::DirectConnection); the
/// query events (AntesDeBuscar, AposLeitura...) are the model's, repeated here.
class OrvBusca1 : public QWidget, private LookupFieldView
{
    Q_OBJECT
    // The settings a form designer shows and saves (Qt Designer, .ui files): the query's.
    Q_PROPERTY(QString Tabela READ Tabela WRITE setTabela)
    Q_PROPERTY(QString Qor_NomeID READ Qor_NomeID WRITE setQor_NomeID)
    Q_PROPERTY(QString Qor_CampoLista READ Qor_CampoLista WRITE setQor_CampoLista)
    Q_PROPERTY(QString Qor_SQLID READ Qor_SQLID WRITE setQor_SQLID)
    Q_PROPERTY(QString Qor_Lista_SQL READ Qor_Lista_SQL WRITE setQor_Lista_SQL)
    Q_PROPERTY(int Qor_Lista_ColID READ Qor_Lista_ColID WRITE setQor_Lista_ColID)
    Q_PROPERTY(int Qor_Lista_ColCampo READ Qor_Lista_ColCampo WRITE setQor_Lista_ColCampo)
    Q_PROPERTY(QString FormatoID READ FormatoID WRITE setFormatoID)
    Q_PROPERTY(
        QString Qor_Lista_Formatstring READ Qor_Lista_Formatstring WRITE setQor_Lista_Formatstring)
    Q_PROPERTY(int Qor_Lista_Cols READ Qor_Lista_Cols WRITE setQor_Lista_Cols)
    Q_PROPERTY(int Qor_LinhasLista READ Qor_LinhasLista WRITE setQor_LinhasLista)

public:
    static constexpr quint32 WindowBackground = 0x80000005u;
    static constexpr quint32 WindowText = 0x80000008u;
    static constexpr int DesignWidth = 5040; ///< twips
    static constexpr int DesignHeight = 585; ///< twips

    /// host: message boxes, the busy pointer and focus moves; nullptr gives the desktop's own.
    explicit OrvBusca1(QWidget *parent = nullptr, HostServices *host = nullptr);
    ~OrvBusca1() override;

    OrvBusca1Model &model() { return *m_model; }
    const OrvBusca1Model &model() const { return *m_model; }
    QLineEdit *txtID() const;
    QLineEdit *Text1() const;
    QToolButton *cmdSeta() const { return m_arrow; }
    QToolButton *cmdBusca() const { return m_search; }

    // ---- the engine's members ----
    void Conectar(const QSqlDatabase &CnAtiva) { m_model->Conectar(CnAtiva); }
    QVariant Fields(const QString &NomeCampo) const { return m_model->Fields(NomeCampo); }
    bool Valido() { return m_model->Valido(); }
    void Refresh() { m_model->Refresh(); }
    bool NotFound() const { return m_model->NotFound(); }
    void setNotFound(bool value) { m_model->setNotFound(value); }
    QVariant Id() const { return m_model->Id(); }
    void setId(const QVariant &value) { m_model->setId(value); }
    QString Text() const { return m_model->Text(); }
    void setText(const QString &text) { m_model->setText(text); }
    void Focar(const QString &Campo) { m_model->Focar(Campo); }

    // ---- the engine's query settings, for a form designer ----
    QString Tabela() const { return m_model->Tabela(); }
    void setTabela(const QString &value) { m_model->setTabela(value); }
    QString Qor_NomeID() const { return m_model->Qor_NomeID(); }
    void setQor_NomeID(const QString &value) { m_model->setQor_NomeID(value); }
    QString Qor_CampoLista() const { return m_model->Qor_CampoLista(); }
    void setQor_CampoLista(const QString &value) { m_model->setQor_CampoLista(value); }
    QString Qor_SQLID() const { return m_model->Qor_SQLID(); }
    void setQor_SQLID(const QString &value) { m_model->setQor_SQLID(value); }
    QString Qor_Lista_SQL() const { return m_model->Qor_Lista_SQL(); }
    void setQor_Lista_SQL(const QString &value) { m_model->setQor_Lista_SQL(value); }
    int Qor_Lista_ColID() const { return m_model->Qor_Lista_ColID(); }
    void setQor_Lista_ColID(int value) { m_model->setQor_Lista_ColID(value); }
    int Qor_Lista_ColCampo() const { return m_model->Qor_Lista_ColCampo(); }
    void setQor_Lista_ColCampo(int value) { m_model->setQor_Lista_ColCampo(value); }
    QString FormatoID() const { return m_model->FormatoID(); }
    void setFormatoID(const QString &value) { m_model->setFormatoID(value); }

    // ---- appearance (forwarded to the boxes) ----
    quint32 BackColor() const { return m_backColor; }
    void setBackColor(quint32 colour);
    quint32 BackColorDisabled() const { return m_backColorDisabled; }
    void setBackColorDisabled(quint32 colour);
    quint32 ForeColor() const { return m_foreColor; }
    void setForeColor(quint32 colour);
    QFont Font() const;
    void setFont(const QFont &font);
    qint16 BorderStyle() const { return m_borderStyle; }
    void setBorderStyle(qint16 style);
    qint16 Appearance() const { return m_appearance; }
    void setAppearance(qint16 appearance);
    bool Locked() const;
    void setLocked(bool on);
    QString ToolTipText() const;
    void setToolTipText(const QString &tip);
    qint32 SelStart() const;
    void setSelStart(qint32 start);
    qint32 SelLength() const;
    void setSelLength(qint32 length);
    QString SelText() const;
    void setSelText(const QString &text);
    qint16 BackStyle() const { return m_backStyle; }
    void setBackStyle(qint16 style);
    /// Reading also gives the boxes their colours again.
    bool Enabled();
    /// Hides QWidget::setEnabled: the field, then the boxes' colours.
    void setEnabled(bool on);
    /// Height and width of a text in the field's own font, in twips.
    float TextHeight(const QString &Str) const;
    float TextWidth(const QString &Str) const;

    // ---- settings of the result list ----
    qint32 Qor_LinhasLista() const { return m_linhasLista; }
    void setQor_LinhasLista(qint32 rows);
    float Qor_PosicaoLista() const { return m_posicaoLista; }
    void setQor_PosicaoLista(float position);
    QString Qor_Lista_Formatstring() const { return m_listaFormatString; }
    void setQor_Lista_Formatstring(const QString &format);
    /// The display pattern of each list column, separated by "|" in the list's column order
    /// ("||###,##0.00": the third column as money); a column without one shows the value as
    /// the database gives it. Numbers given as text in the database's own form ("10.90") are
    /// read as numbers. Set it to the patterns of the fields that receive the columns, so that
    /// the list shows "10,90" where the field does.
    QString Qor_Lista_Formatos() const { return m_listaFormatos; }
    void setQor_Lista_Formatos(const QString &patterns);
    qint32 Qor_Lista_Cols() const { return m_listaCols; }
    void setQor_Lista_Cols(qint32 cols);
    /// The list window's width in twips; 0: as wide as its columns (and scroll bar) need.
    qint16 LarguraForm() const { return m_larguraForm; }
    void setLarguraForm(qint16 width);
    quint32 BackColorList() const { return m_backColorList; }
    void setBackColorList(quint32 colour);
    quint32 BackColorBkg() const { return m_backColorBkg; }
    void setBackColorBkg(quint32 colour);
    quint32 BackColorFixed() const { return m_backColorFixed; }
    void setBackColorFixed(quint32 colour);
    quint32 ForeColorFixed() const { return m_foreColorFixed; }
    void setForeColorFixed(quint32 colour);
    quint32 ForeColorList() const { return m_foreColorList; }
    void setForeColorList(quint32 colour);
    float BorderStyleList() const { return m_borderStyleList; }
    void setBorderStyleList(float style);
    QFont FontList() const { return m_fontList; }
    void setFontList(const QFont &font);

    // ---- persistence ----
    void InitProperties();
    void ReadProperties(const PropertyBag &bag);
    void WriteProperties(PropertyBag &bag);
    /// Every saved setting, the model's among the field's own, in the order they are loaded.
    static PropertyTable<OrvBusca1> properties();
    /// The text the designer shows for a property; empty when it has none.
    static QString propertyDescription(const QString &name);
    /// The initial format string of the list: "<Nome", 59 blanks, "|<Código", 3 blanks.
    static QString defaultListFormatString();
    /// A number saved as single precision, as a whole number: a half goes to the even one.
    static qint32 roundHalfEven(double value);

    // ---- layout ----
    /// The inner parts as the last layout placed them (twips).
    const OrvBusca1Layout &layoutTwips() const { return m_layout; }
    bool layoutFrozen() const { return m_frozen; }
    int twipsToPixelsX(int twips) const;
    int twipsToPixelsY(int twips) const;
    int pixelsToTwipsX(int pixels) const;
    int pixelsToTwipsY(int pixels) const;

    /// Opens the help window modally (F1 in either box).
    void showHelp();

Q_SIGNALS:
    void KeyDown(int &KeyCode, int &Shift);
    void KeyPress(int &KeyAscii);
    void KeyUp(int &KeyCode, int &Shift);
    void MouseDown(int &Button, int &Shift, float &x, float &Y);
    void MouseMove(int &Button, int &Shift, float &x, float &Y);
    void MouseUp(int &Button, int &Shift, float &x, float &Y);
    void Change();
    void BtnClick();
    void TextClick();
    void TextDblClick();
    void IDClick();
    void IDDblClick();
    void TextRightClick();
    void AntesDeBuscar(bool &Cancel);
    void AntesDeBuscarID(bool &Cancel);
    void AntesDoRefresh(bool &Cancel);
    void AposLeitura();
    /// A property the designer must save was assigned ("ID" for Id).
    void propertyChanged(const QString &name);
    /// The help window is open (tests and hosts may look at it; it is modal).
    void helpShown(QWidget *window);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    friend class LookupBox;

    // LookupFieldView
    void focusNameBox() override;
    void focusCodeBox() override;
    void focusSearchButton() override;
    void selectAllNameText() override;
    void selectAllCodeText() override;
    void setSearchButtonEnabled(bool enabled) override;
    bool codeBoxVisible() const override;

    // Notifications of the boxes.
    void boxFocusIn(LookupBox *box, Qt::FocusReason reason);
    void boxFocusOut(LookupBox *box, Qt::FocusReason reason);
    /// The box has lost the focus for good: the code box takes its code, and the field is
    /// left unless the focus stays on one of its parts.
    void boxLeft(LookupBox *box);
    /// false when the key is consumed.
    bool boxKeyPress(LookupBox *box, QKeyEvent *event);
    void boxKeyRelease(QKeyEvent *event);
    void boxClicked(LookupBox *box, bool doubleClick);

    void fieldEntered();
    void fieldLeft();
    void runLayout();
    void placeParts();
    void applyBoxColours();
    void applyForeColor();
    void applyFrame();
    void applyCodeMaxLength();
    void report(const QString &name);
    /// Reports the setting of Getter under the name the table gives it.
    template <auto Getter> void reportSetting();
    template <auto Getter, typename T> void assign(T &member, const T &value);
    QFont ambientFont() const;
    void surfaceMouse(QMouseEvent *event, int kind);

    std::unique_ptr<HostServices> m_ownHost;
    HostServices *m_host = nullptr;
    OrvBusca1Model *m_model = nullptr;
    std::unique_ptr<OrvBusca1ResultList> m_list;
    std::unique_ptr<QtLookupControlResolver> m_resolver;
    LookupBox *m_code = nullptr;
    LookupBox *m_name = nullptr;
    QToolButton *m_arrow = nullptr;
    QToolButton *m_search = nullptr;

    OrvBusca1Layout m_layout;
    bool m_frozen = false;
    bool m_topRecorded = false;
    int m_topAtFirstFocus = 0; ///< twips
    bool m_inside = false; ///< the focus is on one of the field's parts
    FocusExcursion m_excursion; ///< the focus is away for a while (a menu, another window)
    bool m_layingOut = false;
    bool m_silent = false;

    quint32 m_backColor = WindowBackground;
    quint32 m_backColorDisabled = WindowBackground;
    quint32 m_foreColor = WindowText;
    qint16 m_borderStyle = 1;
    qint16 m_appearance = 1;
    qint16 m_backStyle = 0;
    bool m_enabled = true;

    qint32 m_linhasLista = 10;
    float m_posicaoLista = 0;
    QString m_listaFormatString;
    QString m_listaFormatos;
    qint32 m_listaCols = 2;
    qint16 m_larguraForm = 0;
    quint32 m_backColorList = 0;
    quint32 m_backColorBkg = 0;
    quint32 m_backColorFixed = 0;
    quint32 m_foreColorFixed = 0;
    quint32 m_foreColorList = 0;
    float m_borderStyleList = 0;
    QFont m_fontList;
};
