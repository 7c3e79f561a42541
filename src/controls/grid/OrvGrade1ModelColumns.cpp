// OrvGrade1Model: the column table, the cells through their masks, and the typed reads.
#include "OrvGrade1Model.h"

#include "DateText.h"
#include "HostServices.h"
#include "NumberText.h"
#include "VariantText.h"

#include <QMetaMethod>

#include <algorithm>
#include <limits>

namespace {

// Shown by resolve whenever a column given by name is not in the table.
const QString FieldNotFound = QStringLiteral("Falha na grade!\rCampo não encontrado!");

// Compared after upper-casing, so "sim/nao", "s/n" and "Sn" count as boolean masks too; any other
// mask does not.
bool isBooleanMask(const QString &mask)
{
    const QString upper = mask.toUpper();
    return upper == u"SIM/NAO" || upper == u"SN" || upper == u"S/N";
}

/// Dates in a cell: the full dd/mm/yyyy form, and dd/mm/yy as VerifDate writes six digits.
bool readsAsDate(const QString &text)
{
    // DataSQL reorders a cell only when this holds, and VerifDate returns it for the text it has
    // just written back.
    return DateText::read(text) || DateText::readTwoDigitYear(text);
}

} // namespace

// ---- column table ----

void OrvGrade1Model::PreparaColunas()
{
    // A negative column count from the grid is treated as zero, so the table and the loop below
    // never see a negative size.
    const int cols = std::max(0, Cols());
    m_columns.resize(cols);
    // Editors only grow with the table. Each handler captures its own index by value, so editor 3
    // always reports editorChanged(3), even after the table shrinks and grows again.
    while (int(m_editors.size()) < cols) {
        const int index = int(m_editors.size());
        auto editor = std::make_unique<GridEditor>();
        editor->setChangeHandler([this, index] { Q_EMIT editorChanged(index); });
        m_editors.push_back(std::move(editor));
    }
    // Editors of dropped columns stay allocated but out of use, as the table shrank.
    for (int c = 0; c < cols; ++c) {
        // Every editor in use is hidden and given its column's TamanhoMaximo. Surviving columns
        // keep theirs through resize; new columns bring 0.
        m_editors[c]->setVisible(false);
        m_editors[c]->setMaxLength(m_columns.at(c).TamanhoMaximo);
    }
    // An edit open on a column that was dropped is forgotten, so m_editCol never points past the
    // table.
    if (m_editCol >= cols)
        m_editCol = -1;
    // Rebuilt lazily by the next BuscaColuna, because names may now sit at other indexes or be
    // gone.
    invalidateNames();
}

void OrvGrade1Model::invalidateNames()
{
    // Both hashes go: m_lookups holds earlier answers, including -1 for misses, that may now be
    // wrong.
    m_namesValid = false;
    m_namesUpper.clear();
    m_lookups.clear();
}

int OrvGrade1Model::BuscaColuna(const QString &Col) const
{
    // Built once after each invalidation. Blank names are never indexed, so no column can be found
    // by a name of spaces.
    if (!m_namesValid) {
        // Descending, so with duplicates the lower index is inserted last and wins. For example,
        // "Nome" in columns 5 and 2 resolves to 2.
        for (int i = int(m_columns.size()) - 1; i >= 0; --i) {
            const QString name = m_columns.at(i).FieldName.trimmed();
            if (!name.isEmpty())
                m_namesUpper.insert(name.toUpper(), i); // descending: the lowest index wins
        }
        m_namesValid = true;
    }
    // Keyed by the argument exactly as given, so "nome" and "NOME" are separate entries that give
    // the same index.
    const auto seen = m_lookups.constFind(Col);
    if (seen != m_lookups.cend())
        return seen.value();
    // Col is upper-cased but not trimmed, so " Nome" misses a column named "Nome" and caches -1.
    const int index = m_namesUpper.value(Col.toUpper(), -1);
    // Past 4096 entries the whole cache is dropped before the new one goes in; the name index
    // itself stays.
    if (m_lookups.size() > 4096)
        m_lookups.clear(); // arbitrary names must not grow it without bound
    m_lookups.insert(Col, index);
    return index;
}

