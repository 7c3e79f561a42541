#pragma once

#include "StockColumn.h"
#include "StockField.h"

#include <QString>
#include <QStringView>

#include <array>

class Cat44WindowModel;

/// Whether the window would take a text into one of its fields or item cells, judged by the
/// settings that the window's own controls hold: the field's kind (DataType) and MaxLength,
/// the column's Numerico, TamanhoMaximo and Formatacao. The headless commands hand texts to
/// the window's models directly, past the key filters that guard typing; this check stands
/// in for those filters so that no value gets in that a clerk could not have typed (or seen
/// shown): "1e30" in a money cell, "abc" as Tipo, twenty digits as CNPJ.
///
/// Display forms pass, as the window shows them: "1.234,56" in a money field or cell (group
/// points), "12.345.678/0001-95" as CNPJ (the document's punctuation, which the file leaves
/// out). A blank text passes: the window puts the field's or cell's default in its place.
///
/// The columns' settings are read once, when the check is made: a check serves one load.
class WindowInputCheck
{
public:
    explicit WindowInputCheck(const Cat44WindowModel &window);

    /// What a field or cell holds, as far as the check is concerned.
    enum class Kind { Text, Cnpj, Date, WholeNumber, Number, Money };

    /// Empty when the field takes the text; otherwise the message, naming the field.
    QString checkField(StockField field, QStringView text) const;
    /// Empty when the cell takes the text; otherwise the message, naming the item (from 1)
    /// and the column.
    QString checkCell(qint64 item, StockColumn column, QStringView text) const;

    /// Empty when the field or cell takes the text; otherwise why not ("o caractere <U+FEFF>
    /// não é aceito", "não é um número").
    QString fieldReason(StockField field, QStringView text) const;
    QString cellReason(StockColumn column, QStringView text) const;

    /// What the field or cell would show had a clerk typed the text: the characters its key
    /// filter drops left out ("<U+FEFF>21,90" gives "21,90"); empty when what is left is
    /// still refused ("1.2.3" as a number).
    QString typedField(StockField field, QStringView text) const;
    QString typedCell(StockColumn column, QStringView text) const;

    static QString fieldRefusedMessage(StockField field, QStringView text, const QString &reason);
    static QString cellRefusedMessage(
        qint64 item, StockColumn column, QStringView text, const QString &reason);

private:
    struct Rule
    {
        Kind kind = Kind::Text;
        qint32 maxLength = 0; ///< 0: no limit
        /// A blank text passes: the window puts the default in its place (every field
        /// but the CNPJ, the numeric columns).
        bool blankIsDefault = false;
    };
    Rule fieldRule(StockField field) const;
    static QString reason(const Rule &rule, QStringView text);
    static QString typed(const Rule &rule, QStringView text);

    const Cat44WindowModel &m_window;
    std::array<Rule, StockColumnCount> m_cellRules {};
};
