#include "OrvGrade1Model.h"

#include "FileErrorText.h"
#include "HostServices.h"
#include "RecordsetLoader.h"

#include <QDir>
#include <QSaveFile>

#include <utility>

// The column table, the masks and the typed reads live in OrvGrade1ModelColumns.cpp; the
// editors, the focus and the keys in OrvGrade1ModelEditing.cpp.

OrvGrade1Model::OrvGrade1Model(HostServices &host, QObject *parent)
    : QObject(parent)
    , m_host(host)
    , m_grid(std::make_unique<FlexGrid>())
{
    // The user's home folder is writable on every platform, unlike a drive's root.
    m_headerExportPath = QDir::home().filePath(QStringLiteral("CabecGrade.txt"));
    m_multi.setChangeHandler([this] { Q_EMIT editorChanged(MultiLineEditor); });
    connect(m_grid.get(), &FlexGrid::EnterCell, this, &OrvGrade1Model::PosicionaEditor);
    connect(m_grid.get(), &FlexGrid::RowColChange, this, &OrvGrade1Model::RowColChange);
    PreparaColunas();
}

OrvGrade1Model::~OrvGrade1Model()
{
    // The grid goes first; its signals must not reach a half-destroyed model.
    disconnect(m_grid.get(), nullptr, this, nullptr);
}

// ---- counts and current cell ----

void OrvGrade1Model::setRows(int NewValue)
{
    if (m_grid->setRows(NewValue))
        reportSetting<&OrvGrade1Model::Rows>();
}

void OrvGrade1Model::setCols(int NewValue)
{
    if (!m_grid->setCols(NewValue))
        return;
    PreparaColunas();
    reportSetting<&OrvGrade1Model::Cols>();
}

void OrvGrade1Model::setFixedRows(int NewValue)
{
    if (!m_grid->setFixedRows(NewValue))
        m_grid->setFixedRows(Rows() - 1);
    reportSetting<&OrvGrade1Model::FixedRows>();
}

void OrvGrade1Model::setFixedCols(int NewValue)
{
    if (NewValue >= Cols())
        return;
    if (m_grid->setFixedCols(NewValue))
        reportSetting<&OrvGrade1Model::FixedCols>();
}

void OrvGrade1Model::setFormatString(const QString &NewValue)
{
    const int cols = Cols();
    m_grid->setFormatString(NewValue);
    if (Cols() != cols)
        PreparaColunas();
    reportSetting<&OrvGrade1Model::FormatString>();
}

void OrvGrade1Model::setRedraw(bool NewValue)
{
    m_grid->setRedraw(NewValue);
    if (NewValue && std::exchange(m_textMatrixPending, false))
        report(QStringLiteral("TextMatrix"));
    reportSetting<&OrvGrade1Model::Redraw>();
}

bool OrvGrade1Model::setRow(int NewValue)
{
    if (NewValue > Rows() - 1) {
        m_host.message(QStringLiteral("Linha inválida!  > que ") + QString::number(Rows() - 1));
        return false;
    }
    return m_grid->setRow(NewValue); // a negative row is refused by the component, silently
}

bool OrvGrade1Model::setCol(int NewValue)
{
    if (NewValue > Cols() - 1) {
        m_host.message(QStringLiteral("Coluna inválida!  > que ") + QString::number(Cols() - 1));
        return false;
    }
    return m_grid->setCol(NewValue);
}

// ---- switches ----

void OrvGrade1Model::setAllowEdit(bool NewValue)
{
    m_allowEdit = NewValue;
    reportSetting<&OrvGrade1Model::AllowEdit>();
}

void OrvGrade1Model::setAllowAddNew(bool NewValue)
{
    m_allowAddNew = NewValue;
    reportSetting<&OrvGrade1Model::AllowAddNew>();
}

void OrvGrade1Model::setAllowDelete(bool NewValue)
{
    m_allowDelete = NewValue;
    reportSetting<&OrvGrade1Model::AllowDelete>();
}

void OrvGrade1Model::Habilita_Edicao()
{
    setAllowAddNew(true);
    setAllowEdit(true);
    setAllowDelete(true);
}

void OrvGrade1Model::Desabilita_Edicao()
{
    setAllowAddNew(false);
    setAllowEdit(false);
    setAllowDelete(false);
}

