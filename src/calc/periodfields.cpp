/*
 * Builds the tables of inputs and outputs for the annual, monthly, weekly and daily tax
 * calculators and for the tax table lookup. Small helpers make groups of fields (pay, deductions,
 * dates, results), and each calculator's table joins the groups it needs in order, passing in the
 * decimals, limits and labels that differ. Setup inputs go last where a table has them, and the
 * weekly table depends on that when it slots in its day counts. No tax is worked out here; each
 * call returns a new table.
 */
#include "calc/periodfields.h"

#include "calc/fieldmaking.h"
#include "calc/inputlimits.h"
#include "calc/setupfields.h"
#include "calc/taxyear.h"

#include <utility>

namespace quorvel {
namespace {

// A monthly window opens on the year's first month.
constexpr int firstMonthEnd = taxYearFirstDay + 30; // 31/03/2007

// The & in a label stands before its access key. The pay, deduction and date inputs use g, l, i,
// b, w, u, n and d once each, so a new label beside them needs another letter.
InputField age() {
    return labelled(numberInput("age", ageCaption(), Unit::Years, 0, largestAge), "A&ge");
}

// The remuneration a period is taxed on: whole rand for a year or a month, rand and cents for a
// week or a day; the travel allowance's label is the window's own.
std::vector<InputField> payInputs(int decimals, double largest, std::string travelLabel) {
    const auto pay = [decimals, largest](std::string name, Caption caption, std::string label) {
        return labelled(numberInput(std::move(name), std::move(caption), Unit::Rand, decimals, largest),
                        std::move(label));
    };
    return {age(), pay("salary", {"Remuneration/salary", "Besoldiging/salaris"}, "Remuneration/sa&lary"),
            pay("commissions", {"Commissions", "Kommissie"}, "Comm&issions"),
            pay("bonus", {"Bonus", "Bonus"}, "&Bonus"),
            pay("travelAllowance", travelAllowanceCaption(), std::move(travelLabel))};
}

// The deductions the window allows: medical aid up to `largestMedical`, the funds in whole rand.
std::vector<InputField> deductionInputs(double largestMedical) {
    // All three have 0 decimals, even in the weekly and daily tables, whose pay has cents.
    return {
        labelled(numberInput("medicalAid", {"Medical aid contributions", "Mediese fondsbydraes"}, Unit::Rand, 0,
                             largestMedical),
                 "Medical aid contrib&utions"),
        labelled(numberInput("pensionContributions", {"Allowable pension contributions", "Toelaatbare pensioenbydraes"},
                             Unit::Rand, 0, largestTaxAmount),
                 "Allowable pe&nsion contributions"),
        numberInput("raContributions", {"Allowable R/A contributions", "Toelaatbare U/T-bydraes"}, Unit::Rand, 0,
                    largestTaxAmount)};
}

// The start is the tax year's first day for both callers; only the end differs, the first month's
// for the monthly table and the year's for the annual one.
std::vector<InputField> dateInputs(int defaultEnd) {
    return {labelled(dateInput("startDate", startDateCaption(), taxYearFirstDay), "Start &date"),
            dateInput("endDate", endDateCaption(), defaultEnd)};
}

void append(std::vector<InputField>& inputs, std::vector<InputField> more) {
    for (InputField& field : more) {
        inputs.push_back(std::move(field));
    }
}

// The label comes before the decimals, so a field with other decimals has to pass a label too, if
// only {}.
OutputField rand(std::string name, Caption caption, std::string label = {}, int decimals = 2) {
    return outputField(std::move(name), std::move(caption), decimals, Unit::Rand, std::move(label));
}

// The tax, UIF and levy of a period, the monthly window's taxable travel allowance also in whole rand.
std::vector<OutputField> periodOutputs(PeriodKind kind) {
    std::vector<OutputField> outputs{
        rand("taxableTravel", {"Taxable travel allowance", "Belasbare reistoelae"}),
        rand("periodTax", {"PAYE (tax deduction)", "LBS (belastingaftrekking)"}, "Tax deduction"),
        rand("uifEmployee", uifEmployeeCaption(), "UIF contribution Employee"),
        rand("uifEmployer", uifEmployerCaption(), "UIF contribution Employer"),
        rand("sdl", skillsLevyCaption(), "S.D.L.")};
    // begin() + 1 puts the printed figure directly behind taxableTravel, which keeps its cents,
    // and ahead of periodTax. A month so has six outputs, a week or a day five.
    if (kind == PeriodKind::Month) {
        outputs.insert(outputs.begin() + 1,
                       rand("taxableTravelShown",
                            {"Taxable travel allowance as printed", "Belasbare reistoelae soos gedruk"}, {}, 0));
    }
    return outputs;
}

} // namespace

FieldTable annualFields() {
    FieldTable table;
    table.inputs = payInputs(0, largestTaxAmount, "Travel allo&wance received");
    append(table.inputs, deductionInputs(largestTaxAmount));
    append(table.inputs, dateInputs(taxYearLastDay));
    // The names the annual calculator once had for these, before one staff file served every one.
    for (InputField& input : table.inputs) {
        // Set here and not in deductionInputs, which the other calculators share and which would
        // give them the aliases too. The match is by name: a field renamed there would lose its
        // alias without an error.
        if (input.name == "medicalAid") {
            input.aliases = {"medical"};
        } else if (input.name == "pensionContributions") {
            input.aliases = {"pension"};
        } else if (input.name == "raContributions") {
            input.aliases = {"ra"};
        }
    }
    table.outputs = {rand("site", {"SITE", "SITE"}), rand("paye", {"PAYE", "LBS"}),
                     rand("total", {"Total tax", "Totale belasting"}, "Total")};
    return table;
}

FieldTable monthlyFields(const PackageSetup& setup) {
    FieldTable table;
    table.inputs = payInputs(0, largestTaxAmount, "Travel Allo&wance R");
    append(table.inputs, deductionInputs(largestTaxAmount));
    append(table.inputs, dateInputs(firstMonthEnd));
    append(table.inputs, periodSetupInputs(setup));
    table.outputs = periodOutputs(PeriodKind::Month);
    return table;
}

// Starts from the daily table, so its decimals, limits and lack of date inputs carry over, and a
// change to the daily inputs changes the week as well.
FieldTable weeklyFields(const PackageSetup& setup) {
    FieldTable table = dailyFields(setup);
    // daysInWeek is both the largest count and the default, so both fields open on a full week.
    const auto days = [](std::string name, Caption caption, std::string label) {
        return labelled(numberInput(std::move(name), std::move(caption), Unit::Days, 0, daysInWeek, daysInWeek),
                        std::move(label));
    };
    // The day counts come after the deductions, before the Setup inputs.
    const auto setupStart = table.inputs.end() - static_cast<std::ptrdiff_t>(periodSetupFields.size());
    // setupStart counts back from the end, so it is right only while dailyFields appends the Setup
    // inputs last, one for each entry of periodSetupFields. The insert invalidates it, so it can't
    // be used again afterwards.
    table.inputs.insert(
        setupStart,
        {days("normalWeekDays", {"Normal work days a week", "Normale werkdae per week"}, "Normal work week"),
         days("thisWeekDays", {"Days worked this week", "Dae gewerk hierdie week"}, "This work week")});
    // Replaces the daily outputs; the two lists are the same as long as periodOutputs singles out
    // only the month.
    table.outputs = periodOutputs(PeriodKind::Week);
    return table;
}

FieldTable dailyFields(const PackageSetup& setup) {
    FieldTable table;
    table.inputs = payInputs(2, largestDecimalPayAmount, "Travel allo&wance received");
    append(table.inputs, deductionInputs(largestDecimalPayMedical));
    append(table.inputs, periodSetupInputs(setup));
    table.outputs = periodOutputs(PeriodKind::Day);
    return table;
}

FieldTable periodFields(PeriodKind kind, const PackageSetup& setup) {
    switch (kind) {
    case PeriodKind::Month:
        return monthlyFields(setup);
    case PeriodKind::Week:
        return weeklyFields(setup);
    // Day leaves the switch for the return below, which also serves a value that is none of the
    // enumerators.
    case PeriodKind::Day:
        break;
    }
    return dailyFields(setup);
}

FieldTable taxTableFields() {
    FieldTable table;
    // The range runs from -largestPackageAmount to largestPackageAmount with 0 as the default, so
    // a negative taxable income can be entered.
    InputField taxable =
        numberInput("annualTaxable", {}, Unit::Rand, 2, largestPackageAmount, 0.0, -largestPackageAmount);
    table.inputs = {age(), std::move(taxable)};
    table.outputs = {rand("annualTax", {}), rand("rebate", {})};
    return table;
}

} // namespace quorvel
