/*
 * Measures how fast whole batches of monthly rows go through runBatch, once from CSV text and once
 * from JSON. The input text is generated before the timed loop, so the figure covers reading the
 * rows, computing them and writing the result. Each benchmark takes three arguments by position:
 * the row count, whether to explain, and the number of threads.
 */
#include "batch/batch.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace quorvel::batch;

// A payroll run of varied monthly rows: ages either side of 65, part months and bonuses.
std::string monthlyCsv(int rows) {
    // The header's names must stay in the same order as the values written for each row below.
    std::string csv = "age,salary,commissions,bonus,travelAllowance,medicalAid,startDate,endDate\n";
    for (int row = 0; row < rows; ++row) {
        // Runs from 1 to 28 and round again, so every start date exists in May and none falls
        // after the end date: row 27 starts on the 28th, row 28 on the 1st.
        const int day = 1 + row % 28;
        csv += std::to_string(25 + row % 50) + ',' + std::to_string(3000 + (row * 37) % 90000) + ',' +
               std::to_string(row % 7 * 100) + ',' + std::to_string(row % 12 == 0 ? 5000 : 0) + ',' +
               std::to_string(row % 5 * 250) + ",500," + (day < 10 ? "0" : "") + std::to_string(day) +
               "/05/2007,31/05/2007\n";
    }
    return csv;
}

// Uses the same ages, salaries and bonuses as the CSV rows but names only those three inputs, so
// the two benchmarks do not time equal work per row.
std::string monthlyJson(int rows) {
    std::string json = "[";
    for (int row = 0; row < rows; ++row) {
        // The std::string in the middle is needed: without it two plain character pointers would
        // be added, which does not compile.
        json += (row > 0 ? ",{" : "{") + std::string("\"age\":") + std::to_string(25 + row % 50) +
                ",\"salary\":" + std::to_string(3000 + (row * 37) % 90000) +
                ",\"bonus\":" + std::to_string(row % 12 == 0 ? 5000 : 0) + "}";
    }
    return json + "]";
}

void BM_MonthlyCsvBatch(benchmark::State& state) {
    // The vector has to stay alive for the whole run, as the calculator below is a reference into
    // it.
    const std::vector<CalcSpec> calculators = allCalculators(quorvel::deliveredPackageSetup);
    const CalcSpec& monthly = *findCalculator(calculators, "monthly");
    const std::string input = monthlyCsv(static_cast<int>(state.range(0)));
    const bool explain = state.range(1) != 0; // each row's working as well
    const auto threads = static_cast<unsigned>(state.range(2));
    for (auto _ : state) {
        BatchResult result = runBatch(monthly, Format::Csv, input, explain, threads);
        benchmark::DoNotOptimize(result.output.data());
    }
    // Makes the report show rows per second rather than batches per second.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MonthlyCsvBatch)
    ->ArgNames({"rows", "explain", "threads"})
    ->ArgsProduct({{100000}, {0, 1}, {1, 2}})
    ->UseRealTime() // the workers' time is not the calling thread's
    ->Unit(benchmark::kMillisecond);

void BM_MonthlyJsonBatch(benchmark::State& state) {
    const std::vector<CalcSpec> calculators = allCalculators(quorvel::deliveredPackageSetup);
    const CalcSpec& monthly = *findCalculator(calculators, "monthly");
    const std::string input = monthlyJson(static_cast<int>(state.range(0)));
    const bool explain = state.range(1) != 0;
    const auto threads = static_cast<unsigned>(state.range(2));
    for (auto _ : state) {
        BatchResult result = runBatch(monthly, Format::Json, input, explain, threads);
        benchmark::DoNotOptimize(result.output.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MonthlyJsonBatch)
    ->ArgNames({"rows", "explain", "threads"})
    ->ArgsProduct({{100000}, {0, 1}, {1, 2}})
    ->UseRealTime() // the workers' time is not the calling thread's
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
