#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QTableView;
class QToolButton;
class FlexGrid;

/// The lookup field's help window: a drawing of the field (code box, name box, list-all
/// button, search button, result list) whose parts, clicked, explain themselves in the
/// read-only box below.
class frmOrvBuscaAjuda : public QDialog
{
    Q_OBJECT

public:
    /// The parts of the drawing that explain themselves.
    enum class Element { CodeBox, NameBox, ListAllButton, SearchButton, ResultList };

    explicit frmOrvBuscaAjuda(QWidget *parent = nullptr);
    ~frmOrvBuscaAjuda() override;

    /// The description of an element as it is shown: "}" marks turned into line breaks.
    static QString description(Element element);
    /// Shows the description of an element, replacing the one shown.
    void explain(Element element);

    QLabel *lblID() const { return m_code; }
    QLabel *Label2() const { return m_name; }
    QToolButton *cmdSeta() const { return m_arrow; }
    QToolButton *cmdBusca() const { return m_search; }
    QTableView *Grade() const { return m_grid; }
    QPlainTextEdit *txtDescricao() const { return m_text; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QRect twips(int left, int top, int width, int height) const;

    QLabel *m_code = nullptr;
    QLabel *m_name = nullptr;
    QToolButton *m_arrow = nullptr;
    QToolButton *m_search = nullptr;
    FlexGrid *m_gridModel = nullptr;
    QTableView *m_grid = nullptr;
    QPlainTextEdit *m_text = nullptr;
};
