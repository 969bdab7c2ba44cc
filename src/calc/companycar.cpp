/*
 * Works out the taxable value of a company car, and of a second one, for the months of use.
 * FBCCCALC bounds the inputs in the state, gets a monthly value at each rate, multiplies it by the
 * months and stores both answers back unrounded. The window's figures and the print record read
 * those answers, so the calculation has to run first. The trace texts repeat the arithmetic and
 * have to change with it.
 */
#include "calc/companycar.h"

#include "calc/inputlimits.h"
#include "calc/vehiclerounding.h"

namespace quorvel {
namespace {

constexpr double firstCarRate = 0.025;
constexpr double secondCarRate = 0.04;
// Both reductions are shares of the car's value a month, like the rates they are taken off: with
// both, 2.5 % becomes 2.1 % and 4 % becomes 3.6 %.
constexpr double employeeFuelReduction = 0.0022;
constexpr double employeeMaintReduction = 0.0018;

// Any payer other than exactly 2 counts as the employer.
bool employeePays(double payer) {
    return payer == choiceSecond;
}

// "2.5 % of the value a month, less 0.22 % as the employee pays the fuel".
std::string monthlyRateWords(const CompanyCarState& car, double rate) {
    std::string words = percent(rate * 100) + " of the value a month";
    if (employeePays(car.fbccFuelBy)) {
        words += ", less " + percent(employeeFuelReduction * 100) + " as the employee pays the fuel";
    }
    if (employeePays(car.fbccMaintBy)) {
        words += ", less " + percent(employeeMaintReduction * 100) + " as the employee pays the maintenance";
    }
    return words;
}

double monthlyValue(const CompanyCarState& car, double rate, Trace* trace, const char* which) {
    const double v = car.fbccCarValue;
    // Each reduction is taken on the full value and not on what is left. A car worth 200 000 at
    // 2.5 % gives 5 000, less 440 for fuel and 360 for maintenance, which leaves 4 200.
    double monthly = v * rate;
    if (employeePays(car.fbccFuelBy)) {
        monthly = monthly - v * employeeFuelReduction;
    }
    if (employeePays(car.fbccMaintBy)) {
        monthly = monthly - v * employeeMaintReduction;
    }
    if (trace) {
        traceCold([=] {
            std::string formula = fig(v) + " × " + fig(rate);
            if (employeePays(car.fbccFuelBy)) {
                formula += " − " + fig(v) + " × " + fig(employeeFuelReduction);
            }
            if (employeePays(car.fbccMaintBy)) {
                formula += " − " + fig(v) + " × " + fig(employeeMaintReduction);
            }
            trace->add(std::string(which) + ": " + monthlyRateWords(car, rate), formula, monthly);
        });
    }
    return monthly;
}

// The taxable value of a car for the months of use, in one line from the inputs, then as the window
// shows it.
void workTaxableValue(Trace& trace, const CompanyCarState& car, double rate, double value, const char* field,
                      const std::string& what) {
    const auto formula = [&](FigureText write) {
        const std::string carValue = write(car.fbccCarValue);
        std::string monthly = carValue + " × " + percent(rate * 100);
        const bool reduced = employeePays(car.fbccFuelBy) || employeePays(car.fbccMaintBy);
        if (employeePays(car.fbccFuelBy)) {
            monthly += " − " + carValue + " × " + percent(employeeFuelReduction * 100);
        }
        if (employeePays(car.fbccMaintBy)) {
            monthly += " − " + carValue + " × " + percent(employeeMaintReduction * 100);
        }
        // Brackets are needed once anything is subtracted, as × binds tighter than −. For 200 000
        // over 12 months with the fuel paid by the employee, (5 000 − 440) × 12 is 54 720; without
        // brackets only the 440 would be multiplied.
        return (reduced ? "(" + monthly + ")" : monthly) + " × " + fig(car.fbccMonths);
    };
    const std::string label =
        what + ", " + monthlyRateWords(car, rate) + ", for " + counted(car.fbccMonths, "month", "months");
    // With no value or no months the product is 0, so the line carries the result without a
    // formula.
    if (car.fbccCarValue == 0.0 || car.fbccMonths == 0.0) {
        trace.work(label, {}, value, field, 0);
        return;
    }
    workShown(trace, label, formula, value, field, shownWholeRand(value), 0, what + ", in whole rand");
}

std::string payerText(double payer) {
    return payer == choiceFirst ? "Employer" : "Employee";
}

} // namespace

void FBCCCALC(CompanyCarState& car, Trace* trace) {
    boundInputs(car.fbccCarValue, car.fbccMonths);
    // Both answers start from the same fbccCarValue. With 200 000, 12 months and both costs paid
    // by the employee they come to 50 400 and 86 400.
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
            // companyCarShown reads the stored answers, so they have to be set before this point.
            const CompanyCarShown shown = companyCarShown(car);
            trace->detailEndsOn("Taxable value of the car, as the window shows it, in whole rand", "fbccAns1",
                                car.fbccAns1, formatAmount(shown.fbccAns1, 0));
            trace->detailEndsOn("Taxable value of a second car, as the window shows it, in whole rand", "fbccAns2",
                                car.fbccAns2, formatAmount(shown.fbccAns2, 0));
            workTaxableValue(*trace, car, firstCarRate, car.fbccAns1, "fbccAns1", "Taxable value of the car");
            workTaxableValue(*trace, car, secondCarRate, car.fbccAns2, "fbccAns2", "Taxable value of a second car");
        });
    }
}

// The answers are bounded again before rounding, as the product of a bounded value and bounded
// months can be larger than either.
CompanyCarShown companyCarShown(const CompanyCarState& car) {
    return {shownWholeRand(boundedInput(car.fbccAns1)), shownWholeRand(boundedInput(car.fbccAns2))};
}

// FBANS1 and FBANS2 carry the unrounded answers, where the window shows whole rand.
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
