#include "LookupStatementBuilder.h"

#include "LookupControlResolver.h"
#include "Recordset.h"

#include <optional>

namespace {

/// One piece of a statement template: plain SQL text or a placeholder.
struct TemplateToken
{
    enum Kind { Text, NameText, Code, Reference };
    Kind kind = Text;
    QString text; ///< Text: the characters; Reference: the whole "#(...)" as written
    QString name; ///< Reference: the characters before the first "."
    QString suffix; ///< Reference: the first "." and everything after it
    bool closed = true; ///< Reference: ends with ")" (one that runs to the end replaces nothing)
};

/// Splits a template at its placeholders "#1", "#2" and "#(...)"; a reference runs to the
/// first ")" or to the end of the template.
QList<TemplateToken> tokenize(const QString &templateText)
{
    QList<TemplateToken> tokens;
    QString run;
    const auto flush = [&] {
        if (!run.isEmpty()) {
            tokens.append({ TemplateToken::Text, run, {}, {} });
            run.clear();
        }
    };
    const qsizetype size = templateText.size();
    for (qsizetype i = 0; i < size;) {
        if (templateText.at(i) == QLatin1Char('#') && i + 1 < size) {
            const QChar next = templateText.at(i + 1);
            if (next == QLatin1Char('1') || next == QLatin1Char('2')) {
                flush();
                tokens.append(
                    { next == QLatin1Char('1') ? TemplateToken::NameText : TemplateToken::Code, {},
                        {}, {} });
                i += 2;
                continue;
            }
            if (next == QLatin1Char('(')) {
                flush();
                const qsizetype close = templateText.indexOf(QLatin1Char(')'), i + 2);
                const qsizetype innerEnd = close < 0 ? size : close;
                const qsizetype end = close < 0 ? size : close + 1;
                const QString inner = templateText.mid(i + 2, innerEnd - (i + 2));
                const qsizetype dot = inner.indexOf(QLatin1Char('.'));
                tokens.append({ TemplateToken::Reference, templateText.mid(i, end - i),
                    dot < 0 ? inner : inner.left(dot), dot < 0 ? QString() : inner.mid(dot),
                    close >= 0 });
                i = end;
                continue;
            }
        }
        run += templateText.at(i);
        ++i;
    }
    flush();
    return tokens;
}

QString propertyOfSuffix(const QString &suffix)
{
    const QString key = suffix.trimmed().toUpper();
    if (key == QLatin1String(".TEXT"))
        return QStringLiteral("Text");
    if (key == QLatin1String(".ID"))
        return QStringLiteral("Id");
    if (key == QLatin1String(".VALUE"))
        return QStringLiteral("Value");
    if (key == QLatin1String(".CAPTION"))
        return QStringLiteral("Caption");
    if (key == QLatin1String(".VALOR"))
        return QStringLiteral("Valor");
    if (key == QLatin1String(".TAG"))
        return QStringLiteral("Tag");
    return {};
}

} // namespace

LookupStatementBuilder::LookupStatementBuilder(Names names, const LookupControlResolver *resolver)
    : m_names(std::move(names))
    , m_resolver(resolver)
{
}

