/*
 * Keeps a lookup field's code (Id) and name text and fills them from a database, with statements
 * built from a list template for name searches and a by-id template for codes. A search opens a
 * Recordset: no record gives a not-found message, one is taken directly and Enter or Tab moves on,
 * and several go to a LookupResultList whose chosen row SelecionaDaLista reads again by code. Key
 * presses from the boxes are filtered here and Enter starts the searches; m_running counts running
 * operations and m_listAllFlag marks a search the list-all button started. Before-events can
 * cancel, and setters report their property name.
 */
#include "OrvBusca1Model.h"

#include "DisplayPattern.h"
#include "HostServices.h"
#include "Keys.h"
#include "LookupControlResolver.h"
#include "LookupFieldView.h"
#include "LookupStatementBuilder.h"
#include "Recordset.h"

#include <algorithm>

namespace {

/// The code as typed, without the separators a mask puts in it.
QString withoutSeparators(QString text, QStringView separators)
{
    // Removes every occurrence of each separator, e.g. "12.345-6" with "-/.:" gives "123456".
    for (const QChar separator : separators)
        text.remove(separator);
    return text;
}

const QChar lineBreak(u'\r');
const QString queryFailed = QStringLiteral("Falha na consulta!");
const QString notFoundMessage = QStringLiteral("Não encontrado!");
const QString notFoundInBox = QStringLiteral("*** Não Encontrado ***!");

/// Counts an operation as running for as long as it lives.
class RunningOperation
{
public:
    explicit RunningOperation(int &depth)
        : m_depth(depth)
    {
        ++m_depth;
    }
    ~RunningOperation() { --m_depth; }
    // Copying is deleted so each increment has exactly one matching decrement.
    RunningOperation(const RunningOperation &) = delete;
    RunningOperation &operator=(const RunningOperation &) = delete;

private:
    int &m_depth;
};

// True only for a non-Null value whose text is empty or spaces, e.g. "  "; a Null value is not
// blank, so setId keeps it and Valido or Refresh clear it later.
bool isBlank(const QVariant &value)
{
    return !Recordset::IsNull(value) && Recordset::ValueText(value).trimmed().isEmpty();
}

} // namespace

// Both statement templates start at their defaults, so a model whose settings were never loaded
// can still search.
OrvBusca1Model::OrvBusca1Model(HostServices &host, QObject *parent)
    : QObject(parent)
    , m_host(host)
    , m_listaSQL(defaultListaSQL())
    , m_sqlID(defaultSQLID())
{
}

OrvBusca1Model::~OrvBusca1Model() = default;

QString OrvBusca1Model::defaultListaSQL()
{
    // LookupStatementBuilder fills the placeholders from Tabela, Qor_NomeID and Qor_CampoLista,
    // the name text and the code (see MontaSQL).
    return QStringLiteral("Select #CAMPOLISTA, #NOMEID from #TABELA where #CAMPOLISTA like '#1%' "
                          "order by #CAMPOLISTA");
}

QString OrvBusca1Model::defaultSQLID()
{
    return QStringLiteral("Select #CAMPOLISTA, #NOMEID from #TABELA where #NOMEID = #2");
}

// ---------------------------------------------------------------- texts and Id

void OrvBusca1Model::setId(const QVariant &value)
{
    // A blank value becomes an invalid Id, which the searches and Valido treat as no code; the
    // code box then mirrors the stored Id.
    m_id = isBlank(value) ? QVariant() : value;
    reportSetting<&OrvBusca1Model::Id>();
    setCodeText(Recordset::ValueText(m_id));
}

void OrvBusca1Model::setText(const QString &text)
{
    // The name box signals only when the text changes, but "Text" is reported on every call.
    setNameText(text);
    report(QStringLiteral("Text"));
}

void OrvBusca1Model::setNameText(const QString &text)
{
    // Equal text returns before any signal, so re-setting the current text, as beginSearch does,
    // emits neither nameTextChanged nor Change.
    if (text == m_nameText)
        return;
    m_nameText = text;
    Q_EMIT nameTextChanged(m_nameText);
    Q_EMIT Change();
}

void OrvBusca1Model::setCodeText(const QString &text)
{
    if (text == m_codeText)
        return;
    m_codeText = text;
    Q_EMIT codeTextChanged(m_codeText);
}

// ---------------------------------------------------------------- engine members

void OrvBusca1Model::Conectar(const QSqlDatabase &CnAtiva)
{
    // An invalid connection leaves the previous one in use.
    if (!CnAtiva.isValid()) {
        m_host.message(QStringLiteral("Falha na conexão do QorBusca!"));
        return;
    }
    m_connection = CnAtiva;
}

