#include "WriteCheck.h"

#include "DeclarationChecker.h"
#include "StockDeclaration.h"

#include <algorithm>

bool WriteCheck::Verdict::writableUnattended() const
{
    return std::none_of(findings.cbegin(), findings.cend(),
        [](const StockFinding &f) { return f.severity == StockFinding::Severity::Erro; });
}

WriteCheck::Verdict WriteCheck::judge(const StockDeclaration &declaration)
{
    return { DeclarationChecker::check(declaration) };
}

WriteCheck::Decision WriteCheck::beforeWriting(const StockDeclaration &declaration)
{
    Verdict verdict = judge(declaration);
    if (verdict.writableWithoutAsking())
        return { true, std::nullopt };
    const DeskDialogs::FindingsAnswer answer
        = m_dialogs.checkFindings(verdict.findings, DeskDialogs::CheckMoment::BeforeWriting);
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
