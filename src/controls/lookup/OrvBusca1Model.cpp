#include "OrvBusca1Model.h"

#include "DisplayPattern.h"
#include "HostServices.h"
#include "LookupControlResolver.h"
#include "LookupFieldView.h"
#include "Recordset.h"

#include <algorithm>

namespace {

const QChar lineBreak(13);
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
    RunningOperation(const RunningOperation &) = delete;
    RunningOperation &operator=(const RunningOperation &) = delete;

private:
    int &m_depth;
};

/// One piece of a statement template: plain SQL text or a placeholder.
struct TemplateToken
{
    enum Kind { Text, NameText, Code, Reference };
    Kind kind = Text;
    QString text; ///< Text: the characters; Reference: the whole "#(...)" as written
    QString name; ///< Reference: the characters before the first "."
    QString suffix; ///< Reference: the first "." and everything after it
    bool closed = true; ///< Reference: ends with ")" (one that runs to the end replaces nothing)
};

/// Splits a template at its placeholders "#1", "#2" and "#(...)"; a reference runs to the
/// first ")" or to the end of the template.
QList<TemplateToken> tokenize(const QString &templateText)
{
    QList<TemplateToken> tokens;
    QString run;
    const auto flush = [&] {
        if (!run.isEmpty()) {
            tokens.append({ TemplateToken::Text, run, {}, {} });
            run.clear();
        }
    };
    const qsizetype size = templateText.size();
    for (qsizetype i = 0; i < size;) {
        if (templateText.at(i) == QLatin1Char('#') && i + 1 < size) {
            const QChar next = templateText.at(i + 1);
            if (next == QLatin1Char('1') || next == QLatin1Char('2')) {
                flush();
                tokens.append(
                    { next == QLatin1Char('1') ? TemplateToken::NameText : TemplateToken::Code, {},
                        {}, {} });
                i += 2;
                continue;
            }
            if (next == QLatin1Char('(')) {
                flush();
                const qsizetype close = templateText.indexOf(QLatin1Char(')'), i + 2);
                const qsizetype innerEnd = close < 0 ? size : close;
                const qsizetype end = close < 0 ? size : close + 1;
                const QString inner = templateText.mid(i + 2, innerEnd - (i + 2));
                const qsizetype dot = inner.indexOf(QLatin1Char('.'));
                tokens.append({ TemplateToken::Reference, templateText.mid(i, end - i),
                    dot < 0 ? inner : inner.left(dot), dot < 0 ? QString() : inner.mid(dot),
                    close >= 0 });
                i = end;
                continue;
            }
        }
        run += templateText.at(i);
        ++i;
    }
    flush();
    return tokens;
}

QString propertyOfSuffix(const QString &suffix)
{
    const QString key = suffix.trimmed().toUpper();
    if (key == QLatin1String(".TEXT"))
        return QStringLiteral("Text");
    if (key == QLatin1String(".ID"))
        return QStringLiteral("Id");
    if (key == QLatin1String(".VALUE"))
        return QStringLiteral("Value");
    if (key == QLatin1String(".CAPTION"))
        return QStringLiteral("Caption");
    if (key == QLatin1String(".VALOR"))
        return QStringLiteral("Valor");
    if (key == QLatin1String(".TAG"))
        return QStringLiteral("Tag");
    return {};
}

bool isBlank(const QVariant &value)
{
    return !Recordset::IsNull(value) && Recordset::ValueText(value).trimmed().isEmpty();
}

} // namespace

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
    m_id = isBlank(value) ? QVariant() : value;
    report(QStringLiteral("ID"));
    setCodeText(Recordset::ValueText(m_id));
}

void OrvBusca1Model::setText(const QString &text)
{
    setNameText(text);
    report(QStringLiteral("Text"));
}

void OrvBusca1Model::setNameText(const QString &text)
{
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
    if (!CnAtiva.isValid()) {
        m_host.message(QStringLiteral("Falha na conexão do QorBusca!"));
        return;
    }
    m_connection = CnAtiva;
}

QVariant OrvBusca1Model::Fields(const QString &NomeCampo) const
{
    const auto found = m_fieldMap.constFind(NomeCampo.toUpper());
    if (found == m_fieldMap.constEnd())
        return {};
    const int index = found.value();
    if (index < 0 || index >= m_fieldValues.size())
        return {};
    const QVariant value = m_fieldValues.at(index);
    return Recordset::IsNull(value) ? QVariant() : value;
}