QVariant OrvBusca1Model::Fields(const QString &NomeCampo) const
{
    // Names match without regard to case, since fillFieldMap stores upper-case keys. An unknown
    // name, an index past the values read (nothing read yet gives an empty list) or a Null value
    // all give an invalid QVariant.
    const auto found = m_fieldMap.constFind(NomeCampo.toUpper());
    if (found == m_fieldMap.constEnd())
        return {};
    const int index = found.value();
    if (index < 0 || index >= m_fieldValues.size())
        return {};
    const QVariant value = m_fieldValues.at(index);
    return Recordset::IsNull(value) ? QVariant() : value;
}

// Checks the current Id quietly: Pointer::Leave keeps the busy pointer untouched and no message or
// signal is sent. True only when the by-id statement returns a record, whose fields and name are
// then taken.
bool OrvBusca1Model::Valido()
{
    if (Recordset::IsNull(m_id))
        setId(QVariant());
    if (!m_id.isValid())
        return false;
    setCodeText(Recordset::ValueText(m_id));
    Recordset records(m_connection);
    if (!openStatement(records, m_sqlID, Recordset::ValueText(m_id), Pointer::Leave))
        return false;
    clearFieldValues(records);
    // The values are emptied before the count is looked at, so after a miss Fields returns nothing
    // rather than the last record.
    if (records.RecordCount() == 0) {
        records.Close();
        return false;
    }
    readCurrentRecord(records);
    takeRecordName(records);
    records.Close();
    return true;
}

void OrvBusca1Model::Refresh()
{
    // m_notFound is cleared before AntesDoRefresh, so a cancelled refresh does not keep an old
    // miss.
    RunningOperation running(m_running);
    m_notFound = false;
    bool cancel = false;
    Q_EMIT AntesDoRefresh(cancel);
    if (cancel)
        return;
    if (Recordset::IsNull(m_id))
        setId(QVariant());
    if (!m_id.isValid())
        return;

    setCodeText(Recordset::ValueText(m_id));
    Recordset records(m_connection);
    // openStatement turns the busy pointer on before it builds the statement, so each way out
    // below turns it off again.
    if (!openStatement(records, m_sqlID, Recordset::ValueText(m_id), Pointer::Busy)) {
        // Nothing was read: the failure must not read as a record found.
        m_notFound = true;
        setBusy(false);
        setNameText(queryFailed);
        return;
    }
    clearFieldValues(records);
    if (records.RecordCount() == 0) {
        m_notFound = true;
        setBusy(false);
        setNameText(notFoundInBox);
        records.Close();
        // AposLeitura follows a miss too, but not a cancel, a missing Id or a failed query.
        Q_EMIT AposLeitura();
        return;
    }
    readCurrentRecord(records);
    takeRecordName(records);
    records.Close();
    Q_EMIT AposLeitura();
    setBusy(false);
}

// ---------------------------------------------------------------- searches

