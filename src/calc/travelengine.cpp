#include "calc/travelengine.h"

#include "calc/inputlimits.h"
#include "calc/rounding.h"
#include "calc/taxyear.h"
#include "calc/vehiclerounding.h"

#include <algorithm>
#include <array>

namespace quorvel {
namespace {

struct DeemedBand {
    double upperBound;
    DeemedCost cost;
};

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

double cappedClaim(double claim, double allRec, Trace* trace) {
    const double ceiling = allRec == 0.0 ? claimCeiling : allRec;
    const double capped = claim > ceiling ? ceiling : claim;
    if (trace) {
        traceCold([=] {
            trace->add(allRec == 0.0 ? "Claim, no allowance received to cap it: up to the largest claim"
                                     : "Claim, capped at the allowance received",
                       "min(" + fig(claim) + ", " + fig(ceiling) + ")", capped, "dedClaim");
        });
    }
    return capped;
}

// How the distance split was decided, for its working.
enum class SplitRule { None, OverThreshold, DeemedPrivate, AllPrivate, LogBook, PartYearOver };

void traceSplit(Trace& trace, SplitRule rule, double t, double d, double l, const DistanceSplit& s) {
    const std::string days = " × " + fig(d) + " ÷ " + fig(yearDays);
    switch (rule) {
    case SplitRule::OverThreshold:
        trace.add("Over 32 000 km: 14 000 business km for the days of the period", fig(allowedBusinessKm) + days,
                  s.bussDist, "bussDist", 2);
        trace.add("Private km: the rest, to two decimals", "trunc2(" + fig(t) + " − " + fig(s.bussDist) + ")",
                  s.privDist, "privDist", 2);
        return;
    case SplitRule::DeemedPrivate:
        trace.add("Private km: 18 000 deemed for the days of the period, to two decimals",
                  "trunc2(" + fig(deemedPrivateKm) + days + ")", s.privDist, "privDist", 2);
        trace.add("Business km: the rest", fig(t) + " − " + fig(s.privDist), s.bussDist, "bussDist", 2);
        return;
    case SplitRule::AllPrivate:
        trace.add("Every km is private: the distance is within the deemed private distance", fig(t), s.privDist,
                  "privDist", 2);
        trace.add("Business km", "0", s.bussDist, "bussDist", 2);
        return;
    case SplitRule::LogBook:
        trace.add("Business km from the log book", fig(l), s.bussDist, "bussDist", 2);
        trace.add("Private km: the rest", fig(t) + " − " + fig(l), s.privDist, "privDist", 2);
        return;
    case SplitRule::PartYearOver:
        trace.add("Part year above 32 000 km for its days: business km are that distance less the deemed private "
                  "km, to two decimals",
                  "trunc2(" + fig(splitThresholdKm) + days + " − " + fig(deemedPrivateKm) + days + ")", s.bussDist,
                  "bussDist", 2);
        trace.add("Private km: the rest", fig(t) + " − " + fig(s.bussDist), s.privDist, "privDist", 2);
        return;
    case SplitRule::None:
        break;
    }
}

// Copies the set named by travelMode into the working set; the comparison always covers a year.
const TravelInputs& selectInputs(VehicleState& vehicle) {
    if (vehicle.travelMode == travelModeCarComparison) {
        vehicle.working = vehicle.carCompIn;
        vehicle.working.days = yearDays;
    } else {
        vehicle.working = vehicle.carAllIn;
    }
    boundTravelInputs(vehicle.working);
    return vehicle.working;
}

void writeSplit(const TravelInputs& in, TravelResults& out, Trace* trace) {
    out.totDist = in.closeKm - in.openKm;
    if (trace) {
        traceCold([=] {
            trace->add("Total km: closing less opening odometer", fig(in.closeKm) + " − " + fig(in.openKm), out.totDist,
                       "totDist", 2);
        });
    }
    const DistanceSplit split = splitDistance(out.totDist, in.days, in.bussKm, trace);
    out.bussDist = split.bussDist;
    out.privDist = split.privDist;
}

void distanceBasedClaim(const TravelInputs& in, TravelResults& out, Trace* trace) {
    const bool travelled = in.closeKm - in.openKm > 1.0;
    out.dedClaim = travelled ? out.totCost * out.bussDist / out.totDist : 0.0;
    out.privUse = out.totCost - out.dedClaim;
    if (trace) {
        traceCold([=] {
            trace->add(travelled ? "Business share of the costs: total cost × business km ÷ total km"
                                 : "No distance travelled: no business share",
                       travelled ? fig(out.totCost) + " × " + fig(out.bussDist) + " ÷ " + fig(out.totDist) : "0",
                       out.dedClaim);
            trace->add("Private use: the rest of the costs", fig(out.totCost) + " − " + fig(out.dedClaim), out.privUse,
                       "privUse");
        });
    }
    out.dedClaim = cappedClaim(out.dedClaim, in.allRec, trace);
}

void valueBasedClaim(const TravelInputs& in, const VehicleState& vehicle, TravelResults& out, Trace* trace) {
    double privateUse = in.origVal * monthlyValueRate * monthsInYear * in.days / yearDays;
    if (trace) {
        traceCold([=] {
            trace->add("No distances: private use is 2.5 % of the value a month for the days of the period",
                       fig(in.origVal) + " × 0.025 × 12 × " + fig(in.days) + " ÷ " + fig(yearDays), privateUse);
        });
    }
    if (in.origVal > 0.0 && vehicle.travelMode == travelModeCarAllowance) {
        if (vehicle.inclFuel == 1) {
            const double before = privateUse;
            privateUse = privateUse - (monthlyFuelRate * in.origVal * in.days / yearDays) * monthsInYear;
            if (trace) {
                traceCold([=] {
                    trace->add("Less 0.22 % a month for fuel included",
                               fig(before) + " − (0.0022 × " + fig(in.origVal) + " × " + fig(in.days) + " ÷ " +
                                   fig(yearDays) + ") × 12",
                               privateUse);
                });
            }
        }
        if (vehicle.inclMaint == 1) {
            const double before = privateUse;
            privateUse = privateUse - (monthlyMaintRate * in.origVal * in.days / yearDays) * monthsInYear;
            if (trace) {
                traceCold([=] {
                    trace->add("Less 0.18 % a month for maintenance included",
                               fig(before) + " − (0.0018 × " + fig(in.origVal) + " × " + fig(in.days) + " ÷ " +
                                   fig(yearDays) + ") × 12",
                               privateUse);
                });
            }
        }
    }
    out.privUse = privateUse > out.totCost ? 0.0 : privateUse;
    out.dedClaim = std::max(out.totCost - privateUse, 0.0);
    if (trace) {
        traceCold([=] {
            trace->add(privateUse > out.totCost ? "Private use exceeds the costs: shown as 0"
                                                : "Private use within the costs",
                       privateUse > out.totCost ? "0" : fig(privateUse), out.privUse, "privUse");
            trace->add("Claim: the costs less private use, never below 0",
                       "max(" + fig(out.totCost) + " − " + fig(privateUse) + ", 0)", out.dedClaim, "dedClaim");
        });
    }
    if (in.allRec != 0.0 && in.allRec < out.dedClaim) {
        out.dedClaim = in.allRec;
        if (trace) {
            traceCold([=] {
                trace->add("Claim capped at the allowance received", fig(in.allRec), out.dedClaim, "dedClaim");
            });
        }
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

DeemedCost DeemedCostLookup(double vehicleValue, Trace* trace) {
    vehicleValue = boundedInput(vehicleValue);
    const DeemedBand* found = &deemedBands.back();
    for (const DeemedBand& band : deemedBands) {
        if (vehicleValue <= band.upperBound) {
            found = &band;
            break;
        }
    }
    if (trace) {
        traceCold([=] {
            const bool last = found == &deemedBands.back();
            const std::string from = found == &deemedBands.front() ? "R 0" : "R " + fig((found - 1)->upperBound + 1);
            trace->add("Deemed cost band for a vehicle value of R " + fig(vehicleValue) + ": " + from +
                           (last ? " and above" : " – R " + fig(found->upperBound)) + "; fuel " +
                           fig(found->cost.fuelCost) + " and maintenance " + fig(found->cost.maintCost) +
                           " rand a km; fixed cost a year",
                       fig(found->cost.fixedCost), found->cost.fixedCost, "fixedCost");
        });
    }
    return found->cost;
}

DistanceSplit splitDistance(double totDist, double days, double logBookKm, Trace* trace) {
    boundInputs(totDist, days, logBookKm);
    const double t = totDist;
    const double d = days;
    const double l = logBookKm;
    DistanceSplit s;
    SplitRule rule = SplitRule::None;
    const auto logBookWins = [&s, &rule, t, l] {
        if (l > 0.0) {
            s.bussDist = l;
            s.privDist = t - l;
            rule = SplitRule::LogBook;
        }
    };
    // A share below the whole distance leaves the rest as business km; otherwise all of it is private.
    const auto deemedPrivate = [&s, &rule, t, d] {
        s.privDist = truncateTo2(prorated(deemedPrivateKm, d));
        if (s.privDist > t) {
            s.bussDist = 0.0;
            s.privDist = t;
            rule = SplitRule::AllPrivate;
        } else {
            s.bussDist = t - s.privDist;
            rule = SplitRule::DeemedPrivate;
        }
    };

    if (t > splitThresholdKm) {
        s.bussDist = prorated(allowedBusinessKm, d);
        s.privDist = truncateTo2(t - s.bussDist);
        rule = SplitRule::OverThreshold;
        logBookWins();
    } else {
        deemedPrivate();
    }
    if (t < deemedPrivateKm) {
        s.bussDist = 0.0;
        s.privDist = t;
        rule = SplitRule::AllPrivate;
        logBookWins();
    }
    logBookWins();
    if (d < yearDays && t < splitThresholdKm + 1.0) {
        const double x = prorated(splitThresholdKm, d);
        if (t > x) {
            const double z = truncateTo2(x - prorated(deemedPrivateKm, d));
            s.privDist = t - z;
            s.bussDist = z;
            rule = SplitRule::PartYearOver;
        } else {
            deemedPrivate();
        }
    }
    logBookWins();
    if (trace) {
        traceCold([=] { traceSplit(*trace, rule, t, d, l, s); });
    }
    return s;
}

void TravelActualCalc(VehicleState& vehicle, Trace* trace) {
    const TravelInputs& in = selectInputs(vehicle);
    TravelResults& out = vehicle.travelResults;
    out.totCost = in.fuelOil + in.repMain + in.insLic + in.otherExp + in.wearTear + in.leasePay;
    if (trace) {
        traceCold([=] {
            trace->add("Total cost: fuel and oil, repairs, insurance and licence, other, wear and tear, lease",
                       fig(in.fuelOil) + " + " + fig(in.repMain) + " + " + fig(in.insLic) + " + " + fig(in.otherExp) +
                           " + " + fig(in.wearTear) + " + " + fig(in.leasePay),
                       out.totCost, "totCost");
        });
    }
    writeSplit(in, out, trace);
    if (in.closeKm != 0.0 || in.openKm != 0.0 || in.bussKm != 0.0) {
        distanceBasedClaim(in, out, trace);
    } else {
        valueBasedClaim(in, vehicle, out, trace);
    }
}

void TravelDeemedCalc(VehicleState& vehicle, Trace* trace) {
    const TravelInputs& in = selectInputs(vehicle);
    TravelResults& out = vehicle.travelResults;
    writeSplit(in, out, trace);
    const DeemedCost cost = DeemedCostLookup(in.origVal, trace);
    out.fixedCost = cost.fixedCost;
    out.fuelRate = vehicle.inclFuel == 0 ? 0.0 : cost.fuelCost;
    out.maintRate = vehicle.inclMaint == 0 ? 0.0 : cost.maintCost;
    out.fixedRate = out.totDist >= 1.0 ? out.fixedCost / out.totDist : 0.0;
    const TravelResults rands = out;
    if (in.days > 0.0 && in.days < yearDays) {
        out.fixedRate = in.days * out.fixedRate / yearDays;
    }
    const double fixedRandPerKm = out.fixedRate;
    convertRatesToCents(out);
    out.totRate = roundHalfEven1(out.fixedRate + out.fuelRate + out.maintRate);
    const double claim = out.bussDist * out.totRate / 100.0;
    if (trace) {
        traceCold([=] {
            trace->add(vehicle.inclFuel == 0 ? "Fuel not included: no fuel rate"
                                             : "Fuel included: the band's fuel rate",
                       fig(rands.fuelRate), rands.fuelRate, {}, 3);
            trace->add(vehicle.inclMaint == 0 ? "Maintenance not included: no maintenance rate"
                                              : "Maintenance included: the band's maintenance rate",
                       fig(rands.maintRate), rands.maintRate, {}, 3);
            trace->add(rands.totDist >= 1.0 ? "Fixed cost a km: the year's fixed cost over the total km"
                                            : "Less than 1 km travelled: no fixed cost a km",
                       rands.totDist >= 1.0 ? fig(rands.fixedCost) + " ÷ " + fig(rands.totDist) : "0", rands.fixedRate,
                       {}, 6);
            if (in.days > 0.0 && in.days < yearDays) {
                trace->add("Part year: the fixed cost a km for " + fig(in.days) + " of " + fig(yearDays) + " days",
                           fig(in.days) + " × " + fig(rands.fixedRate) + " ÷ " + fig(yearDays), fixedRandPerKm, {}, 6);
            }
            trace->add("Fixed rate in cents a km, cut to a tenth of a cent",
                       "floor(" + fig(fixedRandPerKm) + " × 1000) ÷ 1000 × 100", out.fixedRate, "fixedRate", 1);
            trace->add("Fuel rate in cents a km", fig(rands.fuelRate) + " × 100", out.fuelRate, "fuelRate", 1);
            trace->add("Maintenance rate in cents a km, cut to a hundredth of a cent",
                       "floor(" + fig(rands.maintRate) + " × 100 × 100) ÷ 100", out.maintRate, "maintRate", 1);
            trace->add("Total rate in cents a km, to one decimal (a half to even)",
                       "round1(" + fig(out.fixedRate) + " + " + fig(out.fuelRate) + " + " + fig(out.maintRate) + ")",
                       out.totRate, "totRate", 1);
            trace->add("Claim: business km at the total rate", fig(out.bussDist) + " × " + fig(out.totRate) + " ÷ 100",
                       claim);
        });
    }
    out.dedClaim = cappedClaim(claim, in.allRec, trace);
}

double TaxAfterRebate(TaxState& tax, double annualTaxable, Trace* trace) {
    annualTaxable = boundedInput(annualTaxable);
    tax.annualTaxable = annualTaxable;
    CalcAnnualTax(tax, trace);
    const double afterRebate = tax.annualTaxCopy - primaryRebate;
    const double result = afterRebate < 0.0 ? 0.0 : afterRebate;
    if (trace) {
        traceCold([=] {
            trace->add("Less the primary rebate only, never below 0",
                       "max(" + fig(tax.annualTaxCopy) + " − " + fig(primaryRebate) + ", 0)", result);
        });
    }
    return result;
}

} // namespace quorvel
