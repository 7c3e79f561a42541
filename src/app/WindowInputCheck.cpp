#include "WindowInputCheck.h"

#include "Cat44WindowModel.h"

#include "Cnpj.h"
#include "NumberText.h"
#include "OrvGrade1Model.h"
#include "OrvTextModel.h"
#include "RecordBreak.h"
#include "VisibleText.h"

namespace {

// A refused text is quoted in the message up to this many characters.
constexpr qsizetype QuotedLength = 40;

/// Without the plain blanks at its ends: a no-break or zero-width space is no blank here,
/// it is a character the field does not take.
QStringView trimmedBlanks(QStringView text)
{
    while (!text.isEmpty() && text.front() == u' ')
        text = text.sliced(1);
    while (!text.isEmpty() && text.back() == u' ')
        text.chop(1);
    return text;
}

bool isBlank(QStringView text)
{
    return trimmedBlanks(text).isEmpty();
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

QString quoted(QStringView text)
{
    return VisibleText::quoted(text, QuotedLength);
}

/// "mais de 3 caracteres", "mais de 1 caractere".
QString tooLong(qint32 maxLength, const QString &one, const QString &many)
{
    return QStringLiteral("mais de ") + QString::number(maxLength) + u' '
        + (maxLength == 1 ? one : many);
}

QString tooManyCharacters(qint32 maxLength)
{
    return tooLong(maxLength, QStringLiteral("caractere"), QStringLiteral("caracteres"));
}

/// The first character outside `accepted`, as the reason that names it; empty when none.
template <typename Accepts> QString foreignCharacter(QStringView text, Accepts accepted)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!accepted(c)) {
            char32_t code = c.unicode();
            if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
                code = QChar::surrogateToUcs4(c, text[i + 1]);
            return QStringLiteral("o caractere ") + VisibleText::character(code)
                + QStringLiteral(" não é aceito");
        }
    }
    return {};
}

bool isNumberCharacter(QChar c)
{
    return isDigit(c) || c == u',' || c == u'.' || c == u'-' || c == u' ';
}

/// Why a number text of a numeric field or column is refused; empty when it is taken.
/// `money`: the value must fit the money type. `maxLength`: digits, sign and comma as
/// typed (the group points of the display form are not typed), 0 for no limit.
QString numberRefusal(QStringView text, bool money, qint32 maxLength)
{
    const QStringView t = trimmedBlanks(text);
    if (QString reason = foreignCharacter(t, isNumberCharacter); !reason.isEmpty())
        return reason;
    // An amount that reads as money is a number: one reading serves both questions.
    if (money) {
        if (!NumberText::readMoney(t))
            return NumberText::isNumber(t) ? QStringLiteral("fora do limite")
                                           : QStringLiteral("não é um número");
    } else if (!NumberText::isNumber(t)) {
        return QStringLiteral("não é um número");
    }
    if (maxLength > 0) {
        const qsizetype typed = t.size() - t.count(u'.');
        if (typed > maxLength)
            return tooManyCharacters(maxLength);
    }
    return {};
}

/// True for the usual number text, which numberRefusal() would take whatever its column:
/// an optional "-", the integer digits plain or in well-formed groups ("1234" or "1.234"),
/// an optional "," and one to four decimals, at most fourteen integer digits (within the
/// money range) and within `maxLength` as typed. Anything else goes the long way.
bool isPlainNumber(QStringView text, qint32 maxLength)
{
    const char16_t *p = text.utf16();
    const char16_t *const e = p + text.size();
    const auto digit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
    if (p != e && *p == u'-')
        ++p;
    const char16_t *const integerStart = p;
    while (p != e && digit(*p))
        ++p;
    qsizetype integerDigits = p - integerStart;
    qsizetype points = 0;
    if (p != e && *p == u'.') {
        // Grouped: a first group of one to three digits, not starting with "0".
        if (integerDigits == 0 || integerDigits > 3 || *integerStart == u'0')
            return false;
        while (p != e && *p == u'.') {
            if (e - p < 4 || !digit(p[1]) || !digit(p[2]) || !digit(p[3]))
                return false;
            p += 4;
            integerDigits += 3;
            ++points;
        }
        if (p != e && digit(*p))
            return false;
    }
    if (integerDigits == 0 || integerDigits > 14)
        return false;
    if (p != e && *p == u',') {
        const char16_t *const fractionStart = ++p;
        while (p != e && digit(*p))
            ++p;
        if (p == fractionStart || p - fractionStart > 4)
            return false;
    }
    return p == e && (maxLength <= 0 || text.size() - points <= maxLength);
}

