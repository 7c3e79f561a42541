/*
 * Connects the declaration header's CNPJ, Inscrição and Nome fields with the firms the session's
 * catalogue stores. fillKnownFirm completes an untouched header from a stored firm once a
 * 14-character CNPJ is there. rememberFirm records the header's firm with each written file.
 * chooseFirm copies a picked stored firm into all three fields. Each method reads and writes the
 * fields through the window model and checks CatalogSession first: whether the catalogue is open,
 * and for the automatic fill, whether fills are paused after an earlier failure.
 */
#include "FirmFill.h"

#include "Cat44WindowModel.h"
#include "CatalogSession.h"
#include "DeskDialogs.h"
#include "FirmRegistry.h"
#include "HostServices.h"
#include "OrvTextModel.h"

#include <QFileInfo>

#include <algorithm>

namespace {

/// A header field still as the window starts it: empty, or a number field's "0".
bool untouched(const QString &text)
{
    // True for an empty text and for a text whose letters and digits are all '0': "0,00" and "000"
    // count as untouched, while "10" does not.
    return std::all_of(
        text.cbegin(), text.cend(), [](QChar c) { return !c.isLetterOrNumber() || c == u'0'; });
}

} // namespace

FirmFill::FirmFill(
    CatalogSession &session, Cat44WindowModel &window, HostServices &host, DeskDialogs &dialogs)
    : m_session(session)
    , m_window(window)
    , m_host(host)
    , m_dialogs(dialogs)
{
}

bool FirmFill::fillKnownFirm()
{
    // The automatic fill stays silent: with a closed catalogue or paused fills it returns false
    // without any message.
    if (!m_session.isOpen() || m_session.fillsPaused())
        return false;
    OrvTextModel &inscricao = m_window.txtInscricao();
    OrvTextModel &nome = m_window.txtNome();
    // Both fields must be untouched, so a fill never writes over what the clerk typed in either of
    // them.
    if (!untouched(inscricao.Text()) || !untouched(nome.Text()))
        return false;
    const QString cnpj = FirmRegistry::plainCnpj(m_window.txtCNPJ().Text());
    // Only a 14-character result of plainCnpj is looked up; any other length returns false without
    // a lookup.
    if (cnpj.size() != 14)
        return false;
    const auto found = m_session.firms().find(cnpj);
    // A failed lookup pauses later automatic fills with its failure. A lookup that succeeds but
    // holds no firm changes nothing.
    if (!found)
        m_session.pauseFillsOn(found.failure());
    if (!found || !found->has_value())
        return false;
    inscricao.setText((*found)->inscricao);
    nome.setText((*found)->nome);
    return true;
}

void FirmFill::rememberFirm(const QString &path, const QDateTime &writtenAt)
{
    if (!m_session.isOpen())
        return;
    CatalogFirm firm;
    firm.cnpj = m_window.txtCNPJ().Text();
    firm.inscricao = m_window.txtInscricao().Text();
    firm.nome = m_window.txtNome().Text();
    // The path is stored absolute, so the record does not depend on the current directory.
    firm.lastFile = QFileInfo(path).absoluteFilePath();
    firm.writtenAt = writtenAt.toString(Qt::ISODate);
    // A failure to remember reaches the clerk only as a note; the caller is not told.
    if (const Result<void> kept = m_session.firms().remember(firm); !kept)
        m_session.showNote(kept.message());
}

bool FirmFill::chooseFirm()
{
    if (m_session.unavailable())
        return false;
    const auto firms = m_session.resumeOn(m_session.firms().all());
    if (!firms) {
        m_host.message(firms.message());
        return false;
    }
    if (firms->isEmpty()) {
        m_host.message(QStringLiteral(
            "Nenhum estabelecimento guardado ainda: cada arquivo gravado guarda o seu."));
        return false;
    }
    const std::optional<qsizetype> chosen = m_dialogs.chooseFirm(*firms);
    // A cancelled dialog, or an index outside the list, returns false and leaves the header as it
    // was.
    if (!chosen || *chosen < 0 || *chosen >= firms->size())
        return false;
    const CatalogFirm &firm = firms->at(*chosen);
    OrvTextModel *fields[] = { &m_window.txtCNPJ(), &m_window.txtInscricao(), &m_window.txtNome() };
    // The clerk is asked only when at least one of the three fields holds typed text. When all
    // three are untouched, the firm goes in without a question.
    const bool typed = std::any_of(std::begin(fields), std::end(fields),
        [](const OrvTextModel *f) { return !untouched(f->Text()); });
    if (typed
        && !m_host.ask(QStringLiteral("Substituir o CNPJ, a inscrição e o nome já digitados pelos "
                                      "de %1?")
                           .arg(firm.nome),
            true))
        return false;
    // The indexes follow the array's order: CNPJ, Inscrição, Nome.
    fields[0]->setText(firm.cnpj);
    fields[1]->setText(firm.inscricao);
    fields[2]->setText(firm.nome);
    return true;
}
