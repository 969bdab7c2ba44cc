/*
 * Compares the yearly tax on one income under four arrangements: no vehicle benefit, a first
 * company car, a second company car, and a travel allowance. Each car or allowance adds its own
 * amount to the same present income before the tax is worked; for the allowance, the travel engine
 * first works out the claim to take off. The results stay unrounded in CarComparisonValues, and
 * the chart and the print record drop the cents through comparisonShown. A run also changes the
 * vehicle state: its bounded inputs, travelMode and travelResults.
 */
#include "calc/carcomparison.h"

#include "calc/inputlimits.h"
#include "calc/rounding.h"
#include "calc/travelengine.h"
#include "calc/vehiclerounding.h"

#include <algorithm>

namespace quorvel {
namespace {

constexpr double firstCarRate = 0.025;
constexpr double secondCarRate = 0.04;
constexpr double monthsInYear = 12.0;

} // namespace

namespace {

// One arrangement the comparison works the tax of.
struct Option {
    const char* detail;  // the detail's heading
    const char* income;  // the working's name for its taxable income, nothing where it is the present one
    const char* tax;     // the working's name for its tax
    const char* caption; // the window's caption for the tax
    const char* field;
};

// The working's line for a figure as the comparison's window shows it, cents dropped.
void workCentsDropped(Trace& trace, const std::string& caption, double value, const char* field) {
    // The words about dropped cents are added only when the two written amounts differ, so 12
    // 345.67 gets them and 12 345.00 does not.
    const double shown = comparisonFigure(value);
    trace.work(formatAmount(value) == formatAmount(shown) ? caption : caption + ", in whole rand, cents dropped", {},
               shown, field, 0);
}

// The tax on an income with one option, then the figure the option's field shows. The detail gives
// the income as `detailFormula` writes it, the working as `incomeWorking` does with the figure writer it
// is given.
template <class DetailFormula, class IncomeWorking>
double optionTax(TaxState& tax, Trace* trace, const Option& option, const DetailFormula& detailFormula,
                 const IncomeWorking& incomeWorking, double income) {
    // The two callbacks are called only while tracing, so an ordinary run builds no formula text.
    // The caller passes the income already added up and the callbacks only describe that sum, so
    // the two have to be kept in step.
    if (trace) {
        traceCold([&] {
            trace->note(option.detail);
            trace->add("Taxable income", detailFormula(), income);
            // No income name means the income is the input itself and needs no sum; incomeWorking
            // is then not called, whatever it would return.
            if (option.income != nullptr) {
                trace->workExactly(option.income, incomeWorking, income);
            }
        });
    }
    const double result = TaxAfterRebate(tax, income, trace, option.tax);
    if (trace) {
        traceCold([&] {
            trace->add("Tax", fig(result), result, option.field);
            workCentsDropped(*trace, option.caption, result, option.field);
        });
    }
    return result;
}

// A car's taxable amount: the monthly rate of its value for a year.
void workBenefit(Trace& trace, const std::string& label, double rate, double carValue, double amount,
                 const char* field) {
    // The rate is written as a percentage, so a first car worth 200 000 reads 2.5 % × 12 × 200
    // 000, which comes to 60 000.
    workShown(
        trace, label + ", " + percent(rate * 100.0) + " of the value a month for 12 months",
        [&](FigureText write) { return percent(rate * 100.0) + " × 12 × " + write(carValue); }, amount, field,
        comparisonFigure(amount), 0, "The taxable amount, in whole rand, cents dropped");
}

} // namespace

bool runCarComparison(VehicleState& vehicle, TaxState& tax, CarComparisonValues& values, Trace* trace) {
    // The inputs are bounded even when the income turns out to be 0 and false is returned. values
    // and tax are not touched in that case, so values keeps the figures of an earlier run.
    boundInputs(vehicle.cmpTaxInc, vehicle.cmpCarVal);
    boundTravelInputs(vehicle.carCompIn);
    if (vehicle.cmpTaxInc == 0.0) {
        if (trace) {
            traceCold([=] { trace->note("Nothing to compare: the present taxable income is 0"); });
        }
        return false;
    }
    values.ptComit = optionTax(
        tax, trace,
        {"Without a vehicle benefit", nullptr, "Tax without a vehicle benefit", "Present tax commitment", "ptComit"},
        [&] { return fig(vehicle.cmpTaxInc); }, [](FigureText) { return std::string(); }, vehicle.cmpTaxInc);
    // A car worth 200 000 adds 60 000 at the first rate and 96 000 at the second. Both amounts are
    // worked from the same cmpCarVal.
    values.taxAmount = firstCarRate * monthsInYear * vehicle.cmpCarVal;
    values.taxAmount2 = secondCarRate * monthsInYear * vehicle.cmpCarVal;
    if (trace) {
        traceCold([=] {
            trace->add("Company car benefit: 2.5 % of the value a month for a year",
                       "0.025 × 12 × " + fig(vehicle.cmpCarVal), values.taxAmount, "taxAmount");
            trace->add("Second company car benefit: 4 % of the value a month for a year",
                       "0.04 × 12 × " + fig(vehicle.cmpCarVal), values.taxAmount2, "taxAmount2");
            workBenefit(*trace, "Company car's taxable amount", firstCarRate, vehicle.cmpCarVal, values.taxAmount,
                        "taxAmount");
            workBenefit(*trace, "Second company car's taxable amount", secondCarRate, vehicle.cmpCarVal,
                        values.taxAmount2, "taxAmount2");
        });
    }
    const double withCar = vehicle.cmpTaxInc + values.taxAmount;
    values.taxComit1 = optionTax(
        tax, trace,
        {"With a company car", "Taxable income with a company car", "Tax with a company car", "Tax commitment (1st)",
         "taxComit1"},
        [&] { return fig(vehicle.cmpTaxInc) + " + " + fig(values.taxAmount); },
        [&](FigureText write) { return SumText(write).plus(vehicle.cmpTaxInc).plus(values.taxAmount).str(); }, withCar);
    // The second car's amount is added to the present income and not to withCar: with a car worth
    // 200 000, an income of 300 000 becomes 396 000 and not 456 000.
    const double withSecondCar = vehicle.cmpTaxInc + values.taxAmount2;
    values.taxComit2 = optionTax(
        tax, trace,
        {"With a second company car", "Taxable income with a second company car", "Tax with a second company car",
         "Tax commitment (2nd)", "taxComit2"},
        [&] { return fig(vehicle.cmpTaxInc) + " + " + fig(values.taxAmount2); },
        [&](FigureText write) { return SumText(write).plus(vehicle.cmpTaxInc).plus(values.taxAmount2).str(); },
        withSecondCar);
    // The mode has to be set before either engine call below, since the car allowance uses the
    // same engine and may have left its own mode behind.
    vehicle.travelMode = travelModeCarComparison;
    if (vehicle.carCompIn.recKept == 1) {
        // The stored value stays 0 after the run, so the print record gives OrigVal as 0, and a
        // later run without a record starts from 0 unless the value is set again.
        vehicle.carCompIn.origVal = 0.0;
        if (trace) {
            traceCold([=] {
                const char* const method =
                    "With a travel allowance over the year, accurate record kept: the actual-cost claim";
                trace->note(method);
                trace->workNote(method);
            });
        }
        TravelActualCalc(vehicle, trace);
    } else {
        if (trace) {
            traceCold([&] {
                const char* const method =
                    "With a travel allowance over the year, no record kept: the deemed-cost claim";
                trace->note(method);
                trace->workNote(method);
            });
        }
        TravelDeemedCalc(vehicle, trace);
    }
    // Worked only after the engine has run, as dedClaim would otherwise be that of an earlier
    // calculation. An income of 300 000 with 60 000 received and a claim of 45 000 gives 315 000.
    const double withAllowance = vehicle.cmpTaxInc + vehicle.carCompIn.allRec - vehicle.travelResults.dedClaim;
    values.taxComit3 = optionTax(
        tax, trace,
        {"With the travel allowance, less the claim", "Taxable income with the travel allowance, less the claim",
         "Tax with the travel allowance", "Tax commitment with the travel allowance", "taxComit3"},
        [&] {
            return fig(vehicle.cmpTaxInc) + " + " + fig(vehicle.carCompIn.allRec) + " − " +
                   fig(vehicle.travelResults.dedClaim);
        },
        [&](FigureText write) {
            return SumText(write)
                .plus(vehicle.cmpTaxInc)
                .plus(vehicle.carCompIn.allRec)
                .minus(vehicle.travelResults.dedClaim)
                .str();
        },
        withAllowance);
    if (trace) {
        // Every step ends each figure as the window shows it: whole rand, cents dropped.
        traceCold([=] {
            const auto ends = [&](const char* caption, const char* field, double value) {
                trace->detailEndsOn(std::string(caption) + ", as the window shows it, cents dropped", field, value,
                                    formatAmount(comparisonFigure(value), 0));
            };
            ends("Present tax commitment", "ptComit", values.ptComit);
            ends("Company car's taxable amount", "taxAmount", values.taxAmount);
            ends("Second company car's taxable amount", "taxAmount2", values.taxAmount2);
            ends("Tax commitment (1st)", "taxComit1", values.taxComit1);
            ends("Tax commitment (2nd)", "taxComit2", values.taxComit2);
            ends("Tax commitment with the travel allowance", "taxComit3", values.taxComit3);
        });
    }
    return true;
}

// A figure that has to match the window must pass through here: 12 345.67 gives 12 345, where
// rounding to the nearest would give 12 346.
double comparisonFigure(double value) {
    return floorWhole(boundedInput(value));
}

// The six figures are matched to the struct's members by position alone. All are doubles, so a
// change in the member order would mix them up without a compile error.
CarComparisonValues comparisonShown(const CarComparisonValues& values) {
    return {comparisonFigure(values.ptComit),   comparisonFigure(values.taxAmount), comparisonFigure(values.taxAmount2),
            comparisonFigure(values.taxComit1), comparisonFigure(values.taxComit2), comparisonFigure(values.taxComit3)};
}

// Works on the shown figures, so two arrangements at 50 000.20 and 50 000.90 both read 50 000 and
// can both be marked cheapest.
std::array<CarOptionTax, 4> carOptionTaxes(const CarComparisonValues& values) {
    const CarComparisonValues shown = comparisonShown(values);
    std::array<CarOptionTax, 4> options{{{"No vehicle benefit", shown.ptComit, false, true},
                                         {"Company car", shown.taxComit1, false, false},
                                         {"Second company car", shown.taxComit2, false, false},
                                         {"Travel allowance", shown.taxComit3, false, false}}};
    const double lowest = std::min({shown.taxComit1, shown.taxComit2, shown.taxComit3});
    for (CarOptionTax& option : options) {
        // Comparing with == is enough here, because lowest is a copy of one of these same figures
        // and has not been worked on since.
        option.cheapest = !option.reference && option.tax == lowest;
    }
    return options;
}

// The inputs go in as stored, the taxes and taxable amounts with their cents dropped. The cost
// fields are filled whichever method ran, so YesNo is what tells which one TaxComit3 rests on.
PrintRecord carComparisonPrintRecord(const VehicleState& vehicle, const CarComparisonValues& values,
                                     const std::string& employeeName) {
    const TravelInputs& in = vehicle.carCompIn;
    const CarComparisonValues shown = comparisonShown(values);
    return {
        {"TPName", employeeName},
        {"PTInc", vehicle.cmpTaxInc},
        {"PTComit", shown.ptComit},
        {"CarVal", vehicle.cmpCarVal},
        {"TaxAmount", shown.taxAmount},
        {"TaxAmount2", shown.taxAmount2},
        {"TaxComit1", shown.taxComit1},
        {"TaxComit2", shown.taxComit2},
        {"YesNo", std::string(in.recKept == 1 ? "Yes" : "No")},
        {"OrigVal", in.origVal},
        {"AllRec", in.allRec},
        {"CloseKM", in.closeKm},
        {"OpenKM", in.openKm},
        {"BussKM", in.bussKm},
        {"FuelOil", in.fuelOil},
        {"RepMain", in.repMain},
        {"InsLic", in.insLic},
        {"OtherExp", in.otherExp},
        {"WearTear", in.wearTear},
        {"LeasePay", in.leasePay},
        {"TaxComit3", shown.taxComit3},
    };
}

// One template serves both answers to the record question, as the print record holds the same
// fields for either.
VehicleReport carComparisonReport() {
    return {"CarComparison", "CarComp.rpt",
            "Car Comparison - To export printout click on the suitcase button or goto Palimor Help"};
}

} // namespace quorvel