std::optional<int> OrvGrade1Model::resolve(const ColumnRef &ref) const
{
    // An index passes through untouched; each caller bounds it through column() or leaves it to
    // the component.
    if (ref.isIndex())
        return ref.index();
    const int index = BuscaColuna(ref.name());
    if (index < 0) {
        // Only a name can fail here, so only name references ever produce this message.
        m_host.message(FieldNotFound);
        return std::nullopt;
    }
    return index;
}

const OrvGrade1Model::Column *OrvGrade1Model::column(int index) const
{
    return index >= 0 && index < m_columns.size() ? &m_columns.at(index) : nullptr;
}

OrvGrade1Model::Column *OrvGrade1Model::column(int index)
{
    return index >= 0 && index < m_columns.size() ? &m_columns[index] : nullptr;
}

template <typename T> T OrvGrade1Model::readAttribute(const ColumnRef &ref, T Column::*member) const
{
    // A failed name gives T{} after the message. An index outside the table gives T{} silently,
    // e.g. TamanhoMaximo(99) on 5 columns gives 0.
    const std::optional<int> index = resolve(ref);
    if (!index)
        return T {};
    // An index outside the table is the caller's error: it gets the zero value.
    const Column *c = column(*index);
    return c ? c->*member : T {};
}

template <typename T>
bool OrvGrade1Model::writeAttribute(const ColumnRef &ref, T Column::*member, const T &value)
{
    // An index outside the table changes nothing: ignored for most attributes, the caller's
    // error for NoAdvance and DefaultValue; either way the result is false.
    const std::optional<int> index = resolve(ref);
    if (!index)
        return false;
    Column *c = column(*index);
    if (!c)
        return false;
    // Only the field changes: no editor limit and no compiled pattern is updated, which is why
    // setFormatacao and setTamanhoMaximo do their own writes.
    c->*member = value;
    return true;
}

QString OrvGrade1Model::FieldName(int Coluna) const
{
    // Plain index only, no name lookup; outside the table it reads as an empty string.
    const Column *c = column(Coluna);
    return c ? c->FieldName : QString();
}

void OrvGrade1Model::setFieldName(int Coluna, const QString &NewValue)
{
    // Ignored outside the table, without a message.
    if (Column *c = column(Coluna)) {
        c->FieldName = NewValue;
        // The name index depends on every FieldName, so it must be rebuilt after any change.
        invalidateNames();
    }
}

QString OrvGrade1Model::Formatacao(const ColumnRef &Coluna) const
{
    return readAttribute(Coluna, &Column::Formatacao);
}

bool OrvGrade1Model::setFormatacao(const ColumnRef &Coluna, const QString &NewValue)
{
    // The mask, its compiled pattern and the boolean flag are set together, so formatCell never
    // sees a pattern from an older mask.
    const std::optional<int> index = resolve(Coluna);
    Column *c = index ? column(*index) : nullptr;
    if (!c)
        return false;
    c->Formatacao = NewValue;
    c->pattern = DisplayPattern(NewValue);
    c->booleanMask = isBooleanMask(NewValue);
    return true;
}

bool OrvGrade1Model::Numerico(const ColumnRef &Coluna) const
{
    return readAttribute(Coluna, &Column::Numerico);
}

bool OrvGrade1Model::setNumerico(const ColumnRef &Coluna, bool NewValue)
{
    return writeAttribute(Coluna, &Column::Numerico, NewValue);
}

bool OrvGrade1Model::AutoSelecao(const ColumnRef &Coluna) const
{
    return readAttribute(Coluna, &Column::AutoSelecao);
}

bool OrvGrade1Model::setAutoSelecao(const ColumnRef &Coluna, bool NewValue)
{
    return writeAttribute(Coluna, &Column::AutoSelecao, NewValue);
}

bool OrvGrade1Model::MultiLine(const ColumnRef &Coluna) const
{
    return readAttribute(Coluna, &Column::MultiLine);
}

bool OrvGrade1Model::setMultiLine(const ColumnRef &Coluna, bool NewValue)
{
    return writeAttribute(Coluna, &Column::MultiLine, NewValue);
}

qint32 OrvGrade1Model::TamanhoMaximo(const ColumnRef &Coluna) const
{
    return readAttribute(Coluna, &Column::TamanhoMaximo);
}

