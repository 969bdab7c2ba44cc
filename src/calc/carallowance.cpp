/*
 * Works out a car allowance claim for a period and turns it into a screen layout, a print record
 * and a report choice. A calculation bounds the inputs, counts the days, then has the travel
 * engine fill travelResults by the deemed-cost or the actual-cost method, as recKept says. The
 * layouts are rounded copies of travelResults, while the print record reads the unrounded figures,
 * so the calculation has to run before the record is built. Both methods share the distances and
 * dedClaim, so a new run replaces those of the run before.
 */
#include "calc/carallowance.h"

#include "calc/inputlimits.h"
#include "calc/travelengine.h"
#include "calc/vehiclerounding.h"

namespace quorvel {
namespace {

// Exactly 1 means a record was kept; any other number, 0 included, takes the deemed-cost path.
bool recordKept(const TravelInputs& in) {
    return in.recKept == 1;
}

// The deemed figures behind the zeroed layout, so that a printout matches the screen.
void clearDeemedResults(TravelResults& out) {
    // totCost and privUse are left alone, as the deemed layout does not use them. The distances
    // and dedClaim also serve the actual-cost method, so this has to run before that method, or it
    // would wipe the claim.
    out.bussDist = 0.0;
    out.privDist = 0.0;
    out.totDist = 0.0;
    out.fixedCost = 0.0;
    out.fixedRate = 0.0;
    out.fuelRate = 0.0;
    out.maintRate = 0.0;
    out.totRate = 0.0;
    out.dedClaim = 0.0;
}

DeemedLayout deemedLayout(const VehicleState& vehicle) {
    const TravelResults& r = vehicle.travelResults;
    DeemedLayout shown;
    shown.bussDist = shownWholeRand(r.bussDist);
    shown.privDist = shownWholeRand(r.privDist);
    shown.totDist = shownWholeRand(r.totDist);
    shown.fixedCost = shownWholeRand(r.fixedCost);
    shown.fractionKm = shownWholeRand(r.totDist);
    shown.fractionDays = shownWholeRand(vehicle.carAllIn.days);
    shown.yearDays = taxYearDays;
    shown.fixedRate = shownRate(r.fixedRate);
    // Fuel and maintenance show 0 unless their switch is exactly 1, whatever rate the results
    // hold. The total rate is rounded from its own result and not added up from the rounded rates,
    // so the shown rates need not sum to it.
    shown.fuelRate = vehicle.inclFuel == 1 ? shownRate(r.fuelRate) : 0.0;
    shown.maintRate = vehicle.inclMaint == 1 ? shownRate(r.maintRate) : 0.0;
    shown.totRate = shownRate(r.totRate);
    shown.dedClaim = shownWholeRand(r.dedClaim);
    return shown;
}

ActualLayout actualLayout(const TravelResults& r) {
    ActualLayout shown;
    shown.bussDist = shownWholeRand(r.bussDist);
    shown.privDist = shownWholeRand(r.privDist);
    shown.totDist = shownWholeRand(r.totDist);
    shown.totCost = shownWholeRand(r.totCost);
    shown.privUse = shownWholeRand(r.privUse);
    shown.travelExpenses = shownWholeRand(r.dedClaim);
    shown.dedClaim = shownWholeRand(r.dedClaim);
    return shown;
}

std::optional<CheckMessage> dateRefused(std::optional<int> day, int earliest, int latest,
                                        const std::string& earliestText) {
    // Both ends count as inside, and an empty day is tested for first, so it is refused without
    // being read.
    if (day && *day >= earliest && *day <= latest) {
        return std::nullopt;
    }
    return CheckMessage{"Incorrect Date", "The date entered is not correct please enter a date between " +
                                              earliestText + " and " + formatDayNumber(taxYearLastDay)};
}

std::string includedText(bool included, const char* includedLabel, const char* excludedLabel) {
    return included ? includedLabel : excludedLabel;
}

// Every step ends each figure of the window as the window writes it: whole km and rand, rates in
// cents a km to a tenth (two decimals where a rate has them). The step keeps the figure the calculation
// holds; its text is the window's.
void detailEndsOnShown(Trace& trace, const VehicleState& vehicle, const CarAllowanceView& view, bool actual) {
    const TravelResults& r = vehicle.travelResults;
    const auto ends = [&](const char* caption, const char* field, double value, std::string text) {
        trace.detailEndsOn(std::string(caption) + ", as the window shows it", field, value, std::move(text));
    };
    const auto whole = [&](const char* caption, const char* field, double value, double shownValue) {
        ends(caption, field, value, formatAmount(shownValue, 0));
    };
    const auto rate = [&](const char* caption, const char* field, double value, double shownValue) {
        // Two decimals are written and one closing zero is taken off, so at least one decimal
        // stays: 45.30 becomes 45.3, 45.00 becomes 45.0 and 45.25 is kept whole.
        std::string text = formatAmount(shownValue, 2);
        if (text.back() == '0') {
            text.pop_back();
        }
        ends(caption, field, value, std::move(text));
    };
    const DeemedLayout d = view.deemed.value_or(DeemedLayout{});
    const ActualLayout a = view.actual.value_or(ActualLayout{});
    // With a record kept, the deemed rows take their value from the layout, as the results may
    // still hold rates of an earlier deemed run. That layout is then either missing or cleared, so
    // the rows end on 0.
    const bool deemed = view.deemed.has_value() && !actual;
    whole("Business km", "bussDist", r.bussDist, actual ? a.bussDist : d.bussDist);
    whole("Private km", "privDist", r.privDist, actual ? a.privDist : d.privDist);
    whole("Total km", "totDist", r.totDist, actual ? a.totDist : d.totDist);
    whole("Fixed cost", "fixedCost", deemed ? r.fixedCost : d.fixedCost, d.fixedCost);
    whole("Total km the fixed cost is shared over", "fractionKm", d.fractionKm, d.fractionKm);
    whole("Days of the period the fixed cost counts for", "fractionDays", d.fractionDays, d.fractionDays);
    whole("Days of the tax year", "yearDays", d.yearDays, d.yearDays);
    rate("Fixed cost a km in cents", "fixedRate", deemed ? r.fixedRate : d.fixedRate, d.fixedRate);
    rate("Fuel cost a km in cents", "fuelRate", d.fuelRate, d.fuelRate);
    rate("Maintenance cost a km in cents", "maintRate", d.maintRate, d.maintRate);
    rate("Total cost a km in cents", "totRate", deemed ? r.totRate : d.totRate, d.totRate);
    whole("Total costs", "totCost", actual ? r.totCost : a.totCost, a.totCost);
    whole("Less private use", "privUse", actual ? r.privUse : a.privUse, a.privUse);
    whole("Travel expenses", "travelExpenses", actual ? r.dedClaim : a.travelExpenses, a.travelExpenses);
    whole("Deduction claim", "dedClaim", r.dedClaim, actual ? a.dedClaim : d.dedClaim);
}

} // namespace

CarAllowanceView calculateCarAllowance(VehicleState& vehicle, const CarAllowanceDates& dates, Trace* trace) {
    TravelInputs& in = vehicle.carAllIn;
    // Bounding comes first because the zero test on origVal and both engine calls below use these
    // inputs.
    boundTravelInputs(in);
    // The count is stored in the inputs, where the zero test, the layout and the print record read
    // it. A period that runs backwards would give a negative count, which the floor of 0 turns
    // into the no-days case.
    in.days = std::max(daysInPeriod(dayInTaxYear(dates.carAlStart), dayInTaxYear(dates.carAlEnd)), 0);
    CarAllowanceView view;
    view.days = in.days;
    if (trace) {
        traceCold([=] {
            const std::string label =
                "Days from " + formatDayNumber(dates.carAlStart) + " to " + formatDayNumber(dates.carAlEnd);
            trace->add(label, {}, in.days, "days", 0);
            trace->work(label, {}, in.days, "days", 0);
        });
    }
    // Either zero is enough to clear the deemed figures, and recKept is not asked. With no value
    // and a record kept, the view therefore carries a zeroed deemed layout and an actual one; with
    // a value, days and a record kept it carries only the actual one.
    if (in.origVal == 0.0 || in.days == 0.0) {
        clearDeemedResults(vehicle.travelResults);
        view.deemed = DeemedLayout{};
        if (trace) {
            traceCold([=] {
                trace->note("No vehicle value or no days: the deemed-cost figures are 0");
                // With a record kept the window shows the actual-cost figures instead.
                if (!recordKept(in)) {
                    trace->workNote(std::string(in.origVal == 0.0 ? "No vehicle value" : "No days in the period") +
                                    ": every deemed-cost figure is 0");
                    trace->work("Deduction claim", {}, 0.0, "dedClaim", 0);
                }
            });
        }
    } else if (!recordKept(in)) {
        // The mode goes in before the engine runs, as the car comparison calls the same engine on
        // the same kind of state with a mode of its own.
        vehicle.travelMode = travelModeCarAllowance;
        if (trace) {
            traceCold([=] { trace->note("No accurate record kept: the deemed-cost method"); });
        }
        TravelDeemedCalc(vehicle, trace);
        view.deemed = deemedLayout(vehicle);
    }
    // A separate test and not an else, so that the actual-cost method still runs after the deemed
    // figures were cleared.
    if (recordKept(in)) {
        vehicle.travelMode = travelModeCarAllowance;
        if (trace) {
            traceCold([=] { trace->note("Accurate record kept: the actual-cost method"); });
        }
        TravelActualCalc(vehicle, trace);
        view.actual = actualLayout(vehicle.travelResults);
    }
    // A cleared layout has its one note in every step; a method that ran ends on each figure shown.
    if (trace && (recordKept(in) || (in.origVal != 0.0 && in.days != 0.0))) {
        traceCold([&] { detailEndsOnShown(*trace, vehicle, view, recordKept(in)); });
    }
    return view;
}

// The current end date is the upper limit, so a one-day period with both dates equal passes.
std::optional<CheckMessage> carAllowanceStartDateCheck(std::optional<int> startDay, int carAlEnd) {
    return dateRefused(startDay, taxYearFirstDay, carAlEnd, formatDayNumber(taxYearFirstDay));
}

std::optional<CheckMessage> carAllowanceEndDateCheck(std::optional<int> endDay, int carAlStart) {
    return dateRefused(endDay, carAlStart, taxYearLastDay, formatDayNumber(carAlStart));
}

PrintRecord travelDeductionPrintRecord(const VehicleState& vehicle, const CarAllowanceDates& dates,
                                       const std::string& employeeName) {
    const TravelInputs& in = vehicle.carAllIn;
    const TravelResults& r = vehicle.travelResults;
    PrintRecord record{
        {"TPName", employeeName}, {"CARNO", std::int16_t{1}}, {"mta01", vehicle.carName}, {"mta04", in.allRec},
        {"mta05", in.closeKm},    {"mta06", in.openKm},       {"mta07", in.bussKm},       {"tadeduction", r.dedClaim},
        {"MTD", r.totDist},       {"MBD", r.bussDist},        {"mpd", r.privDist},
    };
    // recKept has to be the same as when the calculation ran, since it alone decides which
    // method's fields are read from travelResults.
    if (recordKept(in)) {
        record.insert(record.end(), {
                                        {"mta08", in.fuelOil},
                                        {"mta09", in.repMain},
                                        {"mta10", in.insLic},
                                        {"mta11", in.otherExp},
                                        {"mta12", in.wearTear},
                                        {"mta13", in.leasePay},
                                        {"totcost", r.totCost},
                                        {"pu", r.privUse},
                                    });
    } else {
        record.insert(
            record.end(),
            {
                {"mta03", in.origVal},
                {"mta14", in.days},
                {"cv", r.fixedCost},
                {"fce", r.fixedRate},
                {"fc", r.fuelRate},
                {"mc", r.maintRate},
                {"tatc", r.totRate},
                {"FCDet", includedText(vehicle.inclFuel == 1, "Fuel costs", "Fuel costs not included")},
                {"MCDet", includedText(vehicle.inclMaint == 1, "Maintenance costs", "Maintenance costs not included")},
                {"DateStart", formatDayNumber(dates.carAlStart)},
                {"DateEnd", formatDayNumber(dates.carAlEnd)},
            });
    }
    return record;
}

// The test has to match recordKept, or the template would not fit the fields the record holds.
VehicleReport carAllowanceReport(std::int16_t recKept) {
    return {"traveldeduction", recKept == 1 ? "caeprk.rpt" : "caepnrk.rpt",
            "Car Allowance - To export printout click on the suitcase button or goto Palimor Help"};
}

} // namespace quorvel
