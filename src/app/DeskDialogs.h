#pragma once

#include "CatalogFirm.h"
#include "EfdInventory.h"
#include "ImportMode.h"
#include "StockFinding.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

class SummaryReport;

/// The dialogs the menu's commands open: files to choose, the import's choice, a list of
/// problems, the print dialog, the question before closing on changes not written. One
/// interface so that tests can answer them from a script.
class DeskDialogs
{
public:
    virtual ~DeskDialogs() = default;

    /// A file to read, starting in `folder`; empty when the clerk cancels.
    virtual QString openFile(const QString &title, const QString &folder, const QString &filter)
        = 0;
    /// A file to write, starting at `suggested`; empty when the clerk cancels.
    virtual QString saveFile(const QString &title, const QString &suggested, const QString &filter)
        = 0;
    /// Replace the grid's items or add after its last row; nullopt when the clerk cancels.
    virtual std::optional<ImportMode> importMode(qsizetype fileItems, int gridItems) = 0;
    /// A refusal with its reasons: `summary` in the box, `details` (every reason, when the
    /// summary leaves some out; else empty, and no details are offered) beside it.
    virtual void showProblems(const QString &summary, const QString &details) = 0;
    /// The print dialog with its preview; false when the clerk cancels or printing fails.
    virtual bool print(const SummaryReport &report) = 0;

    /// What to do with a declaration changed since it was last written, before the window
    /// closes.
    enum class Unsaved {
        Write, ///< "Gravar": write it to `file` first (the window stays if that fails)
        Discard, ///< "Descartar": close, losing it
        Stay, ///< "Cancelar": keep the window open
    };
    /// Asks it, naming the stock file that "Gravar" writes; Stay when the clerk escapes.
    virtual Unsaved unsavedChanges(const QString &file) = 0;
    /// The inventory to import among the file's (an index into `inventories`, `preselected`
    /// offered first; -1 for none); nullopt when the clerk cancels.
    virtual std::optional<qsizetype> chooseInventory(
        const QList<EfdInventoryInfo> &inventories, qsizetype preselected)
        = 0;
    /// The 3-character form of each unit that is longer (unit and how many items use it);
    /// nullopt when the clerk cancels.
    virtual std::optional<QHash<QString, QString>> unitForms(
        const QList<std::pair<QString, qint64>> &units)
        = 0;
    /// Long work under way: `done` of `total` (bytes, rows); false once the clerk has
    /// cancelled.
    /// A dialog shows only for long work; endProgress() closes it.
    virtual bool progress(const QString &text, qint64 done, qint64 total) = 0;
    virtual void endProgress() = 0;

    /// When the check's findings are shown: before a write the clerk may write anyway.
    enum class CheckMoment { BeforeWriting, OnDemand };
    /// What the clerk did with the findings.
    struct FindingsAnswer
    {
        bool writeAnyway = false; ///< "Gravar assim mesmo" (only before a write)
        std::optional<StockFinding> goTo; ///< the finding chosen, to be corrected
    };
    virtual FindingsAnswer checkFindings(const QList<StockFinding> &findings, CheckMoment moment)
        = 0;
    /// A firm among those remembered (an index into `firms`); nullopt when the clerk cancels.
    virtual std::optional<qsizetype> chooseFirm(const QList<CatalogFirm> &firms) = 0;
    /// A line of text to type, starting as `initial`; nullopt when the clerk cancels.
    virtual std::optional<QString> askText(
        const QString &title, const QString &label, const QString &initial)
        = 0;
};