void OrvGrade1Model::setColData(qint32 NewValue)
{
    m_colData = NewValue;
    reportSetting<&OrvGrade1Model::ColData>();
}

void OrvGrade1Model::setHideSelection(bool NewValue)
{
    m_hideSelection = NewValue;
    reportSetting<&OrvGrade1Model::HideSelection>();
}

void OrvGrade1Model::setEnabled(bool NewValue)
{
    m_enabled = NewValue;
    reportSetting<&OrvGrade1Model::Enabled>();
}

// ---- row operations ----

void OrvGrade1Model::AddItem()
{
    int newRow = Rows();
    bool cancel = false;
    Q_EMIT BeforeInsert(newRow, cancel); // a changed row is ignored: the row is appended
    if (cancel)
        return;
    if (!m_grid->AddItem())
        return;
    InitRow(Rows() - 1);
    int row = Rows() - 1;
    Q_EMIT AfterInsert(row);
}

int OrvGrade1Model::Insert(int Linha)
{
    bool cancel = false;
    Q_EMIT BeforeInsert(Linha, cancel);
    if (cancel)
        return -1;
    if (Linha == 0)
        Linha = 1;
    if (Linha > Rows() - 1)
        Linha = Rows() - 1;
    // With no data row at all the clamp above would land on the title row: the new row
    // becomes the first data row instead.
    if (Linha == 0 && Rows() <= 1)
        Linha = 1;
    // A negative row is an impossible cell: nothing inserted, no event.
    if (Linha < 0 || !m_grid->AddItem(QString(), Linha))
        return -1;
    InitRow(Linha);
    int row = Linha;
    Q_EMIT AfterInsert(row);
    return Linha;
}

bool OrvGrade1Model::RemoveItem(int Linha)
{
    // Row 0 (and, as an impossible cell, a negative row) ends without a message or event.
    if (Linha <= 0 || Linha > Rows() - 1)
        return false;
    bool cancel = false;
    Q_EMIT BeforeDelete(Linha, cancel);
    if (cancel)
        return false;
    if (Rows() == 2) {
        InitRow(1);
    } else if (!m_grid->RemoveItem(Linha)) {
        return false; // the handler gave a row that cannot be removed
    }
    Q_EMIT AfterDelete();
    return true;
}

bool OrvGrade1Model::LoadRecordset(const QString &ComandoSQL, const QSqlDatabase &Conexao)
{
    return RecordsetLoader(*this, m_host).LoadRecordset(ComandoSQL, Conexao);
}

void OrvGrade1Model::Clear()
{
    QVector<int> widths;
    widths.reserve(Cols());
    for (int c = 0; c < Cols(); ++c)
        widths.append(m_grid->ColWidth(c));
    const QString format = m_grid->FormatString();
    m_grid->Clear();
    m_grid->setFormatString(format);
    for (int c = 0; c < Cols() && c < widths.size(); ++c)
        m_grid->setColWidth(c, widths.at(c));
}

void OrvGrade1Model::Sort(int Coluna, qint16 Ordem)
{
    // A negative column is as impossible as one beyond the last: nothing sorted.
    if (Coluna > Cols() - 1 || Coluna < 0)
        return;
    m_grid->setCol(Coluna);
    if (Ordem < 0)
        Ordem = 1;
    m_grid->setSort(Ordem);
}

void OrvGrade1Model::exportHeader()
{
    QString text;
    for (int c = 0; c < Cols(); ++c) {
        text += QString::number(c) + u'|' + m_grid->TextMatrix(0, c) + u'|' + FieldName(c)
            + QStringLiteral("\r\n");
    }
    m_host.setClipboardText(text);
    // The message names the file really written, and says so when it could not be.
    const QByteArray bytes = text.toUtf8();
    QSaveFile file(m_headerExportPath);
    QString failure;
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        failure = FileErrorText::reason(file);
    const QString shownPath = QDir::toNativeSeparators(m_headerExportPath);
    m_host.message(QStringLiteral("Cabecalho copiado para a memória!\r\n")
        + (failure.isEmpty() ? QStringLiteral("Gravado em ") + shownPath
                             : QStringLiteral("Falha ao gravar ") + shownPath
                    + QStringLiteral("!\r\n") + failure));
}