void OrvBusca1Model::BuscaPorNome()
{
    // A list-all press sets the flag before it runs this search; it goes back to "0" as the
    // list is about to be filled, so remember who started the search.
    const bool startedByListAll = m_listAllFlag.toInt() != 0;
    RunningOperation running(m_running);

    // beginSearch turns the code text into the Id and lets AntesDeBuscar cancel.
    if (!beginSearch(&OrvBusca1Model::AntesDeBuscar)) {
        // The list-all button emptied the name box; without a search the old name comes back,
        // as Id still names the old record.
        if (startedByListAll)
            restoreSavedNameAfterListAll();
        return;
    }

    Recordset records(m_connection);
    // The list template gets the Id text as code; the name text comes from m_nameText inside
    // MontaSQL.
    if (const Result<void> opened
        = openStatement(records, m_listaSQL, Recordset::ValueText(m_id), Pointer::Busy);
        !opened) {
        searchFailed(opened.failure());
        if (startedByListAll)
            restoreSavedNameAfterListAll();
        focusNameBox();
        return;
    }

    // Counts decide the path: 0 is a miss, above 32766 is refused with a message, and 1001 to
    // 32766 asks first, e.g. 1500 records turn the busy pointer off for the question and on again
    // if the user agrees.
    const int count = records.RecordCount();
    bool taken = false;
    if (count == 0) {
        nothingFound(records);
    } else if (count > 32766) {
        m_notFound = true;
        setBusy(false);
        m_host.message(QStringLiteral("Existem muitos registros!") + lineBreak
            + QStringLiteral("Por favor, refine a busca a fim de reduzir") + lineBreak
            + QStringLiteral("a quantidade de registros retornados."));
        records.Close();
    } else {
        bool consent = true;
        if (count > 1000) {
            setBusy(false);
            consent = m_host.ask(QStringLiteral("Existem %1 registros!").arg(count) + lineBreak
                    + QStringLiteral("Deseja realmente apresentar o resultado da busca?"),
                false);
            if (consent) {
                setBusy(true);
            } else {
                m_notFound = true;
                records.Close();
            }
        }
        if (consent) {
            taken = true;
            // One record is taken without the list only for a typed search; a list-all search
            // shows the list even for a single record, since its flag is still 1 here.
            if (count == 1 && m_listAllFlag.toInt() == 0) {
                readCurrentRecord(records);
                // The Id comes from the record's Qor_NomeID column; without that column the Id
                // stays as beginSearch set it.
                if (const Result<Recordset::Field> code = records.FieldByName(m_nomeID))
                    setId(code->Value);
                takeRecordName(records);
                records.Close();
                setBusy(false);
                // Handlers see Enter through KeyPress; what they write back to the local key is
                // not used.
                int key = Keys::Enter;
                Q_EMIT KeyPress(key);
                if (m_enterToTab) {
                    // With the search button shown it is disabled while the Tab is sent and
                    // enabled afterwards; pending events are processed between the steps so each
                    // takes effect before the next.
                    if (m_exibirBrowse) {
                        if (m_view)
                            m_view->setSearchButtonEnabled(false);
                        processPendingEvents();
                        sendTab();
                        processPendingEvents();
                        if (m_view)
                            m_view->setSearchButtonEnabled(true);
                        processPendingEvents();
                    } else {
                        processPendingEvents();
                        sendTab();
                        processPendingEvents();
                    }
                }
                Q_EMIT AposLeitura();
                return;
            }
            // The flag goes back to 0 before the list opens, which is why startedByListAll was
            // read at the start.
            m_listAllFlag = QStringLiteral("0");
            const int row
                = m_list ? m_list->show(records, LookupResultList::Positioning::NameSearch) : 0;
            records.Close();
            setBusy(false);
            // show returns the chosen row; 0 or less, or no list at all, means nothing was chosen.
            if (row > 0) {
                SelecionaDaLista(row);
            } else {
                if (m_list)
                    m_list->unload();
                // Only the list-all button saved a name text to put back; a typed search that
                // is cancelled keeps what the user typed.
                if (startedByListAll)
                    setNameText(m_savedNameText);
            }
            return;
        }
    }
    // Reached after a miss, a refused count or a declined question: the old name comes back after
    // a list-all, and the name box takes the focus again.
    if (!taken) {
        if (startedByListAll)
            restoreSavedNameAfterListAll();
        if (m_autoSelecao && m_view)
            m_view->selectAllNameText();
        focusNameBox();
    }
}

void OrvBusca1Model::BuscaPorCodigo()
{
    RunningOperation running(m_running);
    // After beginSearch the Id is the code text, so a blank code text (see isBlank) ends the
    // search here without any message.
    if (!beginSearch(&OrvBusca1Model::AntesDeBuscarID))
        return;
    if (!m_id.isValid())
        return;

    Recordset records(m_connection);
    // The by-id template gets the code text as typed, with the pattern already applied by
    // codeKeyPress.
    if (const Result<void> opened = openStatement(records, m_sqlID, m_codeText, Pointer::Busy);
        !opened) {
        // No record was read: a failed query is no success.
        searchFailed(opened.failure());
        focusCodeBox();
        return;
    }

    const int count = records.RecordCount();
    if (count == 0) {
        nothingFound(records);
        // With AutoSelecao and a pattern, the code box goes back to its bare characters, e.g.
        // "12.345-6" to "123456", and is selected for typing again.
        if (m_autoSelecao) {
            if (!m_formatoID.trimmed().isEmpty()) {
                setCodeText(withoutSeparators(m_codeText, u"-/.:"));
            }
            if (m_view)
                m_view->selectAllCodeText();
        }
        focusCodeBox();
        return;
    }
    if (count == 1) {
        readCurrentRecord(records);
        // The record was found by this code, so the code text becomes the Id.
        setId(m_codeText);
        takeRecordName(records);
        records.Close();
        setBusy(false);
        int key = Keys::Enter;
        Q_EMIT KeyPress(key);
        if (m_enterToTab) {
            // With the search button shown the focus starts there, so one Tab leaves the field;
            // otherwise the first Tab only reaches the name box.
            if (m_exibirBrowse) {
                if (m_view)
                    m_view->focusSearchButton();
                processPendingEvents();
                sendTab();
                processPendingEvents();
            } else {
                processPendingEvents();
                sendTab();
                processPendingEvents();
                sendTab(); // steps over the name box
                processPendingEvents();
            }
        }
        Q_EMIT AposLeitura();
        return;
    }

    // As in BuscaPorNome, the list-all flag is cleared before several records are listed, here
    // positioned for a code search.
    m_listAllFlag = QStringLiteral("0");
    const int row = m_list ? m_list->show(records, LookupResultList::Positioning::CodeSearch) : 0;
    records.Close();
    setBusy(false);
    if (row > 0)
        SelecionaDaLista(row);
    else if (m_list)
        m_list->unload();
}

