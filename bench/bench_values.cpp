// Formatting and reading money texts: the display pattern engine against the two general
// number formatters a Qt program could use instead (QLocale and ICU), on the same numbers.

#include "DisplayPattern.h"
#include "NumberText.h"

#include <QLocale>
#include <QString>
#include <QVector>

#include <benchmark/benchmark.h>
#include <unicode/locid.h>
#include <unicode/numberformatter.h>
#include <unicode/unistr.h>

#include <random>

namespace {

// A power of two lets `i++ & (kPoolSize - 1)` wrap the index without a division: with 1024, i =
// 1025 gives 1. A size that is not a power of two would leave some entries unused or reach past
// the end.
constexpr int kPoolSize = 1024; // a power of two: the loops cycle with a mask

// The two vectors run in parallel: entry k of values is the number written in entry k of texts, so
// the pattern benchmark and the formatter benchmarks work on the same numbers.
struct MoneyPool
{
    QVector<QString> texts; ///< "1234567,125": 1 to 8 integer digits, three decimals
    QVector<double> values; ///< the same numbers as doubles
};

/// A fixed, reproducible pool: one number in ten negative.
const MoneyPool &moneyPool()
{
    // Built once, on the first call, and shared by every benchmark. The fixed seed 44 gives the
    // same pool on every run, so results from different runs can be compared.
    static const MoneyPool pool = [] {
        MoneyPool p;
        std::mt19937 random(44);
        std::uniform_int_distribution<int> length(1, 8);
        std::uniform_int_distribution<int> digit(0, 9);
        std::uniform_int_distribution<int> tenth(0, 9);
        for (int i = 0; i < kPoolSize; ++i) {
            const bool negative = tenth(random) == 0;
            QString text;
            if (negative)
                text += u'-';
            const int integerDigits = length(random);
            for (int d = 0; d < integerDigits; ++d)
                text += QChar(char16_t(u'0' + (d == 0 ? 1 + digit(random) % 9 : digit(random))));
            // A comma before the three decimals, the same decimal sign that readDouble and
            // readMoney are given below.
            text += u',';
            for (int d = 0; d < 3; ++d)
                text += QChar(char16_t(u'0' + digit(random)));
            p.texts.append(text);
            // The double is read back from the text itself, so it holds exactly the number that
            // the text spells.
            p.values.append(*NumberText::readDouble(text));
        }
        return p;
    }();
    return pool;
}

void BM_FormatMoney(benchmark::State &state)
{
    const MoneyPool &pool = moneyPool();
    // The pattern asks for two decimals while each text carries three, so each call reduces the
    // number of decimals as well as grouping the digits.
    const DisplayPattern pattern(u"###,##0.00");
    unsigned i = 0;
    for (auto _ : state) {
        QString shown = pattern.apply(pool.texts[i++ & (kPoolSize - 1)]);
        benchmark::DoNotOptimize(shown);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormatMoney);

void BM_FormatMoney_QLocale(benchmark::State &state)
{
    const MoneyPool &pool = moneyPool();
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    unsigned i = 0;
    for (auto _ : state) {
        // Fixed notation with two decimals, to match the pattern's two decimal places.
        QString shown = brazil.toString(pool.values[i++ & (kPoolSize - 1)], 'f', 2);
        benchmark::DoNotOptimize(shown);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormatMoney_QLocale);

void BM_FormatMoney_ICU(benchmark::State &state)
{
    const MoneyPool &pool = moneyPool();
    // The formatter is built once, outside the timed loop, so only the formatting of each number
    // is measured.
    const icu::number::LocalizedNumberFormatter formatter
        = icu::number::NumberFormatter::withLocale(icu::Locale("pt", "BR"))
              .precision(icu::number::Precision::fixedFraction(2));
    unsigned i = 0;
    for (auto _ : state) {
        // Reset on every pass because ICU calls do nothing when handed a status that already
        // failed.
        UErrorCode status = U_ZERO_ERROR;
        icu::UnicodeString shown
            = formatter.formatDouble(pool.values[i++ & (kPoolSize - 1)], status).toString(status);
        benchmark::DoNotOptimize(shown);
        if (U_FAILURE(status)) {
            state.SkipWithError("ICU could not format");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormatMoney_ICU);

void BM_ReadMoney(benchmark::State &state)
{
    const MoneyPool &pool = moneyPool();
    unsigned i = 0;
    for (auto _ : state) {
        // Only the reading of the text is timed; the result is kept whole through DoNotOptimize.
        auto money = NumberText::readMoney(pool.texts[i++ & (kPoolSize - 1)]);
        benchmark::DoNotOptimize(money);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReadMoney);

} // namespace
