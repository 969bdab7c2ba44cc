/*
 * Works out a vehicle's travel claim in one of two ways: from the actual costs, or from a table of
 * deemed rates a km chosen by vehicle value. Both routes copy the inputs for the travel mode into
 * a bounded working set, split the distance into business and private km, work out a claim and
 * then cap it. Results build up in vehicle.travelResults, where later steps read what earlier ones
 * stored, so the split must come before the claim. An optional trace records the exact steps and
 * the clerk's working without changing a figure. A separate function takes the primary rebate off
 * a year's tax.
 */
#include "calc/travelengine.h"

#include "calc/inputlimits.h"
#include "calc/rounding.h"
#include "calc/taxyear.h"
#include "calc/vehiclerounding.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>

namespace quorvel {
namespace {

// One row of the deemed cost table. The bound is inclusive and in rand; the cost holds a fixed
// amount in rand a year, and fuel and maintenance in rand a km, which convertRatesToCents later
// turns into cents.
struct DeemedBand {
    double upperBound;
    DeemedCost cost;
};

// The rows must stay in rising order of bound: deemedBandFor takes the first row that fits, and
// bandWords reads the row before for the lower limit. The last row also serves values above its
// bound. When rows are added or removed, change the array size with them: too few rows would leave
// zeroed entries at the end, and back() would return one of those.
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

// The three distances belong together: 18 000 deemed private plus 14 000 business is the 32 000
// threshold. At exactly 32 000 km in a whole year the deemed private rule leaves 14 000 business
// km, the same as the rule above the threshold gives, so the split does not jump there. Changing
// one of them alone would break that.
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
    // Multiplying first keeps the whole year exact: the constant times yearDays, divided by
    // yearDays, is the constant again. Dividing the days by the year first can leave a tiny
    // shortfall, which a later truncateTo2 could turn into a missing 0.01 km.
    return constant * days / yearDays;
}

// A rate in cents a km as the window writes it: one decimal, or two where the rate has them.
std::string cents(double value) {
    std::string text = formatAmount(value, 2);
    // At most one zero is dropped, so a rate of 47.30 is written 47.3, 26.25 stays as it is and
    // 68.00 becomes 68.0.
    if (text.back() == '0') {
        text.pop_back();
    }
    return text;
}

// The share of the year a figure is taken for, in words and as arithmetic; nothing for the whole year.
struct PartYear {
    std::string words;
    std::string factor;
};

// Both parts are empty together once the days reach the year, so callers test factor.empty() to
// tell a whole year from a part. The texts carry their own leading comma or multiplication sign
// and can be appended straight to a label or a formula.
PartYear partYear(double days) {
    if (days >= yearDays) {
        return {};
    }
    return {", for " + fig(days) + " of " + fig(yearDays) + " days", " × " + fig(days) + " ÷ " + fig(yearDays)};
}

// The field a working line ends at: the car allowance window's; the comparison shows none.
std::string fieldFor(TravelWorking working, const char* field) {
    return working == TravelWorking::Window ? field : "";
}

// Modes other than the car allowance get the claim working, whose lines feed no window field.
// TravelWorking::None is not chosen here: TravelActualCalc passes it to writeSplit when the
// distances play no part in the claim.
TravelWorking workingFor(const VehicleState& vehicle) {
    return vehicle.travelMode == travelModeCarAllowance ? TravelWorking::Window : TravelWorking::Claim;
}

// A result as the window shows it, in whole rand, under the window's caption.
void workCaption(Trace& trace, const std::string& caption, double value, const std::string& field) {
    // The texts are compared, not the doubles, so a difference too small to be written does not
    // add the words about whole rand. A claim of 5 000 keeps the plain caption; one with cents
    // gets the longer one.
    const double shown = shownWholeRand(value);
    trace.work(formatAmount(value) == formatAmount(shown) ? caption : caption + ", in whole rand", {}, shown, field, 0);
}

// A distance as the working writes it, ending at the window's whole km.
template <class Formula>
void workKm(Trace& trace, TravelWorking working, std::string label, const Formula& formula, double km,
            const char* field, const char* caption) {
    // Whether the km are whole is judged on the written text, so that 7 000 km reads without
    // decimals while 3 512.33 km keeps its two. In the window's working both the exact km and the
    // whole km go to workShown, because the line has to end at the figure on screen.
    const bool whole = formatAmount(km) == formatAmount(shownWholeRand(km));
    if (working != TravelWorking::Window) {
        // Kilometres the comparison does not show read as whole km where they are.
        trace.workExactly(std::move(label), formula, km, {}, whole ? 0 : 2);
        return;
    }
    workShown(trace, std::move(label), formula, km, field, shownWholeRand(km), 0,
              std::string(caption) + ", shown in whole km");
}

// The cap on a claim, where it takes over; the line ends at the claim as the window shows it.
void workCap(Trace& trace, double claim, double capped, double allRec, const std::string& field,
             const std::string& caption) {
    // Call this only when the cap changed the claim, because both wordings say that it did. An
    // allowance of 0 means none was received, in which case the limit that applied was the largest
    // claim and not the allowance.
    workShown(trace,
              allRec == 0.0 ? "No allowance received: the claim of " + money(claim) + " stops at the largest claim"
                            : "The claim of " + money(claim) + " is more than the allowance received of " +
                                  money(allRec) + ": the claim is the allowance",
              noArithmetic, capped, field, shownWholeRand(capped), 0, caption + ", in whole rand");
}

// Where the allowance received does not cap the claim, the working says it was checked.
void workWithinAllowance(Trace& trace, double allRec) {
    if (allRec != 0.0) {
        trace.workNote("The claim is within the allowance received of R " + money(allRec));
    }
}

// The band whose upper bound is not below the value; above the last bound the last band.
const DeemedBand& deemedBandFor(double vehicleValue) {
    // The first row that fits wins and the bound belongs to its own band: 60 000 falls in the band
    // up to 60 000, and 60 000.01 in the next. Zero falls in the first band. The result refers to
    // the table entry itself, and bandWords depends on that.
    for (const DeemedBand& band : deemedBands) {
        if (vehicleValue <= band.upperBound) {
            return band;
        }
    }
    return deemedBands.back();
}

// The values a band covers, each upper bound its own: "above R 140 000 up to R 160 000".
std::string bandWords(const DeemedBand& band) {
    // The band is recognised by its address in the table, and its lower limit comes from the entry
    // just before it, so pass the reference deemedBandFor returned and never a copy. For a value
    // of 400 000 the last band has no upper limit to state and the words are "above R 340 000".
    if (&band == &deemedBands.front()) {
        return "up to R " + fig(band.upperBound);
    }
    const std::string above = "above R " + fig((&band - 1)->upperBound);
    return &band == &deemedBands.back() ? above : above + " up to R " + fig(band.upperBound);
}

// Gives the smaller of the claim and its limit, which is the allowance received or, where that is
// 0, claimCeiling. A claim of 50 000 with an allowance of 40 000 becomes 40 000, while a claim of
// 30 000 comes back unchanged to the last bit. Callers rely on that: they compare the result with
// the claim to see whether the cap took over.
double cappedClaim(double claim, double allRec, Trace* trace) {
    const double ceiling = allRec == 0.0 ? claimCeiling : allRec;
    const double capped = claim > ceiling ? ceiling : claim;
    if (trace) {
        traceCold([=] {
            // The cap as a clerk states it: which of the two the claim is, not a function of both.
            const bool cut = claim > ceiling;
            trace->add(allRec == 0.0 ? (cut ? "Claim, no allowance received: the largest claim of R " + fig(ceiling)
                                            : std::string("Claim, no allowance received: within the largest claim"))
                                     : (cut ? "Claim, capped at the allowance received of R " + fig(ceiling)
                                            : std::string("Claim, within the allowance received of R ") + fig(ceiling)),
                       cut ? fig(ceiling) : fig(claim), capped, "dedClaim");
        });
    }
    return capped;
}

// How the distance split was decided, for its working.
enum class SplitRule { None, OverThreshold, DeemedPrivate, AllPrivate, LogBook, PartYearOver };

// Writes the detail steps for the rule that decided the split. Within each rule the steps follow
// the order of the arithmetic: the distance fixed by the rule comes first, then the other one as
// the remainder. The formulas quote the stored distances, so s must already be final.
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

// The actual-cost claim, capped where the cap takes over, as the window's travel expenses.
void workTravelExpenses(Trace& trace, double claim, double capped, double allRec, TravelWorking working) {
    // An exact comparison of doubles is enough here, because a claim that was not capped is passed
    // on without any arithmetic. The comparison's working gets a line only when the cap took over;
    // its earlier share or claim line otherwise stands as the last one.
    if (capped != claim) {
        workCap(trace, claim, capped, allRec, fieldFor(working, "travelExpenses"), "Travel expenses");
    } else if (working == TravelWorking::Window) {
        workWithinAllowance(trace, allRec);
        workCaption(trace, "Travel expenses", capped, "travelExpenses");
    }
}

// The split as a clerk works it. The comparison's claim needs the business km alone.
void workSplit(Trace& trace, SplitRule rule, double t, double d, double l, const DistanceSplit& s,
               TravelWorking working) {
    // With None, nothing is written to the working, although traceSplit has already recorded the
    // detail steps for the same split.
    if (working == TravelWorking::None) {
        return;
    }
    const bool window = working == TravelWorking::Window;
    const PartYear part = partYear(d);
    // A part year's share of a distance is cut to two decimals.
    const std::string cut = part.factor.empty() ? "" : ", cut to two decimals";
    const auto rest = [&](double less) {
        // The inner lambda copies the total and the distance taken off. It is returned and run
        // later, after the parameter `less` of the outer lambda is gone, so capturing by reference
        // here would leave it dangling.
        return [=](FigureText write) { return SumText(write).plus(t).minus(less).str(); };
    };
    const auto business = [&](std::string label, const auto& formula) {
        workKm(trace, working, std::move(label), formula, s.bussDist, "bussDist", "Business km");
    };
    const auto privateKm = [&](std::string label, const auto& formula) {
        workKm(trace, working, std::move(label), formula, s.privDist, "privDist", "Private km");
    };
    switch (rule) {
    case SplitRule::OverThreshold:
        // The formula ignores the figure writer it is handed, since the limit is a whole constant
        // and the days factor is already text. Both writings of the line would be the same.
        business("Business km, more than " + fig(splitThresholdKm) + " km travelled" + part.words,
                 [&](FigureText) { return fig(allowedBusinessKm) + part.factor; });
        if (window) {
            privateKm("Private km: the rest" + cut, rest(s.bussDist));
        }
        return;
    case SplitRule::DeemedPrivate:
        // Private km come first and are written for the comparison as well, unlike under the other
        // rules, because the business km are worked out from them and the line would otherwise
        // start from an unexplained figure.
        privateKm("Private km, deemed" + part.words + cut,
                  [&](FigureText) { return fig(deemedPrivateKm) + part.factor; });
        business("Business km: the rest", rest(s.privDist));
        return;
    case SplitRule::AllPrivate:
        // A part year's deemed private distance is its share of the year's, as the split compared it.
        business("Business km: none, fewer km than the " +
                     (part.factor.empty() ? fig(deemedPrivateKm)
                                          : money(truncateTo2(prorated(deemedPrivateKm, d))) + " deemed private" +
                                                part.words + ", " + fig(deemedPrivateKm) + part.factor) +
                     (part.factor.empty() ? " deemed private" : ""),
                 noArithmetic);
        if (window) {
            privateKm("Private km: all of them", noArithmetic);
        }
        return;
    case SplitRule::LogBook:
        business("Business km from the log book", noArithmetic);
        if (window) {
            privateKm("Private km: the rest", rest(l));
        }
        return;
    case SplitRule::PartYearOver:
        // The limits for the period, each the year's for its days.
        business("Business km, more than " + money(prorated(splitThresholdKm, d)) + " km" + part.words + ", " +
                     fig(splitThresholdKm) + part.factor + ", less the " + money(prorated(deemedPrivateKm, d)) +
                     " deemed private, " + fig(deemedPrivateKm) + part.factor + cut,
                 [&](FigureText) {
                     // Both limits are written with their own days factor, so the line can be
                     // worked again from the year's figures. For a quarter of a year it comes to 8
                     // 000 − 4 500 = 3 500 business km.
                     return fig(splitThresholdKm) + part.factor + " − " + fig(deemedPrivateKm) + part.factor;
                 });
        if (window) {
            privateKm("Private km: the rest", rest(s.bussDist));
        }
        return;
    case SplitRule::None:
        break;
    }
}

// Copies the set named by travelMode into the working set; the comparison always covers a year.
const TravelInputs& selectInputs(VehicleState& vehicle) {
    // The entered sets carCompIn and carAllIn stay as they were typed: the days and the bounding
    // change only the copy in vehicle.working. The reference returned points to that shared copy,
    // so a later call for the same vehicle replaces what an earlier caller still sees through it.
    // The days are set after the copy, as the copy would overwrite them.
    if (vehicle.travelMode == travelModeCarComparison) {
        vehicle.working = vehicle.carCompIn;
        vehicle.working.days = yearDays;
    } else {
        vehicle.working = vehicle.carAllIn;
    }
    boundTravelInputs(vehicle.working);
    return vehicle.working;
}

// Stores the total distance and then both parts of the split. The total has to be set before the
// trace lambda is made, which quotes it, and before splitDistance, which receives it by value and
// bounds its own copy.
void writeSplit(const TravelInputs& in, TravelResults& out, Trace* trace, TravelWorking working) {
    out.totDist = in.closeKm - in.openKm;
    if (trace) {
        traceCold([=] {
            trace->add("Total km: closing less opening odometer", fig(in.closeKm) + " − " + fig(in.openKm), out.totDist,
                       "totDist", 2);
            // This leaves the recording lambda only, after the detail step is written. The split
            // below still runs and is stored.
            if (working == TravelWorking::None) {
                return;
            }
            workKm(
                *trace, working, "Total km: closing less opening reading",
                [&](FigureText write) { return SumText(write).plus(in.closeKm).minus(in.openKm).str(); }, out.totDist,
                "totDist", "Total km");
        });
    }
    const DistanceSplit split = splitDistance(out.totDist, in.days, in.bussKm, trace, working);
    out.bussDist = split.bussDist;
    out.privDist = split.privDist;
}

// Needs totCost and the split to be in `out` already. With costs of 80 000 and 7 000 business km
// out of 25 000, the share is 80 000 × 7 000 ÷ 25 000 = 22 400 and private use is 57 600. At 1 km
// or less, or with a closing reading below the opening one, the share is 0, which also keeps a
// zero distance out of the division.
void distanceBasedClaim(const TravelInputs& in, TravelResults& out, Trace* trace, TravelWorking working) {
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
    // Keeps the claim as it was before the cap, since the next line overwrites it and the working
    // needs both. Private use is not worked out again after the cap: it remains the costs less
    // this share, even where the allowance cuts the claim.
    const double share = out.dedClaim;
    out.dedClaim = cappedClaim(out.dedClaim, in.allRec, trace);
    if (trace) {
        traceCold([=] {
            if (travelled) {
                trace->workExactly(
                    "Business share of the costs: total costs × business km ÷ total km",
                    [&](FigureText write) {
                        return write(out.totCost) + " × " + write(out.bussDist) + " ÷ " + write(out.totDist);
                    },
                    share);
            } else {
                trace->work("No distance travelled: no business share", {}, share);
            }
            if (working == TravelWorking::Window) {
                workShown(
                    *trace, "Private use: the rest of the costs",
                    [&](FigureText write) { return SumText(write).plus(out.totCost).minus(share).str(); }, out.privUse,
                    "privUse", shownWholeRand(out.privUse), 0, "Less private use, in whole rand");
            }
            workTravelExpenses(*trace, share, out.dedClaim, in.allRec, working);
        });
    }
}

// Takes private use as a monthly percentage of the vehicle's value and leaves the rest of the
// costs as the claim. For a value of 200 000 over a whole year it is 200 000 × 0.025 × 12 = 60
// 000. With fuel and maintenance included under a car allowance, 5 280 and 4 320 come off, leaving
// 50 400; costs of 70 000 then give a claim of 19 600.
void valueBasedClaim(const TravelInputs& in, const VehicleState& vehicle, TravelResults& out, Trace* trace,
                     TravelWorking working) {
    double privateUse = in.origVal * monthlyValueRate * monthsInYear * in.days / yearDays;
    if (trace) {
        traceCold([=] {
            trace->add("No distances: private use is 2.5 % of the value a month for the days of the period",
                       fig(in.origVal) + " × 0.025 × 12 × " + fig(in.days) + " ÷ " + fig(yearDays), privateUse);
        });
    }
    bool lessFuel = false;
    bool lessMaint = false;
    // The reductions apply to the car allowance alone; in other modes the inclusion flags have no
    // effect on private use. The two booleans remember which reductions were made, so that the
    // working names just those.
    if (in.origVal > 0.0 && vehicle.travelMode == travelModeCarAllowance) {
        if (vehicle.inclFuel == 1) {
            // The detail step starts its formula from the figure before the reduction, and
            // privateUse itself is overwritten on the next line.
            const double before = privateUse;
            privateUse = privateUse - (monthlyFuelRate * in.origVal * in.days / yearDays) * monthsInYear;
            lessFuel = true;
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
            lessMaint = true;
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
    if (trace) {
        // One line: the monthly rate less what is included, of the value, for the year's share.
        traceCold([=] {
            // The window shows private use unless it is more than the costs.
            const bool shown = working == TravelWorking::Window && privateUse <= out.totCost;
            const std::string field = shown ? "privUse" : "";
            if (in.origVal == 0.0) {
                trace->work("No distances and no vehicle value: no private use", {}, privateUse, field, 0);
                return;
            }
            const PartYear part = partYear(in.days);
            std::string label =
                "No distances: private use, " + percent(monthlyValueRate * 100.0) + " of the value a month";
            std::string rate = percent(monthlyValueRate * 100.0);
            if (lessFuel) {
                label += ", less " + percent(monthlyFuelRate * 100.0) + " for the fuel included";
                rate += " − " + percent(monthlyFuelRate * 100.0);
            }
            if (lessMaint) {
                label += ", less " + percent(monthlyMaintRate * 100.0) + " for the maintenance included";
                rate += " − " + percent(monthlyMaintRate * 100.0);
            }
            // Without the brackets the written line would multiply the value by 2.5 % alone and
            // take the other percentages off as bare figures, which is not the sum that was done.
            // A single rate needs none.
            if (lessFuel || lessMaint) {
                rate = "(" + rate + ")";
            }
            workShown(
                *trace, label + ", for 12 months" + part.words,
                [&](FigureText write) { return write(in.origVal) + " × " + rate + " × 12" + part.factor; }, privateUse,
                field, shownWholeRand(privateUse), 0, "Less private use, in whole rand");
        });
    }
    // The claim on the next line must use the local privateUse and not out.privUse. With costs of
    // 30 000 and private use of 60 000 the stored private use becomes 0, and subtracting that
    // would give a claim of 30 000 instead of 0. Where the two are equal, private use keeps its
    // value and the claim is 0.
    out.privUse = privateUse > out.totCost ? 0.0 : privateUse;
    out.dedClaim = std::max(out.totCost - privateUse, 0.0);
    if (trace) {
        traceCold([=] {
            trace->add(privateUse > out.totCost ? "Private use exceeds the costs: shown as 0"
                                                : "Private use within the costs",
                       privateUse > out.totCost ? "0" : fig(privateUse), out.privUse, "privUse");
            trace->add("Claim: the costs less private use, never below 0",
                       "max(" + fig(out.totCost) + " − " + fig(privateUse) + ", 0)", out.dedClaim, "dedClaim");
            if (working == TravelWorking::Window && privateUse > out.totCost) {
                trace->work("Private use is more than the total costs: less private use shows 0", {}, out.privUse,
                            "privUse", 0);
            }
            // The difference is recorded as it comes out, even below 0, so that the written
            // subtraction agrees with its result; a separate line then takes it to 0.
            const double less = out.totCost - privateUse;
            trace->workExactly(
                "Claim: the total costs less private use",
                [&](FigureText write) { return SumText(write).plus(out.totCost).minus(privateUse).str(); }, less);
            if (less < 0.0) {
                trace->work("Below 0, taken as 0", {}, out.dedClaim);
            }
        });
    }
    const double uncapped = out.dedClaim;
    // An allowance of 0 stands for none received and must not cut the claim to nothing, hence the
    // first test. With an allowance of 15 000, a claim of 19 600 becomes 15 000, and the
    // difference from `uncapped` tells the working that the cap applied.
    if (in.allRec != 0.0 && in.allRec < out.dedClaim) {
        out.dedClaim = in.allRec;
        if (trace) {
            traceCold([=] {
                trace->add("Claim capped at the allowance received", fig(in.allRec), out.dedClaim, "dedClaim");
            });
        }
    }
    if (trace) {
        traceCold([=] { workTravelExpenses(*trace, uncapped, out.dedClaim, in.allRec, working); });
    }
}

// Cents, in exactly this order: the fixed rate truncated to 0.001 rand, the fuel rate as it is,
// the maintenance rate truncated to two decimals of a cent.
void convertRatesToCents(TravelResults& out) {
    // Takes rates in rand and leaves them in cents, so it must run once for each calculation. A
    // fixed rate of 3.4176 rand becomes 3417.6, is cut to 3417 and ends as 341.7 cents. The
    // scalings that seem to cancel each round in floating point; merging or reordering them could
    // change a last bit and, through a cut or the later rounding of the total, a figure on screen.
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

// The fewest decimals, two at least, at which the fixed cost a km in cents, cut to a tenth, gives the
// calculation's cut: 118.49996 is written 118.49996, not 118.50.
int decimalsCutTo(double exact, double cut) {
    // Tries each number of decimals in turn: round, cut to a tenth, compare with the cut the
    // calculation made. For 118.49996, cut to 118.4, two to four decimals round up to 118.5 and
    // fail; five decimals cut to 118.4, so 5 is returned. The small amount added before the cut
    // keeps a value such as 1184.9999999999 from dropping a whole tenth through its binary form.
    for (int decimals = 2; decimals <= 6; ++decimals) {
        if (std::fabs(floorWhole(roundHalfAwayFromZero(exact, decimals) * 10.0 + 1e-7) / 10.0 - cut) < 1e-7) {
            return decimals;
        }
    }
    return 2;
}

// Here `rands` holds the results from before the part-year share and the change to cents, while
// fixedRandPerKm already includes that share. An exact 341.76 gives two lines, the division ending
// at 341.76 and then the cut to 341.7. Where the cut removed nothing, one line says it all.
void workFixedRate(Trace& trace, const TravelInputs& in, const TravelResults& rands, double fixedRandPerKm,
                   double fixedRate, TravelWorking working) {
    const std::string field = fieldFor(working, "fixedRate");
    // Below 1 km the calculation made no division, so the working must not write one.
    if (rands.totDist < 1.0) {
        trace.work("Fixed cost a km: none, less than 1 km travelled", {}, fixedRate, field, 1);
        return;
    }
    // The window writes the days of the period over the year's even for the whole year.
    const std::string days =
        working == TravelWorking::Window ? " × " + fig(in.days) + " ÷ " + fig(yearDays) : partYear(in.days).factor;
    const std::string formula = money(rands.fixedCost) + " ÷ " + money(rands.totDist) + days + " × 100";
    const double exact = fixedRandPerKm * 100.0;
    if (std::fabs(exact - fixedRate) < 1e-9) {
        trace.work("Fixed cost a km in cents", formula, fixedRate, field, 1);
        return;
    }
    trace.work("Fixed cost a km in cents", formula, exact, {}, decimalsCutTo(exact, fixedRate));
    trace.work("Cut to a tenth of a cent", {}, fixedRate, field, 1);
}

// Rates of 0, such as fuel that is not included, are left out of both the names and the sum, and a
// single remaining rate needs no list of names. The second line appears only where rounding to one
// decimal changes the written figure, so rateSum has to be the sum before rounding.
void workTotalRate(Trace& trace, const TravelResults& out, double rateSum, const std::string& field) {
    std::string names;
    SumText sum(&cents);
    for (const auto& [rate, name] : {std::pair{out.fixedRate, "fixed"}, std::pair{out.fuelRate, "fuel"},
                                     std::pair{out.maintRate, "maintenance"}}) {
        if (rate != 0.0) {
            names += (names.empty() ? ": " : " + ") + std::string(name);
            sum.plus(rate);
        }
    }
    const std::string label = "Total cost a km in cents" + (sum.terms() > 1 ? names : std::string());
    if (formatAmount(rateSum) == formatAmount(out.totRate)) {
        trace.work(label, sum.str(), out.totRate, field, 1);
        return;
    }
    trace.work(label, sum.str(), rateSum);
    trace.work("To one decimal, a half to even", {}, out.totRate, field, 1);
}

// The comparison's tax takes the primary rebate at any age; an age below 65 names it alone.
constexpr int primaryRebateAge = secondaryRebateAge - 1;

} // namespace

// Changes the set in place. The fields are listed by hand, so a field added to TravelInputs is
// bounded only once it is added here too.
void boundTravelInputs(TravelInputs& in) {
    boundInputs(in.origVal, in.allRec, in.closeKm, in.openKm, in.bussKm, in.fuelOil, in.repMain, in.insLic, in.otherExp,
                in.wearTear, in.leasePay, in.days);
}

// Bounds the value before the search, as it can be called directly and not just through
// TravelDeemedCalc. The trace keeps a pointer into the table rather than a copy of the row,
// because it reads the previous row for the lower limit: a value of 150 000 is described as R 140
// 001 – R 160 000.
DeemedCost DeemedCostLookup(double vehicleValue, Trace* trace) {
    vehicleValue = boundedInput(vehicleValue);
    const DeemedBand* found = &deemedBandFor(vehicleValue);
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

// Later rules overwrite earlier ones, so the order of the blocks decides the outcome. For a whole
// year without a log book, 40 000 km gives 14 000 business and 26 000 private, 25 000 km gives 7
// 000 and 18 000, and 15 000 km is all private. Each change of the distances also sets `rule`; the
// two must agree, because the working is written from the rule.
DistanceSplit splitDistance(double totDist, double days, double logBookKm, Trace* trace, TravelWorking working) {
    boundInputs(totDist, days, logBookKm);
    const double t = totDist;
    const double d = days;
    const double l = logBookKm;
    DistanceSplit s;
    SplitRule rule = SplitRule::None;
    // A log book distance above 0 replaces whatever split stands at that moment, and 0 means that
    // there is no log book. Both s and rule are captured by reference, so each call acts on the
    // current split.
    const auto logBookWins = [&s, &rule, t, l] {
        if (l > 0.0) {
            s.bussDist = l;
            s.privDist = t - l;
            rule = SplitRule::LogBook;
        }
    };
    // A share below the whole distance leaves the rest as business km; otherwise all of it is private.
    const auto deemedPrivate = [&s, &rule, t, d] {
        // Only a deemed distance strictly above the total makes every km private. When they are
        // equal, business km come out as 0 through the subtraction and the rule stays
        // DeemedPrivate.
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

    // Business km are fixed first here and private km are the remainder, the reverse of the deemed
    // private rule. A total of exactly 32 000 km does not enter this branch.
    if (t > splitThresholdKm) {
        s.bussDist = prorated(allowedBusinessKm, d);
        s.privDist = truncateTo2(t - s.bussDist);
        rule = SplitRule::OverThreshold;
        logBookWins();
    } else {
        deemedPrivate();
    }
    // This test uses the whole year's 18 000 km, so its result lasts only when the period is not
    // shorter than the year: for a shorter one the block below always decides again with limits
    // scaled to the days.
    if (t < deemedPrivateKm) {
        s.bussDist = 0.0;
        s.privDist = t;
        rule = SplitRule::AllPrivate;
        logBookWins();
    }
    logBookWins();
    // Scales the limits to a shorter period and replaces the split made above. For a quarter of a
    // year the threshold is 8 000 km and the deemed private distance 4 500: 10 000 km gives 3 500
    // business and 6 500 private, while 6 000 km gives 1 500 business and 4 500 private. From 32
    // 001 km on, the earlier split stands, whose 14 000 km for a quarter is 3 500 as well.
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
    // Must stay after the part-year block, which would otherwise overwrite a log book distance.
    // With 10 000 km in the log book out of 25 000, the result is 10 000 business and 15 000
    // private whatever the days are.
    logBookWins();
    // Recording waits until the rule is final, so that splits replaced along the way leave no
    // lines in the trace.
    if (trace) {
        traceCold([=] {
            traceSplit(*trace, rule, t, d, l, s);
            workSplit(*trace, rule, t, d, l, s, working);
        });
    }
    return s;
}

// Adds up the six costs, splits the distance and takes the claim either by km or by value. The
// total has to be stored before the claim functions run, since they read it from the results. The
// results are not cleared first: the rates a km that only TravelDeemedCalc sets keep what they
// held.
void TravelActualCalc(VehicleState& vehicle, Trace* trace) {
    const TravelInputs& in = selectInputs(vehicle);
    const TravelWorking working = workingFor(vehicle);
    TravelResults& out = vehicle.travelResults;
    out.totCost = in.fuelOil + in.repMain + in.insLic + in.otherExp + in.wearTear + in.leasePay;
    if (trace) {
        // Capturing by reference works because traceCold runs the lambda before it returns;
        // nothing keeps the lambda for later.
        traceCold([&] {
            trace->add("Total cost: fuel and oil, repairs, insurance and licence, other, wear and tear, lease",
                       fig(in.fuelOil) + " + " + fig(in.repMain) + " + " + fig(in.insLic) + " + " + fig(in.otherExp) +
                           " + " + fig(in.wearTear) + " + " + fig(in.leasePay),
                       out.totCost, "totCost");
            std::string names;
            SumText sum;
            for (const auto& [cost, name] :
                 {std::pair{in.fuelOil, "fuel and oil"}, std::pair{in.repMain, "repairs"},
                  std::pair{in.insLic, "insurance and licence"}, std::pair{in.otherExp, "other expenses"},
                  std::pair{in.wearTear, "wear and tear"}, std::pair{in.leasePay, "lease payments"}}) {
                // The name and the amount are added under the same test, so the names in the label
                // match the terms of the sum in number and order, with costs of 0 absent from
                // both.
                if (cost != 0.0) {
                    names += (names.empty() ? ": " : " + ") + std::string(name);
                    sum.plus(cost);
                }
            }
            workShown(
                *trace, "Total costs" + names, [&](FigureText) { return sum.str(); }, out.totCost,
                fieldFor(working, "totCost"), shownWholeRand(out.totCost), 0, "Total costs, in whole rand");
        });
    }
    // Any odometer reading or log book distance other than 0 chooses the claim by distance. The
    // claim by value is taken only when all three are 0.
    const bool byDistance = in.closeKm != 0.0 || in.openKm != 0.0 || in.bussKm != 0.0;
    // A claim by value needs no km: the comparison, which shows none, leaves them out of its working.
    writeSplit(in, out, trace, byDistance || working == TravelWorking::Window ? working : TravelWorking::None);
    if (byDistance) {
        distanceBasedClaim(in, out, trace, working);
    } else {
        valueBasedClaim(in, vehicle, out, trace, working);
    }
    // Comes last because the caption states the claim after the cap, and the working should end at
    // the figure the window shows for it.
    if (trace && working == TravelWorking::Window) {
        traceCold([&] { workCaption(*trace, "Deduction claim", out.dedClaim, "dedClaim"); });
    }
}

// Turns the band's yearly fixed cost into a rate a km, adds the fuel and maintenance rates and
// pays the total on the business km. For a value of 300 000 and 25 000 km in a whole year, with
// fuel and maintenance included, 85 440 ÷ 25 000 gives 341.7 cents; with 69.3 and 52.5 the total
// is 463.5, and 7 000 business km give a claim of 32 445.
void TravelDeemedCalc(VehicleState& vehicle, Trace* trace) {
    const TravelInputs& in = selectInputs(vehicle);
    TravelResults& out = vehicle.travelResults;
    const TravelWorking working = workingFor(vehicle);
    writeSplit(in, out, trace, working);
    const DeemedCost cost = DeemedCostLookup(in.origVal, trace);
    out.fixedCost = cost.fixedCost;
    out.fuelRate = vehicle.inclFuel == 0 ? 0.0 : cost.fuelCost;
    out.maintRate = vehicle.inclMaint == 0 ? 0.0 : cost.maintCost;
    // The limit of 1 km keeps zero and negative distances out of the division; the fixed cost then
    // adds nothing to the total rate.
    out.fixedRate = out.totDist >= 1.0 ? out.fixedCost / out.totDist : 0.0;
    // This copy must be taken here, before the days and the change to cents alter the rates in
    // place. The trace quotes the whole year's rate in rand from it.
    const TravelResults rands = out;
    // The fixed cost is a yearly amount, so a shorter period carries its share: for a quarter of a
    // year 3.4176 rand becomes 0.8544. Fuel and maintenance depend on km and are not scaled. With
    // 0 days the rate is left as it is.
    if (in.days > 0.0 && in.days < yearDays) {
        out.fixedRate = in.days * out.fixedRate / yearDays;
    }
    const double fixedRandPerKm = out.fixedRate;
    convertRatesToCents(out);
    const double rateSum = out.fixedRate + out.fuelRate + out.maintRate;
    // The claim below uses this rounded rate, not rateSum, so that it can be worked again from the
    // rate the window shows. The division by 100 brings cents back to rand.
    out.totRate = roundHalfEven1(rateSum);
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
    if (trace) {
        traceCold([&] {
            const bool window = working == TravelWorking::Window;
            // The band is looked up again because DeemedCostLookup returned only the costs, and
            // the words need the table entry with its neighbours. The value was already bounded by
            // selectInputs.
            const DeemedBand& band = deemedBandFor(in.origVal);
            trace->work("Fixed cost a year for a vehicle value of R " + money(in.origVal) + ", " + bandWords(band) +
                            " (fuel " + cents(band.cost.fuelCost * 100.0) + " and maintenance " +
                            cents(band.cost.maintCost * 100.0) + " cents a km)",
                        {}, rands.fixedCost, fieldFor(working, "fixedCost"), 0);
            if (window) {
                // The window writes the fixed cost a km as a fraction of these.
                trace->work("Total km, over which the fixed cost is shared", {}, shownWholeRand(rands.totDist),
                            "fractionKm", 0);
                trace->work("Days of the period, for which the fixed cost counts", {}, shownWholeRand(in.days),
                            "fractionDays", 0);
                trace->work("Days of the tax year", {}, yearDays, "yearDays", 0);
            }
            workFixedRate(*trace, in, rands, fixedRandPerKm, out.fixedRate, working);
            if (window) {
                trace->work(vehicle.inclFuel == 0 ? "Fuel cost a km: fuel not included"
                                                  : "Fuel cost a km in cents, the band's",
                            {}, out.fuelRate, "fuelRate", 1);
                trace->work(vehicle.inclMaint == 0 ? "Maintenance cost a km: maintenance not included"
                                                   : "Maintenance cost a km in cents, the band's",
                            {}, out.maintRate, "maintRate", 1);
            }
            workTotalRate(*trace, out, rateSum, fieldFor(working, "totRate"));
            const std::string field = fieldFor(working, "dedClaim");
            const std::string label = "Deduction claim: business km at the total rate";
            const auto formula = [&](FigureText write) {
                return write(out.bussDist) + " × " + cents(out.totRate) + " ÷ 100";
            };
            // Three endings are possible. A capped claim gets its arithmetic without a field and
            // then the cap line, which carries the field. Without business km the claim of 0 is
            // stated in words. Otherwise one line works the claim out and ends at whole rand,
            // followed in the window by the note that the allowance was checked.
            if (out.dedClaim != claim) {
                trace->workExactly(label, formula, claim);
                workCap(*trace, claim, out.dedClaim, in.allRec, field, "Deduction claim");
            } else if (out.bussDist == 0.0) {
                trace->work("Deduction claim: no business km", {}, claim, field, 0);
            } else {
                workShown(*trace, label, formula, claim, field, shownWholeRand(claim), 0,
                          "Deduction claim, in whole rand");
                if (window) {
                    workWithinAllowance(*trace, in.allRec);
                }
            }
        });
    }
}

// Gives the year's tax less the primary rebate, or 0 where the rebate is larger. It writes into
// the caller's TaxState: the bounded income is stored first because CalcAnnualTax works from that
// state, and annualTaxCopy is read only after that call. The text in `what` goes to the working
// alone and does not affect the result.
double TaxAfterRebate(TaxState& tax, double annualTaxable, Trace* trace, const std::string& what) {
    annualTaxable = boundedInput(annualTaxable);
    tax.annualTaxable = annualTaxable;
    CalcAnnualTax(tax, trace);
    const double afterRebate = tax.annualTaxCopy - primaryRebate;
    const double result = afterRebate < 0.0 ? 0.0 : afterRebate;
    if (trace) {
        traceCold([&] {
            trace->add("Less the primary rebate only, never below 0",
                       "max(" + fig(tax.annualTaxCopy) + " − " + fig(primaryRebate) + ", 0)", result);
            workLessRebate(*trace, what, tax.annualTaxCopy, primaryRebate, primaryRebateAge, RebateFloor::AtZero);
        });
    }
    return result;
}

} // namespace quorvel
