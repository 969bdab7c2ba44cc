/*
 * Runs one calculator over a whole JSON or CSV text and returns the output, the messages and an
 * exit status. runBatch picks the reader for the format; each reader turns a row into pairs of
 * input name and text and passes them to runRow, so both formats obey the same checks. A refused
 * row becomes an error in the output and a message, and the rows after it still run. Only input
 * that cannot be read as a whole gives status 2 and no figures. The help and description texts are
 * built from the same calculator specs.
 */
#include "cli/batch.h"

#include "cli/numbertext.h"

#include "core/rounding.h"
#include "core/taxyear.h"
#include "periodtax/periodtax.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cctype>
#include <optional>

namespace quorvel::cli {
namespace {

std::string lowerCase(std::string_view text) {
    // The lambda takes an unsigned char because std::tolower is undefined for negative values,
    // which bytes above 127 can be in a plain char.
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

std::string rangeText(const InputSpec& inputSpec) {
    return numberText(inputSpec.minimum) + " to " + numberText(inputSpec.maximum);
}

// What a window field would hold for `text`, or why it would not take it.
std::optional<double> readValue(const InputSpec& inputSpec, const std::string& text, std::string& problem) {
    switch (inputSpec.kind) {
    case InputKind::Date: {
        // Text that is no date and a date outside the tax year get the same message. The first and
        // last day of the year are both accepted.
        const std::optional<int> day = parseDayNumber(text);
        if (!day || *day < taxYearFirstDay || *day > taxYearLastDay) {
            problem = monthlyStartDateRejected().text;
            return std::nullopt;
        }
        return static_cast<double>(*day);
    }
    case InputKind::Choice: {
        // Only the typed text is lowered, so the choices in the spec must be in lower case to
        // match. The value is the position in the list: with the choices "no" and "yes", "Yes"
        // gives 1.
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
        problem = "not a number: \"" + text + "\"";
        return std::nullopt;
    }
    // A value with too many decimals is refused, not rounded: with 2 decimals 12.5 equals its
    // rounded self and passes, while 12.345 does not. This comes before the range check, so a
    // value wrong in both ways is reported for its decimals.
    if (roundHalfAwayFromZero(*value, inputSpec.decimals) != *value) {
        problem = inputSpec.decimals == 0 ? "must be a whole number"
                                          : "takes at most " + std::to_string(inputSpec.decimals) + " decimals";
        return std::nullopt;
    }
    if (*value < inputSpec.minimum || *value > inputSpec.maximum) {
        problem = "must be from " + rangeText(inputSpec);
        return std::nullopt;
    }
    return value;
}

// Keeps the order of the calculator's inputs, so that runRow can use one index for the spec, the
// value and the given flag.
std::vector<double> defaults(const CalcSpec& calculator) {
    std::vector<double> values;
    values.reserve(calculator.inputs.size());
    for (const InputSpec& inputSpec : calculator.inputs) {
        values.push_back(inputSpec.defaultValue);
    }
    return values;
}

// ---- JSON

void appendJsonString(std::string& out, std::string_view text) {
    out += '"';
    for (const char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                static const char* const hex = "0123456789abcdef";
                out += "\\u00";
                out += hex[(c >> 4) & 0xf];
                out += hex[c & 0xf];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

void appendJsonFigures(std::string& out, const CalcSpec& calculator, const Figures& figures) {
    out += '{';
    // An object holds either the error and its field or the figures, never both. The field is an
    // empty string when the error concerns the row as a whole.
    if (figures.error) {
        out += "\"error\":";
        appendJsonString(out, figures.error->message);
        out += ",\"field\":";
        appendJsonString(out, figures.error->field);
    } else {
        // Relies on the calculator returning one value for each of its outputs, in the same order.
        for (std::size_t i = 0; i < calculator.outputs.size(); ++i) {
            if (i > 0) {
                out += ',';
            }
            appendJsonString(out, calculator.outputs[i]);
            out += ':';
            out += numberText(figures.values[i]);
        }
    }
    out += '}';
}

// A JSON member as the text a field would be typed with; nothing for a null (left out).
std::optional<std::string> jsonText(const QJsonValue& value, bool& wrongType) {
    if (value.isDouble()) {
        // The number is turned back into text so that it goes through readValue like a CSV cell,
        // with the same checks on decimals and range.
        return numberText(value.toDouble());
    }
    if (value.isString()) {
        return value.toString().toStdString();
    }
    // True for a boolean, an array or an object. A null leaves it false, and the caller then skips
    // the member so that its default applies.
    wrongType = !value.isNull() && !value.isUndefined();
    return std::nullopt;
}

Figures jsonRow(const CalcSpec& calculator, const QJsonValue& element) {
    if (!element.isObject()) {
        return {{}, RowError{"", "a row must be a JSON object of input names and values"}};
    }
    const QJsonObject object = element.toObject();
    InputRow row;
    // QJsonObject goes through its members in order of key, so of several bad members the one
    // reported need not be the first in the input. It also holds a key only once, so no name
    // reaches runRow twice from here.
    for (auto it = object.begin(); it != object.end(); ++it) {
        bool wrongType = false;
        const std::string name = it.key().toStdString();
        if (std::optional<std::string> text = jsonText(it.value(), wrongType)) {
            row.emplace_back(name, std::move(*text));
        } else if (wrongType) {
            return {{}, RowError{name, "must be a number or a text"}};
        }
    }
    return runRow(calculator, row);
}

// Adds one line such as "quorvel-calc monthly: row 3, age: unknown input", leaving out the field
// when the error has none.
void noteError(BatchResult& result, const CalcSpec& calculator, std::size_t rowNumber, const RowError& error) {
    std::string line = "quorvel-calc " + calculator.name + ": row " + std::to_string(rowNumber);
    if (!error.field.empty()) {
        line += ", " + error.field;
    }
    result.messages.push_back(line + ": " + error.message);
    // Taking the larger value means that a row error can raise the status but never lower it.
    result.exitStatus = std::max(result.exitStatus, 1);
}

BatchResult runJson(const CalcSpec& calculator, std::string_view input) {
    BatchResult result;
    QJsonParseError parseError;
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray(input.data(), static_cast<qsizetype>(input.size())), &parseError);
    // The document is null when parsing failed. Nothing has been written to the output by then, so
    // the caller gets a message and no half-finished JSON.
    if (document.isNull()) {
        result.messages.push_back("quorvel-calc: the input is not JSON: " + parseError.errorString().toStdString() +
                                  " at offset " + std::to_string(parseError.offset));
        result.exitStatus = 2;
        return result;
    }
    // A single object is answered with a single object, not an array of one, and counts as row 1
    // in messages.
    if (document.isObject()) {
        const Figures figures = jsonRow(calculator, document.object());
        if (figures.error) {
            noteError(result, calculator, 1, *figures.error);
        }
        appendJsonFigures(result.output, calculator, figures);
        result.output += '\n';
        return result;
    }
    const QJsonArray rows = document.array();
    result.output += "[\n";
    std::size_t rowNumber = 0;
    for (const QJsonValue& element : rows) {
        ++rowNumber;
        const Figures figures = jsonRow(calculator, element);
        if (figures.error) {
            noteError(result, calculator, rowNumber, *figures.error);
        }
        // A refused row still puts its error object in the array, so the results stay at the same
        // positions as the input rows.
        appendJsonFigures(result.output, calculator, figures);
        // JSON allows no comma after the last element, so the row number is compared with the row
        // count. An empty array comes out as an opening and a closing bracket on separate lines.
        result.output += rowNumber < static_cast<std::size_t>(rows.size()) ? ",\n" : "\n";
    }
    result.output += "]\n";
    return result;
}

// ---- CSV

// Splits one record at commas, honouring double quotes; `pos` moves past the record's line end.
std::vector<std::string> csvRecord(std::string_view text, std::size_t& pos) {
    // Starts with one empty cell, so back() is valid from the first character on. An empty line
    // therefore gives one empty cell, not none.
    std::vector<std::string> cells(1);
    bool quoted = false;
    while (pos < text.size()) {
        const char c = text[pos++];
        if (quoted) {
            // Inside quotes a doubled quote stands for one quote character, so "a ""b""" gives a
            // "b". This test must come before the one for a closing quote. Commas and line ends
            // inside quotes are kept as part of the cell.
            if (c == '"' && pos < text.size() && text[pos] == '"') {
                cells.back() += '"';
                ++pos;
            } else if (c == '"') {
                quoted = false;
            } else {
                cells.back() += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            cells.emplace_back();
        } else if (c == '\n') {
            break;
        } else if (c != '\r') {
            // Carriage returns outside quotes are dropped, so files with Windows line ends read
            // the same as others.
            cells.back() += c;
        }
    }
    // Spaces and tabs at both ends are removed from every cell, quoted or not. For " 12 " first is
    // 1 and last is 2, which keeps two characters; a cell of nothing but spaces becomes empty.
    for (std::string& cell : cells) {
        const auto first = cell.find_first_not_of(" \t");
        const auto last = cell.find_last_not_of(" \t");
        cell = first == std::string::npos ? std::string() : cell.substr(first, last - first + 1);
    }
    return cells;
}

// Also true for a record with no cells at all, which is what lets runCsv start its search with an
// empty header.
bool blankRecord(const std::vector<std::string>& cells) {
    return std::all_of(cells.begin(), cells.end(), [](const std::string& cell) { return cell.empty(); });
}

void appendCsvCell(std::string& out, std::string_view text) {
    // Text without a comma, quote or line break goes out as it is. Otherwise it is wrapped in
    // quotes and its own quotes are doubled, which csvRecord undoes when reading.
    if (text.find_first_of(",\"\n\r") == std::string_view::npos) {
        out += text;
        return;
    }
    out += '"';
    for (const char c : text) {
        out += c;
        if (c == '"') {
            out += '"';
        }
    }
    out += '"';
}

void appendCsvFigures(std::string& out, const CalcSpec& calculator, const Figures& figures) {
    // Each output takes a cell followed by a comma, left empty for a refused row, so every line
    // has the header's number of columns. With two outputs, good figures give "1,2," and a refused
    // row gives ",," followed by the error.
    for (std::size_t i = 0; i < calculator.outputs.size(); ++i) {
        if (!figures.error) {
            out += numberText(figures.values[i]);
        }
        out += ',';
    }
    if (figures.error) {
        appendCsvCell(out, figures.error->field.empty() ? figures.error->message
                                                        : figures.error->field + ": " + figures.error->message);
    }
    out += '\n';
}

BatchResult runCsv(const CalcSpec& calculator, std::string_view input) {
    BatchResult result;
    std::size_t pos = 0;
    std::vector<std::string> header;
    // Skips blank lines before the header; the first record with anything in it is taken as the
    // input names.
    while (pos < input.size() && blankRecord(header)) {
        header = csvRecord(input, pos);
    }
    if (blankRecord(header)) {
        result.messages.push_back("quorvel-calc: the CSV input has no header row of input names");
        result.exitStatus = 2;
        return result;
    }
    for (const std::string& name : calculator.outputs) {
        result.output += name + ',';
    }
    result.output += "error\n";
    std::size_t rowNumber = 0;
    while (pos < input.size()) {
        const std::vector<std::string> cells = csvRecord(input, pos);
        // Blank records, including lines of nothing but commas, give no output line and no number.
        // Row numbers in messages therefore count data rows after the header, not lines of the
        // file.
        if (blankRecord(cells)) {
            continue;
        }
        ++rowNumber;
        Figures figures;
        // A longer row must be refused before the loop below, which would otherwise read past the
        // end of the header. A shorter row is accepted, and the inputs it does not reach take
        // their defaults.
        if (cells.size() > header.size()) {
            figures.error = RowError{"", "the row has " + std::to_string(cells.size()) +
                                             " values but the header names " + std::to_string(header.size())};
        } else {
            InputRow row;
            row.reserve(cells.size());
            for (std::size_t i = 0; i < cells.size(); ++i) {
                row.emplace_back(header[i], cells[i]);
            }
            figures = runRow(calculator, row);
        }
        if (figures.error) {
            noteError(result, calculator, rowNumber, *figures.error);
        }
        appendCsvFigures(result.output, calculator, figures);
    }
    return result;
}

// Describes the limits that readValue enforces, kind by kind, so a change to one needs the same
// change in the other.
std::string inputDescription(const InputSpec& inputSpec) {
    switch (inputSpec.kind) {
    case InputKind::Date:
        return "date dd/mm/yyyy, " + formatDayNumber(taxYearFirstDay) + " to " + formatDayNumber(taxYearLastDay);
    case InputKind::Choice: {
        std::string text = "one of";
        for (const std::string& choice : inputSpec.choices) {
            text += " " + choice;
        }
        return text;
    }
    case InputKind::Number:
        break;
    }
    return (inputSpec.decimals == 0 ? std::string("whole number") : std::to_string(inputSpec.decimals) + " decimals") +
           ", " + rangeText(inputSpec);
}

} // namespace

// Starts from the defaults, replaces each value the row gives and then computes. It stops at the
// first name or value it cannot accept, so a row reports one error at a time. The calculator can
// still return an error of its own for values that passed here.
Figures runRow(const CalcSpec& calculator, const InputRow& row) {
    std::vector<double> values = defaults(calculator);
    std::vector<bool> given(calculator.inputs.size(), false);
    for (const auto& [name, text] : row) {
        const auto inputSpec = std::find_if(calculator.inputs.begin(), calculator.inputs.end(),
                                            [&name](const InputSpec& input) { return input.name == name; });
        // Names must match exactly, capitals included. In CSV a wrong name in the header therefore
        // refuses each row that has a cell in that column.
        if (inputSpec == calculator.inputs.end()) {
            return {{}, RowError{name, "unknown input"}};
        }
        const auto index = static_cast<std::size_t>(inputSpec - calculator.inputs.begin());
        if (given[index]) {
            return {{}, RowError{name, "given twice"}};
        }
        // Marked before the test for empty text, so naming an input twice is an error even when
        // one of the two is blank.
        given[index] = true;
        // An empty text means the input was left out, so the default already in place stays.
        if (text.empty()) {
            continue;
        }
        std::string problem;
        const std::optional<double> value = readValue(*inputSpec, text, problem);
        if (!value) {
            return {{}, RowError{name, problem}};
        }
        values[index] = *value;
    }
    return calculator.compute(InputValues(calculator.inputs, std::move(values)));
}

BatchResult runBatch(const CalcSpec& calculator, Format format, std::string_view input) {
    return format == Format::Json ? runJson(calculator, input) : runCsv(calculator, input);
}

// The pointer leads into the caller's vector and is valid only while that vector lives and is not
// changed. It is null when no calculator has exactly this name.
const CalcSpec* findCalculator(const std::vector<CalcSpec>& calculators, std::string_view name) {
    const auto found = std::find_if(calculators.begin(), calculators.end(),
                                    [name](const CalcSpec& calculator) { return calculator.name == name; });
    return found == calculators.end() ? nullptr : &*found;
}

std::string helpText(const std::vector<CalcSpec>& calculators) {
    std::string text = "Usage: quorvel-calc CALCULATOR [--csv] [FILE]\n"
                       "       quorvel-calc CALCULATOR --describe\n"
                       "\n"
                       "Reads one JSON object or an array of them (or with --csv a header row of input names and one\n"
                       "row per calculation) from FILE or standard input and writes the figures to standard output.\n"
                       "Inputs left out take the window's defaults; the UIF, levy and fund percentages default to\n"
                       "the settings the windows use: Settings.mdb beside the program, else the user's copy in\n"
                       "~/.local/share/Quorvel/Quorvel2008, else the delivered one. A row that cannot be computed is\n"
                       "reported on standard error and gets an error instead of figures; the exit status is then 1.\n"
                       "\n"
                       "Calculators:\n";
    for (const CalcSpec& calculator : calculators) {
        // Pads the name to 16 characters. Capping the length at 15 leaves at least one space after
        // a long name and keeps the unsigned subtraction from wrapping: "monthly" gets 9 spaces, a
        // name of 20 letters gets 1.
        text += "  " + calculator.name + std::string(16 - std::min<std::size_t>(15, calculator.name.size()), ' ') +
                calculator.summary + "\n";
    }
    return text;
}

std::string describeText(const CalcSpec& calculator) {
    std::string text = calculator.name + ": " + calculator.summary + "\n\nInputs (name, default, values):\n";
    for (const InputSpec& inputSpec : calculator.inputs) {
        // The same padding with two columns: names fill 24 characters and default texts 14, each
        // followed by at least one space.
        text += "  " + inputSpec.name + std::string(24 - std::min<std::size_t>(23, inputSpec.name.size()), ' ') +
                inputSpec.defaultText + std::string(14 - std::min<std::size_t>(13, inputSpec.defaultText.size()), ' ') +
                inputDescription(inputSpec) + "\n";
    }
    text += "\nOutputs:\n";
    for (const std::string& name : calculator.outputs) {
        text += "  " + name + "\n";
    }
    return text;
}

} // namespace quorvel::cli
