/*
 * Turns calculated rows into CSV or JSON text and writes that text out in order. Rendering and
 * writing are separate steps: a row is rendered into a Rendered part (figures, steps and messages)
 * without touching an output, and BatchWriter then writes parts and keeps the exit status.
 * Brackets and commas of the JSON array are split between the two, so they must change together:
 * the renderer puts the separator before a row, the writer opens and closes the array. BatchWriter
 * expects its parts in row order, with finish called last.
 */
#include "batch/rowrender.h"

#include "batch/numbertext.h"

#include "calc/rounding.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace quorvel::batch {
namespace {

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

// The working after the figures: each step's label, formula, stated figure (null for none) and the
// result field it feeds ("" for a figure on the way).
void appendJsonSteps(std::string& out, const Trace& trace, TraceView view) {
    // The leading comma continues the object whose figures were written just before.
    out += ",\"steps\":[";
    bool first = true;
    for (const TraceStep& step : trace.shown(view)) {
        out += first ? "{\"label\":" : ",{\"label\":";
        first = false;
        appendJsonString(out, step.label);
        out += ",\"formula\":";
        appendJsonString(out, step.formula);
        out += ",\"value\":";
        if (const std::optional<double> value = statedValue(step)) {
            appendNumber(out, *value);
        } else {
            out += "null";
        }
        out += ",\"field\":";
        appendJsonString(out, step.field);
        out += '}';
    }
    out += ']';
}

// One figure, as its window shows it or exactly.
void appendFigure(std::string& out, const CalcSpec& calculator, std::size_t output, double value, FigureStyle style) {
    if (style == FigureStyle::Exact) {
        appendNumber(out, value);
    } else {
        out += formatAmount(value, outputDecimals(calculator, output), false);
    }
}

// Each line starts with the row's number, which ties it to its row since steps go to a separate
// text. A step with no stated figure leaves its cell empty, so the field stays in the last column.
void appendCsvSteps(std::string& out, std::size_t row, const Trace& trace, TraceView view) {
    const std::string number = std::to_string(row);
    for (const TraceStep& step : trace.shown(view)) {
        out += number;
        out += ',';
        appendCsvCell(out, step.label);
        out += ',';
        appendCsvCell(out, step.formula);
        out += ',';
        if (const std::optional<double> value = statedValue(step)) {
            appendNumber(out, *value);
        }
        out += ',';
        appendCsvCell(out, step.field);
        out += '\n';
    }
}

// A spreadsheet runs a cell starting with one of these as a formula.
bool formulaStart(std::string_view text) {
    return !text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos;
}

// A formula start after any number of quotes: a name written with one more quote in front.
bool needsGuard(std::string_view text) {
    // find_first_not_of gives npos for an empty text or one of quotes alone, and substr would
    // throw on that; the min turns it into an empty rest, which needs no guard. For ''=A the count
    // is 2 and the rest =A, so it does.
    const std::size_t quotes = std::min(text.find_first_not_of('\''), text.size());
    return formulaStart(text.substr(quotes));
}

} // namespace

// Each key is escaped once, with its colon and, after the first, its leading comma: outputs a and
// b give "a": and ,"b":. The order is that of calculator.outputs, so one index serves keys,
// decimals and values.
std::vector<std::string> jsonKeys(const CalcSpec& calculator) {
    std::vector<std::string> keys;
    for (const std::string& name : calculator.outputs) {
        std::string key = keys.empty() ? "" : ",";
        appendJsonString(key, name);
        keys.push_back(key + ':');
    }
    return keys;
}

void appendJsonFigures(std::string& out, const CalcSpec& calculator, FigureStyle style,
                       const std::vector<std::string>& keys, const Figures& figures, const Trace* steps,
                       TraceView view) {
    out += '{';
    if (figures.error) {
        out += "\"error\":";
        appendJsonString(out, figures.error->message);
        out += ",\"field\":";
        appendJsonString(out, figures.error->field);
    } else {
        for (std::size_t i = 0; i < keys.size(); ++i) {
            out += keys[i];
            appendFigure(out, calculator, i, figures.values[i], style);
        }
        if (steps != nullptr) {
            appendJsonSteps(out, *steps, view);
        }
    }
    out += '}';
}

