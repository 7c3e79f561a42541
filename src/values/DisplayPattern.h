#pragma once

#include <QString>
#include <QStringView>
#include <QVector>

/// A display pattern such as "###,##0.00" or "00/00/0000", compiled once and applied to
/// number texts.
///
/// "0" is a digit position always shown, "#" one shown only for a significant digit, "."
/// marks the decimal separator (rounding a half away from zero, shown as ","), "," between
/// integer positions groups the integer digits by three (shown as "."); every other
/// character stands at its place. Integer digits fill the positions from the right; surplus
/// digits go to the leftmost position. A negative number gets a leading "-". A text that does
/// not read as a number is returned unchanged. Works on the decimal digits of the text,
/// never through a binary double.
///
/// Beyond those rules: "\\" shows the next character as it is; a "," that does not stand
/// between two integer digit positions, and any "," or "." right of the decimal point, is
/// shown as written; "#" positions right of the point drop trailing zeros, and the ","
/// separator is shown only when a fraction digit follows it. A value that rounds to zero
/// shows no minus ("-0,001" under "0.00" gives "0,00").
class DisplayPattern
{
public:
    DisplayPattern() = default;
    explicit DisplayPattern(QStringView pattern);

    /// True when the pattern, trimmed, is empty: nothing is formatted.
    bool isBlank() const { return m_blank; }
    QString pattern() const { return m_pattern; }

    QString apply(QStringView text) const;
    /// The same into `out`, whose capacity is reused: a caller formatting many texts one
    /// after the other allocates only for a text longer than any before. `text` must not
    /// point into `out`.
    void apply(QStringView text, QString &out) const;
    /// True when `text` is a number exactly as apply() shows it, so that apply() of the text
    /// with its group points taken out gives the text back: "1.234,50" under "###,##0.00".
    /// May answer false for such a text under a pattern of another shape than "#...0" then
    /// "0" positions; a caller skips apply() only on true. `minus`: whether a leading "-" may
    /// stand (a caller that strips it says no).
    bool isShownForm(QStringView text, bool minus = true) const;

    /// One-off convenience: compiles the pattern and applies it.
    static QString format(QStringView text, QStringView pattern);

private:
    QString m_pattern;
    bool m_blank = true;
    // Compiled form, filled by the constructor.
    struct Element
    {
        enum Kind : unsigned char { Zero, Hash, Literal } kind;
        QChar literal;
    };
    QVector<Element> m_integerPart; ///< left of the decimal point, grouping commas removed
    QVector<Element> m_fractionPart;
    bool m_hasPoint = false;
    bool m_grouping = false;
    qsizetype m_integerPositions = 0; ///< "0" and "#" left of the point
    qsizetype m_fractionPositions = 0; ///< "0" and "#" right of the point
    qsizetype m_minIntegerDigits = 0; ///< "0" positions left of the point (simple shape)
    qsizetype m_minFractionDigits = 0; ///< fraction digits up to the last "0" position
    bool m_simple = false; ///< "#...0" before and "0...#" after, no literal

    void applySimple(bool negative, const char *integerDigits, qsizetype integerCount,
        const char *fractionDigits, qsizetype shownFraction, QString &out) const;
    void applyGeneral(bool negative, const char *integerDigits, qsizetype integerCount,
        const char *fractionDigits, qsizetype shownFraction, QString &out) const;
};