void OrvBusca1Model::SelecionaDaLista(int row)
{
    RunningOperation running(m_running);
    if (m_list) {
        // The row's code and name come from the columns Qor_Lista_ColID and Qor_Lista_ColCampo, 1
        // and 0 by default.
        setId(m_list->cellText(row, m_listaColID));
        setNameText(m_list->cellText(row, m_listaColCampo));
        m_list->unload();
    }
    // The code box follows the Id and Text is reported even when no list is attached.
    setCodeText(Recordset::ValueText(m_id));
    setText(m_nameText);
    // A row without a code (an empty cell, or a code column beyond the list's columns) names
    // no record.
    if (!m_id.isValid()) {
        m_notFound = true;
        m_host.message(notFoundMessage);
        return;
    }

    // The record is read again through the by-id template, so Fields holds that statement's
    // columns, not only the list's cells.
    Recordset records(m_connection);
    if (const Result<void> opened = openStatement(records, m_sqlID, m_codeText, Pointer::Busy);
        !opened) {
        setBusy(false);
        showFailure(opened.message());
        return;
    }
    if (records.RecordCount() == 0) {
        setBusy(false);
        m_host.message(notFoundMessage);
        records.Close();
        return;
    }
    readCurrentRecord(records);
    processPendingEvents();
    setId(m_codeText);
    processPendingEvents();
    takeRecordName(records);
    processPendingEvents();
    records.Close();
    setBusy(false);
    Q_EMIT AposLeitura();
}

// ---------------------------------------------------------------- statements

Result<LookupStatement> OrvBusca1Model::MontaSQL(
    const QString &templateText, const QString &code) const
{
    // The builder gets the table, code column and name column names with m_resolver; a failed
    // build comes back as the Result's failure.
    const LookupStatementBuilder builder({ m_tabela, m_nomeID, m_campoLista }, m_resolver);
    return builder.build(templateText, m_nameText, code);
}

Result<void> OrvBusca1Model::openStatement(
    Recordset &records, const QString &templateText, const QString &code, Pointer pointer)
{
    // Busy turns the pointer on before the statement is built, so it stays on when this returns a
    // failure; callers turn it off.
    if (pointer == Pointer::Busy)
        setBusy(true);
    const Result<LookupStatement> statement = MontaSQL(templateText, code);
    if (!statement)
        return statement.failure();
    if (Result<void> opened = records.Open(statement->text, statement->values); !opened)
        return opened;
    // The field map is filled once, from the first statement that opens; later statements reuse
    // it.
    if (m_fieldMap.isEmpty())
        fillFieldMap(records);
    return {};
}

// ---------------------------------------------------------------- records

void OrvBusca1Model::fillFieldMap(const Recordset &records)
{
    for (int i = 0; i < records.FieldCount(); ++i) {
        const QString key = records.FieldName(i).toUpper();
        // Upper-case keys make names case-blind, and the first column with a name keeps it, e.g.
        // Nome at 0 and NOME at 1 leave NOME mapped to 0.
        if (!m_fieldMap.contains(key))
            m_fieldMap.insert(key, i);
    }
}

void OrvBusca1Model::clearFieldValues(const Recordset &records)
{
    // One slot more than the fields, all invalid QVariants, e.g. 2 fields give 3 empty slots.
    m_fieldValues = QList<QVariant>(records.FieldCount() + 1);
}

void OrvBusca1Model::readCurrentRecord(const Recordset &records)
{
    clearFieldValues(records);
    for (int i = 0; i < records.FieldCount(); ++i)
        m_fieldValues[i] = records.Value(i);
}

void OrvBusca1Model::takeRecordName(const Recordset &records)
{
    // A statement without the name column, or a Null name, leaves the name box as it is.
    const Result<Recordset::Field> name = records.FieldByName(m_campoLista);
    if (name && !Recordset::IsNull(name->Value))
        setNameText(Recordset::ValueText(name->Value));
}

// ---------------------------------------------------------------- services

bool OrvBusca1Model::beginSearch(void (OrvBusca1Model::*before)(bool &Cancel))
{
    // The not-found state is reset, Text is reported and the code text becomes the Id before the
    // event, so handlers see the values the search will use.
    m_notFound = false;
    setText(m_nameText);
    setId(m_codeText);
    bool cancel = false;
    // The event comes through a member pointer, so the same steps serve AntesDeBuscar and
    // AntesDeBuscarID; a handler that sets Cancel stops the search.
    Q_EMIT(this->*before)(cancel);
    return !cancel;
}

void OrvBusca1Model::searchFailed(const Failure &failure)
{
    m_notFound = true;
    setBusy(false);
    showFailure(failure.message);
}

// The recordset is closed here, so callers leave it closed after a miss.
void OrvBusca1Model::nothingFound(Recordset &records)
{
    m_notFound = true;
    setBusy(false);
    m_host.message(notFoundMessage);
    records.Close();
}

