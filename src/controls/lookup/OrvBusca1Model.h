#pragma once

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

    /// The initial templates.
    static QString defaultListaSQL();
    static QString defaultSQLID();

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

private:
    enum class Pointer { Busy, Leave };
    /// Builds and opens; false with `failure` set (the description for the message).
    bool openStatement(Recordset &records, const QString &templateText, const QString &code,
        Pointer pointer, QString &failure);
    void fillFieldMap(const Recordset &records);
    void clearFieldValues(const Recordset &records);
    void readCurrentRecord(const Recordset &records);
    void takeRecordName(Recordset &records);
    void showFailure(const QString &description);
    void setBusy(bool busy);
    void processPendingEvents();
    void sendTab();
    void focusNameBox();
    void focusCodeBox();
    void report(const QString &name) { Q_EMIT PropertyChanged(name); }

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
};
