/*
 * Builds a modal help dialog that draws a small picture of the lookup field above a read-only text
 * box. The picture has a code box, a name box, the arrow and search buttons and a result grid.
 * Clicking a part calls explain with its Element, and explain shows the text from description,
 * which joins the pieces piecesOf returns for that element. The labels and the grid viewport are
 * reached through eventFilter, the two tool buttons through their clicked signals. All geometry is
 * given in twips and converted with the dialog's logical DPI.
 */
#include "frmOrvBuscaAjuda.h"

#include "FlexGrid.h"
#include "LookupPictures.h"
#include "Twips.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStringList>
#include <QTableView>
#include <QToolButton>

#include <cmath>

namespace {

// The example first names of the descriptions.
const QString FirstExample = QStringLiteral("MARIA");
// Like FirstExample, this is used twice in the name-box text, so the one constant keeps both
// mentions the same.
const QString SecondExample = QStringLiteral("ANTONIO");
const QString ThirdExample = QStringLiteral("JOSÉ"); // begins with J, as the text says

// Each piece is text in which '}' stands for a line break. Pieces are joined with nothing between
// them, so a piece that continues on the same line ends with its own space. For example, "[BUSCA
// POR CÓDIGO]}}" becomes the heading followed by an empty line.
QStringList piecesOf(frmOrvBuscaAjuda::Element element)
{
    using Element = frmOrvBuscaAjuda::Element;
    switch (element) {
    case Element::CodeBox:
        return {
            QStringLiteral("[BUSCA POR CÓDIGO]}}"),
            QStringLiteral("Quando apresentado, este campo permite que você efetue a busca }"),
            QStringLiteral("através do CÓDIGO do cadastro a ser consultado.}}"),
            QStringLiteral("Digite o código desejado e tecle [ENTER] para pesquisar.}}"),
            QStringLiteral("Lembre-se de que a tecla [TAB] não funciona para efetuar pesquisa.}}"),
            QStringLiteral("Ao invés disso, o cursor será posicionado na caixa ao lado, para "),
            QStringLiteral("que você efetue a pesquisa através do Nome ou Descrição."),
        };
    case Element::NameBox:
        return {
            QStringLiteral("[BUSCA POR NOME ou DESCRIÇÃO]}}"),
            QStringLiteral("Este campo permite que você efetue a pesquisa "),
            QStringLiteral("através do NOME (ou da descrição) de diversas maneiras.}}"),
            QStringLiteral("Por exemplo:}}"),
            QStringLiteral(
                "Supondo que o controle esteja sendo utilizado para encontrar Clientes.}}"),
            QStringLiteral("Caso você digite o nome ") + FirstExample
                + QStringLiteral(" e tecle ENTER, o sistema pesquisará "),
            QStringLiteral("cadastro e tentará encontrar TODOS os clientes cujo nome INICIE "),
            QStringLiteral("com ") + FirstExample + QStringLiteral(".}}"),
            QStringLiteral(
                "Você também pode procurar por nomes que CONTENHAM uma determinada palavra.}"),
            QStringLiteral(
                "Para isto, basta que você digite % (porcento), e em seguida a palavra desejada}}"),
            QStringLiteral("Por exemplo:}}"),
            QStringLiteral("Digitando %") + SecondExample
                + QStringLiteral(", o sistema apresentará todos os clientes que contenham "),
            SecondExample + QStringLiteral(" em seu nome, não importando a posição.}}"),
            QStringLiteral(
                "Caso a pesquisa retorne MAIS QUE UM registro, será apresentada a GRADE "),
            QStringLiteral("para que você selecione (com duplo-clique) o cliente desejado}}"),
            QStringLiteral("Lembre-se de teclar [ENTER] e não [TAB] para efetuar a pesquisa."),
        };
    case Element::ListAllButton:
        return {
            QStringLiteral("[APRESENTAR TODOS OS REGISTROS]}}"),
            QStringLiteral("Este botão pesquisará o cadastro e retornará uma lista "),
            QStringLiteral("de TODOS os registros encontrados.}}"),
            QStringLiteral("MAS CUIDADO!}}"),
            QStringLiteral("Caso o cadastro contenha MUITOS REGISTROS, o sistema demorará}"),
            QStringLiteral("para apresentar o resultado, podendo ocorrer erros na apresentação.}"),
        };
    case Element::SearchButton:
        return {
            QStringLiteral("[PESQUISA DETALHADA]}}"),
            QStringLiteral(
                "Quando apresentado, permite que o operador efetue a busca através de uma tela "
                "especial, "),
            QStringLiteral(
                "desenhada especificamente para o cadastro que está sendo pesquisado.}}"),
            QStringLiteral(
                "Normalmente este botão aparece quando a pesquisa é efetuada em cadastros que "
                "possuam "),
            QStringLiteral(
                "vários campos de consulta, tais como CNPJ, Telefone, Nome Fantasia etc...}"),
        };
    case Element::ResultList:
        return {
            QStringLiteral("[GRADE DE RESULTADO DA CONSULTA]}}"),
            QStringLiteral("Caso a pesquisa efetuada retorne MAIS QUE UM registro, esta grade será "
                           "apresentada "),
            QStringLiteral(
                "para que o perador selecione (com duplo-clique) o registro desejado.}}"),
            QStringLiteral("ENCONTRANDO O REGISTRO DESEJADO.}}"),
            QStringLiteral(
                "Caso a lista apresentada seja muito grande e você não esteja visualizando o "
                "registro "),
            QStringLiteral(
                "que deseja selecionar, você pode encontrar o registro através a PRIMEIRA "
                "LETRA do campo desejado.}}"),
            QStringLiteral("Por exemplo:}}"),
            QStringLiteral("Supondo que você tenha aberto o cadastro inteiro de Clientes e deseje "
                           "encontrar o nome ")
                + ThirdExample + QStringLiteral(", "),
            QStringLiteral("clique em qualquer nome apresentado na lista e aperte a tecla  J.}}"),
            QStringLiteral(
                "Isto levará o cursor até o primeiro nome da lista que inicie com a letra J.}}"),
            QStringLiteral(
                "Ao encontrar o registro desejado, você poderá teclar ENTER ou clicar duas "
                "vezes sobre ele "),
            QStringLiteral("para selecioná-lo.}}"),
            QStringLiteral("ORDENANDO OS REGISTROS.}}"),
            QStringLiteral(
                "Você pode ALTERAR a ordem em que os registros são apresentados, clicando no "
                "CABEÇALHO da grade, "),
            QStringLiteral("sobre o campo através do qual você deseja ordenar a lista.}}"),
            QStringLiteral("Exemplo:}}"),
            QStringLiteral(
                "Clicando com o botão ESQUERDO do mouse sobre o campo NOME no cabeçalho, o "
                "sistema ordenará a "),
            QStringLiteral("lista em ordem CRESCENTE de nomes.}}"),
            QStringLiteral(
                "Clicando com o botão DIREITO, a lista será ordenada em ordem DECRESCENTE.}}"),
            QStringLiteral(
                "Para DESISTIR da busca e fechar a grade, pressione a tecla [ESC], normalmente "
                "localizada "),
            QStringLiteral("no canto superior-esquerdo do teclado."),
        };
    }
    // Reached only for an Element value outside the cases above; description then returns an empty
    // string.
    return {};
}

// A white, framed label drawn like one of the field's boxes. autoFillBackground is needed for the
// Window colour to be painted. The pointing-hand cursor marks it as clickable, and eventFilter
// catches the click because QLabel has no clicked signal.
QLabel *whiteBox(QWidget *parent, const QString &name)
{
    auto *box = new QLabel(parent);
    box->setObjectName(name);
    box->setAutoFillBackground(true);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Window, Qt::white);
    box->setPalette(palette);
    box->setFrameStyle(QFrame::Box | QFrame::Plain);
    box->setCursor(Qt::PointingHandCursor);
    return box;
}

} // namespace

