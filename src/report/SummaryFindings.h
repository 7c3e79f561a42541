#pragma once

#include <QString>
#include <QStringList>

/// The checker's findings as the printed summary lists them: the first few in full, the rest
/// only counted, so that a file with a finding on every item does not fill the memory.
class SummaryFindings
{
public:
    /// How many findings the summary lists in full.
    static constexpr int MaxShown = 20;

    void add(const QString &text)
    {
        if (m_shown.size() < MaxShown)
            m_shown.append(text);
        ++m_count;
    }

    /// The first findings, at most MaxShown.
    const QStringList &shown() const { return m_shown; }
    /// All the findings added.
    qint64 count() const { return m_count; }

private:
    QStringList m_shown;
    qint64 m_count = 0;
};