bool OrvGrade1Model::setTamanhoMaximo(const ColumnRef &Coluna, qint32 NewValue)
{
    const std::optional<int> index = resolve(Coluna);
    Column *c = index ? column(*index) : nullptr;
    if (!c)
        return false;
    c->TamanhoMaximo = NewValue;
    // The live editor takes the new limit at once; PreparaColunas applies it again to every editor
    // in use whenever the table is prepared.
    if (*index < int(m_editors.size()))
        m_editors[*index]->setMaxLength(NewValue);
    return true;
}

bool OrvGrade1Model::Maiusculo(const ColumnRef &Coluna) const
{
    return readAttribute(Coluna, &Column::Maiusculo);
}

bool OrvGrade1Model::setMaiusculo(const ColumnRef &Coluna, bool NewValue)
{
    return writeAttribute(Coluna, &Column::Maiusculo, NewValue);
}

bool OrvGrade1Model::Minusculo(const ColumnRef &Coluna) const
{
    return readAttribute(Coluna, &Column::Minusculo);
}

bool OrvGrade1Model::setMinusculo(const ColumnRef &Coluna, bool NewValue)
{
    return writeAttribute(Coluna, &Column::Minusculo, NewValue);
}

QVariant OrvGrade1Model::DefaultValue(const ColumnRef &Coluna) const
{
    return readAttribute(Coluna, &Column::DefaultValue);
}

bool OrvGrade1Model::setDefaultValue(const ColumnRef &Coluna, const QVariant &NewValue)
{
    return writeAttribute(Coluna, &Column::DefaultValue, NewValue);
}

bool OrvGrade1Model::ColDisabled(const ColumnRef &Coluna) const
{
    return readAttribute(Coluna, &Column::ColDisabled);
}

bool OrvGrade1Model::setColDisabled(const ColumnRef &Coluna, bool NewValue)
{
    return writeAttribute(Coluna, &Column::ColDisabled, NewValue);
}

bool OrvGrade1Model::NoAdvance(const ColumnRef &Coluna) const
{
    return readAttribute(Coluna, &Column::NoAdvance);
}

bool OrvGrade1Model::setNoAdvance(const ColumnRef &Coluna, bool NewValue)
{
    return writeAttribute(Coluna, &Column::NoAdvance, NewValue);
}

qint32 OrvGrade1Model::ColWidth(const ColumnRef &Index) const
{
    const std::optional<int> index = resolve(Index);
    // An unresolved name gives 0; an index goes to the component unchecked.
    return index ? m_grid->ColWidth(*index) : 0;
}

void OrvGrade1Model::setColWidth(const ColumnRef &Index, qint32 NewValue)
{
    const std::optional<int> index = resolve(Index);
    // Reported only when the component accepts the width, so a refused value causes no save.
    if (index && m_grid->setColWidth(*index, NewValue))
        report(QStringLiteral("ColWidth"));
}

qint16 OrvGrade1Model::ColAlignment(const ColumnRef &Index) const
{
    const std::optional<int> index = resolve(Index);
    return index ? m_grid->ColAlignment(*index) : qint16(0);
}

void OrvGrade1Model::setColAlignment(const ColumnRef &Index, qint16 NewValue)
{
    const std::optional<int> index = resolve(Index);
    // As with widths, only an accepted alignment is reported.
    if (index && m_grid->setColAlignment(*index, NewValue))
        report(QStringLiteral("ColAlignment"));
}

// ---- cells ----

namespace {

/// Whether the mask strips a character from a column's text before laying it out.
bool strippedByMask(QChar ch, bool keepMinus)
{
    // '/' and '.' are always stripped, '-' only outside Numerico columns. "1.234-5" becomes
    // "12345" in a text column and "1234-5" in a numeric one.
    return ch == u'/' || ch == u'.' || (ch == u'-' && !keepMinus);
}

} // namespace

QString OrvGrade1Model::stripMask(int col, const QString &text) const
{
    const Column *c = column(col);
    const bool keepMinus = c && c->Numerico;
    const auto stripped = [keepMinus](QChar ch) { return strippedByMask(ch, keepMinus); };
    // Most texts (a reopened file's numbers, a typed value) hold nothing to strip: hand the
    // same text back without a copy.
    if (std::none_of(text.cbegin(), text.cend(), stripped))
        return text;
    QString out = text;
    out.removeIf(stripped);
    return out;
}