Result<LookupStatement> LookupStatementBuilder::build(
    const QString &templateText, const QString &nameText, const QString &code) const
{
    QList<TemplateToken> tokens = tokenize(templateText);

    // A reference with a blank name ends the expansion: it and every later reference stay as
    // written, and so do the markers and the letter case.
    bool expand = true;
    for (TemplateToken &token : tokens) {
        if (token.kind != TemplateToken::Reference)
            continue;
        if (!expand || token.name.trimmed().isEmpty()) {
            expand = false;
            token.kind = TemplateToken::Text;
        }
    }

    LookupStatement statement;
    QStringList referenceValues; // in the order of the references
    for (const TemplateToken &token : std::as_const(tokens)) {
        if (token.kind != TemplateToken::Reference)
            continue;
        Result<QString> value = valueOfReference(token.name.trimmed(), token.suffix, token.text);
        if (!value)
            return value.failure();
        referenceValues.append(std::move(value).value());
    }

    const auto sqlText = [&](const QString &text) {
        if (!expand)
            return text;
        QString upper = text.toUpper();
        upper.replace(QStringLiteral("#TABELA"), m_names.table.toUpper());
        upper.replace(QStringLiteral("#NOMEID"), m_names.idColumn.toUpper());
        upper.replace(QStringLiteral("#CAMPOLISTA"), m_names.listColumn.toUpper());
        return upper;
    };
    const auto valueText = [&](const QString &text) { return expand ? text.toUpper() : text; };

    QString outside; // template text outside quotes not yet written
    bool inLiteral = false; // inside a quoted literal of the template
    QChar quote;
    QString literalAsWritten; // the literal with its quotes, as the template has it
    QString literalText; // template text of the literal not yet added to its value
    QString literalValue; // the literal's content with its placeholders filled in
    bool literalHasPlaceholder = false;

    const auto flushOutside = [&] {
        statement.text += sqlText(outside);
        outside.clear();
    };
    const auto endLiteral = [&] {
        if (literalHasPlaceholder) {
            literalValue += sqlText(literalText);
            flushOutside();
            statement.text += QLatin1Char('?');
            statement.values.append(literalValue);
        } else {
            outside += literalAsWritten;
        }
        inLiteral = false;
        literalAsWritten.clear();
        literalText.clear();
        literalValue.clear();
        literalHasPlaceholder = false;
    };
    const auto placeholder = [&](const QString &value) {
        if (inLiteral) {
            literalHasPlaceholder = true;
            literalValue += sqlText(literalText) + valueText(value);
            literalText.clear();
        } else {
            flushOutside();
            statement.text += QLatin1Char('?');
            statement.values.append(valueText(value));
        }
    };

    const auto scanText = [&](const QString &text) {
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar ch = text.at(i);
            if (!inLiteral) {
                if (ch == QLatin1Char('\'') || ch == QLatin1Char('"')) {
                    inLiteral = true;
                    quote = ch;
                    literalAsWritten = ch;
                } else {
                    outside += ch;
                }
            } else if (ch == quote) {
                if (i + 1 < text.size() && text.at(i + 1) == quote) {
                    // A doubled quote is one quote character of the literal's content.
                    literalAsWritten += ch;
                    literalAsWritten += ch;
                    literalText += ch;
                    ++i;
                } else {
                    literalAsWritten += ch;
                    endLiteral();
                }
            } else {
                literalAsWritten += ch;
                literalText += ch;
            }
        }
    };

    qsizetype nextReference = 0;
    for (const TemplateToken &token : std::as_const(tokens)) {
        switch (token.kind) {
        case TemplateToken::NameText:
            placeholder(nameText);
            break;
        case TemplateToken::Code:
            placeholder(code);
            break;
        case TemplateToken::Reference: {
            const QString &value = referenceValues.at(nextReference++);
            // Without its ")" the reference is read but there is nothing to replace: it stays
            // in the statement as written.
            if (token.closed)
                placeholder(value);
            else
                scanText(token.text);
            break;
        }
        case TemplateToken::Text:
            scanText(token.text);
            break;
        }
    }
    if (inLiteral) {
        if (literalHasPlaceholder)
            endLiteral();
        else
            outside += literalAsWritten;
    }
    flushOutside();
    return statement;
}

Result<QString> LookupStatementBuilder::valueOfReference(
    const QString &name, const QString &suffix, const QString &raw) const
{
    std::optional<QVariant> value;
    if (suffix.trimmed().isEmpty()) {
        if (m_resolver)
            value = m_resolver->defaultValue(name);
    } else {
        const QString property = propertyOfSuffix(suffix);
        if (property.isEmpty())
            return Result<QString>::fail(
                QStringLiteral("Propriedade desconhecida na referência %1.").arg(raw), raw);
        if (m_resolver)
            value = m_resolver->property(name, property);
    }
    if (!value)
        return Result<QString>::fail(
            QStringLiteral("Controle não encontrado na referência %1.").arg(raw), raw);
    return Recordset::ValueText(*value);
}
