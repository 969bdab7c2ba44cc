// The tax table, the dates, the roundings and the annual and period tax entry points with any
// doubles and day numbers: no crash, no undefined behaviour, and finite figures.
#include "calc/rounding.h"
#include "calc/taxtable.h"
#include "calc/taxyear.h"
#include "fuzzinput.h"
#include "calc/annualtax.h"
#include "calc/periodtax.h"

#include <climits>
#include <string>

namespace {

using namespace quorvel;
using namespace quorvel::fuzz;

// Checks the date, rounding, annual tax and period tax functions against properties that must hold
// whatever is drawn. The first draw picks one of the four groups and the rest of the input feeds
// that group alone. Some checks only ask for finite figures, while others compare with an exact
// answer, a round trip or a fixed range. Tax results are read both from return values and from the
// TaxState that the calls fill in.
void dates(FuzzedDataProvider& data) {
    const int start = wildDay(data);
    const int end = wildDay(data);
    // Widened before subtracting because the distance between two ints may not fit in an int. From
    // INT_MIN to INT_MAX the count is 4294967296.
    const long long exact = static_cast<long long>(end) - start + 1;
    const int days = daysInPeriod(start, end);
    // Both ends count, so 10 to 12 gives 3 and a day to itself gives 1. Reversed dates give zero
    // or less, 12 to 10 giving -1, and a count beyond int must stop at the nearest int limit.
    require(exact > INT_MAX ? days == INT_MAX : exact < INT_MIN ? days == INT_MIN : days == exact, "daysInPeriod");
    require(dayNumberFromCivil(civilFromDayNumber(start)) == start, "day number round trip");
    // Year and month are arbitrary ints here, so the 28 to 31 range must hold even for a month
    // that does not exist.
    const int month = daysInMonth(data.ConsumeIntegral<int>(), data.ConsumeIntegral<int>());
    require(month >= 28 && month <= 31, "daysInMonth");
    CivilDate civil{data.ConsumeIntegral<int>(), data.ConsumeIntegral<int>(), data.ConsumeIntegral<int>()};
    // Only a valid date has to survive the round trip. An invalid one has no day of its own to
    // come back to, so its conversion merely has to finish.
    if (isValidCivilDate(civil)) {
        require(civilFromDayNumber(dayNumberFromCivil(civil)) == civil, "civil date round trip");
    } else {
        static_cast<void>(dayNumberFromCivil(civil));
    }
    const std::string text = formatDayNumber(start);
    // The formatted text is allowed not to parse, but if it does parse it must give the same day.
    if (const std::optional<int> parsed = parseDayNumber(text)) {
        require(*parsed == start, "formatted date reads back");
    }
    static_cast<void>(parseDayNumber(data.ConsumeRandomLengthString(16)));
    static_cast<void>(monthlyDateCheck(start, end));
    static_cast<void>(weeklyDayCheck(wildCount(data), wildCount(data)));
}

void roundings(FuzzedDataProvider& data) {
    const double value = wildDouble(data);
    // Half the draws stay at 0 to 3 decimals, and the rest may be any int, negative ones included.
    const int decimals = data.ConsumeBool() ? data.ConsumeIntegralInRange<int>(0, 3) : data.ConsumeIntegral<int>();
    const double rounded = roundHalfAwayFromZero(value, decimals);
    const double even = roundHalfEvenExact(value, decimals);
    static_cast<void>(formatAmount(value, decimals, data.ConsumeBool()));
    // A NaN or an infinity may pass through the roundings, so these checks apply to finite input
    // only. The last one could not hold for NaN in any case, as NaN never equals itself.
    if (std::isfinite(value)) {
        requireFinite(rounded, "roundHalfAwayFromZero");
        requireFinite(even, "roundHalfEvenExact");
        require(roundHalfAwayFromZero(rounded, decimals) == rounded, "a rounded figure rounds to itself");
    }
    static_cast<void>(roundHalfToEvenWhole(value));
    // Outside the guard on purpose: tax must come out finite even when the taxable amount is NaN
    // or infinite.
    requireFinite(annualTaxFromTable(value), "annualTaxFromTable");
    TaxState tax;
    tax.annualTaxable = value;
    CalcAnnualTax(tax);
    requireFinite(tax.annualTax, "CalcAnnualTax");
    static_cast<void>(rebateForAge(data.ConsumeIntegral<int>()));
}

void annual(FuzzedDataProvider& data) {
    AnnualInput in;
    in.age = wildShort(data);
    for (double* amount :
         {&in.salary, &in.commissions, &in.bonus, &in.travelAllowance, &in.medical, &in.pension, &in.ra}) {
        *amount = wildDouble(data);
    }
    in.startDate = wildDay(data);
    in.endDate = wildDay(data);
    TaxState tax;
    const AnnualResult result = calculateAnnualTax(in, tax);
    for (const double figure : {result.site, result.paye, result.total}) {
        requireFinite(figure, "calculateAnnualTax");
        require(figure >= 0.0, "annual tax figures are not negative");
    }
    // Reads the dates back from the input after the call. They were drawn from anywhere in int, so
    // the calculation must have brought them into the tax year, and into order, in the caller's
    // own struct.
    require(in.startDate >= taxYearFirstDay && in.endDate >= in.startDate && in.endDate <= taxYearLastDay,
            "annual dates inside the tax year");
    static_cast<void>(annualPrintRecord(in, result, "fuzz", PrintLanguage::Afrikaans));
}

void period(FuzzedDataProvider& data) {
    // The range has to match the values of PeriodKind: a kind added to the enum is not reached
    // until the upper bound is raised.
    const auto kind = static_cast<PeriodKind>(data.ConsumeIntegralInRange<int>(0, 3));
    PeriodTaxInput in;
    in.age = wildShort(data);
    for (double* amount : {&in.salary, &in.commissions, &in.bonus, &in.travelAllowance, &in.medicalAid,
                           &in.pensionContributions, &in.raContributions}) {
        *amount = wildDouble(data);
    }
    PeriodParameters params;
    // Parameters come either from two dates, where days worked must land between 1 and the length
    // of the tax year even for reversed dates, or from raw counts, so that zero and negative
    // counts reach the scaling functions too.
    if (data.ConsumeBool()) {
        params = monthParameters(wildDay(data), wildDay(data));
        require(params.daysWorked >= 1 && params.daysWorked <= taxYearDays, "days worked");
    } else {
        params = {wildCount(data), wildCount(data), wildCount(data), wildCount(data)};
    }
    // Draws inside braces run from left to right, which fixes the part of the input that fills
    // each rate.
    const PeriodSetup setup{wildDouble(data), wildDouble(data), wildDouble(data), wildDouble(data)};
    requireFinite(annualisePeriodIncome(kind, wildDouble(data), params), "annualisePeriodIncome");
    requireFinite(bringBackToPeriod(kind, wildDouble(data), params), "bringBackToPeriod");
    requireFinite(uifCeiling(kind, wildDouble(data)), "uifCeiling");
    TaxState tax;
    const UifAndSdl levies = calculateUifAndSdl(kind, in, setup);
    const PeriodTaxResult result = calculatePeriodTax(kind, in, params, tax);
    // The annual figures left in the tax state are checked with the returned ones, so a bad
    // intermediate value shows even if the period tax hides it.
    for (const double figure : {levies.uifEmployee, levies.uifEmployer, levies.sdl, result.taxableTravel,
                                result.periodTax, tax.annualTaxable, tax.annualTax}) {
        requireFinite(figure, "period tax figure");
    }
    require(result.periodTax >= 0.0, "period tax is not negative");
    requireFinite(taxableTravelShown(result.taxableTravel), "taxableTravelShown");
    // All three records are built whatever kind was drawn, so each printer also meets results from
    // another kind of period.
    static_cast<void>(monthlyPrintRecord(in, result, wildDay(data), wildDay(data), "fuzz", PrintLanguage::English));
    static_cast<void>(weeklyPrintRecord(in, result, params, "fuzz", PrintLanguage::English));
    static_cast<void>(dailyPrintRecord(in, result, "fuzz", PrintLanguage::Afrikaans));
}

} // namespace

// An empty input picks dates with both days at taxYearFirstDay, a period of one day.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    FuzzedDataProvider data(bytes, size);
    switch (data.ConsumeIntegralInRange<int>(0, 3)) {
    case 0:
        dates(data);
        break;
    case 1:
        roundings(data);
        break;
    case 2:
        annual(data);
        break;
    default:
        period(data);
        break;
    }
    return 0;
}