QString OrvGrade1Model::formatCell(int col, const QString &text, bool booleanMasks) const
{
    const Column *c = column(col);
    // With no column or no mask, the text is shown exactly as given.
    if (!c || c->Formatacao.isEmpty())
        return text;
    if (c->booleanMask) {
        if (booleanMasks) {
            const QString upper = text.toUpper();
            // Compared upper-cased: "False" or "0" become "NÃO"; any other text, "1" or "x" alike,
            // becomes "SIM".
            return upper == u"0" || upper == u"FALSE" ? QStringLiteral("NÃO")
                                                      : QStringLiteral("SIM");
        }
        // A boolean mask has no digit positions: outside the writes that translate it, the
        // text is only stripped.
        return stripMask(col, text);
    }
    // A number already in the column's shown form (a declaration's "1.234,50") is what the
    // pattern would make of it: the same text, without a copy.
    if (c->pattern.isShownForm(text, c->Numerico))
        return text;
    const QString stripped = stripMask(col, text);
    // A text that was all separators ("//") stays empty, so the pattern never lays out an empty
    // text.
    if (stripped.isEmpty())
        return stripped;
    return c->pattern.apply(stripped);
}

QStringView OrvGrade1Model::cellText(int Coluna, QStringView NewValue, QString &scratch) const
{
    // formatCell's steps, with the usual texts kept out of new strings.
    const Column *c = column(Coluna);
    // Must give what formatCell gives for the same input. It only avoids copies: the input view
    // when nothing changes, scratch when the pattern rewrites it.
    if (!c || c->Formatacao.isEmpty())
        return NewValue;
    if (!c->booleanMask) {
        if (c->pattern.isShownForm(NewValue, c->Numerico))
            return NewValue;
        const bool keepMinus = c->Numerico;
        if (std::none_of(NewValue.cbegin(), NewValue.cend(),
                [keepMinus](QChar ch) { return strippedByMask(ch, keepMinus); })) {
            // Matches formatCell's empty result without touching scratch.
            if (NewValue.isEmpty())
                return NewValue;
            // Nothing to strip, so the pattern writes straight into scratch and reuses its
            // capacity.
            c->pattern.apply(NewValue, scratch);
            return scratch;
        }
    }
    // Boolean masks and texts with separators take the full path, at the cost of one new string
    // per cell.
    scratch = formatCell(Coluna, NewValue.toString(), true);
    return scratch;
}

bool OrvGrade1Model::setTextMatrix(int Row, int Col, QStringView NewValue, QString &scratch)
{
    // The column is checked before the row, so a bad column and a bad row give only the column
    // message. Negative values pass both checks and are refused by the component with no message.
    if (Col > Cols() - 1) {
        m_host.message(
            QStringLiteral("Coluna ") + QString::number(Col) + QStringLiteral(" inválida!"));
        return false;
    }
    if (Row > Rows() - 1) {
        m_host.message(
            QStringLiteral("Linha ") + QString::number(Row) + QStringLiteral(" inválida!"));
        return false;
    }
    // A refusal by the component returns false with no message and no report.
    if (!m_grid->setTextMatrix(Row, Col, cellText(Col, NewValue, scratch)))
        return false;
    textMatrixWritten();
    return true;
}

QString OrvGrade1Model::TextMatrix(int Row, const ColumnRef &Col) const
{
    // An unknown name reads as an empty string with no message, unlike the writes and the typed
    // reads.
    if (!Col.isIndex()) {
        const int index = BuscaColuna(Col.name());
        if (index < 0)
            return QString();
        // The row is not checked by the control; an impossible cell reads as "".
        return m_grid->TextMatrix(Row, index);
    }
    // A column past the end gets a message; a row past the end only reads as empty.
    if (Col.index() > Cols() - 1) {
        m_host.message(QStringLiteral("Coluna ") + Col.text() + QStringLiteral(" inválida!"));
        return QString();
    }
    if (Row > Rows() - 1)
        return QString();
    // A negative row or column is an impossible cell: "".
    return m_grid->TextMatrix(Row, Col.index());
}

