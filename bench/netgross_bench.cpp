#include "calc/netgross.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using namespace quorvel;

constexpr double topNet = 99'999'999.99;

NetToGrossModel model(double net, PackagePeriod period, double pensionCont = 0, double provCont = 0) {
    PackageSetup setup{0.0, 0.0, 1.0, 1.0, 1.0, 0.0, 0.0, 10000.0};
    setup.pensionCont = pensionCont;
    setup.provCont = provCont;
    PackageInput input;
    input.age = 40;
    input.netRequired = net;
    return netToGrossModel(input, setup, period);
}

// The plain count grows with the net: one tax-table pass per rand of cash salary.
void countOnGrowingNets(benchmark::State& state) {
    const NetToGrossModel m = model(static_cast<double>(state.range(0)), PackagePeriod::Annual);
    TaxState tax;
    double cash = 0;
    for (auto _ : state) {
        cash = countCashSalary(m, tax).cashSalary;
        benchmark::DoNotOptimize(cash);
    }
    state.SetComplexityN(static_cast<benchmark::IterationCount>(cash));
    state.counters["cashSalary"] = cash;
}
BENCHMARK(countOnGrowingNets)
    ->RangeMultiplier(10)
    ->Range(1'000, 1'000'000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

// Times a count of about a million rands and scales it to the cash salary an annual net of
// 99 999 999.99 needs, which the count would walk rand by rand.
void countExtrapolatedToTopNet(benchmark::State& state) {
    const NetToGrossModel m = model(600'000, PackagePeriod::Annual);
    TaxState tax;
    const double topCash = searchCashSalary(model(topNet, PackagePeriod::Annual), tax).cashSalary;
    double seconds = 0;
    double cash = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        cash = countCashSalary(m, tax).cashSalary;
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(cash);
    }
    const double secondsPerRand = seconds / static_cast<double>(state.iterations()) / cash;
    state.counters["topNetCashSalary"] = topCash;
    state.counters["topNetCountSeconds"] = secondsPerRand * topCash;
}
BENCHMARK(countExtrapolatedToTopNet)->Unit(benchmark::kMillisecond)->Iterations(3);

void search(benchmark::State& state, const NetToGrossModel& m) {
    TaxState tax;
    CashSearch found;
    for (auto _ : state) {
        found = searchCashSalary(m, tax);
        benchmark::DoNotOptimize(found);
    }
    state.counters["cashSalary"] = found.cashSalary;
    state.counters["found"] = found.outcome == CashSearchOutcome::Found ? 1 : 0;
}

BENCHMARK_CAPTURE(search, annualTopNet, model(topNet, PackagePeriod::Annual))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(search, monthlyTopNet, model(topNet, PackagePeriod::Monthly))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(search, annualTopNetWithFunds, model(topNet, PackagePeriod::Annual, 7.5, 10))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(search, annualMillion, model(1'000'000, PackagePeriod::Annual))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(search, smallestNet, model(0.01, PackagePeriod::Monthly))->Unit(benchmark::kMicrosecond);
// Almost nothing gained per rand: the requirement lies beyond the highest cash salary searched.
BENCHMARK_CAPTURE(search, unreachableTopNet, model(topNet, PackagePeriod::Annual, 0, 59.99))
    ->Unit(benchmark::kMicrosecond);
// The net falls in the top bracket and is level, within rounding, at the requirement below it.
BENCHMARK_CAPTURE(search, levelStretchAtRequirement, model(46415, PackagePeriod::Annual, 0, 62))
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