bool OrvBusca1Model::Valido()
{
    if (Recordset::IsNull(m_id))
        setId(QVariant());
    if (!m_id.isValid())
        return false;
    setCodeText(Recordset::ValueText(m_id));
    Recordset records(m_connection);
    QString failure;
    if (!openStatement(records, m_sqlID, Recordset::ValueText(m_id), Pointer::Leave, failure))
        return false;
    clearFieldValues(records);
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
    QString failure;
    if (!openStatement(records, m_sqlID, Recordset::ValueText(m_id), Pointer::Busy, failure)) {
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

    m_notFound = false;
    setText(m_nameText);
    setId(m_codeText);

    bool cancel = false;
    Q_EMIT AntesDeBuscar(cancel);
    if (cancel) {
        // The list-all button emptied the name box; without a search the old name comes back,
        // as Id still names the old record.
        if (startedByListAll)
            restoreSavedNameAfterListAll();
        return;
    }

    Recordset records(m_connection);
    QString failure;
    if (!openStatement(records, m_listaSQL, Recordset::ValueText(m_id), Pointer::Busy, failure)) {
        m_notFound = true;
        setBusy(false);
        showFailure(failure);
        if (startedByListAll)
            restoreSavedNameAfterListAll();
        focusNameBox();
        return;
    }

    const int count = records.RecordCount();
    bool taken = false;
    if (count == 0) {
        m_notFound = true;
        setBusy(false);
        m_host.message(notFoundMessage);
        records.Close();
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
            if (count == 1 && m_listAllFlag.toInt() == 0) {
                readCurrentRecord(records);
                Recordset::Field code;
                if (records.FieldByName(m_nomeID, code))
                    setId(code.Value);
                takeRecordName(records);
                records.Close();
                setBusy(false);
                int key = 13;
                Q_EMIT KeyPress(key);
                if (m_enterToTab) {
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
            m_listAllFlag = QStringLiteral("0");
            const int row
                = m_list ? m_list->show(records, LookupResultList::Positioning::NameSearch) : 0;
            records.Close();
            setBusy(false);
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
    m_notFound = false;
    setText(m_nameText);
    setId(m_codeText);

    bool cancel = false;
    Q_EMIT AntesDeBuscarID(cancel);
    if (cancel)
        return;
    if (!m_id.isValid())
        return;

    Recordset records(m_connection);
    QString failure;
    if (!openStatement(records, m_sqlID, m_codeText, Pointer::Busy, failure)) {
        // No record was read: a failed query is no success.
        m_notFound = true;
        setBusy(false);
        showFailure(failure);
        focusCodeBox();
        return;
    }

    const int count = records.RecordCount();
    if (count == 0) {
        m_notFound = true;
        setBusy(false);
        m_host.message(notFoundMessage);
        records.Close();
        if (m_autoSelecao) {
            if (!m_formatoID.trimmed().isEmpty()) {
                QString bare = m_codeText;
                for (const QChar separator : { u'/', u'-', u'.', u':' })
                    bare.remove(separator);
                setCodeText(bare);
            }
            if (m_view)
                m_view->selectAllCodeText();
        }
        focusCodeBox();
        return;
    }
    if (count == 1) {
        readCurrentRecord(records);
        setId(m_codeText);
        takeRecordName(records);
        records.Close();
        setBusy(false);
        int key = 13;
        Q_EMIT KeyPress(key);
        if (m_enterToTab) {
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
        setId(m_list->cellText(row, m_listaColID));
        setNameText(m_list->cellText(row, m_listaColCampo));
        m_list->unload();
    }
    setCodeText(Recordset::ValueText(m_id));
    setText(m_nameText);
    // A row without a code (an empty cell, or a code column beyond the list's columns) names
    // no record.
    if (!m_id.isValid()) {
        m_notFound = true;
        m_host.message(notFoundMessage);
        return;
    }

    Recordset records(m_connection);
    QString failure;
    if (!openStatement(records, m_sqlID, m_codeText, Pointer::Busy, failure)) {
        setBusy(false);
        showFailure(failure);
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

LookupStatement OrvBusca1Model::MontaSQL(const QString &templateText, const QString &code) const
{
    QList<TemplateToken> tokens = tokenize(templateText);

    // A reference with a blank name ends the expansion: it and every later reference stay as
    // written, and so do the markers and the letter case.
    bool expand = true;
    for (TemplateToken &token : tokens) {
        if (token.kind != TemplateToken::Reference)
            continue;
        if (!expand || token.name.trimmed().isEmpty()) {
            expand = false;
            token.kind = TemplateToken::Text;
        }
    }

    LookupStatement statement;
    QStringList referenceValues; // in the order of the references
    for (const TemplateToken &token : std::as_const(tokens)) {
        if (token.kind != TemplateToken::Reference)
            continue;
        bool ok = false;
        const QString value = valueOfReference(
            token.name.trimmed(), token.suffix, token.text, ok, statement.failure);
        if (!ok)
            return statement;
        referenceValues.append(value);
    }

    const auto sqlText = [&](const QString &text) {
        if (!expand)
            return text;
        QString upper = text.toUpper();
        upper.replace(QStringLiteral("#TABELA"), m_tabela.toUpper());
        upper.replace(QStringLiteral("#NOMEID"), m_nomeID.toUpper());
        upper.replace(QStringLiteral("#CAMPOLISTA"), m_campoLista.toUpper());
        return upper;
    };
    const auto valueText = [&](const QString &text) { return expand ? text.toUpper() : text; };

    QString outside; // template text outside quotes not yet written
    bool inLiteral = false; // inside a quoted literal of the template
    QChar quote;
    QString literalAsWritten; // the literal with its quotes, as the template has it
    QString literalText; // template text of the literal not yet added to its value
    QString literalValue; // the literal's content with its placeholders filled in
    bool literalHasPlaceholder = false;

    const auto flushOutside = [&] {
        statement.text += sqlText(outside);
        outside.clear();
    };
    const auto endLiteral = [&] {
        if (literalHasPlaceholder) {
            literalValue += sqlText(literalText);
            flushOutside();
            statement.text += QLatin1Char('?');
            statement.values.append(literalValue);
        } else {
            outside += literalAsWritten;
        }
        inLiteral = false;
        literalAsWritten.clear();
        literalText.clear();
        literalValue.clear();
        literalHasPlaceholder = false;
    };
    const auto placeholder = [&](const QString &value) {
        if (inLiteral) {
            literalHasPlaceholder = true;
            literalValue += sqlText(literalText) + valueText(value);
            literalText.clear();
        } else {
            flushOutside();
            statement.text += QLatin1Char('?');
            statement.values.append(valueText(value));
        }
    };

    const auto scanText = [&](const QString &text) {
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar ch = text.at(i);
            if (!inLiteral) {
                if (ch == QLatin1Char('\'') || ch == QLatin1Char('"')) {
                    inLiteral = true;
                    quote = ch;
                    literalAsWritten = ch;
                } else {
                    outside += ch;
                }
            } else if (ch == quote) {
                if (i + 1 < text.size() && text.at(i + 1) == quote) {
                    // A doubled quote is one quote character of the literal's content.
                    literalAsWritten += ch;
                    literalAsWritten += ch;
                    literalText += ch;
                    ++i;
                } else {
                    literalAsWritten += ch;
                    endLiteral();
                }
            } else {
                literalAsWritten += ch;
                literalText += ch;
            }
        }
    };

    qsizetype nextReference = 0;
    for (const TemplateToken &token : std::as_const(tokens)) {
        switch (token.kind) {
        case TemplateToken::NameText:
            placeholder(m_nameText);
            break;
        case TemplateToken::Code:
            placeholder(code);
            break;
        case TemplateToken::Reference: {
            const QString &value = referenceValues.at(nextReference++);
            // Without its ")" the reference is read but there is nothing to replace: it stays
            // in the statement as written.
            if (token.closed)
                placeholder(value);
            else
                scanText(token.text);
            break;
        }
        case TemplateToken::Text:
            scanText(token.text);
            break;
        }
    }
    if (inLiteral) {
        if (literalHasPlaceholder)
            endLiteral();
        else
            outside += literalAsWritten;
    }
    flushOutside();
    return statement;
}

QString OrvBusca1Model::valueOfReference(const QString &name, const QString &suffix,
    const QString &raw, bool &ok, QString &failure) const
{
    ok = false;
    std::optional<QVariant> value;
    if (suffix.trimmed().isEmpty()) {
        if (m_resolver)
            value = m_resolver->defaultValue(name);
    } else {
        const QString property = propertyOfSuffix(suffix);
        if (property.isEmpty()) {
            failure = QStringLiteral("Propriedade desconhecida na referência %1.").arg(raw);
            return {};
        }
        if (m_resolver)
            value = m_resolver->property(name, property);
    }
    if (!value) {
        failure = QStringLiteral("Controle não encontrado na referência %1.").arg(raw);
        return {};
    }
    ok = true;
    return Recordset::ValueText(*value);
}

bool OrvBusca1Model::openStatement(Recordset &records, const QString &templateText,
    const QString &code, Pointer pointer, QString &failure)
{
    if (pointer == Pointer::Busy)
        setBusy(true);
    const LookupStatement statement = MontaSQL(templateText, code);
    if (!statement.ok()) {
        failure = statement.failure;
        return false;
    }
    if (!records.Open(statement.text, statement.values)) {
        failure = records.LastError().description;
        return false;
    }
    if (m_fieldMap.isEmpty())
        fillFieldMap(records);
    return true;
}

// ---------------------------------------------------------------- records

void OrvBusca1Model::fillFieldMap(const Recordset &records)
{
    for (int i = 0; i < records.FieldCount(); ++i) {
        const QString key = records.FieldName(i).toUpper();
        if (!m_fieldMap.contains(key))
            m_fieldMap.insert(key, i);
    }
}

void OrvBusca1Model::clearFieldValues(const Recordset &records)
{
    m_fieldValues = QList<QVariant>(records.FieldCount() + 1);
}

void OrvBusca1Model::readCurrentRecord(const Recordset &records)
{
    clearFieldValues(records);
    for (int i = 0; i < records.FieldCount(); ++i)
        m_fieldValues[i] = records.Value(i);
}

void OrvBusca1Model::takeRecordName(Recordset &records)
{
    Recordset::Field name;
    // A statement without the name column, or a Null name, leaves the name box as it is.
    if (records.FieldByName(m_campoLista, name) && !Recordset::IsNull(name.Value))
        setNameText(Recordset::ValueText(name.Value));
}

// ---------------------------------------------------------------- services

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
    if (KeyAscii == '\'' && !m_aceitaApostrofe)
        replacement = &m_subApostrofe;
    else if (KeyAscii == '"' && !m_aceitaAspas)
        replacement = &m_subAspas;
    if (!replacement)
        return KeyAscii;
    if (substituted)
        *substituted = true;
    // Without a substitute the quote is dropped rather than let through.
    return replacement->isEmpty() ? 0 : replacement->at(0).unicode();
}

// ---------------------------------------------------------------- settings

#define CAT44_SETTING(Setter, Type, member, Name)                                                  \
    void OrvBusca1Model::Setter(Type value)                                                        \
    {                                                                                              \
        member = value;                                                                            \
        report(QStringLiteral(Name));                                                              \
    }

CAT44_SETTING(setTabela, const QString &, m_tabela, "Tabela")
CAT44_SETTING(setQor_NomeID, const QString &, m_nomeID, "Qor_NomeID")
CAT44_SETTING(setQor_CampoLista, const QString &, m_campoLista, "Qor_CampoLista")
CAT44_SETTING(setQor_Lista_SQL, const QString &, m_listaSQL, "Qor_Lista_SQL")
CAT44_SETTING(setQor_SQLID, const QString &, m_sqlID, "Qor_SQLID")
CAT44_SETTING(setQor_Lista_ColID, int, m_listaColID, "Qor_Lista_ColID")
CAT44_SETTING(setQor_Lista_ColCampo, int, m_listaColCampo, "Qor_Lista_ColCampo")
CAT44_SETTING(setAutoSelecao, bool, m_autoSelecao, "AutoSelecao")
CAT44_SETTING(setEnterToTab, bool, m_enterToTab, "EnterToTab")
CAT44_SETTING(setFormatoID, const QString &, m_formatoID, "FormatoID")
CAT44_SETTING(setQor_AceitaApostrofe, bool, m_aceitaApostrofe, "Qor_AceitaApostrofe")
CAT44_SETTING(setQor_AceitaAspas, bool, m_aceitaAspas, "Qor_AceitaAspas")
CAT44_SETTING(setQor_SubApostrofe, const QString &, m_subApostrofe, "Qor_SubApostrofe")
CAT44_SETTING(setQor_SubAspas, const QString &, m_subAspas, "Qor_SubAspas")

#undef CAT44_SETTING

// ---------------------------------------------------------------- behaviour of the boxes

namespace {

constexpr int KeyEnter = 13;
constexpr int KeyBackspace = 8;

bool isDigit(int k)
{
    return k >= '0' && k <= '9';
}

QString withoutSeparators(QString text, QStringView separators)
{
    for (const QChar separator : separators)
        text.remove(separator);
    return text;
}

} // namespace

void OrvBusca1Model::nameGotFocus()
{
    if (m_autoSelecao && m_view)
        m_view->selectAllNameText();
    m_textAtEntry = m_nameText;
    m_idAtEntry = m_id;
}

void OrvBusca1Model::codeGotFocus()
{
    if (!m_formatoID.isEmpty())
        setCodeText(withoutSeparators(m_codeText, u"-/.:"));
    if (m_autoSelecao && m_view)
        m_view->selectAllCodeText();
}

void OrvBusca1Model::codeLostFocus()
{
    if (m_codeText.trimmed().isEmpty())
        setCodeText(Recordset::ValueText(m_valorDefault));
    setId(m_codeText);
}

int OrvBusca1Model::caseOf(int KeyAscii) const
{
    if (KeyAscii <= 0 || KeyAscii > 0xFFFF)
        return KeyAscii;
    const QChar ch { char16_t(KeyAscii) };
    if (m_tipoCaracter == 1)
        return ch.toUpper().unicode();
    if (m_tipoCaracter == 2)
        return ch.toLower().unicode();
    return KeyAscii;
}

void OrvBusca1Model::nameKeyPress(int &KeyAscii)
{
    if (KeyAscii == KeyEnter) {
        KeyAscii = 0;
        // A typed-ahead Enter must not start a second search inside the running one.
        if (operationRunning())
            return;
        nameEnter();
        return;
    }
    m_textAtEntry.clear();
    bool substituted = false;
    KeyAscii = substituteQuote(KeyAscii, &substituted);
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
    if (KeyAscii == KeyEnter) {
        KeyAscii = 0;
        if (operationRunning())
            return;
        RunningOperation running(m_running);
        if (!m_formatoID.isEmpty()) {
            // The user may type the separators; the pattern puts its own back ("." stays, it
            // is the decimal point of a pattern).
            setCodeText(DisplayPattern::format(withoutSeparators(m_codeText, u"-/:"), m_formatoID));
        }
        BuscaPorCodigo();
        return;
    }
    if (KeyAscii == KeyBackspace)
        return;
    bool substituted = false;
    const int replaced = substituteQuote(KeyAscii, &substituted);
    if (substituted) {
        KeyAscii = replaced;
        Q_EMIT KeyPress(KeyAscii);
        return;
    }
    const int k = KeyAscii;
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
    if (m_listAllFlag == QLatin1String("1")) {
        // Its search is running: this press closes the list instead of starting another.
        processPendingEvents();
        if (m_list)
            m_list->unload();
        focusNameBox();
        return;
    }
    if (operationRunning())
        return;
    RunningOperation running(m_running);
    m_listAllFlag = QStringLiteral("1");
    m_savedNameText = m_nameText;
    m_textAtEntry.clear();
    setNameText(QString());
    processPendingEvents();
    nameEnter();
    m_listAllFlag = QStringLiteral("0");
    processPendingEvents();
}

void OrvBusca1Model::nameClicked()
{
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
    m_tipoDeDado = std::min(code, 4);
    report(QStringLiteral("TipoDeDado"));
    if (Recordset::ValueText(m_valorDefault).trimmed().isEmpty() && m_tipoDeDado > 0) {
        m_valorDefault = 0;
        report(QStringLiteral("ValorDefault"));
    }
}

void OrvBusca1Model::setQor_ExibirID(bool value)
{
    m_exibirID = value;
    report(QStringLiteral("Qor_ExibirID"));
    Q_EMIT layoutSettingsChanged();
}

void OrvBusca1Model::setQor_ExibirBrowse(bool value)
{
    m_exibirBrowse = value;
    report(QStringLiteral("Qor_ExibirBrowse"));
    Q_EMIT layoutSettingsChanged();
}

void OrvBusca1Model::setQor_ExibirSeta(bool value)
{
    m_exibirSeta = value;
    report(QStringLiteral("Qor_ExibirSeta"));
    Q_EMIT layoutSettingsChanged();
}

void OrvBusca1Model::setQor_IDWidth(qint32 value)
{
    m_idWidth = value;
    report(QStringLiteral("Qor_IDWidth"));
    Q_EMIT layoutSettingsChanged();
}

void OrvBusca1Model::setQor_IDMaxLen(qint32 value)
{
    m_idMaxLen = value;
    report(QStringLiteral("Qor_IDMaxLen"));
    Q_EMIT codeMaxLengthChanged(std::max(0, value));
}

#define CAT44_SETTING(Setter, Type, member, Name)                                                  \
    void OrvBusca1Model::Setter(Type value)                                                        \
    {                                                                                              \
        member = value;                                                                            \
        report(QStringLiteral(Name));                                                              \
    }

CAT44_SETTING(setValorDefault, const QVariant &, m_valorDefault, "ValorDefault")
CAT44_SETTING(setQor_TipoCaracter, float, m_tipoCaracter, "Qor_TipoCaracter")
CAT44_SETTING(setNavigator, const QString &, m_navigator, "Navigator")
CAT44_SETTING(setNavColumn, const QString &, m_navColumn, "NavColumn")

#undef CAT44_SETTING
