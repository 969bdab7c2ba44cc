/*
 * Works out the benefit of a house from salary, rooms, furnishing, power, rent and period.
 * RACCCALC stores the rate and the amount in the state, and it runs before the amount is shown or
 * printed. The stored amount keeps its sign; companyHouseShown turns a negative one into zero.
 */
#include "vehicle/companyhouse.h"

#include "core/inputlimits.h"
#include "vehicle/vehiclerounding.h"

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

} // namespace

void RACCCALC(CompanyHouseState& house) {
    boundInputs(house.raccSalary, house.raccRooms, house.raccRent, house.raccPeriod);
    house.raccRate = baseRate;
    // Exactly three rooms do not reach this rate.
    if (house.raccRooms > largeHouseRooms && (second(house.raccFurn) || second(house.raccPower))) {
        house.raccRate = largeHouseRate;
    }
    // Tested last so that it overrides both lower rates, whatever the number of rooms.
    if (second(house.raccFurn) && second(house.raccPower)) {
        house.raccRate = furnishedWithPowerRate;
    }
    // Rent is taken off whole, not scaled by the period. A salary of 80000 at 0.17 for 6 months
    // gives 60000 * 0.17 * 0.5 = 5100, and rent of 2000 leaves 3100.
    house.raccAmount =
        (house.raccSalary - salaryExemption) * house.raccRate * (house.raccPeriod / monthsInYear) - house.raccRent;
}

double companyHouseShown(double raccAmount) {
    raccAmount = boundedInput(raccAmount);
    return raccAmount < 0.0 ? 0.0 : shownWholeRand(raccAmount);
}

PrintRecord compHousePrintRecord(const CompanyHouseState& house, const std::string& employeeName) {
    return {
        {"TPName", employeeName},
        {"Salary", house.raccSalary},
        {"Rooms", house.raccRooms},
        {"Rent", house.raccRent},
        {"Period", house.raccPeriod},
        {"Amount", house.raccAmount},
        {"Furniture",
         std::string(house.raccFurn == choiceFirst ? "Unfurnished accomodation" : "Furnished accomodation")},
        {"Power", std::string(house.raccPower == choiceFirst ? "Power not supplied" : "Power supplied")},
    };
}

VehicleReport companyHouseReport() {
    return {"CompHouse", "comphosE.rpt",
            "Company House - To export printout click on the suitcase button or goto Palimor Help"};
}

} // namespace quorvel
