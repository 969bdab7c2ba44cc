#pragma once

#include "calc/costparts.h"
#include "calc/fieldtable.h"
#include "calc/printrecord.h"
#include "calc/setupvalues.h"
#include "calc/trace.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::batch {

// A calculator's inputs as its field table tells them; the batch reads and checks rows by them.
using InputSpec = InputField;
using quorvel::Caption;
using quorvel::InputKind;

// Why a row gets no figures: the input it concerns and the text to show.
struct RowError {
    std::string field;
    std::string message;
};

// The values of one row in the order of the calculator's inputs, defaults filled in.
class InputValues final {
public:
    // Refers to `values`, which must outlive it: a batch reuses one set of values row after row.
    InputValues(const std::vector<InputSpec>& specs, const std::vector<double>& values)
        : m_specs(&specs)
        , m_values(&values) {}

    double operator[](std::string_view name) const;

private:
    const std::vector<InputSpec>* m_specs;
    const std::vector<double>* m_values;
    // Where the search for the next name begins: a calculation reads its inputs mostly in the
    // order they are declared, so the name asked for is usually the one after the last.
    mutable std::size_t m_next = 0;
};

struct Figures {
    std::vector<double> values; // in the order of the calculator's outputs
    std::optional<RowError> error;
};

// A row's printout as the calculator's own Print makes it: the print table, the report template
// that lays it out and the record.
struct Printout {
    std::string table;
    std::string templateFile;
    PrintRecord record;
    // The chart the calculator's own printout ends with: where the cost to company goes (the
    // packages), or the tax table with the taxable income marked (annual). None for the others.
    std::vector<CostPart> costParts = {};
    double totalCost = 0.0;
    std::optional<double> taxableIncome = std::nullopt;
};

// One line of a payslip: what it is and the amount as shown, in cents.
struct PayslipLine {
    Caption caption;
    std::int64_t cents = 0;
};

// What an employee is paid for the period, from the same calculation as the row's figures.
struct Payslip {
    std::vector<PayslipLine> earnings;
    std::vector<PayslipLine> deductions;
    std::vector<PayslipLine> employer; // the employer's own contributions: paid on top, never deducted

    static std::int64_t sum(const std::vector<PayslipLine>& lines) {
        std::int64_t total = 0;
        for (const PayslipLine& line : lines) {
            total += line.cents;
        }
        return total;
    }
    std::int64_t earningsCents() const { return sum(earnings); }
    std::int64_t deductionsCents() const { return sum(deductions); }
    // Each line is added as shown, so the slip's own figures add up to the cent.
    std::int64_t netCents() const { return earningsCents() - deductionsCents(); }
};

// The payslip of a row the calculator accepts; nothing when it refuses it.
using PayslipMaker = std::function<std::optional<Payslip>(const InputValues&)>;

// The printout of a row the calculator accepts, for the employee `name`; nothing when it refuses it.
using PrintoutMaker = std::function<std::optional<Printout>(const InputValues&, const std::string&, PrintLanguage)>;

struct CalcSpec {
    std::string name;
    std::string summary;
    std::vector<InputSpec> inputs;
    std::vector<std::string> outputs;
    // Fills `trace`, when given, with the working of the row; a refused row leaves it meaningless.
    std::function<Figures(const InputValues&, Trace*)> compute;
    PrintoutMaker printout = {};              // empty where a staff list cannot print the calculator
    bool printLanguages = false;              // whether the printout comes in English and Afrikaans
    Caption title = {};                       // the calculator as its window is called
    std::vector<Caption> outputCaptions = {}; // one per output; an empty one shows the output's name
    PayslipMaker payslip = {};                // empty where the calculator pays no one
    // One per output: the places its window shows (money 2, whole rand and km 0, rates as shown).
    std::vector<int> outputDecimals = {};
};

// The calculator's inputs, outputs, their captions and places, all from its field table.
void useFields(CalcSpec& calculator, const FieldTable& fields);

// The input `name` stands for, by its name or an alias; the count of inputs when none.
std::size_t findInput(const CalcSpec& calculator, std::string_view name);
// What a table, a total or a page calls an input or an output: its caption, else its name.
std::string inputCaption(const CalcSpec& calculator, std::size_t input, PrintLanguage language);
std::string outputCaption(const CalcSpec& calculator, std::size_t output, PrintLanguage language);
// The places the output shows, as its window shows it; 2 where none is said.
int outputDecimals(const CalcSpec& calculator, std::size_t output);
// The calculator's title, else its command-line name.
std::string calculatorTitle(const CalcSpec& calculator, PrintLanguage language);

// Every calculator, its Setup inputs defaulting to `setup`; an `unusable` field's input has no
// default, and a row that leaves it out is refused.
std::vector<CalcSpec> allCalculators(const PackageSetup& setup, const std::array<bool, setupFieldCount>& unusable = {});

} // namespace quorvel::batch
