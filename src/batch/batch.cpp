/*
 * Checks one row of texts against a calculator's inputs and has the calculator work on the
 * numbers. readValues is the common gate: evaluate, printRow and payslipRow go through it, so a
 * row refused for its figures is refused for its printout and payslip too. Scratch carries the
 * values from the reading to the calculation, and its buffers can be used again from row to row.
 */
#include "batch/batch.h"

#include "batch/numbertext.h"
#include "batch/rowvalues.h"

#include "calc/periodtax.h"
#include "calc/rounding.h"
#include "calc/taxyear.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <optional>

namespace quorvel::batch {
namespace {

std::string lowerCase(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// What a window field would hold for `text`, or why it would not take it.
std::optional<double> readValue(const InputSpec& inputSpec, const std::string& text, std::string& problem) {
    // Each kind ends as a double: a date as its day number, a choice as its position in the list,
    // a number as itself. `problem` is set only when nothing is returned.
    switch (inputSpec.kind) {
    case InputKind::Date: {
        const std::optional<int> day = parseDayNumber(text);
        if (!day || *day < taxYearFirstDay || *day > taxYearLastDay) {
            problem = monthlyStartDateRejected().text;
            return std::nullopt;
        }
        return static_cast<double>(*day);
    }
    case InputKind::Choice: {
        // Only the given text is lowered, so the choices must be in lower case in the spec. Their
        // order matters as well: the second choice is passed on as 1.
        const std::string lower = lowerCase(text);
        for (std::size_t i = 0; i < inputSpec.choices.size(); ++i) {
            if (inputSpec.choices[i] == lower) {
                return static_cast<double>(i);
            }
        }
        problem = "must be one of:";
        for (const std::string& choice : inputSpec.choices) {
            problem += " " + choice;
        }
        return std::nullopt;
    }
    case InputKind::Number:
        break;
    }
    const std::optional<double> value = parseNumber(text);
    if (!value) {
        problem = "not a number: \"" + shownText(text) + "\"";
        return std::nullopt;
    }
    // A number with too many digits changes when rounded: at 2 decimals 12.34 stays as it is,
    // while 12.341 becomes 12.34 and is refused instead of being rounded unseen.
    if (roundHalfAwayFromZero(*value, inputSpec.decimals) != *value) {
        problem = inputSpec.decimals == 0 ? "must be a whole number"
                                          : "takes at most " + std::to_string(inputSpec.decimals) + " decimals";
        return std::nullopt;
    }
    if (*value < inputSpec.minimum || *value > inputSpec.maximum) {
        problem = inputSpec.outOfRange.empty() ? "must be from " + rangeText(inputSpec) : inputSpec.outOfRange;
        return std::nullopt;
    }
    return value;
}

} // namespace

std::string rangeText(const InputSpec& inputSpec) {
    return numberText(inputSpec.minimum) + " to " + numberText(inputSpec.maximum);
}

Columns::Columns(const CalcSpec& calculator, std::vector<std::string> header)
    : names(std::move(header)) {
    // Looks each header name up once, so that the rows need no search. The loop goes over `names`
    // because `header` has been moved from.
    for (const std::string& name : names) {
        const std::size_t found = findInput(calculator, name);
        inputs.push_back(found == calculator.inputs.size() ? noInput : found);
    }
}

std::optional<RowError> readValues(const CalcSpec& calculator, const Cell* cells, std::size_t count,
                                   const Columns* columns, bool nameOrder, Scratch& scratch, bool skipName) {
    // For each cell position, the input found there last time. Rows that keep the same order of
    // names then need one comparison instead of a search; a hint that does not fit only costs the
    // search.
    std::vector<std::size_t>& hints = scratch.hints;
    if (hints.size() < count) {
        hints.resize(count, 0);
    }
    std::vector<double>& values = scratch.values;
    values.clear();
    for (const InputSpec& inputSpec : calculator.inputs) {
        values.push_back(inputSpec.defaultValue);
    }
    std::vector<char>& given = scratch.given;
    given.assign(calculator.inputs.size(), 0);
    std::optional<RowError> fault;
    const std::string* faultName = nullptr;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string& name = columns != nullptr ? columns->names[i] : cells[i].first;
        // After a fault the loop goes on only for name order, where a cell whose name sorts
        // earlier may still replace it. With faults in "salary" and then "bonus", name order
        // reports "bonus", otherwise "salary" stands.
        if (faultName != nullptr && (!nameOrder || name > *faultName)) {
            continue;
        }
        const std::string& text = cells[i].second;
        // A CSV's columns are the list's: who the employee is is read elsewhere, if at all.
        if ((skipName && name == nameColumn) || (columns != nullptr && detailColumn(name))) {
            continue;
        }
        std::size_t index = noInput;
        if (columns != nullptr) {
            index = columns->inputs[i];
        } else if (hints[i] < calculator.inputs.size() && calculator.inputs[hints[i]].name == name) {
            index = hints[i];
        } else {
            index = findInput(calculator, name);
            if (index == calculator.inputs.size()) {
                index = noInput;
            }
            hints[i] = index;
        }
        if (index == noInput) {
            fault = RowError{shownText(name), "unknown input"};
            faultName = &name;
            continue;
        }
        if (given[index]) {
            fault = RowError{shownText(name), "given twice"};
            faultName = &name;
            continue;
        }
        // Marked before the empty test, so an empty cell followed by a filled one of the same name
        // is still "given twice".
        given[index] = 1;
        if (text.empty()) {
            continue;
        }
        std::string problem;
        const std::optional<double> value = readValue(calculator.inputs[index], text, problem);
        if (!value) {
            fault = RowError{name, problem};
            faultName = &name;
            continue;
        }
        values[index] = *value;
    }
    return fault;
}

// The row's values, then its figures.
Figures evaluate(const CalcSpec& calculator, const Cell* cells, std::size_t count, const Columns* columns,
                 bool nameOrder, Scratch& scratch, Trace* trace, bool skipName) {
    // A fault ends the row here, so compute is not called with a value that failed its checks.
    if (std::optional<RowError> fault = readValues(calculator, cells, count, columns, nameOrder, scratch, skipName)) {
        return {{}, std::move(fault)};
    }
    return calculator.compute(InputValues(calculator.inputs, scratch.values), trace);
}

// Makes text fit for a message: control characters and bytes that are not UTF-8 become \x escapes.
// `most` counts characters, not bytes, and an escaped one counts once; a text of exactly `most`
// characters gets no dots.
std::string shownText(std::string_view text, std::size_t most) {
    static const char* const hex = "0123456789abcdef";
    std::string shown;
    std::size_t characters = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        if (characters == most) {
            return shown + "...";
        }
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t length = utf8Length(text.substr(i));
        // In UTF-8 the control characters U+0080 to U+009F are the bytes c2 80 to c2 9f. From c2
        // a0 on the characters are shown as they are; c2 85 becomes \xc2\x85.
        const bool c1Control = c == 0xc2 && length == 2 && static_cast<unsigned char>(text[i + 1]) < 0xa0;
        if (length == 0 || c < 0x20 || c == 0x7f || c1Control) {
            const std::size_t bytes = c1Control ? 2 : 1;
            for (std::size_t k = 0; k < bytes; ++k) {
                const auto b = static_cast<unsigned char>(text[i + k]);
                shown += "\\x";
                shown += hex[b >> 4];
                shown += hex[b & 0xf];
            }
            i += bytes;
        } else {
            shown.append(text.substr(i, length));
            i += length;
        }
        ++characters;
    }
    return shown;
}

