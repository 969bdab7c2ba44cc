/*
 * Works out the benefit of a company car over a number of months, at the first-car and at the
 * second-car rate. FBCCCALC leaves the unrounded answers in the state, where the display and print
 * functions read them, so it has to run first. Only companyCarShown rounds them.
 */
#include "vehicle/companycar.h"

#include "core/inputlimits.h"
#include "vehicle/vehiclerounding.h"

namespace quorvel {
namespace {

constexpr double firstCarRate = 0.025;
constexpr double secondCarRate = 0.04;
constexpr double employeeFuelReduction = 0.0022;
constexpr double employeeMaintReduction = 0.0018;

// Any payer other than exactly 2 counts as the employer.
bool employeePays(double payer) {
    return payer == choiceSecond;
}

// Both reductions are shares of the car's value, not of the monthly amount. A car of 100000 at
// 0.025 starts at 2500 a month; an employee paying for fuel takes off 220 and for maintenance 180,
// leaving 2100.
double monthlyValue(const CompanyCarState& car, double rate) {
    const double v = car.fbccCarValue;
    double monthly = v * rate;
    if (employeePays(car.fbccFuelBy)) {
        monthly = monthly - v * employeeFuelReduction;
    }
    if (employeePays(car.fbccMaintBy)) {
        monthly = monthly - v * employeeMaintReduction;
    }
    return monthly;
}

std::string payerText(double payer) {
    return payer == choiceFirst ? "Employer" : "Employee";
}

} // namespace

void FBCCCALC(CompanyCarState& car) {
    boundInputs(car.fbccCarValue, car.fbccMonths);
    const double a = monthlyValue(car, firstCarRate);
    const double b = monthlyValue(car, secondCarRate);
    car.fbccAns1 = a * car.fbccMonths;
    car.fbccAns2 = car.fbccMonths * b;
}

CompanyCarShown companyCarShown(const CompanyCarState& car) {
    return {shownWholeRand(boundedInput(car.fbccAns1)), shownWholeRand(boundedInput(car.fbccAns2))};
}

PrintRecord compCarPrintRecord(const CompanyCarState& car, const std::string& employeeName) {
    return {
        {"TPName", employeeName},
        {"FBCC1", car.fbccCarValue},
        {"FBCC5", car.fbccMonths},
        {"FBCC2", payerText(car.fbccFuelBy)},
        {"FBCC3", payerText(car.fbccMaintBy)},
        {"FBANS1", car.fbccAns1},
        {"FBANS2", car.fbccAns2},
    };
}

VehicleReport companyCarReport() {
    return {"compcar", "compcar.rpt",
            "Company Motor Vehicle - To export printout click on the suitcase button or goto Help"};
}

} // namespace quorvel
