#pragma once

#include "ControlProperty.h"
#include "LookupResultList.h"
#include "LookupStatement.h"
#include "Result.h"

#include <QHash>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

class HostServices;
class LookupControlResolver;
class LookupFieldView;
class Recordset;

/// The lookup field OrvBusca1 without its widgets: the texts of the code box (txtID) and of
/// the name box (Text1), the query settings, the statements built from the two templates, the
/// searches and what each does with the records that come back, the cache through which the
/// host reads the record found, and the messages.
///
/// Every value typed, assigned or pasted into a box, and every value read from another
/// control, goes to the database as a bound value, never as SQL text (see MontaSQL).
///
/// Variants: Empty is an invalid QVariant, a database Null is Recordset::Null().
///
/// Events are signals with reference arguments; connect them with Qt::DirectConnection.
class OrvBusca1Model : public QObject
{
    Q_OBJECT

public:
    explicit OrvBusca1Model(HostServices &host, QObject *parent = nullptr);
    ~OrvBusca1Model() override;

    // ---- collaborators (any may be missing; then its services do nothing) ----
    void setResultList(LookupResultList *list) { m_list = list; }
    void setView(LookupFieldView *view) { m_view = view; }
    void setControlResolver(LookupControlResolver *resolver) { m_resolver = resolver; }

    // ---- the engine's public members ----
    /// Keeps the host's open connection; it is never opened, closed or checked beyond being a
    /// connection at all. An invalid one is refused with "Falha na conexão do QorBusca!".
    void Conectar(const QSqlDatabase &CnAtiva);
    QSqlDatabase connection() const { return m_connection; }
    /// The value of a field of the last record read (name matched without regard to letter
    /// case); Empty for an unknown field and for a Null.
    QVariant Fields(const QString &NomeCampo) const;
    /// Whether the current Id names an existing record; no event, no message, no pointer.
    bool Valido();
    /// Re-reads the record of the current Id and shows its name.
    void Refresh();
    bool NotFound() const { return m_notFound; }
    void setNotFound(bool value) { m_notFound = value; }

    /// The code of the current record; Empty when there is none.
    QVariant Id() const { return m_id; }
    /// A value blank once trimmed makes Id Empty; reports "ID"; the code box shows Id as text.
    void setId(const QVariant &value);
    /// The name text.
    QString Text() const { return m_nameText; }
    /// Puts the text into the name box and reports "Text".
    void setText(const QString &text);

    /// The code box's text.
    QString codeText() const { return m_codeText; }
    /// The code box's text changed (typing or pasting); no report, no event.
    void setCodeText(const QString &text);
    /// The name box's text changed by typing or pasting: raises Change when it differs.
    void setNameText(const QString &text);

    // ---- the operations ----
    /// Search by the name text (Enter in the name box, the list-all button).
    void BuscaPorNome();
    /// Search by the code text (Enter in the code box).
    void BuscaPorCodigo();
    /// Takes row `row` of the result list.
    void SelecionaDaLista(int row);
    /// Builds the statement of `templateText` from the current name text, `code`, the query
    /// settings and the host's controls (see LookupStatementBuilder); fails naming a control
    /// reference that cannot be read.
    Result<LookupStatement> MontaSQL(const QString &templateText, const QString &code) const;

    /// The list-all flag (the list-all button's Tag): "1" while a list-all search runs.
    QString listAllFlag() const { return m_listAllFlag; }
    void setListAllFlag(const QString &flag) { m_listAllFlag = flag; }
    /// The name text saved by the last press of the list-all button.
    QString savedNameText() const { return m_savedNameText; }
    void setSavedNameText(const QString &text) { m_savedNameText = text; }

    /// The quote substitution for a typed character: an apostrophe becomes the first character
    /// of Qor_SubApostrofe unless Qor_AceitaApostrofe, a double quote the first of Qor_SubAspas
    /// unless Qor_AceitaAspas. With an empty substitute the key is dropped (0). Sets
    /// `substituted` when the key was one of the two quotes and was replaced or dropped.
    int substituteQuote(int KeyAscii, bool *substituted = nullptr) const;

    // ---- query settings ----
    QString Tabela() const { return m_tabela; }
    void setTabela(const QString &value);
    QString Qor_NomeID() const { return m_nomeID; }
    void setQor_NomeID(const QString &value);
    QString Qor_CampoLista() const { return m_campoLista; }
    void setQor_CampoLista(const QString &value);
    QString Qor_Lista_SQL() const { return m_listaSQL; }
    void setQor_Lista_SQL(const QString &value);
    QString Qor_SQLID() const { return m_sqlID; }
    void setQor_SQLID(const QString &value);
    int Qor_Lista_ColID() const { return m_listaColID; }
    void setQor_Lista_ColID(int value);
    int Qor_Lista_ColCampo() const { return m_listaColCampo; }
    void setQor_Lista_ColCampo(int value);

