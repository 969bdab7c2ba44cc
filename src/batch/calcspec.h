#pragma once

#include "calc/costparts.h"
#include "calc/printrecord.h"
#include "calc/setupvalues.h"
#include "calc/trace.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::batch {

// How an input's text is read, mirroring the window field it stands for.
enum class InputKind {
    Number, // a whole or decimal field: `decimals` places at most, from `minimum` to `maximum`
    Date,   // "dd/mm/yyyy", within the tax year; held as a day number
    Choice, // one of `choices`, case-insensitive; held as its index
};

struct InputSpec {
    std::string name;
    InputKind kind = InputKind::Number;
    int decimals = 0;
    double minimum = 0.0;
    double maximum = 0.0;
    std::string defaultText;
    std::vector<std::string> choices;
    double defaultValue = 0.0; // as held: a day number for a date, an index for a choice; NaN when
                               // there is no usable default and a row must give the input
};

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

// The printout of a row the calculator accepts, for the employee `name`; nothing when it refuses it.
using PrintoutMaker = std::function<std::optional<Printout>(const InputValues&, const std::string&, PrintLanguage)>;

struct CalcSpec {
    std::string name;
    std::string summary;
    std::vector<InputSpec> inputs;
    std::vector<std::string> outputs;
    // Fills `trace`, when given, with the working of the row; a refused row leaves it meaningless.
    std::function<Figures(const InputValues&, Trace*)> compute;
    PrintoutMaker printout = {}; // empty where a staff list cannot print the calculator
    bool printLanguages = false; // whether the printout comes in English and Afrikaans
};

// Every calculator, its Setup inputs defaulting to `setup`; an `unusable` field's input has no
// default, and a row that leaves it out is refused.
std::vector<CalcSpec> allCalculators(const PackageSetup& setup, const std::array<bool, setupFieldCount>& unusable = {});

} // namespace quorvel::batch
