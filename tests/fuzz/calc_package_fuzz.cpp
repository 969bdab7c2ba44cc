// The salary package calculations and their shared rules with any doubles and counts: no crash, no
// undefined behaviour, finite figures, and a found cash salary whose net pay exceeds the requirement.
#include "calc/grossnet.h"
#include "calc/netgross.h"
#include "calc/packageprint.h"
#include "calc/packagerules.h"
#include "calc/raexplained.h"
#include "fuzzinput.h"

#include <utility>

namespace {

using namespace quorvel;
using namespace quorvel::fuzz;

// Feeds fuzzer-drawn figures through the salary package calculations and aborts when a checked
// figure is not finite. The entry point draws the period, the setup and the package input first,
// then a choice that leads to net-to-gross, gross-to-net, the cash salary search or the separate
// rules. Draws use up the input in sequence, so adding, removing or moving one changes what saved
// inputs mean from that point on. Calls whose result is dropped with static_cast<void> are there
// only to run: they fail by crashing or by tripping a sanitizer.
PackageInput packageInput(FuzzedDataProvider& data) {
    PackageInput in;
    in.age = wildShort(data);
    // Walks the fields by address so each is written in place, in the listed order. An amount left
    // out of the list would keep its default and not be varied.
    for (double* amount : {&in.netRequired, &in.packageAmount, &in.carValue, &in.carCost, &in.travelAllowance,
                           &in.travelAllowanceCC, &in.medicalAidOwn, &in.employerMedical, &in.otherFringeBenefits,
                           &in.otherFringeBenefitsCC, &in.raRequested, &in.medicalDeductions}) {
        *amount = wildDouble(data);
    }
    in.principalMembers = wildShort(data);
    in.additionalBeneficiaries = wildShort(data);
    in.raDirective = data.ConsumeBool() ? RaDirective::Yes : RaDirective::No;
    for (OtherExpense& row : in.otherExpenses) {
        // Text comes from the front of the input and numbers from its back, so a description may
        // be short or empty once the two meet.
        row.description = data.ConsumeRandomLengthString(8);
        row.amount = wildDouble(data);
        row.costToCompany = wildDouble(data);
    }
    return in;
}

PackageSetup packageSetup(FuzzedDataProvider& data) {
    // Roughly half the inputs keep the delivered rates, so wild amounts also meet a sensible
    // setup. Otherwise all the listed rates are wild at once, and NaN is among them.
    if (data.ConsumeBool()) {
        return deliveredPackageSetup;
    }
    PackageSetup s;
    for (double* value : {&s.pensionCont, &s.employerPenCont, &s.employeeUIF, &s.employerUIF, &s.skillLevy, &s.provCont,
                          &s.employerProvCont, &s.uifLimit}) {
        *value = wildDouble(data);
    }
    return s;
}

// Pairs each figure with its name so that a failure message says which one broke. The list is kept
// by hand: a figure added to PackageResult is not checked until it is added here.
void requireFiniteResult(const PackageResult& r) {
    const std::pair<const char*, double> figures[] = {
        {"pension", r.pension},
        {"employerPension", r.employerPension},
        {"provident", r.provident},
        {"employerProvident", r.employerProvident},
        {"raAllowed", r.raAllowed},
        {"uifEmployee", r.uifEmployee},
        {"uifEmployer", r.uifEmployer},
        {"skillsLevy", r.skillsLevy},
        {"tax", r.tax},
        {"grossSalary", r.grossSalary},
        {"takeHome", r.takeHome},
        {"totalCost", r.totalCost},
        {"onceOffCost", r.onceOffCost},
        {"medicalBenefit", r.medicalBenefit},
        {"taxFreeMedical", r.taxFreeMedical},
        {"raLimitA", r.raLimitA},
        {"raBaseC", r.raBaseC},
        {"raLimitC", r.raLimitC},
        {"cashSalary", r.cashSalary},
    };
    for (const auto& [name, figure] : figures) {
        requireFinite(figure, name);
    }
}

// Calls each shared rule directly with unrelated draws, so a rule has to cope with bad arguments
// by itself and cannot lean on a calculation having tidied them first. The one count p is reused,
// while the other arguments are drawn afresh.
void rules(FuzzedDataProvider& data, const PackageSetup& setup) {
    const int p = wildCount(data);
    requireFinite(carBenefitFor(wildDouble(data), p), "carBenefitFor");
    requireFinite(taxableTravelFor(wildDouble(data)), "taxableTravelFor");
    requireFinite(uifCeilingFor(setup, p), "uifCeilingFor");
    requireFinite(medicalCapFor(wildShort(data), wildShort(data), p), "medicalCapFor");
    const MedicalShare medical = medicalShareFor(wildDouble(data), wildDouble(data));
    // One check covers both shares, because a NaN or an infinity in either makes the sum
    // non-finite. It also asks that the sum itself does not overflow: two shares of DBL_MAX would
    // fail.
    requireFinite(medical.benefit + medical.taxFree, "medicalShareFor");
    const RaLimits limits = raLimitsFor(wildDouble(data), wildDouble(data), p);
    for (const double figure : {limits.limitA, limits.limitB, limits.baseC, limits.limitC, limits.max}) {
        requireFinite(figure, "raLimitsFor");
    }
    const RaDirective directive = data.ConsumeBool() ? RaDirective::Yes : RaDirective::No;
    requireFinite(raAllowedFor(wildDouble(data), directive, wildDouble(data)), "raAllowedFor");
    TaxState tax;
    requireFinite(periodTaxFor(tax, wildDouble(data), wildDouble(data), wildShort(data), p), "periodTaxFor");
    const UifShares uif = uifSharesFor(wildDouble(data), wildDouble(data), setup);
    requireFinite(uif.employee + uif.employer, "uifSharesFor");
    requireFinite(skillsLevyFor(wildDouble(data), wildDouble(data), wildDouble(data), setup), "skillsLevyFor");
    static_cast<void>(retirementFunded(setup));
}

// Checks the two ways of finding a cash salary against each other on one model. The same tax state
// serves the single step, the count and the search, so a result that leaned on leftovers there
// could show up as a mismatch.
void search(FuzzedDataProvider& data, const PackageInput& in, const PackageSetup& setup, PackagePeriod period) {
    const NetToGrossModel model = netToGrossModel(in, setup, period);
    TaxState tax;
    const NetToGrossStep step = netToGrossStep(model, wildDouble(data), tax);
    requireFinite(step.netPay + step.tax + step.taxableIncome + step.skillsLevy, "netToGrossStep");
    // The count walks rand by rand, so it is held to a short stretch.
    const CashSearch counted = countCashSalary(model, tax, data.ConsumeIntegralInRange<int>(0, 2000));
    // Without a rand found by the count there is nothing to compare, so the search is run only
    // after a find. It is given the counted rand as its last argument and must return exactly that
    // rand, not one near it.
    if (counted.outcome == CashSearchOutcome::Found) {
        const CashSearch searched = searchCashSalary(model, tax, counted.cashSalary);
        require(searched.outcome == CashSearchOutcome::Found && searched.cashSalary == counted.cashSalary,
                "the search finds the count's first rand");
    }
}

} // namespace