    // ---- behaviour settings used by the searches ----
    bool AutoSelecao() const { return m_autoSelecao; }
    void setAutoSelecao(bool value);
    bool EnterToTab() const { return m_enterToTab; }
    void setEnterToTab(bool value);
    bool Qor_ExibirBrowse() const { return m_exibirBrowse; }
    void setQor_ExibirBrowse(bool value);
    QString FormatoID() const { return m_formatoID; }
    void setFormatoID(const QString &value);

    // ---- quote substitution settings ----
    bool Qor_AceitaApostrofe() const { return m_aceitaApostrofe; }
    void setQor_AceitaApostrofe(bool value);
    bool Qor_AceitaAspas() const { return m_aceitaAspas; }
    void setQor_AceitaAspas(bool value);
    QString Qor_SubApostrofe() const { return m_subApostrofe; }
    void setQor_SubApostrofe(const QString &value);
    QString Qor_SubAspas() const { return m_subAspas; }
    void setQor_SubAspas(const QString &value);

    /// The settings the model holds, each with the name it is saved and reported under and
    /// its default; the field's table (OrvBusca1) takes them from here.
    static PropertyTable<OrvBusca1Model> properties();

    /// The initial templates.
    static QString defaultListaSQL();
    static QString defaultSQLID();

    // ---- the field's behaviour: the notifications of its boxes and buttons ----
    /// The name box got the focus (not back from a message box or a popup).
    void nameGotFocus();
    /// The code box got the focus: a FormatoID's separators are removed for editing.
    void codeGotFocus();
    /// The code box lost the focus: an empty code takes ValorDefault; Id takes the code. No
    /// search runs.
    void codeLostFocus();
    /// A character typed into the name box; the box receives the final KeyAscii (0: none).
    void nameKeyPress(int &KeyAscii);
    /// A character typed into the code box; the box receives the final KeyAscii (0: none).
    void codeKeyPress(int &KeyAscii);
    /// The list-all button was pressed. A second press while its search runs closes the list
    /// and returns to the name box.
    void listAllPressed();
    void nameClicked();
    void nameDoubleClicked();
    void codeClicked();
    void codeDoubleClicked();
    void searchButtonClicked();
    /// "ID" (any letter case) focuses the code box when it is shown; anything else the name box.
    void Focar(const QString &Campo);
    /// True while a search or a re-read runs: input that would start another one is dropped.
    bool operationRunning() const { return m_running > 0; }

    /// The name text when the name box last got the focus ("text at entry").
    QString textAtEntry() const { return m_textAtEntry; }
    /// Id when the name box last got the focus.
    QVariant idAtEntry() const { return m_idAtEntry; }

    // ---- behaviour settings ----
    /// Kind of the code: 0 text, 1 date, 2 whole number, 3 floating point, 4 money. Above 4
    /// is stored as 4; a kind above 0 with a blank ValorDefault sets ValorDefault to 0.
    int TipoDeDado() const { return m_tipoDeDado; }
    void setTipoDeDado(int code);
    /// Stores a saved kind as it is, without the assignment rule and without a report.
    void restoreTipoDeDado(int code) { m_tipoDeDado = code; }
    QVariant ValorDefault() const { return m_valorDefault; }
    void setValorDefault(const QVariant &value);
    /// 0 normal, 1 upper case, 2 lower case, for typed characters.
    float Qor_TipoCaracter() const { return m_tipoCaracter; }
    void setQor_TipoCaracter(float value);
    bool Qor_ExibirID() const { return m_exibirID; }
    void setQor_ExibirID(bool value);
    bool Qor_ExibirSeta() const { return m_exibirSeta; }
    void setQor_ExibirSeta(bool value);
    /// Width of the code box (twips); a negative width counts as 0.
    qint32 Qor_IDWidth() const { return m_idWidth; }
    void setQor_IDWidth(qint32 value);
    /// Most characters the code box takes; 0 (or less) means no limit.
    qint32 Qor_IDMaxLen() const { return m_idMaxLen; }
    void setQor_IDMaxLen(qint32 value);
    QString Navigator() const { return m_navigator; }
    void setNavigator(const QString &value);
    QString NavColumn() const { return m_navColumn; }
    void setNavColumn(const QString &value);

