#pragma once

#include "Result.h"

#include <QSqlDatabase>
#include <QString>

class HostServices;
class OrvGrade1Model;

/// OrvGrade1's LoadRecordset: fills the grid from one query on the host's connection, one
/// data row per record, each column from the field named by its FieldName and formatted by
/// its mask (the boolean masks included). It drives the grid through its public interface
/// and writes the cells straight into the cell store, so that a load raises no event and
/// reports no changed property. Painting is off from the first change to the end, and the
/// row count is set once.
class RecordsetLoader
{
public:
    RecordsetLoader(OrvGrade1Model &grid, HostServices &host);

    /// True when the grid was loaded (also with no record: one data row of defaults); false
    /// after a failure, which is shown as "GRADE: Falha no recordset!" with its source and
    /// description. A failed query leaves the grid as it was; a failure while reading keeps
    /// the rows read so far. The connection is neither opened nor closed.
    bool LoadRecordset(const QString &ComandoSQL, const QSqlDatabase &Conexao);

private:
    bool fail(const Failure &failure);

    OrvGrade1Model &m_grid;
    HostServices &m_host;
};