void OrvBusca1Model::showFailure(const QString &description)
{
    m_host.message(queryFailed + lineBreak + description);
}

void OrvBusca1Model::setBusy(bool busy)
{
    m_host.setBusy(busy);
}

void OrvBusca1Model::processPendingEvents()
{
    m_host.processPendingEvents();
}

void OrvBusca1Model::sendTab()
{
    m_host.moveFocus(true);
}

void OrvBusca1Model::focusNameBox()
{
    if (m_view)
        m_view->focusNameBox();
}

void OrvBusca1Model::focusCodeBox()
{
    if (m_view)
        m_view->focusCodeBox();
}

// ---------------------------------------------------------------- quote substitution

int OrvBusca1Model::substituteQuote(int KeyAscii, bool *substituted) const
{
    if (substituted)
        *substituted = false;
    const QString *replacement = nullptr;
    // A quote is replaced only while its accept setting is off; with the default substitute "`", a
    // typed apostrophe becomes a backquote.
    if (KeyAscii == '\'' && !m_aceitaApostrofe)
        replacement = &m_subApostrofe;
    else if (KeyAscii == '"' && !m_aceitaAspas)
        replacement = &m_subAspas;
    if (!replacement)
        return KeyAscii;
    // substituted lets the callers skip case and data-type filtering for the replacement.
    if (substituted)
        *substituted = true;
    // Without a substitute the quote is dropped rather than let through.
    return replacement->isEmpty() ? 0 : replacement->at(0).unicode();
}

// ---------------------------------------------------------------- settings

template <auto Getter> void OrvBusca1Model::reportSetting()
{
    // Looks up the name the properties table gives this getter and reports it.
    report(ControlProperties::nameOf<Getter>(properties()));
}

template <auto Getter, typename T> void OrvBusca1Model::assign(T &member, const T &value)
{
    // Reports even when the value did not change.
    member = value;
    reportSetting<Getter>();
}

PropertyTable<OrvBusca1Model> OrvBusca1Model::properties()
{
    using namespace ControlProperties;
    using M = OrvBusca1Model;
    // TipoDeDado and ID are loaded through restoreTipoDeDado and restoreId rather than through
    // their setters.
    const auto restore
        = [](M &m, const QVariant &value, const QVariant &) { m.restoreTipoDeDado(value.toInt()); };
    const auto restoreId
        = [](M &m, const QVariant &value, const QVariant &) { m.restoreId(value); };
    // Built once on the first call and returned from then on; each entry pairs a saved name with a
    // getter, a setter and the value given last.
    static const ControlProperty<M> table[] = {
        { QLatin1String("TipoDeDado"), key<&M::TipoDeDado>(),
            [](const M &m) { return QVariant(m.TipoDeDado()); }, restore, 0 },
        entry<&M::Navigator, &M::setNavigator>(QLatin1String("Navigator"), QString()),
        entry<&M::ValorDefault, &M::setValorDefault>(QLatin1String("ValorDefault"), QVariant()),
        entry<&M::AutoSelecao, &M::setAutoSelecao>(QLatin1String("AutoSelecao"), true),
        entry<&M::FormatoID, &M::setFormatoID>(QLatin1String("FormatoID"), QString()),
        entry<&M::EnterToTab, &M::setEnterToTab>(QLatin1String("EnterToTab"), true),
        { QLatin1String("ID"), key<&M::Id>(), [](const M &m) { return m.Id(); }, restoreId,
            QVariant() },
        entry<&M::NavColumn, &M::setNavColumn>(QLatin1String("NavColumn"), QString()),
        entry<&M::Tabela, &M::setTabela>(QLatin1String("Tabela"), QStringLiteral("Tabela")),
        entry<&M::Qor_AceitaApostrofe, &M::setQor_AceitaApostrofe>(
            QLatin1String("Qor_AceitaApostrofe"), false),
        entry<&M::Qor_ExibirBrowse, &M::setQor_ExibirBrowse>(
            QLatin1String("Qor_ExibirBrowse"), true),
        entry<&M::Qor_ExibirID, &M::setQor_ExibirID>(QLatin1String("Qor_ExibirID"), false),
        // Saved under this spelling; reported as Qor_IDMaxLen (see setQor_IDMaxLen).
        entry<&M::Qor_IDMaxLen, &M::setQor_IDMaxLen>(QLatin1String("Qor_IDMaxlen"), 0),
        entry<&M::Qor_IDWidth, &M::setQor_IDWidth>(QLatin1String("Qor_IDWidth"), 500),
        // Single precision, saved as a double.
        { QLatin1String("Qor_TipoCaracter"), key<&M::Qor_TipoCaracter>(),
            [](const M &m) { return QVariant(double(m.Qor_TipoCaracter())); },
            [](M &m, const QVariant &value, const QVariant &) {
                // The saved double is narrowed back to float.
                m.setQor_TipoCaracter(value.toFloat());
            },
            1.0 },
        entry<&M::Qor_AceitaAspas, &M::setQor_AceitaAspas>(QLatin1String("Qor_AceitaAspas"), false),
        entry<&M::Qor_SubApostrofe, &M::setQor_SubApostrofe>(
            QLatin1String("Qor_SubApostrofe"), QStringLiteral("`")),
        entry<&M::Qor_SubAspas, &M::setQor_SubAspas>(
            QLatin1String("Qor_SubAspas"), QStringLiteral("`")),
        entry<&M::Qor_NomeID, &M::setQor_NomeID>(
            QLatin1String("Qor_NomeID"), QStringLiteral("Codigo")),
        entry<&M::Qor_CampoLista, &M::setQor_CampoLista>(
            QLatin1String("Qor_CampoLista"), QStringLiteral("Nome")),
        entry<&M::Qor_Lista_SQL, &M::setQor_Lista_SQL>(
            QLatin1String("Qor_Lista_SQL"), defaultListaSQL()),
        entry<&M::Qor_SQLID, &M::setQor_SQLID>(QLatin1String("Qor_SQLID"), defaultSQLID()),
        entry<&M::Qor_Lista_ColID, &M::setQor_Lista_ColID>(QLatin1String("Qor_Lista_ColID"), 1),
        entry<&M::Qor_Lista_ColCampo, &M::setQor_Lista_ColCampo>(
            QLatin1String("Qor_Lista_ColCampo"), 0),
        entry<&M::Qor_ExibirSeta, &M::setQor_ExibirSeta>(QLatin1String("Qor_ExibirSeta"), true),
    };
    return table;
}