// Every output takes its comma even in a refused row, so the error text stays in the column after
// the figures. With two outputs a refusal reads ,,message and a good row 1,2, with an empty last
// cell.
void appendCsvFigures(std::string& out, const CalcSpec& calculator, FigureStyle style, const Figures& figures) {
    for (std::size_t i = 0; i < calculator.outputs.size(); ++i) {
        if (!figures.error) {
            appendFigure(out, calculator, i, figures.values[i], style);
        }
        out += ',';
    }
    if (figures.error) {
        // The message may begin with the file's own text (an unknown column's name): kept from
        // running as a formula, as a name is.
        appendCsvNameCell(out, figures.error->field.empty() ? figures.error->message
                                                            : figures.error->field + ": " + figures.error->message);
    }
    out += '\n';
}

std::string rowMessage(const CalcSpec& calculator, std::size_t number, std::size_t line, const RowError& error) {
    std::string text = "quorvel-calc " + calculator.name + ": row " + std::to_string(number);
    if (!error.field.empty()) {
        text += ", " + error.field;
    }
    return text + ": " + error.message + " (line " + std::to_string(line) + ")";
}

void appendRowName(std::string& out, const ReadRow& row, const Columns* columns) {
    // Only the first row.size cells belong to this row; the vector is reused and may hold older
    // ones beyond. A CSV row's names come from the columns, as its own cells leave them empty.
    for (std::size_t i = 0; i < row.size; ++i) {
        const std::string& name =
            columns != nullptr && i < columns->names.size() ? columns->names[i] : row.cells[i].first;
        if (name == nameColumn) {
            appendCsvNameCell(out, row.cells[i].second);
            break;
        }
    }
    // Written even when no name was found, or the figures would shift one column to the left.
    out += ',';
}

// Appends one row to the part and counts it, refused or not. Steps go inside the row's object for
// JSON, but to out.steps for CSV.
void renderRow(const RowFormat& how, const ReadRow& row, std::size_t number, Scratch& scratch, Rendered& out) {
    Trace* const trace = how.explain ? &scratch.trace : nullptr;
    if (trace != nullptr) {
        trace->clear();
        if (trace->language() != how.language) {
            *trace = Trace(how.language);
        }
    }
    // A row the reader already refused is not evaluated; it carries its error and no values, so
    // nothing below may index the values while an error is set.
    const Figures figures = row.error ? Figures{{}, row.error}
                                      : evaluate(how.calculator, row.cells.data(), row.size, how.columns, row.nameOrder,
                                                 scratch, trace, how.withName);
    ++out.rows;
    if (figures.error) {
        out.messages.push_back(rowMessage(how.calculator, number, row.line, *figures.error));
    }
    // A refused row has no working to show, whatever the calculation recorded before it gave up.
    const Trace* const steps = figures.error ? nullptr : trace;
    if (how.format == Format::Csv) {
        if (how.withName) {
            appendRowName(out.text, row, how.columns);
        }
        appendCsvFigures(out.text, how.calculator, how.style, figures);
        if (steps != nullptr) {
            appendCsvSteps(out.steps, number, *steps, how.view);
        }
        return;
    }
    // The separator depends on the row's number and not on what the part holds, so parts rendered
    // apart still join into one array. Row 1 gets none.
    if (!how.single && number > 1) {
        out.text += ",\n";
    }
    appendJsonFigures(out.text, how.calculator, how.style, how.jsonKeys, figures, steps, how.view);
    if (how.single) {
        out.text += '\n';
    }
}

void appendCsvNameCell(std::string& out, std::string_view name) {
    // A quote before the formula start makes it text. A name that already starts with quotes before
    // one gets another, so reading back is exact.
    if (needsGuard(name)) {
        appendCsvCell(out, "'" + std::string(name));
    } else {
        appendCsvCell(out, name);
    }
}

// Undoes appendCsvNameCell by taking off one quote, and only where a guard could have been added:
// '=A becomes =A and ''=A becomes '=A, while 'Tis keeps its quote.
std::string nameFromCsv(std::string_view cell) {
    if (!cell.empty() && cell.front() == '\'' && needsGuard(cell.substr(1))) {
        cell.remove_prefix(1);
    }
    return std::string(cell);
}