frmOrvBuscaAjuda::frmOrvBuscaAjuda(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmOrvBuscaAjuda"));
    setWindowTitle(QStringLiteral("Ajuda"));
    setModal(true);
    setFont(QFont(QStringLiteral("Arial"), 8));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(234, 232, 255));
    setPalette(palette);
    // Without autoFillBackground, the Window colour set in the palette above would not be painted
    // behind the dialog.
    setAutoFillBackground(true);

    auto *title = new QLabel(
        QStringLiteral(
            "Este controle permite que você efetue BUSCAS RÁPIDAS em um cadastro associado."),
        this);
    title->setObjectName(QStringLiteral("Label1"));
    title->setWordWrap(true);
    title->setGeometry(twips(90, 60, 5595, 435));
    auto *hint = new QLabel(
        QStringLiteral("Clique sobre cada um dos campos para ver uma descrição detalhada."), this);
    hint->setObjectName(QStringLiteral("Label3"));
    QPalette red = hint->palette();
    red.setColor(QPalette::WindowText, QColor(0xC0, 0, 0));
    hint->setPalette(red);
    hint->setGeometry(twips(90, 480, 5595, 255));

    m_code = whiteBox(this, QStringLiteral("lblID"));
    m_code->setGeometry(twips(90, 750, 825, 345));
    m_name = whiteBox(this, QStringLiteral("Label2"));
    m_name->setGeometry(twips(930, 750, 4245, 345));
    m_arrow = new QToolButton(this);
    m_arrow->setObjectName(QStringLiteral("cmdSeta"));
    m_arrow->setIcon(QIcon(LookupPictures::arrow()));
    m_arrow->setGeometry(twips(5160, 720, 225, 375));
    m_search = new QToolButton(this);
    m_search->setObjectName(QStringLiteral("cmdBusca"));
    m_search->setIcon(QIcon(LookupPictures::binoculars()));
    m_search->setGeometry(twips(5400, 720, 315, 375));

    // The grid gets a FlexGrid model with both headers hidden, and nothing is put into the model
    // here.
    m_gridModel = new FlexGrid(this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("Grade"));
    m_grid->setModel(m_gridModel);
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    m_grid->setGeometry(twips(90, 1110, 5625, 1275));
    // Mouse presses on a QTableView arrive at its viewport, not at the view itself, so the filter
    // is installed on the viewport.
    m_grid->viewport()->installEventFilter(this);

    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("txtDescricao"));
    // Read-only: the box only shows the text that explain puts into it.
    m_text->setReadOnly(true);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_text->setGeometry(twips(90, 2460, 5625, 3375));

    for (QLabel *box : { m_code, m_name })
        box->installEventFilter(this);
    // The tool buttons report clicks through their own signal, so they need no event filter.
    connect(m_arrow, &QToolButton::clicked, this, [this] { explain(Element::ListAllButton); });
    connect(m_search, &QToolButton::clicked, this, [this] { explain(Element::SearchButton); });

    // resize runs before move so that width() and height() below already hold the final size used
    // to centre the dialog.
    const QRect inside = twips(0, 0, 5775, 5880);
    resize(inside.size());
    // Centres the dialog on the available area of the parent's screen, or of the primary screen
    // when there is no parent. With no screen at all, the dialog keeps its default position.
    if (const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
}