void OrvBusca1Model::setTabela(const QString &value)
{
    assign<&OrvBusca1Model::Tabela>(m_tabela, value);
}

void OrvBusca1Model::setQor_NomeID(const QString &value)
{
    assign<&OrvBusca1Model::Qor_NomeID>(m_nomeID, value);
}

void OrvBusca1Model::setQor_CampoLista(const QString &value)
{
    assign<&OrvBusca1Model::Qor_CampoLista>(m_campoLista, value);
}

void OrvBusca1Model::setQor_Lista_SQL(const QString &value)
{
    assign<&OrvBusca1Model::Qor_Lista_SQL>(m_listaSQL, value);
}

void OrvBusca1Model::setQor_SQLID(const QString &value)
{
    assign<&OrvBusca1Model::Qor_SQLID>(m_sqlID, value);
}

void OrvBusca1Model::setQor_Lista_ColID(int value)
{
    assign<&OrvBusca1Model::Qor_Lista_ColID>(m_listaColID, value);
}

void OrvBusca1Model::setQor_Lista_ColCampo(int value)
{
    assign<&OrvBusca1Model::Qor_Lista_ColCampo>(m_listaColCampo, value);
}

void OrvBusca1Model::setAutoSelecao(bool value)
{
    assign<&OrvBusca1Model::AutoSelecao>(m_autoSelecao, value);
}

void OrvBusca1Model::setEnterToTab(bool value)
{
    assign<&OrvBusca1Model::EnterToTab>(m_enterToTab, value);
}

void OrvBusca1Model::setFormatoID(const QString &value)
{
    assign<&OrvBusca1Model::FormatoID>(m_formatoID, value);
}

void OrvBusca1Model::setQor_AceitaApostrofe(bool value)
{
    assign<&OrvBusca1Model::Qor_AceitaApostrofe>(m_aceitaApostrofe, value);
}

void OrvBusca1Model::setQor_AceitaAspas(bool value)
{
    assign<&OrvBusca1Model::Qor_AceitaAspas>(m_aceitaAspas, value);
}

void OrvBusca1Model::setQor_SubApostrofe(const QString &value)
{
    assign<&OrvBusca1Model::Qor_SubApostrofe>(m_subApostrofe, value);
}

void OrvBusca1Model::setQor_SubAspas(const QString &value)
{
    assign<&OrvBusca1Model::Qor_SubAspas>(m_subAspas, value);
}

void OrvBusca1Model::setValorDefault(const QVariant &value)
{
    assign<&OrvBusca1Model::ValorDefault>(m_valorDefault, value);
}

void OrvBusca1Model::setQor_TipoCaracter(float value)
{
    assign<&OrvBusca1Model::Qor_TipoCaracter>(m_tipoCaracter, value);
}

void OrvBusca1Model::setNavigator(const QString &value)
{
    assign<&OrvBusca1Model::Navigator>(m_navigator, value);
}

void OrvBusca1Model::setNavColumn(const QString &value)
{
    assign<&OrvBusca1Model::NavColumn>(m_navColumn, value);
}

// ---------------------------------------------------------------- behaviour of the boxes

namespace {

bool isDigit(int k)
{
    return k >= '0' && k <= '9';
}

} // namespace