bool OrvGrade1Model::setTextMatrix(int Row, const ColumnRef &Col, const QString &NewValue)
{
    int index = Col.isIndex() ? Col.index() : BuscaColuna(Col.name());
    // An unknown name gets its own message naming the column, and nothing is written.
    if (!Col.isIndex() && index < 0) {
        m_host.message(QStringLiteral("Falha na grade!\rColuna ") + Col.name()
            + QStringLiteral(" não encontrada!"));
        return false;
    }
    if (index > Cols() - 1) {
        m_host.message(QStringLiteral("Coluna ") + Col.text() + QStringLiteral(" inválida!"));
        return false;
    }
    if (Row > Rows() - 1) {
        m_host.message(
            QStringLiteral("Linha ") + QString::number(Row) + QStringLiteral(" inválida!"));
        return false;
    }
    // A negative row or column is refused by the component: nothing written, no message.
    if (!m_grid->setTextMatrix(Row, index, formatCell(index, NewValue, true)))
        return false;
    textMatrixWritten();
    return true;
}

std::optional<QString> OrvGrade1Model::typedCell(
    int Linha, const ColumnRef &Coluna, bool *lookupFailed) const
{
    // Reset first, so a caller sees true only for a failed lookup and never a value left from an
    // earlier call.
    if (lookupFailed)
        *lookupFailed = false;
    const std::optional<int> index = resolve(Coluna);
    if (!index) {
        if (lookupFailed)
            *lookupFailed = true;
        return std::nullopt;
    }
    bool ok = false;
    // ok separates an impossible cell (nullopt, zero value) from a cell that exists but is empty.
    QString text = m_grid->TextMatrix(Linha, *index, &ok);
    if (!ok)
        return std::nullopt; // beyond the counts, or negative: the zero value
    return text;
}

Money OrvGrade1Model::CurValue(int Linha, const ColumnRef &Coluna, bool *ok) const
{
    if (ok)
        *ok = true;
    const std::optional<QString> t = typedCell(Linha, Coluna);
    if (!t)
        return Money();
    // Text that is not a number at all gives 0 with *ok still true; only a number that fails
    // readMoney sets it false.
    if (const std::optional<Money> value = NumberText::readMoney(*t))
        return *value;
    if (ok && NumberText::read(*t))
        *ok = false; // a number beyond the money range: reported, never a silent 0
    return Money();
}

qint32 OrvGrade1Model::LongValue(int Linha, const ColumnRef &Coluna, bool *ok) const
{
    if (ok)
        *ok = true;
    const std::optional<QString> t = typedCell(Linha, Coluna);
    // Non-numeric text gives 0 with *ok true. Only a number that readLong cannot give sets *ok
    // false.
    if (!t || !NumberText::read(*t))
        return 0;
    const std::optional<qint32> value = NumberText::readLong(*t);
    if (!value) {
        if (ok)
            *ok = false; // overflow: reported, never wrapped
        return 0;
    }
    return *value;
}

qint16 OrvGrade1Model::IntValue(int Linha, const ColumnRef &Coluna, bool *ok) const
{
    bool longOk = true;
    // Goes through LongValue, then narrows. 40000 passes LongValue but is past 32767, so it gives
    // 0 with *ok false; -32768 fits.
    const qint32 value = LongValue(Linha, Coluna, &longOk);
    const bool fits = longOk && value >= std::numeric_limits<qint16>::min()
        && value <= std::numeric_limits<qint16>::max();
    if (ok)
        *ok = fits;
    return fits ? qint16(value) : qint16(0);
}

double OrvGrade1Model::DoubleValue(int Linha, const ColumnRef &Coluna) const
{
    // No ok flag: an impossible cell and non-numeric text both give 0.0.
    const std::optional<QString> t = typedCell(Linha, Coluna);
    if (!t)
        return 0;
    const std::optional<DecimalText> number = NumberText::read(*t);
    return number ? NumberText::roundedDouble(*number, 8) : 0.0;
}

