// The vehicle and housing calculations with any doubles, flags and day numbers: no crash, no
// undefined behaviour and finite figures.
#include "fuzzinput.h"
#include "calc/carallowance.h"
#include "calc/carcomparison.h"
#include "calc/companycar.h"
#include "calc/companyhouse.h"
#include "calc/travelengine.h"
#include "calc/vehiclechecks.h"
#include "calc/vehiclerounding.h"

namespace {

using namespace quorvel;
using namespace quorvel::fuzz;

// Runs the car allowance, car comparison, company car and company house calculations on drawn
// values and aborts on a checked figure that is not finite. The entry point makes one VehicleState
// and picks one of three paths. The travel and comparison paths fill their own inputs in that
// state, run the calculation and read the results back from its shared travelResults. The car and
// house path uses small states of its own that are updated in place.
void fill(FuzzedDataProvider& data, TravelInputs& in) {
    in.recKept = data.ConsumeBool() ? std::int16_t{1} : wildShort(data);
    for (double* value : {&in.origVal, &in.allRec, &in.closeKm, &in.openKm, &in.bussKm, &in.fuelOil, &in.repMain,
                          &in.insLic, &in.otherExp, &in.wearTear, &in.leasePay, &in.days}) {
        *value = wildDouble(data);
    }
}

// Shared by the travel and comparison paths, as both leave their figures in the same results
// struct. It must run after each calculation, since the next one may overwrite them.
void requireFiniteResults(const TravelResults& r) {
    for (const double figure : {r.bussDist, r.privDist, r.totDist, r.totCost, r.privUse, r.dedClaim, r.fixedCost,
                                r.fixedRate, r.fuelRate, r.maintRate, r.totRate}) {
        requireFinite(figure, "travel result figure");
    }
}

void travel(FuzzedDataProvider& data, VehicleState& vehicle) {
    fill(data, vehicle.carAllIn);
    vehicle.inclFuel = wildShort(data);
    vehicle.inclMaint = wildShort(data);
    const CarAllowanceDates dates{wildDay(data), wildDay(data)};
    const CarAllowanceView view = calculateCarAllowance(vehicle, dates);
    requireFinite(view.days, "car allowance days");
    // The dates are unrestricted, so this asks that reversed or far-off ones still give between 0
    // and a full tax year of days.
    require(view.days >= 0.0 && view.days <= taxYearDays, "car allowance days inside the year");
    requireFiniteResults(vehicle.travelResults);
    // Either layout may be absent from the view, so each is tested before its figures are read.
    if (view.deemed) {
        for (const double figure : {view.deemed->fixedCost, view.deemed->fractionKm, view.deemed->fractionDays,
                                    view.deemed->totRate, view.deemed->dedClaim}) {
            requireFinite(figure, "deemed layout");
        }
    }
    if (view.actual) {
        requireFinite(view.actual->dedClaim + view.actual->privUse + view.actual->totCost, "actual layout");
    }
    static_cast<void>(travelDeductionPrintRecord(vehicle, dates, "fuzz"));
    static_cast<void>(carAllowanceStartDateCheck(wildDay(data), wildDay(data)));
    static_cast<void>(carAllowanceEndDateCheck(std::nullopt, wildDay(data)));
    // Both calls are given the live inputs, so whatever they store there is what the direct
    // calculations further down work from.
    static_cast<void>(storeWearTear(vehicle.carAllIn, wildDouble(data)));
    static_cast<void>(storeLeasePay(vehicle.carAllIn, wildDouble(data)));
    // The mode is set at random and the calculation below is picked by a separate draw, so each
    // one also runs with a mode that does not match it.
    vehicle.travelMode = wildShort(data);
    if (data.ConsumeBool()) {
        TravelActualCalc(vehicle);
    } else {
        TravelDeemedCalc(vehicle);
    }
    // Checked a second time because the direct call works on the same state as the allowance
    // calculation above.
    requireFiniteResults(vehicle.travelResults);
    const DistanceSplit split = splitDistance(wildDouble(data), wildDouble(data), wildDouble(data));
    requireFinite(split.bussDist + split.privDist, "splitDistance");
    const DeemedCost cost = DeemedCostLookup(wildDouble(data));
    requireFinite(cost.fixedCost, "DeemedCostLookup");
    TaxState tax;
    requireFinite(TaxAfterRebate(tax, wildDouble(data)), "TaxAfterRebate");
}

void comparison(FuzzedDataProvider& data, VehicleState& vehicle) {
    fill(data, vehicle.carCompIn);
    vehicle.cmpTaxInc = wildDouble(data);
    vehicle.cmpCarVal = wildDouble(data);
    vehicle.inclFuel = wildShort(data);
    vehicle.inclMaint = wildShort(data);
    TaxState tax;
    CarComparisonValues values;
    // The values are checked only when the comparison reports success. The print record further
    // down runs either way, so it must also cope with values from a comparison that did not go
    // through.
    if (runCarComparison(vehicle, tax, values)) {
        // The finite check is made on the figures as shown, not on the raw ones.
        const CarComparisonValues shown = comparisonShown(values);
        for (const double figure :
             {shown.ptComit, shown.taxAmount, shown.taxAmount2, shown.taxComit1, shown.taxComit2, shown.taxComit3}) {
            requireFinite(figure, "comparison figure");
        }
        requireFiniteResults(vehicle.travelResults);
    }
    static_cast<void>(carComparisonPrintRecord(vehicle, values, "fuzz"));
    requireFinite(comparisonFigure(wildDouble(data)), "comparisonFigure");
}

void carAndHouse(FuzzedDataProvider& data) {
    CompanyCarState car{wildDouble(data), wildDouble(data), wildDouble(data),
                        wildDouble(data), wildDouble(data), wildDouble(data)};
    FBCCCALC(car);
    // The sum stands for both answers: it fails if either is NaN or infinite, or if the two
    // together overflow.
    requireFinite(car.fbccAns1 + car.fbccAns2, "FBCCCALC");
    const CompanyCarShown carShown = companyCarShown(car);
    requireFinite(carShown.fbccAns1 + carShown.fbccAns2, "companyCarShown");
    static_cast<void>(compCarPrintRecord(car, "fuzz"));

    CompanyHouseState house{wildDouble(data), wildDouble(data), wildDouble(data), wildDouble(data),
                            wildDouble(data), wildDouble(data), wildDouble(data), wildDouble(data)};
    RACCCALC(house);
    requireFinite(house.raccAmount + house.raccRate, "RACCCALC");
    requireFinite(companyHouseShown(wildDouble(data)), "companyHouseShown");
    static_cast<void>(compHousePrintRecord(house, "fuzz"));

    const double months = wildDouble(data);
    // The check must return something exactly when the months lie outside 0 to 12: nothing for
    // 12.0, a value for 12.5. The range is negated as a whole so that NaN, which fails both
    // comparisons, counts as outside. Written as below 0 or above 12, it would let NaN count as
    // inside.
    require(periodOfUseCheck(months).has_value() == !(months >= 0.0 && months <= 12.0), "period of use");
    const double value = wildDouble(data);
    // These helpers owe a finite answer only for a finite value, and they are not called with
    // anything else here.
    if (std::isfinite(value)) {
        requireFinite(truncateTo2(value), "truncateTo2");
        requireFinite(roundHalfEven1(value), "roundHalfEven1");
        requireFinite(shownWholeRand(value), "shownWholeRand");
        requireFinite(shownRate(value), "shownRate");
    }
}

} // namespace

// The state is created afresh for each input, so a failure can be repeated from its saved input
// alone. An empty input takes the travel path.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    FuzzedDataProvider data(bytes, size);
    VehicleState vehicle;
    switch (data.ConsumeIntegralInRange<int>(0, 2)) {
    case 0:
        travel(data, vehicle);
        break;
    case 1:
        comparison(data, vehicle);
        break;
    default:
        carAndHouse(data);
        break;
    }
    return 0;
}