void OrvBusca1Model::nameGotFocus()
{
    if (m_autoSelecao && m_view)
        m_view->selectAllNameText();
    // Text and Id at entry are kept for nameEnter, which moves on instead of searching when
    // neither changed.
    m_textAtEntry = m_nameText;
    m_idAtEntry = m_id;
}

void OrvBusca1Model::codeGotFocus()
{
    // The pattern's separators, '.' included, are removed so the box is edited as bare characters;
    // codeKeyPress puts the pattern back on Enter.
    if (!m_formatoID.isEmpty())
        setCodeText(withoutSeparators(m_codeText, u"-/.:"));
    if (m_autoSelecao && m_view)
        m_view->selectAllCodeText();
}

void OrvBusca1Model::codeLostFocus()
{
    // An empty code box takes the text of ValorDefault before it becomes the Id; a blank result
    // still leaves the Id invalid.
    if (m_codeText.trimmed().isEmpty())
        setCodeText(Recordset::ValueText(m_valorDefault));
    setId(m_codeText);
}

int OrvBusca1Model::caseOf(int KeyAscii) const
{
    // Values that are not one UTF-16 unit, or 0 and below, are returned as they are.
    if (KeyAscii <= 0 || KeyAscii > 0xFFFF)
        return KeyAscii;
    const QChar ch { char16_t(KeyAscii) };
    // Qor_TipoCaracter 1 means upper case and 2 lower, e.g. 'a' becomes 'A' under 1; any other
    // value keeps the key.
    if (m_tipoCaracter == 1)
        return ch.toUpper().unicode();
    if (m_tipoCaracter == 2)
        return ch.toLower().unicode();
    return KeyAscii;
}

void OrvBusca1Model::nameKeyPress(int &KeyAscii)
{
    if (KeyAscii == Keys::Enter) {
        KeyAscii = 0;
        // A typed-ahead Enter must not start a second search inside the running one.
        if (operationRunning())
            return;
        nameEnter();
        return;
    }
    // Any other key clears the text at entry, so the next Enter counts as a change and searches.
    m_textAtEntry.clear();
    bool substituted = false;
    KeyAscii = substituteQuote(KeyAscii, &substituted);
    // A substituted quote is not case-converted.
    if (!substituted)
        KeyAscii = caseOf(KeyAscii);
    Q_EMIT KeyPress(KeyAscii);
}

void OrvBusca1Model::nameEnter()
{
    RunningOperation running(m_running);
    // Unchanged since the box got the focus: move on instead of searching again. After a
    // search that found nothing there is no record to move on with, so Enter searches.
    const bool unchanged = !m_notFound && m_id == m_idAtEntry && !m_nameText.trimmed().isEmpty()
        && m_nameText.trimmed() == m_textAtEntry.trimmed();
    if (!unchanged) {
        BuscaPorNome();
        return;
    }
    int key = 0;
    Q_EMIT KeyPress(key);
    if (m_enterToTab) {
        // Focusing the search button first makes the one Tab leave the field.
        if (m_exibirBrowse && m_view)
            m_view->focusSearchButton();
        processPendingEvents();
        sendTab();
        processPendingEvents();
    }
    Q_EMIT AposLeitura();
}

void OrvBusca1Model::codeKeyPress(int &KeyAscii)
{
    if (KeyAscii == Keys::Enter) {
        KeyAscii = 0;
        if (operationRunning())
            return;
        RunningOperation running(m_running);
        // Entering the code applies the pattern before the search, so the by-id template sees the
        // formatted code.
        if (!m_formatoID.isEmpty()) {
            // The user may type the separators; the pattern puts its own back ("." stays, it
            // is the decimal point of a pattern).
            setCodeText(DisplayPattern::format(withoutSeparators(m_codeText, u"-/:"), m_formatoID));
        }
        BuscaPorCodigo();
        return;
    }
    // Backspace passes through without a KeyPress event.
    if (KeyAscii == Keys::Backspace)
        return;
    bool substituted = false;
    const int replaced = substituteQuote(KeyAscii, &substituted);
    // A substituted quote skips the data-type filter below.
    if (substituted) {
        KeyAscii = replaced;
        Q_EMIT KeyPress(KeyAscii);
        return;
    }
    const int k = KeyAscii;
    // TipoDeDado picks the allowed keys: 1 digits and '/', 2 digits and '-', 3 and 4 digits, '-'
    // and one ','. A '.' becomes ',' unless a ',' is already there, e.g. "12" then '.' gives
    // "12,", while "12,5" then '.' is dropped. Only the default case emits KeyPress.
    switch (m_tipoDeDado) {
    case 1:
        if (!(k == '/' || isDigit(k)))
            KeyAscii = 0;
        return;
    case 2:
        if (!(k == '-' || isDigit(k)))
            KeyAscii = 0;
        return;
    case 3:
    case 4:
        if ((k == ',' || k == '.') && m_codeText.contains(QLatin1Char(',')))
            KeyAscii = 0;
        else if (k == '.')
            KeyAscii = ',';
        else if (!(k == '-' || k == ',' || isDigit(k)))
            KeyAscii = 0;
        return;
    default:
        KeyAscii = caseOf(KeyAscii);
        Q_EMIT KeyPress(KeyAscii);
        return;
    }
}

