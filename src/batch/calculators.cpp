/*
 * Wraps the tax, package, vehicle and housing calculations in uniform CalcSpec records, so that a
 * row of named numbers can be run through any of them. allCalculators builds the records: each
 * factory takes its inputs and outputs from a field table and sets a compute function, and some
 * also set a printout or payslip function. Such a function reads the row by name through
 * InputValues, fills the calculation's input, turns a refusal into a RowError, and otherwise
 * returns figures in the order of the outputs. Printout and payslip run the calculation again, so
 * they need no earlier compute call. Tax and vehicle state is made anew for each run, and
 * withoutDefaults wraps the finished functions last.
 */
#include "batch/calcspec.h"
#include "batch/numbertext.h"

#include "calc/annualtax.h"
#include "calc/carallowance.h"
#include "calc/carcomparison.h"
#include "calc/companycar.h"
#include "calc/companyhouse.h"
#include "calc/grossnet.h"
#include "calc/inputlimits.h"
#include "calc/netgross.h"
#include "calc/package.h"
#include "calc/packagefields.h"
#include "calc/packageprint.h"
#include "calc/periodfields.h"
#include "calc/periodtax.h"
#include "calc/rounding.h"
#include "calc/setupfields.h"
#include "calc/taxtable.h"
#include "calc/taxyear.h"
#include "calc/vehiclechecks.h"
#include "calc/vehiclefields.h"
#include "calc/vehiclestate.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <utility>
#include <variant>

