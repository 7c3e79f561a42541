// A window model kept across fuzz runs: building one per run would cost more than the run
// itself, so what a run changes is put back through the window's own operations.

#pragma once

#include "Cat44WindowModel.h"
#include "HostServices.h"
#include "StockField.h"

#include <array>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

namespace fuzz {

[[noreturn]] inline void fail(const char *where, const char *what, const QString &detail = {})
{
    std::fprintf(stderr, "%s: %s %s\n", where, what, qPrintable(detail));
    std::abort();
}

/// Answers Yes and keeps no message: only the texts in the controls matter here.
class QuietHost : public HostServices
{
public:
    void message(const QString &) override { }
    bool ask(const QString &, bool) override { return true; }
    void setBusy(bool) override { }
    void processPendingEvents() override { }
    void setClipboardText(const QString &) override { }
    void moveFocus(bool) override { }
};

/// A window as just loaded, put back to that state by reset().
class ReusedWindow
{
public:
    explicit ReusedWindow(HostServices &host)
        : m_window(host)
        , m_fresh(m_window.declaration())
    {
        for (StockField f : StockFields)
            m_fieldTexts[static_cast<std::size_t>(f)] = m_window.field(f).Text();
        reset();
        for (StockField f : StockFields) {
            if (m_window.field(f).Text() != m_fieldTexts[static_cast<std::size_t>(f)])
                fail("fuzz window", "a reset field differs from a fresh one:", stockFieldName(f));
        }
        if (m_window.declaration() != m_fresh)
            fail("fuzz window", "a reset window differs from a fresh one");
    }

    Cat44WindowModel &window() { return m_window; }

    /// Back to the texts a fresh window shows: the fields a file without totals leaves as
    /// they were, and a grid of one default row.
    void reset()
    {
        for (StockField f : StockFields)
            m_window.field(f).setText(m_fieldTexts[static_cast<std::size_t>(f)]);
        OrvGrade1Model &grade = m_window.Grade();
        grade.Clear();
        grade.setRows(2);
        grade.InitRow(1);
    }

private:
    Cat44WindowModel m_window;
    StockDeclaration m_fresh;
    std::array<QString, StockFieldCount> m_fieldTexts;
};

} // namespace fuzz
