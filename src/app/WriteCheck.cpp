/*
 * Runs the declaration checker and turns its findings into a decision: written without asking when
 * there are none, otherwise shown through the window's dialogs, whose answer says whether to write
 * and which finding to go to. scan() checks what the window holds row by row and only counts and
 * hands on findings.
 */
#include "WriteCheck.h"

#include "Cat44WindowModel.h"
#include "DeclarationChecker.h"
#include "GridStockItems.h"
#include "StockDeclaration.h"
#include "StockItemBuilder.h"

#include <algorithm>

bool WriteCheck::Verdict::writableUnattended() const
{
    // A list of avisos only is writable unattended, and so is an empty one.
    return std::none_of(findings.cbegin(), findings.cend(),
        [](const StockFinding &f) { return f.severity == StockFinding::Severity::Erro; });
}

WriteCheck::Verdict WriteCheck::judge(const StockDeclaration &declaration)
{
    return { DeclarationChecker::check(declaration) };
}

WriteCheck::Tally WriteCheck::scan(const Cat44WindowModel &window,
    const std::function<void(const StockFinding &)> &found, QDate today)
{
    Tally tally;
    DeclarationChecker checker(
        [&tally, &found](StockFinding &&f) {
            (f.severity == StockFinding::Severity::Erro ? tally.erros : tally.avisos) += 1;
            found(f);
        },
        today);
    // The fields as declaration() reads them; the items one at a time, each dropped once
    // checked, so that the builder's blocks are freed as it goes.
    StockDeclaration fields;
    for (StockField f : StockFields)
        fields.setText(f, window.field(f).Text());
    GridStockItems items(window.Grade());
    const qsizetype count = items.count();
    // The checker is told the item count before the header or any item is checked.
    checker.expectItems(count);
    checker.checkHeader(fields.header);
    StockItemBuilder builder;
    for (qsizetype i = 0; i < count; ++i)
        checker.checkItem(builder.make(items.item(i)));
    checker.checkTotals(fields.totals);
    return tally;
}

WriteCheck::Decision WriteCheck::beforeWriting(const StockDeclaration &declaration)
{
    Verdict verdict = judge(declaration);
    // Nothing found: no dialog is shown at all.
    if (verdict.writableWithoutAsking())
        return { true, std::nullopt };
    const DeskDialogs::FindingsAnswer answer
        = m_dialogs.checkFindings(verdict.findings, DeskDialogs::CheckMoment::BeforeWriting);
    // When the clerk writes anyway, any finding chosen in the answer is dropped.
    if (answer.writeAnyway)
        return { true, std::nullopt };
    return { false, answer.goTo };
}

WriteCheck::Review WriteCheck::onDemand(const StockDeclaration &declaration)
{
    const Verdict verdict = judge(declaration);
    if (verdict.writableWithoutAsking())
        return { true, std::nullopt };
    return { false,
        m_dialogs.checkFindings(verdict.findings, DeskDialogs::CheckMoment::OnDemand).goTo };
}

QString WriteCheck::noProblemMessage()
{
    return DeclarationChecker::noProblemMessage();
}
