#pragma once

#include "DeskDialogs.h"
#include "StockFinding.h"

#include <QDate>

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class Cat44WindowModel;
struct StockDeclaration;

/// The check before a stock file is written. Nothing found: the file is written without
/// asking. Anything found (erro or aviso): the clerk at the window chooses to correct it or to
/// write anyway, an erro included, since a clerk may know better than the checker; where no
/// clerk can be asked (the command line) the file is written only when no finding is an erro.
class WriteCheck
{
public:
    /// The findings and what they allow, without asking anyone.
    struct Verdict
    {
        QList<StockFinding> findings;

        /// Nothing found: written without asking.
        bool writableWithoutAsking() const { return findings.isEmpty(); }
        /// No erro among the findings: written where no clerk can be asked.
        bool writableUnattended() const;
    };
    static Verdict judge(const StockDeclaration &declaration);

    /// How many of each kind a check found.
    struct Tally
    {
        qint64 erros = 0;
        qint64 avisos = 0;

        bool clean() const { return erros == 0 && avisos == 0; }
        /// No erro: written where no clerk can be asked.
        bool writableUnattended() const { return erros == 0; }
    };
    /// The check of what the window shows, row by row as the grid holds it, each finding
    /// handed to `found` as it is found: no copy of the whole declaration and no list of its
    /// findings, so that a million items, each with its aviso, check in little memory.
    static Tally scan(const Cat44WindowModel &window,
        const std::function<void(const StockFinding &)> &found, QDate today = QDate::currentDate());

    /// What the window does once the clerk has answered.
    struct Decision
    {
        bool write = false;
        std::optional<StockFinding> goTo; ///< the finding chosen, to be corrected
    };

    explicit WriteCheck(DeskDialogs &dialogs)
        : m_dialogs(dialogs)
    {
    }
    /// The window's check before "Gravar o arquivo": the findings shown, when there are any,
    /// for the clerk to correct or to write anyway.
    Decision beforeWriting(const StockDeclaration &declaration);

    /// What the check on demand ("Conferir a declaração") came to.
    struct Review
    {
        bool clean = false; ///< nothing found: the window says so (noProblemMessage)
        std::optional<StockFinding> goTo; ///< the finding chosen, to be corrected
    };
    /// The check on demand: the findings shown, when there are any, for the clerk to choose
    /// one to correct.
    Review onDemand(const StockDeclaration &declaration);
    /// What the window says when the check found nothing.
    static QString noProblemMessage();

private:
    DeskDialogs &m_dialogs;
};