    /// Sets a setting without reporting it (loading saved settings).
    void setSilent(bool silent) { m_silent = silent; }
    bool silent() const { return m_silent; }
    /// Stores a saved Id as it is: no trimming rule, no report, the code box unchanged.
    void restoreId(const QVariant &value) { m_id = value; }

Q_SIGNALS:
    void AntesDeBuscar(bool &Cancel);
    void AntesDeBuscarID(bool &Cancel);
    void AntesDoRefresh(bool &Cancel);
    /// After a record was read.
    void AposLeitura();
    /// With KeyAscii 13 after a search took a single record.
    void KeyPress(int &KeyAscii);
    /// The name text changed.
    void Change();
    /// A property that the designer must save was assigned ("ID" for Id).
    void PropertyChanged(const QString &PropertyName);
    /// The code box's text changed (for the widget).
    void codeTextChanged(const QString &text);
    /// The name box's text changed (for the widget).
    void nameTextChanged(const QString &text);
    void BtnClick();
    void TextClick();
    void TextDblClick();
    void IDClick();
    void IDDblClick();
    /// Declared for the host; never raised.
    void TextRightClick();
    /// The layout depends on a setting that changed (Qor_ExibirID, Qor_ExibirSeta,
    /// Qor_ExibirBrowse, Qor_IDWidth).
    void layoutSettingsChanged();
    /// Qor_IDMaxLen changed (for the widget).
    void codeMaxLengthChanged(int length);

private:
    enum class Pointer { Busy, Leave };
    /// Builds and opens; a failure's message is the description for the message box.
    Result<void> openStatement(
        Recordset &records, const QString &templateText, const QString &code, Pointer pointer);
    void fillFieldMap(const Recordset &records);
    void clearFieldValues(const Recordset &records);
    void readCurrentRecord(const Recordset &records);
    void takeRecordName(const Recordset &records);
    /// The start of both searches: the typed texts into Text and Id, then the host's event
    /// (AntesDeBuscar or AntesDeBuscarID). False when the host cancelled the search.
    bool beginSearch(void (OrvBusca1Model::*before)(bool &Cancel));
    /// A search whose statement failed: nothing found, the failure shown.
    void searchFailed(const Failure &failure);
    /// A search that found no record: nothing found, "not found" shown, the records closed.
    void nothingFound(Recordset &records);
    void showFailure(const QString &description);
    void setBusy(bool busy);
    void processPendingEvents();
    void sendTab();
    void focusNameBox();
    void focusCodeBox();
    void report(const QString &name)
    {
        if (!m_silent)
            Q_EMIT PropertyChanged(name);
    }
    /// Reports the setting of Getter under the name its table gives it.
    template <auto Getter> void reportSetting();
    /// Stores a setting and reports it.
    template <auto Getter, typename T> void assign(T &member, const T &value);
    /// A typed character in the case that Qor_TipoCaracter asks for.
    int caseOf(int KeyAscii) const;
    /// Enter in the name box: move on when nothing changed since the box got the focus,
    /// otherwise search by the name.
    void nameEnter();
    void restoreSavedNameAfterListAll();

    HostServices &m_host;
    LookupResultList *m_list = nullptr;
    LookupFieldView *m_view = nullptr;
    LookupControlResolver *m_resolver = nullptr;

    QSqlDatabase m_connection;
    QString m_nameText;
    QString m_codeText;
    QVariant m_id;
    bool m_notFound = false;
    QHash<QString, int> m_fieldMap; ///< upper-cased field name -> index
    QList<QVariant> m_fieldValues;
    QString m_listAllFlag = QStringLiteral("0");
    QString m_savedNameText;

    QString m_tabela = QStringLiteral("Tabela");
    QString m_nomeID = QStringLiteral("Codigo");
    QString m_campoLista = QStringLiteral("Nome");
    QString m_listaSQL;
    QString m_sqlID;
    int m_listaColID = 1;
    int m_listaColCampo = 0;
    bool m_autoSelecao = true;
    bool m_enterToTab = true;
    bool m_exibirBrowse = true;
    QString m_formatoID;
    bool m_aceitaApostrofe = false;
    bool m_aceitaAspas = false;
    QString m_subApostrofe = QStringLiteral("`");
    QString m_subAspas = QStringLiteral("`");

    int m_tipoDeDado = 0;
    QVariant m_valorDefault;
    float m_tipoCaracter = 1;
    bool m_exibirID = false;
    bool m_exibirSeta = true;
    qint32 m_idWidth = 500;
    qint32 m_idMaxLen = 0;
    QString m_navigator;
    QString m_navColumn;

    QString m_textAtEntry;
    QVariant m_idAtEntry;
    bool m_silent = false;
    int m_running = 0; ///< depth of the operations now running
};