// An exhausted input yields the lowest value of each range. An empty one therefore means Monthly,
// a drawn setup, age -32768, NaN for each amount and choice 0, which is net-to-gross.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    FuzzedDataProvider data(bytes, size);
    const PackagePeriod period = data.ConsumeBool() ? PackagePeriod::Annual : PackagePeriod::Monthly;
    const PackageSetup setup = packageSetup(data);
    PackageInput in = packageInput(data);
    switch (data.ConsumeIntegralInRange<int>(0, 3)) {
    case 0: {
        TaxState tax;
        const PackageResult result = calculateNetToGross(in, setup, period, tax);
        requireFiniteResult(result);
        static_cast<void>(raExplainedLineA(result, period));
        static_cast<void>(raExplainedLineC(result, period));
        static_cast<void>(salPackagePrintRecord(PackageFamily::NetToGross, period, in, result, "fuzz"));
        break;
    }
    case 1: {
        TaxState tax;
        const PackageResult result = calculateGrossToNet(in, setup, period, tax);
        requireFiniteResult(result);
        static_cast<void>(salPackagePrintRecord(PackageFamily::GrossToNet, period, in, result, "fuzz"));
        break;
    }
    case 2:
        search(data, in, setup, period);
        break;
    default: {
        rules(data, setup);
        // The totals as shown from a result no calculation made.
        PackageResult result;
        // Sets four figures by hand and leaves the rest at their defaults, so completeFromShown
        // has to build its totals from figures that need not agree with one another.
        result.pension = wildDouble(data);
        result.tax = wildDouble(data);
        result.uifEmployee = wildDouble(data);
        result.grossSalary = wildDouble(data);
        const PackageFamily family = data.ConsumeBool() ? PackageFamily::NetToGross : PackageFamily::GrossToNet;
        completeFromShown(family, in, result);
        // Only the figure built for the chosen family is checked, with the two costs. The drawn
        // ones may still hold NaN, so requireFiniteResult would be too strict here.
        const double built = family == PackageFamily::NetToGross ? result.grossSalary : result.takeHome;
        for (const double figure : {built, result.totalCost, result.onceOffCost}) {
            requireFinite(figure, "completeFromShown");
        }
        static_cast<void>(capPrincipalMembers(in));
        // A refusal still has to carry finite figures throughout, since it is returned in the same
        // result type.
        requireFiniteResult(refusedResult(PackageFamily::NetToGross, in, PackageRefusal::NetUnreachable, ""));
        break;
    }
    }
    return 0;
}
