#pragma once

#include "DeskDialogs.h"

#include <QStringList>

/// DeskDialogs without a display, for the models' tests: the check's findings, the firm and the
/// text are answered from the fields below, and what each question was shown is kept; every
/// other dialog is cancelled.
class AnsweringDeskDialogs : public DeskDialogs
{
public:
    FindingsAnswer findingsAnswer; ///< what the clerk does with the findings
    QList<QList<StockFinding>> findingsShown; ///< the findings of every time they were shown
    std::optional<qsizetype> firm; ///< the firm chosen; nullopt: the clerk cancels
    QList<QList<CatalogFirm>> firmsOffered;
    std::optional<QString> typed; ///< the text typed; nullopt: the clerk cancels

    QString openFile(const QString &, const QString &, const QString &) override { return {}; }
    QString saveFile(const QString &, const QString &, const QString &) override { return {}; }
    std::optional<ImportMode> importMode(qsizetype, int) override { return {}; }
    void showProblems(const QString &, const QString &) override { }
    bool print(const SummaryReport &) override { return false; }
    Unsaved unsavedChanges(const QString &) override { return Unsaved::Stay; }
    std::optional<qsizetype> chooseInventory(const QList<EfdInventoryInfo> &, qsizetype) override
    {
        return std::nullopt;
    }
    std::optional<QHash<QString, QString>> unitForms(
        const QList<std::pair<QString, qint64>> &) override
    {
        return std::nullopt;
    }
    bool progress(const QString &, qint64, qint64) override { return true; }
    void endProgress() override { }
    FindingsAnswer checkFindings(const QList<StockFinding> &findings, CheckMoment) override
    {
        findingsShown.append(findings);
        return findingsAnswer;
    }
    std::optional<qsizetype> chooseFirm(const QList<CatalogFirm> &firms) override
    {
        firmsOffered.append(firms);
        return firm;
    }
    std::optional<QString> askText(const QString &, const QString &, const QString &) override
    {
        return typed;
    }
};