/// A whole-number field (Inscricao, QtdParcelas): digits with an optional leading
/// "-"; the points, slashes and hyphens that punctuate a document number may stand between
/// digits and are not counted.
QString wholeNumberRefusal(QStringView text, qint32 maxLength)
{
    const QStringView t = trimmedBlanks(text);
    QString digits;
    digits.reserve(t.size());
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (isDigit(c) || (c == u'-' && i == 0)) {
            digits += c;
            continue;
        }
        const bool punctuation = c == u'.' || c == u'/' || c == u'-';
        const bool betweenDigits
            = i > 0 && i + 1 < t.size() && isDigit(t.at(i - 1)) && isDigit(t.at(i + 1));
        if (!punctuation)
            return foreignCharacter(t.sliced(i, 1), [](QChar) { return false; });
        if (!betweenDigits)
            return QStringLiteral("não é um número inteiro");
    }
    if (digits.isEmpty() || digits == u"-")
        return QStringLiteral("não é um número inteiro");
    if (maxLength > 0 && digits.size() > maxLength)
        return tooLong(maxLength, QStringLiteral("dígito"), QStringLiteral("dígitos"));
    return {};
}

/// The CNPJ as its field's key filter takes it: the punctuation a clerk types (dots, slash,
/// dash, blanks) is dropped and not counted; letters (of either case: the field shows them in
/// upper case) stand in the first twelve positions, digits anywhere.
QString cnpjRefusal(QStringView text)
{
    int position = 0;
    for (QChar c : text) {
        if (c == u'.' || c == u'/' || c == u'-' || c == u' ')
            continue;
        if (position == Cnpj::Length)
            return tooManyCharacters(Cnpj::Length);
        if (!Cnpj::fitsAt(c.toUpper(), position))
            return foreignCharacter(QStringView(&c, 1), [](QChar) { return false; });
        ++position;
    }
    return {};
}

QString dateRefusal(QStringView text, qint32 maxLength)
{
    const QStringView t = trimmedBlanks(text);
    if (QString reason = foreignCharacter(t, [](QChar c) { return isDigit(c) || c == u'/'; });
        !reason.isEmpty())
        return reason;
    if (maxLength > 0 && t.size() > maxLength)
        return tooManyCharacters(maxLength);
    return {};
}

/// A free text: any character but those that would break the file's record (which no key
/// types into a text box), up to its length.
QString textRefusal(QStringView text, qint32 maxLength)
{
    // Most texts break no record: the character that does is looked for only when one does.
    if (RecordBreak::breaksRecord(text)) {
        if (QString reason = foreignCharacter(
                text, [](QChar c) { return !RecordBreak::breaksRecord(c.unicode()); });
            !reason.isEmpty())
            return reason;
    }
    if (maxLength > 0 && text.size() > maxLength)
        return tooManyCharacters(maxLength);
    return {};
}

/// Whether a key of this character would be taken as typed into a field or cell of the kind.
bool typable(WindowInputCheck::Kind kind, QChar c)
{
    using Kind = WindowInputCheck::Kind;
    switch (kind) {
    case Kind::Text:
        return !RecordBreak::breaksRecord(c.unicode());
    case Kind::Cnpj:
        return (c.unicode() < 0x80 && c.isLetterOrNumber()) || c == u'.' || c == u'/' || c == u'-'
            || c == u' ';
    case Kind::Date:
        return isDigit(c) || c == u'/' || c == u' ';
    case Kind::WholeNumber:
        return isDigit(c) || c == u'.' || c == u'/' || c == u'-' || c == u' ';
    case Kind::Number:
    case Kind::Money:
        return isNumberCharacter(c);
    }
    return false;
}

} // namespace

