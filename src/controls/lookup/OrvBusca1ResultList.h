#pragma once

#include "LookupResultList.h"
#include "frmOrvBuscaGrade.h"

#include <QPointer>

class OrvBusca1;

/// The result list as the field's searches use it: loads a frmOrvBuscaGrade for each list,
/// sets it up from the field's list settings, places it by the rule of the search and keeps it
/// until the search unloads it (the chosen row's texts are read from it first).
class OrvBusca1ResultList : public LookupResultList
{
public:
    explicit OrvBusca1ResultList(OrvBusca1 &field);
    ~OrvBusca1ResultList() override;

    int show(Recordset &records, Positioning positioning) override;
    QString cellText(int row, int column) const override;
    void unload() override;

    /// The window while it is loaded; nullptr otherwise.
    frmOrvBuscaGrade *window() const { return m_window; }

private:
    OrvBusca1 &m_field;
    QPointer<frmOrvBuscaGrade> m_window;
    bool m_showing = false;
};