QString OrvGrade1Model::TextValue(int Linha, const ColumnRef &Coluna) const
{
    bool failed = false;
    const std::optional<QString> t = typedCell(Linha, Coluna, &failed);
    // A failed lookup gives an empty string after resolve's message, while an impossible cell
    // gives "0".
    if (failed)
        return QString();
    if (!t)
        return QStringLiteral("0");
    // Resolve has already succeeded, so a name is answered from BuscaColuna's cache without a
    // second message.
    const Column *c = column(Coluna.isIndex() ? Coluna.index() : BuscaColuna(Coluna.name()));
    if (!c || !c->Numerico)
        return *t;
    // Numeric columns turn the shown form into a dotted decimal: "1.234,50" becomes "1234.50".
    QString sql = *t;
    sql.remove(u'.');
    sql.replace(u',', u'.');
    return sql;
}

bool OrvGrade1Model::VerifDate(int Linha, const ColumnRef &Coluna)
{
    const std::optional<int> index = resolve(Coluna);
    if (!index)
        return false;
    bool ok = false;
    QString t = m_grid->TextMatrix(Linha, *index, &ok);
    if (!ok)
        return false; // an impossible cell: nothing to check, nothing written
    // A blank cell is written "00:00:00" and reported as not a date.
    if (t.trimmed().isEmpty()) {
        m_grid->setTextMatrix(Linha, *index, QStringLiteral("00:00:00"));
        return false;
    }
    t.remove(u'/');
    t.remove(u':');
    // After '/' and ':' are removed, six characters take the two-digit-year pattern and any other
    // length the four-digit one: "010224" is laid into 00/00/00. The result is written back even
    // when it is no date.
    const QString result = DisplayPattern::format(t, t.size() == 6 ? u"00/00/00" : u"00/00/0000");
    m_grid->setTextMatrix(Linha, *index, result);
    return readsAsDate(result);
}

QString OrvGrade1Model::DataSQL(int Linha, const ColumnRef &Coluna, const QString &Delimitador)
{
    const std::optional<QString> cell = typedCell(Linha, Coluna);
    if (!cell)
        return QString();
    const QString &t = *cell;
    // Text that is not a date comes back unchanged, without delimiters.
    if (!readsAsDate(t))
        return t;
    // A date shorter than 9 characters takes its last two characters as the year. "05/03/2024"
    // with Delimitador "'" gives "'2024/03/05'".
    const QString year = t.size() < 9 ? t.right(2) : t.right(4);
    return Delimitador + year + u'/' + t.mid(3, 2) + u'/' + t.left(2) + Delimitador;
}

// Writes through the component directly, so no row check, no message and no TextMatrix report.
void OrvGrade1Model::InitRow(int Linha)
{
    // The row is not checked; the component refuses an impossible one cell by cell.
    for (int c = 0; c < Cols(); ++c)
        m_grid->setTextMatrix(Linha, c, InitialText(c));
}

QString OrvGrade1Model::InitialText(int Coluna) const
{
    const Column *col = column(Coluna);
    // A column outside the table gives an empty default, which formatCell hands back unchanged.
    const QString text = col ? VariantText::text(col->DefaultValue) : QString();
    return formatCell(Coluna, text, false);
}

void OrvGrade1Model::textMatrixWritten()
{
    // While the grid does not redraw (a fill of many cells) one report follows when it does
    // again; a fill of a million cells without a listener (the command line) reports nothing.
    if (!m_grid->Redraw())
        m_textMatrixPending = true;
    else if (m_propertyListened)
        report(QStringLiteral("TextMatrix"));
}

void OrvGrade1Model::connectNotify(const QMetaMethod &signal)
{
    // Only propertyChanged matters; connecting other signals leaves the flag alone.
    if (signal == QMetaMethod::fromSignal(&OrvGrade1Model::propertyChanged))
        m_propertyListened = true;
}

void OrvGrade1Model::disconnectNotify(const QMetaMethod &signal)
{
    // An invalid signal: everything was disconnected at once.
    const QMetaMethod changed = QMetaMethod::fromSignal(&OrvGrade1Model::propertyChanged);
    // Other connections may remain after one is removed, so the flag is recomputed rather than
    // cleared.
    if (!signal.isValid() || signal == changed)
        m_propertyListened = isSignalConnected(changed);
}
