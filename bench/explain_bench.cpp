/*
 * Times the tax, package and car calculations on fixed figures, to show what recording a trace
 * costs. Each benchmark reads its one argument as a flag and hands the calculation either its own
 * Trace or a null pointer, so its two runs differ only in that. Most build their input and result
 * objects anew inside the loop, which keeps figures from carrying over between passes but puts
 * that small set-up cost in the timing. The package benchmarks share their input and setup through
 * two helpers.
 */
#include "calc/setupvalues.h"
#include "calc/grossnet.h"
#include "calc/netgross.h"
#include "calc/annualtax.h"
#include "calc/periodtax.h"
#include "calc/carallowance.h"
#include "calc/carcomparison.h"

#include <benchmark/benchmark.h>

namespace {

using namespace quorvel;

// Each calculation runs without a trace (what every Calculate costs) and with one (what Explain adds).
// The trace is cleared, not rebuilt, so the figure is the recording, not the allocation of its vector.

void annual(benchmark::State& state) {
    const bool traced = state.range(0) != 0;
    Trace trace;
    // DoNotOptimize at the end of each pass keeps the compiler from dropping a calculation whose
    // result nobody reads.
    for (auto _ : state) {
        AnnualInput input;
        input.age = 40;
        input.salary = 250000;
        input.commissions = 30000;
        input.bonus = 20000;
        input.travelAllowance = 36000;
        input.endDate = 39325;
        TaxState tax;
        trace.clear();
        benchmark::DoNotOptimize(calculateAnnualTax(input, tax, traced ? &trace : nullptr));
    }
}
BENCHMARK(annual)->ArgName("traced")->Arg(0)->Arg(1);

void monthly(benchmark::State& state) {
    const bool traced = state.range(0) != 0;
    // Worked out once, outside the loop, so the cost of deriving the month's parameters is not in
    // the figure.
    const PeriodParameters params = monthParameters(39156, 39172);
    Trace trace;
    for (auto _ : state) {
        // The values are given by position, so a change in the order of the fields of
        // PeriodTaxInput would silently change what is measured.
        PeriodTaxInput input{40, 18000, 2500, 5000, 1001, 0, 1200, 800};
        TaxState tax;
        trace.clear();
        // One pass makes two calculations, the tax and then the levies, and both record into the
        // same trace. The time reported is for the pair.
        Trace* t = traced ? &trace : nullptr;
        benchmark::DoNotOptimize(calculatePeriodTax(PeriodKind::Month, input, params, tax, t));
        benchmark::DoNotOptimize(calculateUifAndSdl(PeriodKind::Month, input, deliveredPeriodSetup, t));
    }
}
BENCHMARK(monthly)->ArgName("traced")->Arg(0)->Arg(1);

// Fills in either the net required or the package amount and leaves the other at its default, so
// one set of figures serves both directions: 30000 as a package for gross to net, 22000 as a net
// for net to gross.
PackageInput packageInput(double amount, bool netToGross) {
    PackageInput input;
    input.age = 40;
    (netToGross ? input.netRequired : input.packageAmount) = amount;
    input.carValue = 180000;
    input.travelAllowance = 3000;
    input.principalMembers = 2;
    input.employerMedical = 2500;
    input.raRequested = 500;
    return input;
}

// Works on a copy, so the delivered setup stays as it is for the other benchmarks. Setting both
// pension percentages gives the package calculations contributions to work with.
PackageSetup fundedSetup() {
    PackageSetup setup = deliveredPackageSetup;
    setup.pensionCont = 7.5;
    setup.employerPenCont = 10;
    return setup;
}

void grossToNet(benchmark::State& state) {
    const bool traced = state.range(0) != 0;
    const PackageSetup setup = fundedSetup();
    Trace trace;
    for (auto _ : state) {
        PackageInput input = packageInput(30000, false);
        TaxState tax;
        trace.clear();
        benchmark::DoNotOptimize(
            calculateGrossToNet(input, setup, PackagePeriod::Monthly, tax, traced ? &trace : nullptr));
    }
}
BENCHMARK(grossToNet)->ArgName("traced")->Arg(0)->Arg(1);

// The search runs untraced either way; the trace records the model, the rand below and the salary found.
void netToGross(benchmark::State& state) {
    const bool traced = state.range(0) != 0;
    const PackageSetup setup = fundedSetup();
    Trace trace;
    for (auto _ : state) {
        PackageInput input = packageInput(22000, true);
        TaxState tax;
        trace.clear();
        benchmark::DoNotOptimize(
            calculateNetToGross(input, setup, PackagePeriod::Monthly, tax, traced ? &trace : nullptr));
    }
    // The trace is cleared at the start of each pass, so this counts the steps of the last pass
    // alone and not a sum over the run. It is 0 in the untraced run, where the trace is never
    // handed over.
    state.counters["steps"] = static_cast<double>(trace.steps().size());
}
BENCHMARK(netToGross)->ArgName("traced")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Times a single step on a model built beforehand, leaving out both the building of the model and
// the search around the step. The tax state is shared by all passes here.
void netToGrossStepOnly(benchmark::State& state) {
    const bool traced = state.range(0) != 0;
    PackageInput input = packageInput(22000, true);
    const NetToGrossModel model = netToGrossModel(input, fundedSetup(), PackagePeriod::Monthly);
    TaxState tax;
    Trace trace;
    double cash = 20000;
    for (auto _ : state) {
        trace.clear();
        benchmark::DoNotOptimize(netToGrossStep(model, cash, tax, traced ? &trace : nullptr));
        // Moves the cash salary on by one each pass, so that the step is not timed on a single
        // amount. It climbs from 20000 to 40000 and then starts again: 39999 gives 40000, and
        // 40000 gives 20000.
        cash = cash < 40000 ? cash + 1 : 20000;
    }
}
BENCHMARK(netToGrossStepOnly)->ArgName("traced")->Arg(0)->Arg(1);

void carAllowance(benchmark::State& state) {
    const bool traced = state.range(0) != 0;
    Trace trace;
    for (auto _ : state) {
        // A new vehicle each pass, so nothing an earlier pass may have stored in it is there when
        // the next one starts.
        VehicleState vehicle;
        vehicle.carAllIn.origVal = 150000;
        vehicle.carAllIn.allRec = 60000;
        vehicle.carAllIn.closeKm = 45000;
        vehicle.carAllIn.openKm = 10000;
        trace.clear();
        benchmark::DoNotOptimize(
            calculateCarAllowance(vehicle, CarAllowanceDates{taxYearFirstDay, 39325}, traced ? &trace : nullptr));
    }
}
BENCHMARK(carAllowance)->ArgName("traced")->Arg(0)->Arg(1);

void carComparison(benchmark::State& state) {
    const bool traced = state.range(0) != 0;
    Trace trace;
    for (auto _ : state) {
        VehicleState vehicle;
        vehicle.cmpTaxInc = 250000;
        vehicle.cmpCarVal = 180000;
        vehicle.carCompIn.origVal = 150000;
        vehicle.carCompIn.allRec = 60000;
        vehicle.carCompIn.closeKm = 45000;
        TaxState tax;
        // The comparison gets its own tax state and values object each pass, for the same reason
        // as the vehicle.
        CarComparisonValues values;
        trace.clear();
        benchmark::DoNotOptimize(runCarComparison(vehicle, tax, values, traced ? &trace : nullptr));
    }
}
BENCHMARK(carComparison)->ArgName("traced")->Arg(0)->Arg(1);

} // namespace

BENCHMARK_MAIN();
