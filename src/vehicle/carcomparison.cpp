/*
 * Compares a year's tax without a vehicle, with a company car and with a travel allowance, then
 * prepares the results for the chart and the printout. runCarComparison fills the exact values and
 * has to succeed first; the other functions only read them, and both the chart options and the
 * print record take their taxes from comparisonShown, so the two agree. The travel part is left to
 * the travel engine, which works on the same VehicleState.
 */
#include "vehicle/carcomparison.h"

#include "core/inputlimits.h"
#include "core/rounding.h"
#include "vehicle/travelengine.h"

#include <algorithm>

namespace quorvel {
namespace {

constexpr double firstCarRate = 0.025;
constexpr double secondCarRate = 0.04;
constexpr double monthsInYear = 12.0;

} // namespace

bool runCarComparison(VehicleState& vehicle, TaxState& tax, CarComparisonValues& values) {
    boundInputs(vehicle.cmpTaxInc, vehicle.cmpCarVal);
    boundTravelInputs(vehicle.carCompIn);
    // Zero income ends the run before anything is written to values, so they hold no new result
    // after false.
    if (vehicle.cmpTaxInc == 0.0) {
        return false;
    }
    values.ptComit = TaxAfterRebate(tax, vehicle.cmpTaxInc);
    // Both amounts are a full year's benefit: a car of 200000 gives 60000 at the first rate and
    // 96000 at the second.
    values.taxAmount = firstCarRate * monthsInYear * vehicle.cmpCarVal;
    values.taxAmount2 = secondCarRate * monthsInYear * vehicle.cmpCarVal;
    values.taxComit1 = TaxAfterRebate(tax, vehicle.cmpTaxInc + values.taxAmount);
    values.taxComit2 = TaxAfterRebate(tax, vehicle.cmpTaxInc + values.taxAmount2);
    // The travel engine picks carCompIn by this mode, so it must be set before either calculation.
    // It stays set afterwards.
    vehicle.travelMode = travelModeCarComparison;
    if (vehicle.carCompIn.recKept == 1) {
        vehicle.carCompIn.origVal = 0.0;
        TravelActualCalc(vehicle);
    } else {
        TravelDeemedCalc(vehicle);
    }
    // A nonzero allowance caps the claim, so only the unclaimed part is added to income: 50000
    // received with 20090 claimed adds 29910.
    values.taxComit3 =
        TaxAfterRebate(tax, vehicle.cmpTaxInc + vehicle.carCompIn.allRec - vehicle.travelResults.dedClaim);
    return true;
}

double comparisonFigure(double value) {
    return floorWhole(boundedInput(value));
}

CarComparisonValues comparisonShown(const CarComparisonValues& values) {
    return {comparisonFigure(values.ptComit),   comparisonFigure(values.taxAmount), comparisonFigure(values.taxAmount2),
            comparisonFigure(values.taxComit1), comparisonFigure(values.taxComit2), comparisonFigure(values.taxComit3)};
}

std::array<CarOptionTax, 3> carOptionTaxes(const CarComparisonValues& values) {
    const CarComparisonValues shown = comparisonShown(values);
    std::array<CarOptionTax, 3> options{{{"No vehicle benefit", shown.ptComit, false},
                                         {"Company car", shown.taxComit1, false},
                                         {"Travel allowance", shown.taxComit3, false}}};
    // The rounded taxes are compared, so options whose shown figures are equal are all marked
    // cheapest. Exact equality works because lowest is a copy of one of them.
    const double lowest = std::min({shown.ptComit, shown.taxComit1, shown.taxComit3});
    for (CarOptionTax& option : options) {
        option.cheapest = option.tax == lowest;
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