// A text with a comma, quote or line end is wrapped in quotes and its own quotes doubled: a"b
// becomes "a""b". Anything else is copied as it is.
void appendCsvCell(std::string& out, std::string_view text) {
    // One pass over the text: find_first_of would search the four characters for every byte.
    const bool plain =
        std::none_of(text.begin(), text.end(), [](char c) { return c == ',' || c == '"' || c == '\n' || c == '\r'; });
    if (plain) {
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

bool BatchWriter::writeHeaders(std::string_view figures) {
    // The steps' header goes first; if it fails, nothing is written to the main output.
    if (m_steps != nullptr && !(m_steps->write(csvStepsHeader) && m_steps->flush())) {
        return false;
    }
    return m_output.write(figures) && m_output.flush();
}

bool BatchWriter::writeRows(const Rendered& part) {
    if (part.rows == 0) {
        return true;
    }
    // The array is opened only with the first part that has rows. Empty parts returned above, so
    // m_written is still 0 until then and the bracket is written once.
    if (m_how.format == Format::Json && !m_how.single && m_written == 0 && !m_output.write("[\n")) {
        return false;
    }
    m_written += part.rows;
    for (const std::string& line : part.messages) {
        m_message(line);
    }
    if (!part.messages.empty()) {
        // The max keeps a status of 2 from being lowered by a later refused row.
        m_status = std::max(m_status, 1);
    }
    if (m_steps != nullptr && !m_steps->write(part.steps)) {
        return false;
    }
    // Steps are flushed ahead of the figures, so by the time a part's figures are flushed its
    // steps have been too.
    return m_output.write(part.text) && (m_steps == nullptr || m_steps->flush()) && m_output.flush();
}

// Reports where the input broke; row.error must be set, as it is read unchecked. Number 0 means a
// fault that belongs to no row, so its message names neither row nor line.
bool BatchWriter::writeBroken(const ReadRow& row, std::size_t number) {
    m_status = 2;
    m_message(number == 0 ? "quorvel-calc " + m_how.calculator.name + ": " + row.error->message
                          : rowMessage(m_how.calculator, number, row.line, *row.error));
    // Nothing goes to the output here, and m_broken stays unset, so finish still closes a JSON
    // array, or writes an empty one.
    if (number == 0 || (m_how.format == Format::Json && m_written == 0)) {
        return true;
    }
    // The text below closes the array itself, and this keeps finish from closing it a second time.
    m_broken = m_how.format == Format::Json;
    std::string text;
    const Figures figures{{}, row.error};
    if (m_how.format == Format::Csv) {
        if (m_how.withName) {
            appendRowName(text, row, m_how.columns);
        }
        appendCsvFigures(text, m_how.calculator, m_how.style, figures);
    } else {
        text += ",\n";
        appendJsonFigures(text, m_how.calculator, m_how.style, m_how.jsonKeys, figures);
        text += "\n]\n";
    }
    return m_output.write(text) && m_output.flush();
}

// Returns the exit status: 1 after refused rows, 2 when the input broke, could not be read or the
// output failed.
int BatchWriter::finish(bool readFailed) {
    if (m_how.format == Format::Json && !m_how.single && !m_broken) {
        // Rows end without a line end, so the closing bracket brings its own. With no rows the
        // opening bracket was never written, and both are written here.
        if (!m_output.write(m_written > 0 ? "\n]\n" : "[\n]\n") || !m_output.flush()) {
            return failedOutput();
        }
    }
    if (m_steps != nullptr && !m_steps->flush()) {
        return failedOutput();
    }
    if (readFailed) {
        m_message("quorvel-calc: the input could not be read to its end");
        m_status = 2;
    }
    return m_status;
}

int BatchWriter::failedOutput() {
    // Callers don't say which output failed, so the steps' failure text decides: if it is empty,
    // the main output is blamed.
    if (m_steps != nullptr && !m_steps->failure().empty()) {
        m_message("quorvel-calc: cannot write the steps to " + m_explain.csvStepsName + ": " + m_steps->failure());
    } else {
        m_message("quorvel-calc: cannot write the output: " + m_output.failure());
    }
    return 2;
}

} // namespace quorvel::batch