// The labels, buttons, grid, FlexGrid model and text box are children of the dialog and are
// deleted with it.
frmOrvBuscaAjuda::~frmOrvBuscaAjuda() = default;

// Converts a rectangle given in twips to pixels: x and width use the horizontal logical DPI, y and
// height the vertical one.
QRect frmOrvBuscaAjuda::twips(int left, int top, int width, int height) const
{
    const auto x = [this](int t) { return Twips::toPixels(t, logicalDpiX()); };
    const auto y = [this](int t) { return Twips::toPixels(t, logicalDpiY()); };
    return QRect(x(left), y(top), x(width), y(height));
}

QString frmOrvBuscaAjuda::description(Element element)
{
    // After the join, every '}' becomes "\r\n". A piece ending in "}}" thus ends its paragraph
    // with one empty line after it, while the last piece of each element ends with no break.
    QString text = piecesOf(element).join(QString());
    text.replace(QLatin1Char('}'), QStringLiteral("\r\n"));
    return text;
}

void frmOrvBuscaAjuda::explain(Element element)
{
    // The box shows "\r\n" as one line break.
    QString shown = description(element);
    // description keeps the "\r\n" form; only the copy shown in the box is changed.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_text->setPlainText(shown);
}

bool frmOrvBuscaAjuda::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        // Only a press is handled. The part pressed picks the Element, and presses on anything
        // else that is watched pass through unchanged.
        if (watched == m_code)
            explain(Element::CodeBox);
        else if (watched == m_name)
            explain(Element::NameBox);
        else if (watched == m_grid->viewport())
            explain(Element::ResultList);
    }
    // The event is passed on rather than consumed, so the labels and the grid still get their own
    // handling of the click.
    return QDialog::eventFilter(watched, event);
}
