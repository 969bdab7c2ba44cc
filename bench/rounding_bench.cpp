/*
 * Compares two implementations each of rounding and of formatting to cents, registered in pairs as
 * "printed" and "exact". Both of a pair run through the same template over the same list of
 * amounts, so their times can be set side by side.
 */
#include "calc/rounding.h"
#include "calc/rounding_reference.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

// Figures as the calculations produce them: amounts up to ten million rand times a rate.
std::vector<double> amounts() {
    // The fixed seed gives every benchmark in the program the same amounts, run after run.
    std::mt19937_64 random(42);
    std::uniform_real_distribution<double> amount(-10'000'000.0, 10'000'000.0);
    std::vector<double> values(4096);
    for (double& value : values) {
        value = amount(random) * 0.18;
    }
    return values;
}

// The function is a template argument, so each implementation gets its own loop with the call
// known at compile time.
template <double (*round)(double, int)> void roundToCents(benchmark::State& state) {
    const std::vector<double> values = amounts();
    std::size_t index = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(round(values[index++ % values.size()], 2));
    }
}

template <std::string (*format)(double, int, bool)> void formatToCents(benchmark::State& state) {
    const std::vector<double> values = amounts();
    // Wraps round after 4096 amounts, however many passes are run.
    std::size_t index = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(format(values[index++ % values.size()], 2, true));
    }
}

BENCHMARK(roundToCents<quorvel::reference::roundHalfAwayFromZero>)->Name("RoundHalfAwayFromZero/printed");
BENCHMARK(roundToCents<quorvel::roundHalfAwayFromZero>)->Name("RoundHalfAwayFromZero/exact");
BENCHMARK(formatToCents<quorvel::reference::formatAmount>)->Name("FormatAmount/printed");
BENCHMARK(formatToCents<quorvel::formatAmount>)->Name("FormatAmount/exact");

} // namespace

BENCHMARK_MAIN();
