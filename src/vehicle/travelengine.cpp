/*
 * Calculates the travel claim from actual costs or from the deemed cost table, and the annual tax
 * after the primary rebate. Both travel calculations copy the inputs chosen by travelMode into the
 * working set, split the distance into business and private, and write to the shared
 * travelResults. The caller therefore sets travelMode and the inclusion options first. Each
 * calculation fills only its own fields, so the others keep what an earlier run left there.
 */
#include "vehicle/travelengine.h"

#include "core/inputlimits.h"
#include "core/rounding.h"
#include "core/taxyear.h"
#include "vehicle/vehiclerounding.h"

#include <algorithm>
#include <array>

namespace quorvel {
namespace {

struct DeemedBand {
    double upperBound;
    DeemedCost cost;
};

// Bounds must stay in ascending order, because the lookup takes the first row whose bound is not
// below the value. A bound belongs to its own row: 100000 still uses the fifth-lowest row's
// predecessor, not the row ending at 120000.
constexpr std::array<DeemedBand, 17> deemedBands{{
    {40000.0, {15364.0, 0.473, 0.225}},
    {60000.0, {20910.0, 0.494, 0.262}},
    {80000.0, {25979.0, 0.494, 0.262}},
    {100000.0, {31513.0, 0.548, 0.305}},
    {120000.0, {36978.0, 0.548, 0.305}},
    {140000.0, {41771.0, 0.548, 0.305}},
    {160000.0, {47512.0, 0.572, 0.398}},
    {180000.0, {52629.0, 0.572, 0.398}},
    {200000.0, {58334.0, 0.659, 0.438}},
    {220000.0, {64591.0, 0.659, 0.438}},
    {240000.0, {69072.0, 0.659, 0.438}},
    {260000.0, {74777.0, 0.659, 0.438}},
    {280000.0, {79918.0, 0.693, 0.525}},
    {300000.0, {85440.0, 0.693, 0.525}},
    {320000.0, {88793.0, 0.693, 0.525}},
    {340000.0, {95218.0, 0.693, 0.525}},
    {360000.0, {100011.0, 0.771, 0.680}},
}};

constexpr double deemedPrivateKm = 18000.0;
constexpr double allowedBusinessKm = 14000.0;
constexpr double splitThresholdKm = 32000.0;
constexpr double yearDays = taxYearDays;

// 2.5 % of the value a month; less 0.22 % and 0.18 % when fuel and maintenance are included.
constexpr double monthlyValueRate = 0.025;
constexpr double monthlyFuelRate = 0.0022;
constexpr double monthlyMaintRate = 0.0018;
constexpr double monthsInYear = 12.0;

// Products with the days are the constant times the days, then divided by the year.
double prorated(double constant, double days) {
    return constant * days / yearDays;
}

// A zero allowance does not mean a zero claim: claimCeiling is the limit then.
double cappedClaim(double claim, double allRec) {
    const double ceiling = allRec == 0.0 ? claimCeiling : allRec;
    return claim > ceiling ? ceiling : claim;
}

// Copies the set named by travelMode into the working set; the comparison always covers a year.
const TravelInputs& selectInputs(VehicleState& vehicle) {
    if (vehicle.travelMode == travelModeCarComparison) {
        vehicle.working = vehicle.carCompIn;
        vehicle.working.days = yearDays;
    } else {
        vehicle.working = vehicle.carAllIn;
    }
    // Bounding works on the copy, so the entered set is left as it was. The returned reference
    // points into the vehicle and changes with the next selection.
    boundTravelInputs(vehicle.working);
    return vehicle.working;
}

void writeSplit(const TravelInputs& in, TravelResults& out) {
    out.totDist = in.closeKm - in.openKm;
    const DistanceSplit split = splitDistance(out.totDist, in.days, in.bussKm);
    out.bussDist = split.bussDist;
    out.privDist = split.privDist;
}

void distanceBasedClaim(const TravelInputs& in, TravelResults& out) {
    // The distance test also keeps the division away from a zero totDist. Costs of 60000 over
    // 20000 km with 5000 on business give a claim of 15000.
    out.dedClaim = in.closeKm - in.openKm > 1.0 ? out.totCost * out.bussDist / out.totDist : 0.0;
    out.privUse = out.totCost - out.dedClaim;
    // Capped only after privUse is taken, so private use reflects the costs and not the allowance.
    out.dedClaim = cappedClaim(out.dedClaim, in.allRec);
}

void valueBasedClaim(const TravelInputs& in, const VehicleState& vehicle, TravelResults& out) {
    double privateUse = in.origVal * monthlyValueRate * monthsInYear * in.days / yearDays;
    // The inclusion options lower private use only in car allowance mode; the comparison ignores
    // them here.
    if (in.origVal > 0.0 && vehicle.travelMode == travelModeCarAllowance) {
        if (vehicle.inclFuel == 1) {
            privateUse = privateUse - (monthlyFuelRate * in.origVal * in.days / yearDays) * monthsInYear;
        }
        if (vehicle.inclMaint == 1) {
            privateUse = privateUse - (monthlyMaintRate * in.origVal * in.days / yearDays) * monthsInYear;
        }
    }
    out.privUse = privateUse > out.totCost ? 0.0 : privateUse;
    // Uses the local figure because out.privUse becomes 0 when private use exceeds the cost, which
    // would let the whole cost through as a claim.
    out.dedClaim = std::max(out.totCost - privateUse, 0.0);
    if (in.allRec != 0.0 && in.allRec < out.dedClaim) {
        out.dedClaim = in.allRec;
    }
}

// Cents, in exactly this order: the fixed rate truncated to 0.001 rand, the fuel rate as it is,
// the maintenance rate truncated to two decimals of a cent.
void convertRatesToCents(TravelResults& out) {
    out.fixedRate = floorWhole(out.fixedRate * 1000.0);
    out.fuelRate = out.fuelRate * 100.0;
    out.maintRate = out.maintRate * 100.0;
    out.maintRate = floorWhole(out.maintRate * 100.0) / 100.0;
    out.fixedRate = out.fixedRate / 1000.0;
    out.fuelRate = out.fuelRate / 100.0;
    out.maintRate = out.maintRate / 100.0;
    out.fixedRate = out.fixedRate * 100.0;
    out.fuelRate = out.fuelRate * 100.0;
    out.maintRate = out.maintRate * 100.0;
}

} // namespace

void boundTravelInputs(TravelInputs& in) {
    boundInputs(in.origVal, in.allRec, in.closeKm, in.openKm, in.bussKm, in.fuelOil, in.repMain, in.insLic, in.otherExp,
                in.wearTear, in.leasePay, in.days);
}

DeemedCost DeemedCostLookup(double vehicleValue) {
    vehicleValue = boundedInput(vehicleValue);
    for (const DeemedBand& band : deemedBands) {
        if (vehicleValue <= band.upperBound) {
            return band.cost;
        }
    }
    // Values above the last bound use the last row.
    return deemedBands.back().cost;
}

// Later steps overwrite earlier ones, and a log book distance above zero has the last word.
// Without one, a full year of 40000 km gives 14000 business and 26000 private, 25000 km gives 7000
// and 18000, and 10000 km is all private.
DistanceSplit splitDistance(double totDist, double days, double logBookKm) {
    boundInputs(totDist, days, logBookKm);
    const double t = totDist;
    const double d = days;
    const double l = logBookKm;
    DistanceSplit s;
    const auto logBookWins = [&s, t, l] {
        if (l > 0.0) {
            s.bussDist = l;
            s.privDist = t - l;
        }
    };

    if (t > splitThresholdKm) {
        s.bussDist = prorated(allowedBusinessKm, d);
        s.privDist = truncateTo2(t - s.bussDist);
        logBookWins();
    } else {
        s.privDist = truncateTo2(prorated(deemedPrivateKm, d));
        if (s.privDist > t) {
            s.bussDist = 0.0;
            s.privDist = t;
        } else {
            s.bussDist = t - s.privDist;
        }
    }
    if (t < deemedPrivateKm) {
        s.bussDist = 0.0;
        s.privDist = t;
        logBookWins();
    }
    logBookWins();
    // A part year is worked out again with limits scaled to the days, replacing the full-year test
    // against 18000 km. For half a year the limits are 16000 and 9000: 20000 km gives 7000
    // business, 12000 km gives 3000, and 8000 km none. Longer distances already had their business
    // share scaled above.
    if (d < yearDays && t < splitThresholdKm + 1.0) {
        const double x = prorated(splitThresholdKm, d);
        if (t > x) {
            const double z = truncateTo2(x - prorated(deemedPrivateKm, d));
            s.privDist = t - z;
            s.bussDist = z;
        } else {
            s.privDist = truncateTo2(prorated(deemedPrivateKm, d));
            if (s.privDist > t) {
                s.privDist = t;
                s.bussDist = 0.0;
            } else {
                s.bussDist = t - s.privDist;
            }
        }
    }
    logBookWins();
    return s;
}

void TravelActualCalc(VehicleState& vehicle) {
    const TravelInputs& in = selectInputs(vehicle);
    TravelResults& out = vehicle.travelResults;
    out.totCost = in.fuelOil + in.repMain + in.insLic + in.otherExp + in.wearTear + in.leasePay;
    writeSplit(in, out);
    // Any odometer or log book figure selects the distance method; the car's value decides only
    // when all three are zero.
    if (in.closeKm != 0.0 || in.openKm != 0.0 || in.bussKm != 0.0) {
        distanceBasedClaim(in, out);
    } else {
        valueBasedClaim(in, vehicle, out);
    }
}

void TravelDeemedCalc(VehicleState& vehicle) {
    const TravelInputs& in = selectInputs(vehicle);
    TravelResults& out = vehicle.travelResults;
    writeSplit(in, out);
    const DeemedCost cost = DeemedCostLookup(in.origVal);
    out.fixedCost = cost.fixedCost;
    out.fuelRate = vehicle.inclFuel == 0 ? 0.0 : cost.fuelCost;
    out.maintRate = vehicle.inclMaint == 0 ? 0.0 : cost.maintCost;
    // Below 1 km the fixed rate is zero, which also avoids dividing by zero.
    out.fixedRate = out.totDist >= 1.0 ? out.fixedCost / out.totDist : 0.0;
    if (in.days > 0.0 && in.days < yearDays) {
        out.fixedRate = in.days * out.fixedRate / yearDays;
    }
    convertRatesToCents(out);
    out.totRate = roundHalfEven1(out.fixedRate + out.fuelRate + out.maintRate);
    // The rate is in cents, hence the division. A value of 150000 over 25000 km in a full year,
    // fuel and maintenance included and no log book, gives 190 + 57.2 + 39.8 = 287 cents; 7000
    // business km then claim 20090 before the cap.
    out.dedClaim = cappedClaim(out.bussDist * out.totRate / 100.0, in.allRec);
}

// Each call overwrites the annual figures in tax, so callers keep the returned value. Tax smaller
// than the rebate gives zero, not a refund.
double TaxAfterRebate(TaxState& tax, double annualTaxable) {
    annualTaxable = boundedInput(annualTaxable);
    tax.annualTaxable = annualTaxable;
    CalcAnnualTax(tax);
    const double afterRebate = tax.annualTaxCopy - primaryRebate;
    return afterRebate < 0.0 ? 0.0 : afterRebate;
}

} // namespace quorvel