WindowInputCheck::WindowInputCheck(const Cat44WindowModel &window)
    : m_window(window)
{
    const OrvGrade1Model &grade = window.Grade();
    for (StockColumn column : StockColumns) {
        const QString name = stockColumnName(column);
        Rule &rule = m_cellRules[std::size_t(column)];
        rule.maxLength = grade.TamanhoMaximo(name);
        // A column with a display pattern holds an amount that the valuation reads as money.
        if (grade.Numerico(name)) {
            rule.kind = grade.Formatacao(name).isEmpty() ? Kind::Number : Kind::Money;
            rule.blankIsDefault = true;
        }
    }
}

WindowInputCheck::Rule WindowInputCheck::fieldRule(StockField field) const
{
    const OrvTextModel &f = m_window.field(field);
    if (field == StockField::CNPJ)
        return { Kind::Cnpj, 0, false };
    switch (f.DataType()) {
    case OrvTextModel::Date:
        return { Kind::Date, f.MaxLength(), true };
    case OrvTextModel::Long:
        return { Kind::WholeNumber, f.MaxLength(), true };
    case OrvTextModel::Double:
        return { Kind::Number, f.MaxLength(), true };
    case OrvTextModel::Currency:
        return { Kind::Money, f.MaxLength(), true };
    default:
        return { Kind::Text, f.MaxLength(), true };
    }
}

QString WindowInputCheck::reason(const Rule &rule, QStringView text)
{
    if (rule.blankIsDefault && isBlank(text))
        return {};
    // A number already in its shown form, as most values of a file or a declaration are, is
    // taken without reading it whole.
    if ((rule.kind == Kind::Number || rule.kind == Kind::Money)
        && isPlainNumber(text, rule.maxLength))
        return {};
    switch (rule.kind) {
    case Kind::Text:
        return textRefusal(text, rule.maxLength);
    case Kind::Cnpj:
        return cnpjRefusal(text);
    case Kind::Date:
        return dateRefusal(text, rule.maxLength);
    case Kind::WholeNumber:
        return wholeNumberRefusal(text, rule.maxLength);
    case Kind::Number:
        return numberRefusal(text, false, rule.maxLength);
    case Kind::Money:
        return numberRefusal(text, true, rule.maxLength);
    }
    return {};
}

QString WindowInputCheck::fieldReason(StockField field, QStringView text) const
{
    return reason(fieldRule(field), text);
}

QString WindowInputCheck::cellReason(StockColumn column, QStringView text) const
{
    return reason(m_cellRules[std::size_t(column)], text);
}

QString WindowInputCheck::checkField(StockField field, QStringView text) const
{
    const QString why = fieldReason(field, text);
    return why.isEmpty() ? QString() : fieldRefusedMessage(field, text, why);
}

QString WindowInputCheck::checkCell(qint64 item, StockColumn column, QStringView text) const
{
    const QString why = reason(m_cellRules[std::size_t(column)], text);
    return why.isEmpty() ? QString() : cellRefusedMessage(item, column, text, why);
}

QString WindowInputCheck::typed(const Rule &rule, QStringView text)
{
    QString kept;
    kept.reserve(text.size());
    for (QChar c : text) {
        if (typable(rule.kind, c))
            kept += c;
    }
    return reason(rule, kept).isEmpty() ? kept : QString();
}

QString WindowInputCheck::typedField(StockField field, QStringView text) const
{
    return typed(fieldRule(field), text);
}

QString WindowInputCheck::typedCell(StockColumn column, QStringView text) const
{
    return typed(m_cellRules[std::size_t(column)], text);
}

QString WindowInputCheck::fieldRefusedMessage(
    StockField field, QStringView text, const QString &reason)
{
    return QStringLiteral("Valor não aceito em \"") + stockFieldName(field) + QStringLiteral("\": ")
        + quoted(text) + QStringLiteral(" (") + reason + QStringLiteral(").");
}

QString WindowInputCheck::cellRefusedMessage(
    qint64 item, StockColumn column, QStringView text, const QString &reason)
{
    return QStringLiteral("Valor não aceito no item ") + QString::number(item)
        + QStringLiteral(", coluna \"") + stockColumnName(column) + QStringLiteral("\": ")
        + quoted(text) + QStringLiteral(" (") + reason + QStringLiteral(").");
}