void OrvBusca1Model::listAllPressed()
{
    // The flag is 1 only while a list-all search runs; a press that arrives then, through
    // processed events, closes the list.
    if (m_listAllFlag == QLatin1String("1")) {
        // Its search is running: this press closes the list instead of starting another.
        processPendingEvents();
        if (m_list)
            m_list->unload();
        focusNameBox();
        return;
    }
    // Any other running operation swallows the press.
    if (operationRunning())
        return;
    RunningOperation running(m_running);
    m_listAllFlag = QStringLiteral("1");
    // The name is saved for restoring, and clearing both the text at entry and the name makes
    // nameEnter see a change and search with an empty name.
    m_savedNameText = m_nameText;
    m_textAtEntry.clear();
    setNameText(QString());
    processPendingEvents();
    nameEnter();
    // The flag is cleared again however the search ended.
    m_listAllFlag = QStringLiteral("0");
    processPendingEvents();
}

void OrvBusca1Model::nameClicked()
{
    // A click in a box clears the list-all flag.
    m_listAllFlag = QStringLiteral("0");
    Q_EMIT TextClick();
}

void OrvBusca1Model::nameDoubleClicked()
{
    Q_EMIT TextDblClick();
}

void OrvBusca1Model::codeClicked()
{
    m_listAllFlag = QStringLiteral("0");
    Q_EMIT IDClick();
}

void OrvBusca1Model::codeDoubleClicked()
{
    Q_EMIT IDDblClick();
}

void OrvBusca1Model::searchButtonClicked()
{
    Q_EMIT BtnClick();
}

void OrvBusca1Model::Focar(const QString &Campo)
{
    // "ID" in any case moves to the code box, and only while it is visible; any other value goes
    // to the name box.
    if (Campo.toUpper() == QLatin1String("ID")) {
        if (m_view && m_view->codeBoxVisible())
            m_view->focusCodeBox();
        return;
    }
    focusNameBox();
}

void OrvBusca1Model::restoreSavedNameAfterListAll()
{
    setNameText(m_savedNameText);
}

// ---------------------------------------------------------------- behaviour settings

void OrvBusca1Model::setTipoDeDado(int code)
{
    // Codes above 4 count as 4, e.g. 7 becomes 4; lower ones are kept, and those of 0 or less fall
    // to the default key handling in codeKeyPress.
    m_tipoDeDado = std::min(code, 4);
    reportSetting<&OrvBusca1Model::TipoDeDado>();
    // A numeric type with a blank default gets the default 0, so an emptied code box is filled
    // from that default on leaving.
    if (Recordset::ValueText(m_valorDefault).trimmed().isEmpty() && m_tipoDeDado > 0) {
        m_valorDefault = 0;
        reportSetting<&OrvBusca1Model::ValorDefault>();
    }
}

void OrvBusca1Model::setQor_ExibirID(bool value)
{
    // The setting is reported every time, but layoutSettingsChanged is emitted only on a real
    // change; the same holds for the next three setters.
    const bool changed = m_exibirID != value;
    m_exibirID = value;
    reportSetting<&OrvBusca1Model::Qor_ExibirID>();
    if (changed)
        Q_EMIT layoutSettingsChanged();
}

void OrvBusca1Model::setQor_ExibirBrowse(bool value)
{
    const bool changed = m_exibirBrowse != value;
    m_exibirBrowse = value;
    reportSetting<&OrvBusca1Model::Qor_ExibirBrowse>();
    if (changed)
        Q_EMIT layoutSettingsChanged();
}

void OrvBusca1Model::setQor_ExibirSeta(bool value)
{
    const bool changed = m_exibirSeta != value;
    m_exibirSeta = value;
    reportSetting<&OrvBusca1Model::Qor_ExibirSeta>();
    if (changed)
        Q_EMIT layoutSettingsChanged();
}

void OrvBusca1Model::setQor_IDWidth(qint32 value)
{
    const bool changed = m_idWidth != value;
    m_idWidth = value;
    reportSetting<&OrvBusca1Model::Qor_IDWidth>();
    if (changed)
        Q_EMIT layoutSettingsChanged();
}

void OrvBusca1Model::setQor_IDMaxLen(qint32 value)
{
    m_idMaxLen = value;
    // Reported under the property's own spelling, not the one it is saved under.
    report(QStringLiteral("Qor_IDMaxLen"));
    // A negative length reaches the view as 0.
    Q_EMIT codeMaxLengthChanged(std::max(0, value));
}
