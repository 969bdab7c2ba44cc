/*
 * Describes the inputs and outputs of four vehicle calculations as field tables, giving names,
 * limits, units, starting values and labels. A builder function fills each table, and the
 * accessors at the end run their builder on the first call and hand out a const reference to the
 * result. Starting values of the amounts and choices are read from default-constructed state
 * structs, so the tables follow a change to those defaults. The car allowance and the car
 * comparison share one list of travel inputs, to which each gives its own limit and labels.
 */
#include "calc/vehiclefields.h"

#include "calc/fieldmaking.h"
#include "calc/inputlimits.h"
#include "calc/taxyear.h"
#include "calc/vehiclechecks.h"
#include "calc/vehiclestate.h"

#include <array>
#include <utility>

namespace quorvel {
namespace {

// The window's labels of the travel inputs, from the original value to lease payments, in the
// order of `travelInputs`; the two windows word and key them differently.
using TravelLabels = std::array<const char*, 14>;

// The travel allowance engine's inputs, each amount up to `largest`.
std::vector<InputField> travelInputs(double largest, const TravelLabels& labels) {
    // The default-constructed vehicle is only a source of starting values. `in` refers into it, so
    // `fresh` has to outlive the list below. Both windows that use this list start from the
    // carAllIn defaults.
    const VehicleState fresh;
    const TravelInputs& in = fresh.carAllIn;
    // Order matters: labels are matched to inputs by position alone, so adding, removing or moving
    // an entry needs the same change in TravelLabels and in both callers' label lists. The fuel
    // and maintenance choices are read from the vehicle itself, the other twelve from its travel
    // set.
    std::vector<InputField> inputs{wholeInput("recKept", 1, Unit::None, in.recKept),
                                   wholeInput("inclFuel", 1, Unit::None, fresh.inclFuel),
                                   wholeInput("inclMaint", 1, Unit::None, fresh.inclMaint),
                                   wholeInput("origVal", largest, Unit::Rand, in.origVal),
                                   wholeInput("allRec", largest, Unit::Rand, in.allRec),
                                   wholeInput("closeKm", largest, Unit::Km, in.closeKm),
                                   wholeInput("openKm", largest, Unit::Km, in.openKm),
                                   wholeInput("bussKm", largest, Unit::Km, in.bussKm),
                                   wholeInput("fuelOil", largest, Unit::Rand, in.fuelOil),
                                   wholeInput("repMain", largest, Unit::Rand, in.repMain),
                                   wholeInput("insLic", largest, Unit::Rand, in.insLic),
                                   wholeInput("otherExp", largest, Unit::Rand, in.otherExp),
                                   wholeInput("wearTear", largest, Unit::Rand, in.wearTear),
                                   wholeInput("leasePay", largest, Unit::Rand, in.leasePay)};
    // The loop counts inputs but also indexes labels, so the list must not outgrow the array's 14
    // entries. A caller's list that is too short still compiles, because std::array fills the
    // remainder with null pointers, and the last inputs then go unlabelled. For example, labels[3]
    // goes to origVal, labels[13] to leasePay.
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        // A null label keeps the input in the list just as wholeInput made it; the car comparison
        // relies on this for inclFuel and inclMaint.
        if (labels[i] != nullptr) {
            inputs[i] = labelled(std::move(inputs[i]), labels[i]);
        }
    }
    return inputs;
}

// The period of use, refused beyond a year with the rule's own words.
InputField periodOfUse(std::string name, double fresh, std::string label) {
    // The upper limit is the constant periodOfUseCheck tests against, so the field and the check
    // agree on the longest period.
    InputField field = labelled(wholeInput(std::move(name), largestMonthsOfUse, Unit::Months, fresh), std::move(label));
    // Taking the text from periodOfUseMessage keeps one wording for the refusal, whether it comes
    // from the field or from periodOfUseCheck.
    field.outOfRange = periodOfUseMessage().text;
    return field;
}

// Labels are not unique in this table: "Fixed cost" stands for both fixedCost, in whole rand, and
// fixedRate, to one place, and "Total costs" for both totRate and totCost. Fields therefore have
// to be told apart by name. The fraction and year-day outputs carry no label.
FieldTable makeCarAllowance() {
    FieldTable table;
    table.inputs = travelInputs(largestVehicleAmount,
                                {"Accurate record kept", "Include Fuel Costs", "Include Maintenance Costs",
                                 "Original value of vehicle", "&Allowance received", "Close km readin&g",
                                 "Open &km reading", "&Business km", "Fuel/O&il", "Repairs/Maintenance",
                                 "Insurance/&Licence", "Other expenses", "&Wear and tear", "Lea&se payments"});
    // The dates belong to this table alone, so they are appended after the fourteen shared inputs
    // instead of joining travelInputs, where they would upset the label positions and appear in
    // the comparison too.
    table.inputs.push_back(labelled(dateInput("startDate", startDateCaption(), taxYearFirstDay), "Start &Date"));
    table.inputs.push_back(labelled(dateInput("endDate", endDateCaption(), taxYearLastDay), "End Date"));
    // Days, distances and amounts whole; the rates per km to one place, as the window shows them.
    table.outputs = {outputField("days", {}, 0, Unit::Days, "Period (n&umber of days)"),
                     outputField("bussDist", {}, 0, Unit::Km, "Business distance"),
                     outputField("privDist", {}, 0, Unit::Km, "Private distance"),
                     outputField("totDist", {}, 0, Unit::Km, "Total distance"),
                     outputField("fixedCost", {}, 0, Unit::Rand, "Fixed cost"),
                     outputField("fractionKm", {}, 0, Unit::Km),
                     outputField("fractionDays", {}, 0, Unit::Days),
                     outputField("yearDays", {}, 0, Unit::Days),
                     outputField("fixedRate", {}, 1, Unit::None, "Fixed cost"),
                     outputField("fuelRate", {}, 1, Unit::None, "Fuel costs"),
                     outputField("maintRate", {}, 1, Unit::None, "Maintenance costs"),
                     outputField("totRate", {}, 1, Unit::None, "Total costs"),
                     outputField("totCost", {}, 0, Unit::Rand, "Total costs"),
                     outputField("privUse", {}, 0, Unit::Rand, "Less private use"),
                     outputField("travelExpenses", {}, 0, Unit::Rand, "Travel expenses"),
                     outputField("dedClaim", {}, 0, Unit::Rand, "Deduction claim")};
    return table;
}

// The two "Paid by" fields are bounded by choiceFirst and choiceSecond, the same two values that
// choiceFromFirstBox and choiceFromSecondBox return for a pair of check boxes.
FieldTable makeCompanyCar() {
    const CompanyCarState fresh;
    FieldTable table;
    table.inputs = {
        labelled(wholeInput("fbccCarValue", largestVehicleAmount, Unit::Rand, fresh.fbccCarValue), "C&ar value"),
        labelled(wholeInput("fbccFuelBy", choiceSecond, Unit::None, fresh.fbccFuelBy, choiceFirst),
                 "Fuel costs (Paid by)"),
        labelled(wholeInput("fbccMaintBy", choiceSecond, Unit::None, fresh.fbccMaintBy, choiceFirst),
                 "Maintenance (Paid by)"),
        periodOfUse("fbccMonths", fresh.fbccMonths, "Perio&d of use")};
    table.outputs = {outputField("fbccAns1", {}, 0, Unit::Rand, "The taxable amount is"),
                     outputField("fbccAns2", {}, 0, Unit::Rand, "and for the second car")};
    return table;
}

// The comparison's own two inputs come first and the fourteen shared ones follow, sixteen in all.
// Every amount and distance here is limited by largestComparisonAmount instead of
// largestVehicleAmount.
FieldTable makeCarComparison() {
    const VehicleState fresh;
    FieldTable table;
    table.inputs = {
        labelled(wholeInput("cmpTaxInc", largestComparisonAmount, Unit::Rand, fresh.cmpTaxInc),
                 "Present taxable income"),
        labelled(wholeInput("cmpCarVal", largestComparisonAmount, Unit::Rand, fresh.cmpCarVal), "Car value")};
    // The fuel and maintenance choices are the car allowance window's: this window has no fields for them.
    for (InputField& input : travelInputs(
             largestComparisonAmount,
             {"Accurate record kept (Y/N)", nullptr, nullptr, "Ori&ginal value of vehicle", "&Allowance received",
              "Close km rea&ding", "Open &km reading", "&Business km (if kept)", "Fue&l/Oil", "Repairs/Maintenance",
              "&Insurance/Licence", "Other expenses", "&Wear and tear", "Lea&se payments"})) {
        // The vector returned by travelInputs is a temporary that lives until the loop ends and is
        // used by nothing else, so its elements can be moved out instead of copied.
        table.inputs.push_back(std::move(input));
    }
    table.outputs = {outputField("ptComit", {}, 0, Unit::Rand, "Present tax commitment"),
                     outputField("taxAmount", {}, 0, Unit::Rand, "The  taxable amo&unt is"),
                     outputField("taxAmount2", {}, 0, Unit::Rand, "(and for car &2)"),
                     outputField("taxComit1", {}, 0, Unit::Rand, "Tax commitment (1st)"),
                     outputField("taxComit2", {}, 0, Unit::Rand, "Tax commitment (2nd)"),
                     outputField("taxComit3", {}, 0, Unit::Rand, "Tax commitment"),
                     outputField("dedClaim", {}, 0, Unit::Rand)};
    return table;
}

// The rate needs its two decimal places: at 0 places, as the amounts have, 0.15 would come out as
// 0. The amount has two outputs, and only raccAmount has a label.
FieldTable makeCompanyHouse() {
    const CompanyHouseState fresh;
    FieldTable table;
    table.inputs = {
        labelled(wholeInput("raccSalary", largestHouseAmount, Unit::Rand, fresh.raccSalary), "S&alary"),
        labelled(wholeInput("raccFurn", choiceSecond, Unit::None, fresh.raccFurn, choiceFirst), "Accommodation"),
        labelled(wholeInput("raccPower", choiceSecond, Unit::None, fresh.raccPower, choiceFirst),
                 "Fuel/Power paid for by ..."),
        labelled(wholeInput("raccRooms", largestRoomCount, Unit::Count, fresh.raccRooms), "&Number of rooms"),
        labelled(wholeInput("raccRent", largestHouseAmount, Unit::Rand, fresh.raccRent), "Rent pa&id (if any)"),
        periodOfUse("raccPeriod", fresh.raccPeriod, "Perio&d occupied")};
    // The rate is a fraction (0.15), shown nowhere but the command line; the window and the
    // printout show the amount in whole rand.
    table.outputs = {outputField("raccRate", {}, 2, Unit::None),
                     outputField("raccAmount", {}, 0, Unit::Rand, "The taxable amount is"),
                     outputField("raccAmountPrinted", {}, 0, Unit::Rand)};
    return table;
}

} // namespace

// The static local is built on the first call, and C++ guarantees that this happens once even if
// several threads arrive together. Captions and dates taken from the tax year are read at that
// moment and stay as they were for the rest of the run.
const FieldTable& carAllowanceFields() {
    static const FieldTable table = makeCarAllowance();
    return table;
}

const FieldTable& companyCarFields() {
    static const FieldTable table = makeCompanyCar();
    return table;
}

const FieldTable& carComparisonFields() {
    static const FieldTable table = makeCarComparison();
    return table;
}

// Callers share this one table and cannot change it through the reference, so a window that needs
// different wording or limits has to work on its own copy.
const FieldTable& companyHouseFields() {
    static const FieldTable table = makeCompanyHouse();
    return table;
}

} // namespace quorvel