Figures runRow(const CalcSpec& calculator, const InputRow& row, Trace* trace) {
    Scratch scratch;
    return evaluate(calculator, row.data(), row.size(), nullptr, false, scratch, trace);
}

std::optional<double> statedValue(const TraceStep& step) {
    // An Afrikaans step writes a decimal comma; the number is the same.
    std::string digits;
    // Spaces that group digits are dropped as well: "1 234,50" is read as 1234.50.
    for (const char c : step.valueText) {
        if (c != ' ') {
            digits += c == ',' ? '.' : c;
        }
    }
    return parseNumber(digits);
}

std::optional<Printout> printRow(const CalcSpec& calculator, const InputRow& row, const std::string& name,
                                 PrintLanguage language) {
    Scratch scratch;
    // The reason for a refusal is dropped here; runRow on the same row gives it.
    if (!calculator.printout || readValues(calculator, row.data(), row.size(), nullptr, false, scratch)) {
        return std::nullopt;
    }
    return calculator.printout(InputValues(calculator.inputs, scratch.values), name, language);
}

std::optional<Payslip> payslipRow(const CalcSpec& calculator, const InputRow& row) {
    Scratch scratch;
    if (!calculator.payslip || readValues(calculator, row.data(), row.size(), nullptr, false, scratch)) {
        return std::nullopt;
    }
    return calculator.payslip(InputValues(calculator.inputs, scratch.values));
}

bool detailColumn(std::string_view column) {
    return std::find(std::begin(detailColumns), std::end(detailColumns), column) != std::end(detailColumns);
}

// The pointer goes into the caller's vector and holds only as long as that vector is neither
// changed nor destroyed.
const CalcSpec* findCalculator(const std::vector<CalcSpec>& calculators, std::string_view name) {
    const auto found = std::find_if(calculators.begin(), calculators.end(),
                                    [name](const CalcSpec& calculator) { return calculator.name == name; });
    return found == calculators.end() ? nullptr : &*found;
}

} // namespace quorvel::batch
