#include "calc/carcomparison.h"

#include "calc/inputlimits.h"
#include "calc/rounding.h"
#include "calc/travelengine.h"

#include <algorithm>

namespace quorvel {
namespace {

constexpr double firstCarRate = 0.025;
constexpr double secondCarRate = 0.04;
constexpr double monthsInYear = 12.0;

} // namespace

namespace {

// The tax on an income with one option, then the figure the option's field shows.
double optionTax(TaxState& tax, Trace* trace, const char* option, const auto& incomeFormula, double income,
                 const char* field) {
    if (trace) {
        traceCold([=] {
            trace->note(option);
            trace->add("Taxable income", incomeFormula(), income);
        });
    }
    const double result = TaxAfterRebate(tax, income, trace);
    if (trace) {
        traceCold([=] { trace->add("Tax", fig(result), result, field); });
    }
    return result;
}

} // namespace

bool runCarComparison(VehicleState& vehicle, TaxState& tax, CarComparisonValues& values, Trace* trace) {
    boundInputs(vehicle.cmpTaxInc, vehicle.cmpCarVal);
    boundTravelInputs(vehicle.carCompIn);
    if (vehicle.cmpTaxInc == 0.0) {
        if (trace) {
            traceCold([=] { trace->note("Nothing to compare: the present taxable income is 0"); });
        }
        return false;
    }
    values.ptComit = optionTax(
        tax, trace, "Without a vehicle benefit", [&] { return fig(vehicle.cmpTaxInc); }, vehicle.cmpTaxInc, "ptComit");
    values.taxAmount = firstCarRate * monthsInYear * vehicle.cmpCarVal;
    values.taxAmount2 = secondCarRate * monthsInYear * vehicle.cmpCarVal;
    if (trace) {
        traceCold([=] {
            trace->add("Company car benefit: 2.5 % of the value a month for a year",
                       "0.025 × 12 × " + fig(vehicle.cmpCarVal), values.taxAmount, "taxAmount");
            trace->add("Second company car benefit: 4 % of the value a month for a year",
                       "0.04 × 12 × " + fig(vehicle.cmpCarVal), values.taxAmount2, "taxAmount2");
        });
    }
    const double withCar = vehicle.cmpTaxInc + values.taxAmount;
    values.taxComit1 = optionTax(
        tax, trace, "With a company car", [&] { return fig(vehicle.cmpTaxInc) + " + " + fig(values.taxAmount); },
        withCar, "taxComit1");
    const double withSecondCar = vehicle.cmpTaxInc + values.taxAmount2;
    values.taxComit2 = optionTax(
        tax, trace, "With a second company car",
        [&] { return fig(vehicle.cmpTaxInc) + " + " + fig(values.taxAmount2); }, withSecondCar, "taxComit2");
    vehicle.travelMode = travelModeCarComparison;
    if (vehicle.carCompIn.recKept == 1) {
        vehicle.carCompIn.origVal = 0.0;
        if (trace) {
            traceCold([=] {
                trace->note("With a travel allowance over the year, accurate record kept: the actual-cost claim");
            });
        }
        TravelActualCalc(vehicle, trace);
    } else {
        if (trace) {
            traceCold(
                [&] { trace->note("With a travel allowance over the year, no record kept: the deemed-cost claim"); });
        }
        TravelDeemedCalc(vehicle, trace);
    }
    const double withAllowance = vehicle.cmpTaxInc + vehicle.carCompIn.allRec - vehicle.travelResults.dedClaim;
    values.taxComit3 = optionTax(
        tax, trace, "With the travel allowance, less the claim",
        [&] {
            return fig(vehicle.cmpTaxInc) + " + " + fig(vehicle.carCompIn.allRec) + " − " +
                   fig(vehicle.travelResults.dedClaim);
        },
        withAllowance, "taxComit3");
    return true;
}

double comparisonFigure(double value) {
    return floorWhole(boundedInput(value));
}

CarComparisonValues comparisonShown(const CarComparisonValues& values) {
    return {comparisonFigure(values.ptComit),   comparisonFigure(values.taxAmount), comparisonFigure(values.taxAmount2),
            comparisonFigure(values.taxComit1), comparisonFigure(values.taxComit2), comparisonFigure(values.taxComit3)};
}

std::array<CarOptionTax, 4> carOptionTaxes(const CarComparisonValues& values) {
    const CarComparisonValues shown = comparisonShown(values);
    std::array<CarOptionTax, 4> options{{{"No vehicle benefit", shown.ptComit, false, true},
                                         {"Company car", shown.taxComit1, false, false},
                                         {"Second company car", shown.taxComit2, false, false},
                                         {"Travel allowance", shown.taxComit3, false, false}}};
    const double lowest = std::min({shown.taxComit1, shown.taxComit2, shown.taxComit3});
    for (CarOptionTax& option : options) {
        option.cheapest = !option.reference && option.tax == lowest;
    }
    return options;
}

PrintRecord carComparisonPrintRecord(const VehicleState& vehicle, const CarComparisonValues& values,
                                     const std::string& employeeName) {
    const TravelInputs& in = vehicle.carCompIn;
    const CarComparisonValues shown = comparisonShown(values);
    return {
        {"TPName", employeeName},
        {"PTInc", vehicle.cmpTaxInc},
        {"PTComit", shown.ptComit},
        {"CarVal", vehicle.cmpCarVal},
        {"TaxAmount", shown.taxAmount},
        {"TaxAmount2", shown.taxAmount2},
        {"TaxComit1", shown.taxComit1},
        {"TaxComit2", shown.taxComit2},
        {"YesNo", std::string(in.recKept == 1 ? "Yes" : "No")},
        {"OrigVal", in.origVal},
        {"AllRec", in.allRec},
        {"CloseKM", in.closeKm},
        {"OpenKM", in.openKm},
        {"BussKM", in.bussKm},
        {"FuelOil", in.fuelOil},
        {"RepMain", in.repMain},
        {"InsLic", in.insLic},
        {"OtherExp", in.otherExp},
        {"WearTear", in.wearTear},
        {"LeasePay", in.leasePay},
        {"TaxComit3", shown.taxComit3},
    };
}

VehicleReport carComparisonReport() {
    return {"CarComparison", "CarComp.rpt",
            "Car Comparison - To export printout click on the suitcase button or goto Palimor Help"};
}

} // namespace quorvel
