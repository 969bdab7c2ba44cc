/*
 * Works out the taxable value of employer housing in three stages. RACCCALC bounds the inputs in
 * place, picks a rate and writes raccRate and raccAmount back into the caller's state.
 * companyHouseShown turns the raw amount into the figure for display, and both the working and the
 * print record go through it. The record reads raccAmount as it stands, so RACCCALC has to run
 * first. With a trace given, the same figures are also written out as steps.
 */
#include "calc/companyhouse.h"

#include "calc/inputlimits.h"
#include "calc/vehiclerounding.h"

namespace quorvel {
namespace {

constexpr double baseRate = 0.15;
constexpr double largeHouseRate = 0.17;
constexpr double furnishedWithPowerRate = 0.18;
constexpr double largeHouseRooms = 3.0;
constexpr double salaryExemption = 20000.0;
constexpr double monthsInYear = 12.0;

// Any value other than exactly 2 counts as unfurnished or power paid by the employee.
bool second(double choice) {
    return choice == choiceSecond;
}

// The rate and the taxable value as a clerk works them, ending at the amount the window shows.
void workTaxableValue(Trace& trace, const CompanyHouseState& house, const char* why) {
    const std::string rate = percent(house.raccRate * 100.0);
    trace.workNote("Rate " + rate + ": " + why);
    const bool wholeYear = house.raccPeriod == monthsInYear;
    // The formula is a function of the number writer, so the salary and rent can be spelled as the
    // caller of it chooses while the fixed figures keep one form. It reads house by reference and
    // is used only within this call.
    const auto formula = [&](FigureText write) {
        std::string text = "(" + write(house.raccSalary) + " − " + fig(salaryExemption) + ") × " + rate;
        if (!wholeYear) {
            text += " × " + fig(house.raccPeriod) + " ÷ " + fig(monthsInYear);
        }
        return house.raccRent == 0.0 ? text : text + " − " + write(house.raccRent);
    };
    const std::string label =
        "Taxable value: " + rate + " of the salary less " + fig(salaryExemption) +
        (wholeYear ? std::string() : ", for " + counted(house.raccPeriod, "month", "months") + " of 12") +
        (house.raccRent == 0.0 ? "" : ", less the rent paid");
    // A negative amount gets two lines, the exact result and then the 0 that is shown. The return
    // keeps the ordinary line below from being written as well.
    if (house.raccAmount < 0.0) {
        trace.workExactly(label, formula, house.raccAmount);
        trace.work("Below 0, shown as 0", {}, companyHouseShown(house.raccAmount), "raccAmount", 0);
        return;
    }
    workShown(trace, label, formula, house.raccAmount, "raccAmount", companyHouseShown(house.raccAmount), 0,
              "The taxable amount, in whole rand");
}

} // namespace

void RACCCALC(CompanyHouseState& house, Trace* trace) {
    // Bounding comes first because the rate test and the sum below both read these four fields.
    // Furnishing and power are left as given, since here they are only compared with the second
    // choice.
    boundInputs(house.raccSalary, house.raccRooms, house.raccRent, house.raccPeriod);
    house.raccRate = baseRate;
    const char* why = "the base rate";
    // The test is strictly above 3: a furnished house of 3 rooms stays at 15 %, one of 4 rooms
    // goes to 17 %.
    if (house.raccRooms > largeHouseRooms && (second(house.raccFurn) || second(house.raccPower))) {
        house.raccRate = largeHouseRate;
        why = "more than 3 rooms, furnished or with power supplied";
    }
    // This must follow the 17 % test, because it overrides it: 4 rooms with both gives 18 %. Rooms
    // play no part here, so 2 rooms with both gives 18 % too.
    if (second(house.raccFurn) && second(house.raccPower)) {
        house.raccRate = furnishedWithPowerRate;
        why = "furnished and with power supplied";
    }
    // Only the benefit is prorated; the rent comes off whole. A salary of 120 000 at 17 % for 6
    // months with 5 000 rent gives 100 000 × 0.17 × 0.5 − 5 000 = 3 500. A salary below 20 000
    // makes the amount negative even without rent, and it is kept so.
    house.raccAmount =
        (house.raccSalary - salaryExemption) * house.raccRate * (house.raccPeriod / monthsInYear) - house.raccRent;
    if (trace) {
        // The lambda copies house as it stands here, so the rate and amount must already be
        // written.
        traceCold([=] {
            trace->add(std::string("Rate: ") + why, fig(house.raccRate), house.raccRate, "raccRate", 2);
            trace->add("Taxable value: the rate on the salary less 20 000, for " + fig(house.raccPeriod) +
                           " of 12 months, less the rent paid",
                       "(" + fig(house.raccSalary) + " − " + fig(salaryExemption) + ") × " + fig(house.raccRate) +
                           " × (" + fig(house.raccPeriod) + " ÷ 12) − " + fig(house.raccRent),
                       house.raccAmount, "raccAmount");
            // The printout carries the figure the window shows: a value below 0 is printed as 0.
            trace->detailEndsOn(
                house.raccAmount < 0 ? "Taxable value as printed, below 0 printed as 0" : "Taxable value as printed",
                "raccAmountPrinted", house.raccAmount, formatAmount(companyHouseShown(house.raccAmount)));
            trace->detailEndsOn(house.raccAmount < 0 ? "Taxable value below 0: the window shows 0"
                                                     : "Taxable value, as the window shows it, in whole rand",
                                "raccAmount", house.raccAmount, formatAmount(companyHouseShown(house.raccAmount), 0));
            workTaxableValue(*trace, house, why);
        });
    }
}

double companyHouseShown(double raccAmount) {
    raccAmount = boundedInput(raccAmount);
    return raccAmount < 0.0 ? 0.0 : shownWholeRand(raccAmount);
}

PrintRecord compHousePrintRecord(const CompanyHouseState& house, const std::string& employeeName) {
    // Amount is the display figure, so a negative raccAmount enters the record as 0.
    return {
        {"TPName", employeeName},
        {"Salary", house.raccSalary},
        {"Rooms", house.raccRooms},
        {"Rent", house.raccRent},
        {"Period", house.raccPeriod},
        {"Amount", companyHouseShown(house.raccAmount)},
        {"Furniture",
         std::string(house.raccFurn == choiceFirst ? "Unfurnished accommodation" : "Furnished accommodation")},
        {"Power", std::string(house.raccPower == choiceFirst ? "Power not supplied" : "Power supplied")},
    };
}

VehicleReport companyHouseReport() {
    return {"CompHouse", "comphosE.rpt",
            "Company House - To export printout click on the suitcase button or goto Palimor Help"};
}

} // namespace quorvel
