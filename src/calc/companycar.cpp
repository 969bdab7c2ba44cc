#include "calc/companycar.h"

#include "calc/inputlimits.h"
#include "calc/vehiclerounding.h"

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

double monthlyValue(const CompanyCarState& car, double rate, Trace* trace, const char* which) {
    const double v = car.fbccCarValue;
    double monthly = v * rate;
    if (employeePays(car.fbccFuelBy)) {
        monthly = monthly - v * employeeFuelReduction;
    }
    if (employeePays(car.fbccMaintBy)) {
        monthly = monthly - v * employeeMaintReduction;
    }
    if (trace) {
        traceCold([=] {
            std::string label = std::string(which) + ": " + percent(rate * 100) + " of the value a month";
            std::string formula = fig(v) + " × " + fig(rate);
            if (employeePays(car.fbccFuelBy)) {
                label += ", less 0.22 % as the employee pays the fuel";
                formula += " − " + fig(v) + " × " + fig(employeeFuelReduction);
            }
            if (employeePays(car.fbccMaintBy)) {
                label += ", less 0.18 % as the employee pays the maintenance";
                formula += " − " + fig(v) + " × " + fig(employeeMaintReduction);
            }
            trace->add(label, formula, monthly);
        });
    }
    return monthly;
}

std::string payerText(double payer) {
    return payer == choiceFirst ? "Employer" : "Employee";
}

} // namespace

void FBCCCALC(CompanyCarState& car, Trace* trace) {
    boundInputs(car.fbccCarValue, car.fbccMonths);
    const double a = monthlyValue(car, firstCarRate, trace, "The car");
    const double b = monthlyValue(car, secondCarRate, trace, "A second car");
    car.fbccAns1 = a * car.fbccMonths;
    car.fbccAns2 = car.fbccMonths * b;
    if (trace) {
        traceCold([=] {
            trace->add("Taxable value of the car for " + fig(car.fbccMonths) + " months",
                       fig(a) + " × " + fig(car.fbccMonths), car.fbccAns1, "fbccAns1");
            trace->add("Taxable value of a second car for " + fig(car.fbccMonths) + " months",
                       fig(car.fbccMonths) + " × " + fig(b), car.fbccAns2, "fbccAns2");
        });
    }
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