namespace quorvel::batch {

// Searches in a circle from m_next, so inputs read in declared order are found at the first
// comparison. With three inputs and m_next at 2, asking for the first one looks at index 2, wraps
// to 0, finds it and leaves m_next at 1. The cursor changes even on a const object, so two threads
// must not share one. The values need at least as many entries as the specs, since the index is
// not checked against them.
double InputValues::operator[](std::string_view name) const {
    const std::size_t count = m_specs->size();
    // The loop ends on the number of names looked at, not on the index, so an unknown name stops
    // after one full circle. With no inputs it does not run at all.
    for (std::size_t looked = 0, i = m_next; looked < count; ++looked, i = i + 1 == count ? 0 : i + 1) {
        if ((*m_specs)[i].name == name) {
            m_next = i + 1 == count ? 0 : i + 1;
            return (*m_values)[i];
        }
    }
    // A wrong name here is a mistake in a calculator's code, not in a row, so it is thrown instead
    // of becoming a RowError.
    throw std::logic_error("calculator reads an input it does not declare: " + std::string(name));
}

// The first input in declared order wins if two answer to the same name or alias. The result may
// equal inputs.size(), so compare it before using it as an index.
std::size_t findInput(const CalcSpec& calculator, std::string_view name) {
    const auto& inputs = calculator.inputs;
    const auto found = std::find_if(inputs.begin(), inputs.end(), [name](const InputSpec& input) {
        return input.name == name || std::find(input.aliases.begin(), input.aliases.end(), name) != input.aliases.end();
    });
    return static_cast<std::size_t>(found - inputs.begin());
}

// Replaces the inputs outright and rebuilds the three output vectors together, so that index n
// means the same output in each. Anything appended to the inputs beforehand is lost.
void useFields(CalcSpec& calculator, const FieldTable& fields) {
    calculator.inputs = fields.inputs;
    calculator.outputs.clear();
    calculator.outputCaptions.clear();
    calculator.outputDecimals.clear();
    for (const OutputField& output : fields.outputs) {
        calculator.outputs.push_back(output.name);
        calculator.outputCaptions.push_back(output.caption);
        calculator.outputDecimals.push_back(output.decimals);
    }
}

// An index past the inputs throws std::out_of_range, as at() does.
std::string inputCaption(const CalcSpec& calculator, std::size_t input, PrintLanguage language) {
    const InputSpec& shown = calculator.inputs.at(input);
    return shown.caption.empty() ? shown.name : shown.caption.in(language);
}

// Captions may be fewer than outputs: a missing or an empty one falls back to the output's name.
// An index past the outputs themselves throws.
std::string outputCaption(const CalcSpec& calculator, std::size_t output, PrintLanguage language) {
    if (output < calculator.outputCaptions.size() && !calculator.outputCaptions[output].empty()) {
        return calculator.outputCaptions[output].in(language);
    }
    return calculator.outputs.at(output);
}

int outputDecimals(const CalcSpec& calculator, std::size_t output) {
    return output < calculator.outputDecimals.size() ? calculator.outputDecimals[output] : 2;
}

std::string calculatorTitle(const CalcSpec& calculator, PrintLanguage language) {
    return calculator.title.empty() ? calculator.name : calculator.title.in(language);
}

namespace {

// The cast drops the fraction, so 64.9 counts as 64. The value has to fit a 16-bit integer,
// because C++ does not define the conversion otherwise.
std::int16_t ageOf(const InputValues& in) {
    return static_cast<std::int16_t>(in["age"]);
}

// A refusal carries no values at all, so a reader must look at `error` before indexing `values`.
Figures failed(std::string field, std::string message) {
    return {{}, RowError{std::move(field), std::move(message)}};
}

// All eight Setup values of a package window.
void addPackageSetup(std::vector<InputSpec>& inputs, const PackageSetup& setup) {
    // Each input carries its default from `setup`; the calculation later reads the row's value, so
    // a row can override a single Setup value.
    for (InputSpec& input : packageSetupInputs(setup)) {
        inputs.push_back(std::move(input));
    }
}

// Filled by position, and every value read is a double, so two swapped names would compile and
// quietly give wrong contributions.
PeriodSetup periodSetupOf(const InputValues& in) {
    return {in["employeeUIF"], in["employerUIF"], in["skillLevy"], in["uifLimit"]};
}

// By position as well: the order here is that of PackageSetup's members, which differs from the
// four-value order used for the periods.
PackageSetup packageSetupOf(const InputValues& in) {
    return {in["pensionCont"], in["employerPenCont"], in["employeeUIF"],      in["employerUIF"],
            in["skillLevy"],   in["provCont"],        in["employerProvCont"], in["uifLimit"]};
}

// ---- annual

// The window's input and result, as calculated and printed, or why the row is refused.
struct AnnualRun {
    // When `error` is set, `result` is only default-constructed, while `input` still holds what
    // the row gave.
    AnnualInput input;
    AnnualResult result;
    std::optional<RowError> error;
};

// Shared by compute and printout, so both work from the same input and the same date check. Only
// compute passes a trace.
AnnualRun runAnnual(const InputValues& in, Trace* trace = nullptr) {
    AnnualInput input{ageOf(in),
                      in["salary"],
                      in["commissions"],
                      in["bonus"],
                      in["travelAllowance"],
                      in["medicalAid"],
                      in["pensionContributions"],
                      in["raContributions"],
                      static_cast<int>(in["startDate"]),
                      static_cast<int>(in["endDate"])};
    // The dates are checked before anything is calculated, and the check itself says which of the
    // two inputs the refusal belongs to.
    if (const std::optional<CheckMessage> refused = annualDateCheck(input.startDate, input.endDate)) {
        return {input, {}, RowError{refused->input, refused->text}};
    }
    // A new TaxState for each run keeps one row's intermediate results out of the next.
    TaxState tax;
    const AnnualResult result = calculateAnnualTax(input, tax, trace);
    return {input, result, std::nullopt};
}

CalcSpec annualCalculator() {
    CalcSpec calc{"annual", "tax on a year's or part-year's remuneration, split into SITE and PAYE", {}, {}, {}};
    useFields(calc, annualFields());
    calc.title = {"Annual", "Jaarliks"};
    calc.compute = [](const InputValues& in, Trace* trace) {
        const AnnualRun run = runAnnual(in, trace);
        if (run.error) {
            return Figures{{}, run.error};
        }
        // The order has to match the outputs in annualFields, because captions and decimals are
        // found by the same index.
        return Figures{{run.result.site, run.result.paye, run.result.total}, std::nullopt};
    };
    calc.printout = [](const InputValues& in, const std::string& name,
                       PrintLanguage language) -> std::optional<Printout> {
        // Runs the whole calculation again instead of relying on an earlier compute, so a printout
        // can be asked for on its own.
        const AnnualRun run = runAnnual(in);
        if (run.error) {
            return std::nullopt;
        }
        Printout printout{annualPrintTable, annualReportFile, annualPrintRecord(run.input, run.result, name, language)};
        // This value makes the printout end with the tax table chart, on which the taxable income
        // is marked.
        printout.taxableIncome = run.result.annualTaxable;
        return printout;
    };
    calc.printLanguages = true;
    return calc;
}

// ---- monthly, weekly, daily

PeriodTaxInput periodInputOf(const InputValues& in) {
    // Filled by position in the order of PeriodTaxInput's members. Month, week and day share it,
    // so their field tables must all declare these eight names.
    return {ageOf(in),
            in["salary"],
            in["commissions"],
            in["bonus"],
            in["travelAllowance"],
            in["medicalAid"],
            in["pensionContributions"],
            in["raContributions"]};
}

// The window's input and result after Calculate: the tax, then UIF and the levy on the bounded input;
// or why the row is refused.
struct PeriodRun {
    // For a refused month or week all of this is default-constructed, so `error` has to be looked
    // at first.
    PeriodTaxInput input;
    PeriodTaxResult result;
    std::optional<RowError> error;
};

// Makes no checks of its own: the month and week callers test their dates or days first. The
// contribution rates come from the row's inputs, where the Setup values are merely defaults.
PeriodRun runPeriod(PeriodKind kind, const InputValues& in, const PeriodParameters& params, Trace* trace = nullptr) {
    PeriodRun run{periodInputOf(in), {}, std::nullopt};
    TaxState tax;
    run.result = calculatePeriod(kind, run.input, params, periodSetupOf(in), tax, trace);
    return run;
}

PeriodRun refusedPeriod(const CheckMessage& failure) {
    return {{}, {}, RowError{failure.input, failure.text}};
}

// A month's dates as the window's fields take them.
struct MonthDates {
    int start = 0;
    int end = 0;
};

MonthDates monthDatesOf(const InputValues& in) {
    return {static_cast<int>(in["startDate"]), static_cast<int>(in["endDate"])};
}

// The parameters are derived from the dates only once the check has accepted them, so the order of
// the two steps matters.
PeriodRun runMonth(const InputValues& in, Trace* trace = nullptr) {
    const MonthDates dates = monthDatesOf(in);
    if (const std::optional<CheckMessage> failure = monthlyDateCheck(dates.start, dates.end)) {
        return refusedPeriod(*failure);
    }
    return runPeriod(PeriodKind::Month, in, monthParameters(dates.start, dates.end), trace);
}

// Sets the two day counts only; the other parameters keep their initial values. Fractions are
// dropped, so 4.5 days count as 4.
PeriodParameters weekParametersOf(const InputValues& in) {
    PeriodParameters params;
    params.normalWeekDays = static_cast<int>(in["normalWeekDays"]);
    params.thisWeekDays = static_cast<int>(in["thisWeekDays"]);
    return params;
}

// The check sees the day counts after truncation, which are the same whole numbers the calculation
// then uses.
PeriodRun runWeek(const InputValues& in, Trace* trace = nullptr) {
    const PeriodParameters params = weekParametersOf(in);
    if (const std::optional<CheckMessage> failure = weeklyDayCheck(params.normalWeekDays, params.thisWeekDays)) {
        return refusedPeriod(*failure);
    }
    return runPeriod(PeriodKind::Week, in, params, trace);
}

// Lists the figures in the order of the period's outputs: five for a week or a day, six for a
// month. Taxable travel and the tax go out as calculated, while UIF and the levy pass through
// shownAmount.
Figures periodFigures(PeriodKind kind, const PeriodRun& run) {
    if (run.error) {
        return {{}, run.error};
    }
    const PeriodTaxResult& result = run.result;
    // The contributions go to the printout as their result fields show them.
    std::vector<double> values{result.taxableTravel, result.periodTax, shownAmount(result.uifEmployee),
                               shownAmount(result.uifEmployer), shownAmount(result.sdl)};
    // The month has one more output in second place, the taxable travel as shown, which moves the
    // tax from index 1 to index 2. This must stay in step with monthlyFields, or each later figure
    // lands under the wrong caption.
    if (kind == PeriodKind::Month) {
        values.insert(values.begin() + 1, taxableTravelShown(result.taxableTravel));
    }
    return {std::move(values), std::nullopt};
}

// What the employee earns and has deducted, each line as the table shows its figure: the amounts
// as given, the tax and UIF as calculated. The employer's UIF and the levy are paid on top.
std::optional<Payslip> periodPayslip(const FieldTable& fields, const InputValues& in, const PeriodRun& run) {
    if (run.error) {
        return std::nullopt;
    }
    // Captions are looked up by name in the calculator's own field table, so payslip and table use
    // the same wording. A name used here therefore has to exist in the monthly, weekly and daily
    // tables alike.
    const auto given = [&fields, &in](std::string_view name) {
        return PayslipLine{fields.input(name).caption, shownCents(in[name])};
    };
    const auto figure = [&fields](std::string_view name, double value) {
        return PayslipLine{fields.output(name).caption, shownCents(value)};
    };
    Payslip slip;
    // The travel allowance is earned in full here; its taxable part matters only to the tax.
    slip.earnings = {given("salary"), given("commissions"), given("bonus"), given("travelAllowance")};
    // With a salary of 10000 and a bonus of 500, and tax of 1500, UIF of 100 and pension of 400,
    // netCents gives 1050000 - 200000 = 850000. The employer's lines stay out of that sum.
    slip.deductions = {figure("periodTax", run.result.periodTax), figure("uifEmployee", run.result.uifEmployee),
                       given("pensionContributions"), given("raContributions"), given("medicalAid")};
    slip.employer = {figure("uifEmployer", run.result.uifEmployer), figure("sdl", run.result.sdl)};
    return slip;
}

// The kind of period picks the table and the report template, so the record passed in must have
// been made for the same kind.
Printout periodPrintout(PeriodKind kind, PrintRecord record) {
    const PeriodReport report = periodReport(kind);
    return {report.table, report.templateFile, std::move(record)};
}

// `setup` has its effect only through the input defaults in the field table. The functions set
// below do not keep it, so changed Setup values need a newly built calculator.
CalcSpec monthlyCalculator(const PackageSetup& setup) {
    CalcSpec calc{"monthly", "tax deduction, UIF and skills levy for a month or part of one", {}, {}, {}};
    const FieldTable fields = monthlyFields(setup);
    useFields(calc, fields);
    calc.compute = [](const InputValues& in, Trace* trace) {
        return periodFigures(PeriodKind::Month, runMonth(in, trace));
    };
    calc.printout = [](const InputValues& in, const std::string& name,
                       PrintLanguage language) -> std::optional<Printout> {
        const PeriodRun run = runMonth(in);
        if (run.error) {
            return std::nullopt;
        }
        const MonthDates dates = monthDatesOf(in);
        return periodPrintout(PeriodKind::Month,
                              monthlyPrintRecord(run.input, run.result, dates.start, dates.end, name, language));
    };
    calc.printLanguages = true;
    calc.title = {"Monthly", "Maandeliks"};
    // The field table is captured by copy, because the payslip function is called long after this
    // local one is gone.
    calc.payslip = [fields](const InputValues& in) { return periodPayslip(fields, in, runMonth(in)); };
    return calc;
}

CalcSpec weeklyCalculator(const PackageSetup& setup) {
    CalcSpec calc{"weekly", "tax deduction, UIF and skills levy for a week", {}, {}, {}};
    const FieldTable fields = weeklyFields(setup);
    useFields(calc, fields);
    calc.compute = [](const InputValues& in, Trace* trace) {
        return periodFigures(PeriodKind::Week, runWeek(in, trace));
    };
    calc.printout = [](const InputValues& in, const std::string& name,
                       PrintLanguage language) -> std::optional<Printout> {
        const PeriodRun run = runWeek(in);
        if (run.error) {
            return std::nullopt;
        }
        // The parameters are read from the row a second time, since PeriodRun does not keep them;
        // the same values give the same result.
        return periodPrintout(PeriodKind::Week,
                              weeklyPrintRecord(run.input, run.result, weekParametersOf(in), name, language));
    };
    calc.printLanguages = true;
    calc.title = {"Weekly", "Weekliks"};
    calc.payslip = [fields](const InputValues& in) { return periodPayslip(fields, in, runWeek(in)); };
    return calc;
}

// A day has neither dates nor day counts to check, so its run sets no error and the printout has
// no refusal branch. A row can still be refused by the wrapper that withoutDefaults adds.
CalcSpec dailyCalculator(const PackageSetup& setup) {
    CalcSpec calc{"daily", "tax deduction, UIF and skills levy for a day", {}, {}, {}};
    const FieldTable fields = dailyFields(setup);
    useFields(calc, fields);
    calc.compute = [](const InputValues& in, Trace* trace) {
        return periodFigures(PeriodKind::Day, runPeriod(PeriodKind::Day, in, PeriodParameters{}, trace));
    };
    calc.printout = [](const InputValues& in, const std::string& name,
                       PrintLanguage language) -> std::optional<Printout> {
        const PeriodRun run = runPeriod(PeriodKind::Day, in, PeriodParameters{});
        return periodPrintout(PeriodKind::Day, dailyPrintRecord(run.input, run.result, name, language));
    };
    calc.printLanguages = true;
    calc.title = {"Daily", "Daagliks"};
    calc.payslip = [fields](const InputValues& in) {
        return periodPayslip(fields, in, runPeriod(PeriodKind::Day, in, PeriodParameters{}));
    };
    return calc;
}

// ---- salary package

// The window's input, period and result after Calculate, or why the row is refused.
struct PackageRun {
    // A refusal can come before or after the calculation. In the first case the members are
    // default-constructed, in the second they are filled although `error` is set.
    PackageInput input;
    PackagePeriod period = PackagePeriod::Monthly;
    PackageResult result;
    std::optional<RowError> error;
};

// Serves both directions. `start` is the name of the input the calculation begins from, and also
// the field a refused result is reported under, so it must belong to `family`.
PackageRun runPackage(PackageFamily family, const std::string& start, const InputValues& in, Trace* trace = nullptr) {
    // The window cuts a larger count to two and says so; a batch row must not pass unnoticed.
    if (in["principalMembers"] > maxPrincipalMembers) {
        return {{}, {}, {}, RowError{"principalMembers", principalMembersMessage}};
    }
    // The start amount goes into netRequired or packageAmount according to the family; the other
    // member keeps its initial value.
    PackageInput input;
    input.age = ageOf(in);
    (family == PackageFamily::NetToGross ? input.netRequired : input.packageAmount) = in[start];
    input.carValue = in["carValue"];
    input.carCost = in["carCost"];
    input.travelAllowance = in["travelAllowance"];
    input.medicalAidOwn = in["medicalAidOwn"];
    // The limit was tested on the uncut number, so a count just above it is refused, not rounded
    // down to fit. Below the limit the fraction is dropped: 1.9 counts as 1.
    input.principalMembers = static_cast<std::int16_t>(in["principalMembers"]);
    input.additionalBeneficiaries = static_cast<std::int16_t>(in["additionalBeneficiaries"]);
    input.employerMedical = in["employerMedical"];
    input.otherFringeBenefits = in["otherFringeBenefits"];
    input.raRequested = in["raRequested"];
    // Only exactly 1 means Yes; 0, 2 or 0.5 all mean No.
    input.raDirective = in["raDirective"] == 1.0 ? RaDirective::Yes : RaDirective::No;
    input.medicalDeductions = in["medicalDeductions"];
    // The names are built from a zero-based row number: otherExpenses0, otherExpenses1 and so on,
    // up to otherExpenseRows - 1. The field table has to declare each of them, or the lookup
    // throws.
    for (int row = 0; row < otherExpenseRows; ++row) {
        input.otherExpenses[static_cast<std::size_t>(row)].amount = in["otherExpenses" + std::to_string(row)];
    }
    // Only 0 selects the annual period; any other number is taken as monthly.
    const PackagePeriod period = in["period"] == 0.0 ? PackagePeriod::Annual : PackagePeriod::Monthly;
    TaxState tax;
    PackageResult result = family == PackageFamily::NetToGross
                               ? calculateNetToGross(input, packageSetupOf(in), period, tax, trace)
                               : calculateGrossToNet(input, packageSetupOf(in), period, tax, trace);
    std::optional<RowError> error;
    // The calculation reports its own refusal. If it gives no message, one is made from the
    // input's name, such as "Nothing to calculate: packageAmount is 0".
    if (result.refused) {
        // The window shows empty results without a word when there is no amount to start from.
        error = RowError{start, result.message.empty() ? "Nothing to calculate: " + start + " is 0" : result.message};
    }
    // The error text is taken from the result before the result is moved away here, so this has to
    // remain the last step.
    return {std::move(input), period, std::move(result), std::move(error)};
}

// One factory for both package calculators, which differ in name, starting input, field table,
// tenth output and one extra output.
CalcSpec packageCalculator(PackageFamily family, const PackageSetup& setup) {
    const bool netToGross = family == PackageFamily::NetToGross;
    const std::string start = netToGross ? "netRequired" : "packageAmount";
    CalcSpec calc{netToGross ? "net-to-gross" : "gross-to-net",
                  netToGross ? "the cash salary and cost to company that yield a required net salary"
                             : "what a total package yields after deductions",
                  {},
                  {},
                  {}};
    useFields(calc, packageFields(family));
    // Has to follow useFields, which assigns the whole input list and would drop the Setup inputs
    // if it ran afterwards.
    addPackageSetup(calc.inputs, setup);
    calc.compute = [family, start](const InputValues& in, Trace* trace) {
        const PackageRun run = runPackage(family, start, in, trace);
        if (run.error) {
            return Figures{{}, run.error};
        }
        const PackageResult& r = run.result;
        // Seventeen figures in the order of packageFields' outputs. The tenth is the gross salary
        // for net to gross and the take-home pay for gross to net, and the once-off cost is 0
        // unless the result says it is to be shown.
        std::vector<double> values{r.pension,
                                   r.employerPension,
                                   r.provident,
                                   r.employerProvident,
                                   r.raAllowed,
                                   r.uifEmployee,
                                   r.uifEmployer,
                                   r.skillsLevy,
                                   r.tax,
                                   family == PackageFamily::NetToGross ? r.grossSalary : r.takeHome,
                                   r.totalCost,
                                   r.onceOffShown ? r.onceOffCost : 0.0,
                                   r.medicalBenefit,
                                   r.taxFreeMedical,
                                   r.raLimitA,
                                   r.raBaseC,
                                   r.raLimitC};
        // The extra figure goes at the end, so the seventeen before it keep the same index in both
        // families.
        if (family == PackageFamily::NetToGross) {
            values.push_back(r.cashSalary);
        }
        return Figures{std::move(values), std::nullopt};
    };
    // The language parameter is left unnamed because the record does not depend on it, and
    // printLanguages accordingly stays false.
    calc.printout = [family, start](const InputValues& in, const std::string& name,
                                    PrintLanguage) -> std::optional<Printout> {
        const PackageRun run = runPackage(family, start, in);
        if (run.error) {
            return std::nullopt;
        }
        Printout printout{salPackagePrintTable, salPackageReportFile(family),
                          salPackagePrintRecord(family, run.period, run.input, run.result, name)};
        // The cost parts and the total come from this same run, so the chart agrees with the
        // printed record.
        printout.costParts = costToCompanyParts(family, run.input, run.result);
        printout.totalCost = run.result.totalCost;
        return printout;
    };
    calc.title = netToGross ? Caption{"Net to gross", "Netto na bruto"} : Caption{"Gross to net", "Bruto na netto"};
    return calc;
}

// ---- vehicle and house

// Fills the window's input set as its fields would, wear and tear typed before lease payments.
std::optional<RowError> storeTravelInputs(const InputValues& in, VehicleState& vehicle, TravelInputs& set) {
    // `set` is a part of `vehicle`, either carAllIn or carCompIn, and is passed separately so that
    // both vehicle calculators can use this. The fuel and maintenance flags belong to the vehicle
    // as a whole.
    vehicle.inclFuel = static_cast<std::int16_t>(in["inclFuel"]);
    vehicle.inclMaint = static_cast<std::int16_t>(in["inclMaint"]);
    set.recKept = static_cast<std::int16_t>(in["recKept"]);
    set.origVal = in["origVal"];
    set.allRec = in["allRec"];
    set.closeKm = in["closeKm"];
    set.openKm = in["openKm"];
    set.bussKm = in["bussKm"];
    set.fuelOil = in["fuelOil"];
    set.repMain = in["repMain"];
    set.insLic = in["insLic"];
    set.otherExp = in["otherExp"];
    // These two values can be refused, so they go through store functions and not plain
    // assignments. Lease payments are judged against a set that already holds wear and tear; the
    // other order could name a different input. After a refusal the set is only partly filled and
    // the caller drops it.
    if (const auto refused = storeWearTear(set, in["wearTear"])) {
        return RowError{"wearTear", refused->text};
    }
    if (const auto refused = storeLeasePay(set, in["leasePay"])) {
        return RowError{"leasePay", refused->text};
    }
    return std::nullopt;
}

// This and the calculators after it set no title, printout or payslip. They therefore appear under
// their command-line names, and those functions stay empty for callers to test.
CalcSpec carAllowanceCalculator() {
    CalcSpec calc{
        "car-allowance", "the travel allowance deduction, by actual cost (recKept 1) or deemed cost", {}, {}, {}};
    useFields(calc, carAllowanceFields());
    calc.compute = [](const InputValues& in, Trace* trace) {
        VehicleState vehicle;
        if (auto refused = storeTravelInputs(in, vehicle, vehicle.carAllIn)) {
            return Figures{{}, std::move(refused)};
        }
        // The dates are cut to whole days first, so the check and the calculation see the same
        // numbers.
        const CarAllowanceDates dates{static_cast<int>(in["startDate"]), static_cast<int>(in["endDate"])};
        // The start field takes no day after the end date, and the end field none before the start.
        if (const auto refused = carAllowanceEndDateCheck(dates.carAlEnd, dates.carAlStart)) {
            return failed("endDate", refused->text);
        }
        const CarAllowanceView view = calculateCarAllowance(vehicle, dates, trace);
        // A layout the calculation did not fill shows the zeros of a freshly opened window.
        const DeemedLayout d = view.deemed.value_or(DeemedLayout{});
        const ActualLayout a = view.actual.value_or(ActualLayout{});
        // The same flag decides which layout supplies the distances and the deduction claimed, the
        // four columns both methods share.
        const bool actual = vehicle.carAllIn.recKept == 1;
        // Sixteen figures in the order of carAllowanceFields. Columns that belong to one method
        // alone are 0 when the calculation left that layout unfilled, so the row keeps the same
        // width for both.
        return Figures{{view.days, actual ? a.bussDist : d.bussDist, actual ? a.privDist : d.privDist,
                        actual ? a.totDist : d.totDist, d.fixedCost, d.fractionKm, d.fractionDays, d.yearDays,
                        d.fixedRate, d.fuelRate, d.maintRate, d.totRate, a.totCost, a.privUse, a.travelExpenses,
                        actual ? a.dedClaim : d.dedClaim},
                       std::nullopt};
    };
    return calc;
}

// `name` serves both to read the input and to label the refusal, so the error always points at the
// field that was tested.
std::optional<RowError> periodOfUse(const InputValues& in, const char* name) {
    if (const auto refused = periodOfUseCheck(in[name])) {
        return RowError{name, refused->text};
    }
    return std::nullopt;
}

CalcSpec companyCarCalculator() {
    CalcSpec calc{"company-car",
                  "the taxable value of a company car (fuel and maintenance by 1 employer, 2 employee)",
                  {},
                  {},
                  {}};
    useFields(calc, companyCarFields());
    calc.compute = [](const InputValues& in, Trace* trace) {
        // The period is checked before any state is filled, so a refused row never reaches the
        // calculation.
        if (auto refused = periodOfUse(in, "fbccMonths")) {
            return Figures{{}, std::move(refused)};
        }
        CompanyCarState car;
        car.fbccCarValue = in["fbccCarValue"];
        car.fbccFuelBy = in["fbccFuelBy"];
        car.fbccMaintBy = in["fbccMaintBy"];
        car.fbccMonths = in["fbccMonths"];
        // Works in place on `car`: the inputs must be set before it, and companyCarShown takes the
        // results from the same object afterwards.
        FBCCCALC(car, trace);
        const CompanyCarShown shown = companyCarShown(car);
        return Figures{{shown.fbccAns1, shown.fbccAns2}, std::nullopt};
    };
    return calc;
}

CalcSpec carComparisonCalculator() {
    CalcSpec calc{
        "car-comparison", "annual tax with no vehicle benefit, a company car and a travel allowance", {}, {}, {}};
    useFields(calc, carComparisonFields());
    calc.compute = [](const InputValues& in, Trace* trace) {
        VehicleState vehicle;
        // Uses carCompIn, the comparison's own input set, and not the allowance's carAllIn.
        // Filling the other one would leave the comparison with initial values.
        if (auto refused = storeTravelInputs(in, vehicle, vehicle.carCompIn)) {
            return Figures{{}, std::move(refused)};
        }
        vehicle.cmpTaxInc = in["cmpTaxInc"];
        vehicle.cmpCarVal = in["cmpCarVal"];
        TaxState tax;
        CarComparisonValues values;
        // No present income leaves the figures of a freshly opened window: all 0.
        runCarComparison(vehicle, tax, values, trace);
        // The first six figures are converted for display here. The deduction claimed is not among
        // them: the run leaves it in vehicle.travelResults, so `vehicle` has to live until the
        // figures are collected.
        const CarComparisonValues shown = comparisonShown(values);
        return Figures{{shown.ptComit, shown.taxAmount, shown.taxAmount2, shown.taxComit1, shown.taxComit2,
                        shown.taxComit3, vehicle.travelResults.dedClaim},
                       std::nullopt};
    };
    return calc;
}

CalcSpec companyHouseCalculator() {
    CalcSpec calc{"company-house",
                  "the taxable value of housing (raccFurn 1 unfurnished, 2 furnished; raccPower 1 self, 2 employer)",
                  {},
                  {},
                  {}};
    useFields(calc, companyHouseFields());
    calc.compute = [](const InputValues& in, Trace* trace) {
        if (auto refused = periodOfUse(in, "raccPeriod")) {
            return Figures{{}, std::move(refused)};
        }
        CompanyHouseState house;
        house.raccSalary = in["raccSalary"];
        house.raccFurn = in["raccFurn"];
        house.raccPower = in["raccPower"];
        house.raccRooms = in["raccRooms"];
        house.raccRent = in["raccRent"];
        house.raccPeriod = in["raccPeriod"];
        // Reads its inputs from `house` and writes the rate and the amount back into it, so all
        // six values have to be in place first.
        RACCCALC(house, trace);
        // The printout's Amount is this same figure (compHousePrintRecord), so the field carries what is printed.
        const double shown = companyHouseShown(house.raccAmount);
        // One figure fills two outputs, which are therefore always equal; dropping either would
        // shift the columns against companyHouseFields.
        return Figures{{house.raccRate, shown, shown}, std::nullopt};
    };
    return calc;
}

CalcSpec taxTableCalculator() {
    CalcSpec calc{"tax-table", "the table tax of an annual taxable income, and the rebate for an age", {}, {}, {}};
    useFields(calc, taxTableFields());
    calc.compute = [](const InputValues& in, Trace* trace) {
        TaxState tax;
        // The taxable income is given by the row and not worked out from remuneration, so it is
        // put straight into the tax state, which must happen before the table is consulted.
        tax.annualTaxable = in["annualTaxable"];
        const TableTaxAndRebate figures = tableTaxAndRebate(tax, ageOf(in), trace);
        return Figures{{figures.annualTax, figures.rebate}, std::nullopt};
    };
    return calc;
}

// Takes the unusable Setup fields' defaults away: a row must then give such an input itself.
void withoutDefaults(CalcSpec& calc, const std::array<bool, setupFieldCount>& unusable) {
    // Collects only the inputs this calculator really has. One that uses none of the unusable
    // fields is left unchanged.
    std::vector<std::string> required;
    for (InputSpec& input : calc.inputs) {
        for (const SetupField field : allSetupFields) {
            if (unusable[static_cast<std::size_t>(field)] && input.name == setupInputName(field)) {
                // NaN marks a value as absent, which 0 could not do because 0 is a valid rate. A
                // row that gives the input replaces it, and only an untouched default is caught
                // later.
                input.defaultValue = std::numeric_limits<double>::quiet_NaN();
                input.defaultText = "(unusable)";
                required.push_back(input.name);
            }
        }
    }
    if (required.empty()) {
        return;
    }
    // Holds its own copy of the names, as it lives on inside the wrapped functions. It tests with
    // isnan because NaN compares unequal even to itself, and reports the first missing input in
    // declared order.
    const auto missing = [required](const InputValues& in) -> std::optional<RowError> {
        for (const std::string& name : required) {
            if (std::isnan(in[name])) {
                return RowError{name, "not given, and the settings file's value cannot be used"};
            }
        }
        return std::nullopt;
    };
    // The old function is moved into the new one before the assignment takes place, so the wrapper
    // calls the original and not itself. Without this test a NaN would run through the arithmetic
    // and come out as figures.
    calc.compute = [compute = std::move(calc.compute), missing](const InputValues& in, Trace* trace) {
        if (std::optional<RowError> error = missing(in)) {
            return Figures{{}, std::move(error)};
        }
        return compute(in, trace);
    };
    // An empty function has to stay empty, because that is how a calculator says it cannot print.
    // Wrapped, it would look present and throw std::bad_function_call when called.
    if (calc.printout) {
        calc.printout = [printout = std::move(calc.printout),
                         missing](const InputValues& in, const std::string& name,
                                  PrintLanguage language) -> std::optional<Printout> {
            return missing(in) ? std::nullopt : printout(in, name, language);
        };
    }
    // Again only where there is one. A missing input gives no payslip, and the reason is to be had
    // from compute.
    if (calc.payslip) {
        calc.payslip = [payslip = std::move(calc.payslip), missing](const InputValues& in) -> std::optional<Payslip> {
            return missing(in) ? std::nullopt : payslip(in);
        };
    }
}

} // namespace

std::vector<CalcSpec> allCalculators(const PackageSetup& setup, const std::array<bool, setupFieldCount>& unusable) {
    std::vector<CalcSpec> calculators{annualCalculator(),
                                      monthlyCalculator(setup),
                                      weeklyCalculator(setup),
                                      dailyCalculator(setup),
                                      packageCalculator(PackageFamily::NetToGross, setup),
                                      packageCalculator(PackageFamily::GrossToNet, setup),
                                      carAllowanceCalculator(),
                                      companyCarCalculator(),
                                      carComparisonCalculator(),
                                      companyHouseCalculator(),
                                      taxTableCalculator()};
    // Runs once the factories have set all their functions. A function assigned to a calculator
    // after this loop would skip the test for missing Setup values.
    for (CalcSpec& calc : calculators) {
        withoutDefaults(calc, unusable);
    }
    return calculators;
}

} // namespace quorvel::batch
