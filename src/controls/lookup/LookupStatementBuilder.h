#pragma once

#include "LookupStatement.h"
#include "Result.h"

#include <QString>

class LookupControlResolver;

/// Builds the statement of a lookup template (MontaSQL): "#1" is the name text, "#2" is the
/// code, "#(name)" and "#(name.suffix)" are read through the control resolver, and the markers
/// #TABELA, #NOMEID and #CAMPOLISTA (any letter case) become the table and column names. The
/// text and the values are upper-cased. A quoted literal of the template that holds a
/// placeholder becomes one bound value (its content with the placeholders filled in: '#1%'
/// gives "CAFE%"), and a placeholder outside quotes becomes one bound value, so no value ever
/// changes what the statement does. A reference with a blank name ends the expansion there:
/// later references, the markers and the letter case stay as written. A reference without its
/// ")" is read (and fails like any other) but has nothing to replace.
///
/// A reference that cannot be read fails with a message naming it; the failure's source is
/// the reference as written.
class LookupStatementBuilder
{
public:
    /// The names the markers stand for.
    struct Names
    {
        QString table; ///< #TABELA
        QString idColumn; ///< #NOMEID
        QString listColumn; ///< #CAMPOLISTA
    };

    /// `resolver` may be null: then every reference fails as a missing control.
    LookupStatementBuilder(Names names, const LookupControlResolver *resolver);

    Result<LookupStatement> build(
        const QString &templateText, const QString &nameText, const QString &code) const;

private:
    Result<QString> valueOfReference(
        const QString &name, const QString &suffix, const QString &raw) const;

    Names m_names;
    const LookupControlResolver *m_resolver;
};
