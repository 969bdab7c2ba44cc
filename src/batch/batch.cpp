#include "batch/batch.h"

#include "batch/numbertext.h"

#include "calc/periodtax.h"
#include "calc/rounding.h"
#include "calc/taxyear.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace quorvel::batch {
namespace {

std::string lowerCase(std::string_view text) {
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
        const std::optional<int> day = parseDayNumber(text);
        if (!day || *day < taxYearFirstDay || *day > taxYearLastDay) {
            problem = monthlyStartDateRejected().text;
            return std::nullopt;
        }
        return static_cast<double>(*day);
    }
    case InputKind::Choice: {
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

// The working after the figures: each step's label, formula, stated figure (null for none) and the
// result field it feeds ("" for a figure on the way).
void appendJsonSteps(std::string& out, const Trace& trace, TraceView view) {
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

// Each output's name as a JSON member begins, written once for all the rows.
std::vector<std::string> jsonKeys(const CalcSpec& calculator) {
    std::vector<std::string> keys;
    for (const std::string& name : calculator.outputs) {
        std::string key = keys.empty() ? "" : ",";
        appendJsonString(key, name);
        keys.push_back(key + ':');
    }
    return keys;
}

// One figure, as its window shows it or exactly.
void appendFigure(std::string& out, const CalcSpec& calculator, std::size_t output, double value, FigureStyle style) {
    if (style == FigureStyle::Exact) {
        appendNumber(out, value);
    } else {
        out += formatAmount(value, outputDecimals(calculator, output), false);
    }
}

void appendJsonFigures(std::string& out, const CalcSpec& calculator, FigureStyle style,
                       const std::vector<std::string>& keys, const Figures& figures, const Trace* steps = nullptr,
                       TraceView view = TraceView::Working) {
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

// ---- CSV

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

using Cell = std::pair<std::string, std::string>;

// Room one thread reuses from row to row.
struct Scratch {
    std::vector<std::size_t> hints;
    std::vector<double> values;
    std::vector<char> given;
    Trace trace; // the row's working, when it is explained
};

constexpr std::size_t noInput = static_cast<std::size_t>(-1);

// The CSV header's names and the input each one gives, found once for all the rows under it.
struct Columns {
    std::vector<std::string> names;
    std::vector<std::size_t> inputs; // noInput for a name that is no input

    Columns(const CalcSpec& calculator, std::vector<std::string> header)
        : names(std::move(header)) {
        for (const std::string& name : names) {
            const std::size_t found = findInput(calculator, name);
            inputs.push_back(found == calculator.inputs.size() ? noInput : found);
        }
    }
};

// The row's values over the defaults into the scratch's values, or the fault that refuses it. Cells
// are read in their order and the first fault fails the row, or with `nameOrder` the fault of the
// first name alphabetically. With `columns` the cells are the header's columns, their names and
// inputs found already; without, each cell names its input.
//
// The scratch's hints remember which input each cell position named last time: rows of a batch
// name their inputs in the same places, so one comparison usually finds it.
std::optional<RowError> readValues(const CalcSpec& calculator, const Cell* cells, std::size_t count,
                                   const Columns* columns, bool nameOrder, Scratch& scratch, bool skipName = false) {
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
        if (faultName != nullptr && (!nameOrder || name > *faultName)) {
            continue;
        }
        const std::string& text = cells[i].second;
        if (skipName && name == nameColumn) {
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
                 bool nameOrder, Scratch& scratch, Trace* trace, bool skipName = false) {
    if (std::optional<RowError> fault = readValues(calculator, cells, count, columns, nameOrder, scratch, skipName)) {
        return {{}, std::move(fault)};
    }
    return calculator.compute(InputValues(calculator.inputs, scratch.values), trace);
}

// ---- streaming

// What a run of rows writes: their figures in order and their messages.
struct Rendered {
    std::string text;
    std::string steps; // the CSV lines of their working, when explained
    std::vector<std::string> messages;
    std::size_t rows = 0;

    void clear() {
        text.clear();
        steps.clear();
        messages.clear();
        rows = 0;
    }
};

// How the rows are read and written, the same for every row of a batch.
struct RowFormat {
    const CalcSpec& calculator;
    std::vector<std::string> jsonKeys;
    Format format;
    bool single = false; // one JSON object rather than an array
    bool explain = false;
    const Columns* columns = nullptr; // the CSV header's
    bool withName = false;            // a CSV name column goes through first
    TraceView view = TraceView::Working;
    PrintLanguage language = PrintLanguage::English;
    FigureStyle style = FigureStyle::Shown;
};

std::string rowMessage(const CalcSpec& calculator, std::size_t number, std::size_t line, const RowError& error) {
    std::string text = "quorvel-calc " + calculator.name + ": row " + std::to_string(number);
    if (!error.field.empty()) {
        text += ", " + error.field;
    }
    return text + ": " + error.message + " (line " + std::to_string(line) + ")";
}

// A CSV row's name, when the header has a name column: it leads the row's output line.
void appendRowName(std::string& out, const ReadRow& row, const Columns* columns) {
    for (std::size_t i = 0; i < row.size; ++i) {
        const std::string& name =
            columns != nullptr && i < columns->names.size() ? columns->names[i] : row.cells[i].first;
        if (name == nameColumn) {
            appendCsvNameCell(out, row.cells[i].second);
            break;
        }
    }
    out += ',';
}

// Renders `row`, numbered `number` among all the rows of the input.
void renderRow(const RowFormat& how, const ReadRow& row, std::size_t number, Scratch& scratch, Rendered& out) {
    Trace* const trace = how.explain ? &scratch.trace : nullptr;
    if (trace != nullptr) {
        trace->clear();
        if (trace->language() != how.language) {
            *trace = Trace(how.language);
        }
    }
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
    if (!how.single && number > 1) {
        out.text += ",\n";
    }
    appendJsonFigures(out.text, how.calculator, how.style, how.jsonKeys, figures, steps, how.view);
    if (how.single) {
        out.text += '\n';
    }
}

// What goes out, in input order, and the exit status that makes.
class BatchWriter final {
public:
    BatchWriter(const RowFormat& how, OutputSink& output, const MessageSink& message, const Explain& explain)
        : m_how(how)
        , m_output(output)
        , m_message(message)
        , m_explain(explain)
        , m_steps(how.format == Format::Csv && explain.wanted ? explain.csvSteps : nullptr) {}

    // The CSV headers: the figures' to the output, the steps' to their file.
    bool writeHeaders(std::string_view figures) {
        if (m_steps != nullptr && !(m_steps->write(csvStepsHeader) && m_steps->flush())) {
            return false;
        }
        return m_output.write(figures) && m_output.flush();
    }

    // Rendered rows, handed on at once.
    bool writeRows(const Rendered& part) {
        if (part.rows == 0) {
            return true;
        }
        if (m_how.format == Format::Json && !m_how.single && m_written == 0 && !m_output.write("[\n")) {
            return false;
        }
        m_written += part.rows;
        for (const std::string& line : part.messages) {
            m_message(line);
        }
        if (!part.messages.empty()) {
            m_status = std::max(m_status, 1);
        }
        if (m_steps != nullptr && !m_steps->write(part.steps)) {
            return false;
        }
        return m_output.write(part.text) && (m_steps == nullptr || m_steps->flush()) && m_output.flush();
    }

    // The row the input broke in gets its error in place when rows went out before it, so the
    // output still lines up; the message says the rest could not be read. `number` is the row's
    // among all rows, 0 for a fault that is no row's.
    bool writeBroken(const ReadRow& row, std::size_t number) {
        m_status = 2;
        m_message(number == 0 ? "quorvel-calc " + m_how.calculator.name + ": " + row.error->message
                              : rowMessage(m_how.calculator, number, row.line, *row.error));
        if (number == 0 || (m_how.format == Format::Json && m_written == 0)) {
            return true;
        }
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

    // Closes the output once every row is written.
    int finish(bool readFailed) {
        if (m_how.format == Format::Json && !m_how.single && !m_broken) {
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

    int failedOutput() {
        if (m_steps != nullptr && !m_steps->failure().empty()) {
            m_message("quorvel-calc: cannot write the steps to " + m_explain.csvStepsName + ": " + m_steps->failure());
        } else {
            m_message("quorvel-calc: cannot write the output: " + m_output.failure());
        }
        return 2;
    }

    std::size_t written() const { return m_written; }

private:
    const RowFormat& m_how;
    OutputSink& m_output;
    const MessageSink& m_message;
    const Explain& m_explain;
    OutputSink* m_steps; // the CSV steps file, when there is one
    std::size_t m_written = 0;
    bool m_broken = false;
    int m_status = 0;
};

// Rows are taken a batch at a time: at most this many, and no more than the bytes already read
// hold, so a row typed at a terminal is answered before the next is awaited.
constexpr std::size_t batchRows = 1024;

enum class Ending { Done, Failed };

// Reads, computes and writes the rest of the rows on this thread, the rows numbered on from the
// `before` already written.
template <class Reader>
Ending runInTurn(const RowFormat& how, Reader& reader, BatchWriter& writer, std::size_t before) {
    std::vector<ReadRow> rows(1);
    Scratch scratch;
    Rendered part;
    for (;;) {
        std::size_t count = 0;
        ReadOutcome outcome = ReadOutcome::Row;
        while (count < batchRows) {
            if (count == rows.size()) {
                rows.emplace_back(); // room grows with the batches the input gives
            }
            outcome = reader.next(rows[count]);
            if (outcome != ReadOutcome::Row) {
                break;
            }
            ++count;
            if (!reader.holdsBytes()) {
                break;
            }
        }
        part.clear();
        for (std::size_t i = 0; i < count; ++i) {
            renderRow(how, rows[i], before + rows[i].number, scratch, part);
        }
        if (!writer.writeRows(part)) {
            return Ending::Failed;
        }
        if (outcome == ReadOutcome::Broken) {
            const ReadRow& row = rows[count];
            return writer.writeBroken(row, row.number == 0 ? 0 : before + row.number) ? Ending::Done : Ending::Failed;
        }
        if (outcome == ReadOutcome::End) {
            return Ending::Done;
        }
    }
}

// Prefers the bytes already taken from `source`, then goes on with it.
class PrefixedSource final : public ByteSource {
public:
    PrefixedSource(std::string_view prefix, ByteSource& source)
        : m_prefix(prefix)
        , m_source(source) {}
    std::ptrdiff_t read(char* buffer, std::size_t size) override {
        if (m_prefix.empty()) {
            return m_source.read(buffer, size);
        }
        const std::size_t count = std::min(size, m_prefix.size());
        std::copy_n(m_prefix.data(), count, buffer);
        m_prefix.remove_prefix(count);
        return static_cast<std::ptrdiff_t>(count);
    }

private:
    std::string_view m_prefix;
    ByteSource& m_source;
};

// ---- rows on several threads

// Whole rows of the input, cut where a row ends, and what they render to.
struct Piece {
    std::string bytes;
    InputPlace place;
    bool last = false; // ends where the input ends
    std::size_t index = 0;
    // Set by the worker that takes it.
    std::size_t rows = 0;
    bool counted = false;
    std::size_t before = 0; // rows of the pieces before it, once those are counted
    bool numbered = false;
    Rendered out;
    std::optional<ReadRow> broken;
    bool done = false;
};

// Finds where rows end in the bytes as they come, without reading the rows: outside quotes for
// CSV, after a top-level element for a JSON array. Counts the lines on the way, so each piece
// knows where it begins.
class RowCutter final {
public:
    explicit RowCutter(Format format)
        : m_format(format) {
        for (const unsigned char c : std::string_view(format == Format::Csv ? "\"\n\r" : "\"{}[]\n\r")) {
            m_special[c] = true;
        }
        for (const unsigned char c : std::string_view("\"\\\n\r")) {
            m_inText[c] = true;
        }
    }

    // Scans `bytes` from where the last scan stopped; the cut is the end of the last whole row.
    void scan(std::string_view bytes) {
        if (m_format == Format::Csv) {
            scanCsv(bytes.data(), bytes.size());
        } else {
            scanJson(bytes.data(), bytes.size());
        }
        m_scanned = bytes.size();
    }

    // Where the bytes scanned so far may be cut, 0 for nowhere yet.
    std::size_t cut() const { return m_cut; }

    // The bytes before the cut are taken: the place of the rest, counted on from `place`.
    InputPlace takeCut(const InputPlace& place, std::string_view bytes) {
        const InputPlace rest{place.line + m_linesAtCut, place.offset + m_cut, m_cut > 0 && bytes[m_cut - 1] == '\r'};
        m_scanned -= m_cut;
        m_lines -= m_linesAtCut;
        m_cut = 0;
        m_linesAtCut = 0;
        return rest;
    }

private:
    void scanCsv(const char* data, std::size_t end) {
        for (std::size_t i = m_scanned; i < end; ++i) {
            const auto c = static_cast<unsigned char>(data[i]);
            if (m_afterCr && c != '\n' && m_crEnds) {
                markCut(i); // a lone CR ended the record
            }
            if (!m_special[c]) {
                m_afterCr = false;
                continue;
            }
            countLine(c);
            if (c == '"') {
                m_quoted = !m_quoted;
            } else if (!m_quoted) {
                if (c == '\n') {
                    markCut(i + 1);
                } else {
                    m_crEnds = true; // unless an LF follows, which is not known yet
                }
            }
        }
    }

    // Outside texts only quotes and brackets count, inside only quotes and escapes; lines count
    // everywhere.
    void scanJson(const char* data, std::size_t end) {
        std::size_t i = m_scanned;
        while (i < end) {
            if (m_escaped) {
                m_escaped = false;
                countLine(static_cast<unsigned char>(data[i++]));
                continue;
            }
            const bool* const special = m_quoted ? m_inText : m_special;
            const std::size_t from = i;
            while (i < end && !special[static_cast<unsigned char>(data[i])]) {
                ++i;
            }
            m_afterCr = m_afterCr && i == from;
            if (i == end) {
                return;
            }
            const auto c = static_cast<unsigned char>(data[i++]);
            countLine(c);
            if (c == '\n' || c == '\r') {
                continue;
            }
            if (m_quoted) {
                m_escaped = c == '\\';
                m_quoted = c != '"';
            } else if (c == '"') {
                m_quoted = true;
            } else if (c == '{' || c == '[') {
                ++m_depth;
            } else if (--m_depth == 1) {
                markCut(i);
            }
        }
    }

    void countLine(unsigned char c) {
        if (c == '\n') {
            m_lines += m_afterCr ? 0 : 1;
            m_afterCr = false;
        } else if (c == '\r') {
            ++m_lines;
            m_afterCr = true;
            m_crEnds = false;
        } else {
            m_afterCr = false;
        }
    }

    void markCut(std::size_t at) {
        m_cut = at;
        m_linesAtCut = m_lines;
    }

    Format m_format;
    bool m_special[256] = {}; // the bytes that may change where rows end
    bool m_inText[256] = {};  // the same inside a JSON text
    std::size_t m_scanned = 0;
    std::size_t m_cut = 0;
    std::size_t m_lines = 0; // line ends in the bytes scanned
    std::size_t m_linesAtCut = 0;
    bool m_afterCr = false;
    bool m_crEnds = false; // the CR just seen ends a CSV record unless an LF follows
    bool m_quoted = false;
    bool m_escaped = false;
    int m_depth = 1; // inside the array
};

// The input's bytes are cut into pieces of whole rows on this thread; workers read, compute and
// render the pieces, any number at once; one writer hands them on in input order.
class PieceRun final {
public:
    PieceRun(const RowFormat& how, BatchWriter& writer, unsigned workers)
        : m_how(how)
        , m_writer(writer) {
        for (unsigned i = 0; i < 2 * workers + 2; ++i) {
            m_free.push_back(std::make_unique<Piece>());
        }
        for (unsigned i = 0; i < workers; ++i) {
            m_workers.emplace_back([this] { serve(); });
        }
        m_writerThread = std::thread([this] { write(); });
    }
    PieceRun(const PieceRun&) = delete;
    PieceRun& operator=(const PieceRun&) = delete;
    ~PieceRun() { stop(); }

    // Cuts what `source` gives after `held` (which begins at `place`) into pieces. Returns false
    // when a row runs on so long that the rest is better read in turn: then `held` and `place`
    // are where that row begins, and nothing after it has been read.
    bool cut(ByteSource& source, std::string& held, InputPlace& place, bool& readFailed) {
        RowCutter cutter(m_how.format);
        cutter.scan(held);
        for (;;) {
            if (cutter.cut() > 0 && !dispatch(held, cutter, place)) {
                return true;
            }
            if (m_stopped) {
                return true;
            }
            if (held.size() > longestRowBytes) {
                return false;
            }
            const std::size_t had = held.size();
            held.resize(had + readBytes);
            const std::ptrdiff_t count = source.read(held.data() + had, readBytes);
            held.resize(had + static_cast<std::size_t>(std::max<std::ptrdiff_t>(count, 0)));
            if (count <= 0) {
                readFailed = count < 0;
                break;
            }
            cutter.scan(held);
        }
        Piece* const piece = freePiece();
        if (piece != nullptr) {
            piece->bytes.assign(held);
            piece->place = place;
            piece->last = true;
            submit(piece);
        }
        held.clear();
        return true;
    }

    // Waits for every piece to be written; false when the output failed.
    bool stop() {
        {
            const std::lock_guard lock(m_mutex);
            m_inputEnded = true;
        }
        m_changed.notify_all();
        for (std::thread& worker : m_workers) {
            worker.join();
        }
        m_workers.clear();
        if (m_writerThread.joinable()) {
            m_writerThread.join();
        }
        return !m_outputFailed;
    }

    bool stopped() const { return m_stopped; }
    std::size_t rows() const { return m_rowsBefore; }

private:
    // Bytes asked of the source at a time: a piece holds at least this many when they hold a row.
    static constexpr std::size_t readBytes = std::size_t{1} << 16;
    // A row longer than this is read in turn, so memory does not grow with it.
    static constexpr std::size_t longestRowBytes = std::size_t{1} << 22;

    // Hands on the whole rows held; false when the run has stopped.
    bool dispatch(std::string& held, RowCutter& cutter, InputPlace& place) {
        Piece* const piece = freePiece();
        if (piece == nullptr) {
            return false;
        }
        const std::size_t cut = cutter.cut();
        piece->bytes.assign(held, 0, cut);
        piece->place = place;
        piece->last = false;
        place = cutter.takeCut(place, held);
        held.erase(0, cut);
        submit(piece);
        return true;
    }

    Piece* freePiece() {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_stopped || !m_free.empty(); });
        if (m_stopped) {
            return nullptr;
        }
        std::unique_ptr<Piece> piece = std::move(m_free.back());
        m_free.pop_back();
        m_held.push_back(std::move(piece));
        return m_held.back().get();
    }

    void submit(Piece* piece) {
        {
            const std::lock_guard lock(m_mutex);
            piece->index = m_pieces++;
            piece->rows = 0;
            piece->counted = false;
            piece->numbered = false;
            piece->done = false;
            piece->broken.reset();
            m_queued.push_back(piece);
            m_inOrder.push_back(piece);
        }
        m_changed.notify_all();
    }

    void serve() {
        std::vector<ReadRow> rows;
        Scratch scratch;
        for (;;) {
            Piece* piece = nullptr;
            {
                std::unique_lock lock(m_mutex);
                m_changed.wait(lock, [this] { return m_inputEnded || !m_queued.empty(); });
                if (m_queued.empty()) {
                    return;
                }
                piece = m_queued.front();
                m_queued.pop_front();
            }
            work(*piece, rows, scratch);
        }
    }

    void work(Piece& piece, std::vector<ReadRow>& rows, Scratch& scratch) {
        std::size_t count = 0;
        if (!m_stopped) {
            if (m_how.format == Format::Csv) {
                CsvReader reader(piece.bytes, piece.place, m_how.columns->names);
                count = readPiece(reader, piece, rows);
            } else {
                JsonReader reader(piece.bytes, piece.place, piece.index > 0, piece.last);
                count = readPiece(reader, piece, rows);
            }
        }
        std::size_t before = 0;
        {
            std::unique_lock lock(m_mutex);
            piece.rows = count;
            piece.counted = true;
            number();
            m_changed.notify_all();
            m_changed.wait(lock, [&piece] { return piece.numbered; });
            before = piece.before;
        }
        piece.out.clear();
        for (std::size_t i = 0; i < count; ++i) {
            renderRow(m_how, rows[i], before + rows[i].number, scratch, piece.out);
        }
        {
            const std::lock_guard lock(m_mutex);
            piece.done = true;
        }
        m_changed.notify_all();
    }

    template <class Reader> std::size_t readPiece(Reader& reader, Piece& piece, std::vector<ReadRow>& rows) {
        std::size_t count = 0;
        for (;;) {
            if (count == rows.size()) {
                rows.emplace_back();
            }
            const ReadOutcome outcome = reader.next(rows[count]);
            if (outcome == ReadOutcome::End) {
                return count;
            }
            if (outcome == ReadOutcome::Broken) {
                piece.broken = rows[count];
                return count;
            }
            ++count;
        }
    }

    // Gives each counted piece the number of rows before it, in order. Under the lock.
    void number() {
        while (m_numbered < m_pieces) {
            Piece& piece = *m_inOrder[m_numbered - m_writtenPieces];
            if (!piece.counted) {
                return;
            }
            piece.before = m_rowsBefore;
            piece.numbered = true;
            m_rowsBefore += piece.rows;
            ++m_numbered;
        }
    }

    void write() {
        for (;;) {
            Piece* piece = nullptr;
            {
                std::unique_lock lock(m_mutex);
                m_changed.wait(lock, [this] {
                    return (!m_inOrder.empty() && m_inOrder.front()->done) || (m_inputEnded && m_inOrder.empty());
                });
                if (m_inOrder.empty()) {
                    return;
                }
                piece = m_inOrder.front();
            }
            bool goOn = m_writer.writeRows(piece->out);
            m_outputFailed = !goOn;
            if (goOn && piece->broken) {
                const ReadRow& row = *piece->broken;
                m_outputFailed = !m_writer.writeBroken(row, row.number == 0 ? 0 : piece->before + row.number);
                goOn = false;
            }
            {
                const std::lock_guard lock(m_mutex);
                m_inOrder.pop_front();
                ++m_writtenPieces;
                const auto held = std::find_if(m_held.begin(), m_held.end(),
                                               [piece](const std::unique_ptr<Piece>& p) { return p.get() == piece; });
                m_free.push_back(std::move(*held));
                m_held.erase(held);
                m_stopped = m_stopped || !goOn;
            }
            m_changed.notify_all();
            if (!goOn) {
                return;
            }
        }
    }

    const RowFormat& m_how;
    BatchWriter& m_writer;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::unique_ptr<Piece>> m_free;
    std::vector<std::unique_ptr<Piece>> m_held; // cut and not yet written
    std::deque<Piece*> m_queued;                // cut and not yet taken by a worker
    std::deque<Piece*> m_inOrder;               // cut and not yet written, in input order
    std::size_t m_pieces = 0;                   // pieces cut
    std::size_t m_numbered = 0;                 // pieces numbered, in order
    std::size_t m_writtenPieces = 0;
    std::size_t m_rowsBefore = 0; // rows of the pieces numbered
    bool m_inputEnded = false;
    std::atomic<bool> m_stopped = false; // a fault ended the run: cut no more, render no more
    bool m_outputFailed = false;
    std::vector<std::thread> m_workers;
    std::thread m_writerThread;
};

} // namespace

namespace {

// A spreadsheet runs a cell starting with one of these as a formula.
bool formulaStart(std::string_view text) {
    return !text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos;
}

// A formula start after any number of quotes: a name written with one more quote in front.
bool needsGuard(std::string_view text) {
    const std::size_t quotes = std::min(text.find_first_not_of('\''), text.size());
    return formulaStart(text.substr(quotes));
}

} // namespace

void appendCsvNameCell(std::string& out, std::string_view name) {
    // A quote before the formula start makes it text. A name that already starts with quotes before
    // one gets another, so reading back is exact.
    if (needsGuard(name)) {
        appendCsvCell(out, "'" + std::string(name));
    } else {
        appendCsvCell(out, name);
    }
}

std::string nameFromCsv(std::string_view cell) {
    if (!cell.empty() && cell.front() == '\'' && needsGuard(cell.substr(1))) {
        cell.remove_prefix(1);
    }
    return std::string(cell);
}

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

namespace {

// The rows after the CSV header or the start of the JSON: in turn on this thread, or cut into
// pieces for `threads` workers. `resume` gives a reader of the rest of the input from a place on,
// for a row too long to cut.
template <class Reader, class Resume>
int runRows(const RowFormat& how, Reader& reader, ByteSource& input, BatchWriter& writer, unsigned threads,
            const Resume& resume) {
    if (threads < 2 || how.single || reader.readFailed()) {
        return runInTurn(how, reader, writer, 0) == Ending::Failed ? writer.failedOutput()
                                                                   : writer.finish(reader.readFailed());
    }
    std::string held(reader.bytes().held());
    InputPlace place = reader.bytes().place();
    bool readFailed = false;
    PieceRun run(how, writer, threads);
    const bool whole = run.cut(input, held, place, readFailed);
    if (!run.stop()) {
        return writer.failedOutput();
    }
    if (!whole && !run.stopped()) {
        PrefixedSource rest(held, input);
        auto tail = resume(rest, place, run.rows());
        if (runInTurn(how, *tail, writer, run.rows()) == Ending::Failed) {
            return writer.failedOutput();
        }
        readFailed = tail->readFailed();
    }
    return writer.finish(readFailed);
}

} // namespace

int streamBatch(const CalcSpec& calculator, Format format, ByteSource& input, OutputSink& output,
                const MessageSink& message, unsigned threads, const Explain& explain, FigureStyle style) {
    std::string problem;
    if (format == Format::Csv) {
        CsvReader reader(input);
        if (!reader.readHeader(problem)) {
            message("quorvel-calc: " + (reader.readFailed() ? std::string("the input could not be read") : problem));
            return 2;
        }
        const std::vector<std::string>& names = reader.header();
        const auto isInput = [&calculator](const std::string& name) {
            return std::any_of(calculator.inputs.begin(), calculator.inputs.end(),
                               [&name](const InputSpec& each) { return each.name == name; });
        };
        // A header that names no input at all is some other file, not rows that all take defaults.
        if (std::none_of(names.begin(), names.end(), isInput)) {
            message("quorvel-calc: the CSV header names no input of the " + calculator.name +
                    " calculator (--describe lists them)");
            return 2;
        }
        // Two name columns leave every employee unknown: refused as the staff list refuses them.
        const auto firstName = std::find(names.begin(), names.end(), nameColumn);
        if (const auto secondName =
                firstName == names.end() ? names.end() : std::find(firstName + 1, names.end(), nameColumn);
            secondName != names.end()) {
            message("quorvel-calc: row 1 (the header), column " + std::to_string(secondName - names.begin() + 1) +
                    ": \"name\" is given twice");
            return 2;
        }
        const Columns columns(calculator, reader.header());
        const bool withName = firstName != names.end();
        const RowFormat how{calculator, {},           format,           false, explain.wanted, &columns,
                            withName,   explain.view, explain.language, style};
        BatchWriter writer(how, output, message, explain);
        std::string header = withName ? std::string(nameColumn) + ',' : std::string();
        for (const std::string& name : calculator.outputs) {
            header += name + ',';
        }
        if (!writer.writeHeaders(header + "error\n")) {
            return writer.failedOutput();
        }
        return runRows(how, reader, input, writer, threads,
                       [&columns](ByteSource& rest, InputPlace place, std::size_t) {
                           return std::make_unique<CsvReader>(rest, place, columns.names);
                       });
    }
    JsonReader reader(input);
    if (!reader.start(problem)) {
        message("quorvel-calc: " + (reader.readFailed() ? std::string("the input could not be read") : problem));
        return 2;
    }
    const RowFormat how{calculator,   jsonKeys(calculator), format, reader.single(), explain.wanted, nullptr, false,
                        explain.view, explain.language,     style};
    BatchWriter writer(how, output, message, explain);
    return runRows(how, reader, input, writer, threads, [](ByteSource& rest, InputPlace place, std::size_t before) {
        return std::make_unique<JsonReader>(rest, place, before > 0);
    });
}

BatchResult runBatch(const CalcSpec& calculator, Format format, std::string_view input, bool explain, unsigned threads,
                     TraceView view, PrintLanguage language, FigureStyle style) {
    BatchResult result;
    TextSource source(input);
    TextSink sink;
    TextSink steps;
    result.exitStatus = streamBatch(
        calculator, format, source, sink, [&result](const std::string& line) { result.messages.push_back(line); },
        threads, Explain{explain, &steps, "the steps file", view, language}, style);
    result.output = std::move(sink.text());
    result.steps = std::move(steps.text());
    return result;
}

const CalcSpec* findCalculator(const std::vector<CalcSpec>& calculators, std::string_view name) {
    const auto found = std::find_if(calculators.begin(), calculators.end(),
                                    [name](const CalcSpec& calculator) { return calculator.name == name; });
    return found == calculators.end() ? nullptr : &*found;
}

std::string helpText(const std::vector<CalcSpec>& calculators) {
    std::string text =
        "Usage: quorvel-calc CALCULATOR [--exact] [--explain [--detail] [--language LANG]] [FILE]\n"
        "       quorvel-calc CALCULATOR --csv [--exact] [--explain=STEPS [--detail] [--language LANG]] [FILE]\n"
        "       quorvel-calc CALCULATOR --csv --totals [--rows LIST] [FILE]\n"
        "       quorvel-calc CALCULATOR --csv --pdf FILE [--language LANG] [--rows LIST] [FILE]\n"
        "       quorvel-calc CALCULATOR --csv --payslips FILE [--language LANG] [--rows LIST] [FILE]\n"
        "       quorvel-calc CALCULATOR --describe\n"
        "\n"
        "Reads one JSON object or an array of them (or with --csv a header row of input names and one\n"
        "row per calculation) from FILE or standard input and writes the figures to standard output.\n"
        "Inputs left out take the window's defaults; the UIF, levy and fund percentages default to\n"
        "the settings the windows use: Settings.mdb beside the program, else the user's copy in\n"
        "~/.local/share/Quorvel/Quorvel2008, else the delivered one. A row that cannot be computed is\n"
        "reported on standard error and gets an error instead of figures; the exit status is then 1.\n"
        "\n"
        "Rows are numbered from 1 after the CSV header or from the start of the JSON array, and the\n"
        "figures of row N are the Nth row written. CSV rows may end in LF, CRLF or CR. A blank CSV row\n"
        "(empty, or nothing but commas and spaces) is skipped and not numbered; every message names\n"
        "its row and the input line the row begins on. A member given twice fails its JSON row. If the\n"
        "input breaks off (an open quote, JSON that is not well formed), that row gets the error, the\n"
        "rest is not read and the exit status is 2; so it is when the output cannot be written.\n"
        "\n"
        "With --explain each row's object gets a \"steps\" array: the working of its figures, one\n"
        "{\"label\", \"formula\", \"value\", \"field\"} a step, as the windows' Explain shows it (value\n"
        "the figure the step states, null for none; field the output it gives, \"\" for a figure on\n"
        "the way). With --csv, --explain=STEPS writes the steps to the file STEPS instead, one line a\n"
        "step under the header row,label,formula,value,field; STEPS is put in place when the run ends\n"
        "with status 0 or 1. An existing STEPS must be a steps file itself (or empty). A row that\n"
        "cannot be computed has no steps. The steps are the working a\n"
        "clerk checks, figures to the cent; --detail gives every step with its exact figures instead.\n"
        "--language af writes the working of monthly, weekly, daily and annual in Afrikaans.\n"
        "Each figure is written as the calculator's window shows it: money to the cent, amounts the\n"
        "window shows in whole rand (and distances in whole km) whole, rates to the places shown;\n"
        "--describe says which. --exact writes each figure in full instead, the shortest decimal\n"
        "that reads back to the same double. Numbers are plain decimals, never in exponent form.\n"
        "\n"
        "A CSV \"name\" column is no input: it goes through as the first output column. A name that\n"
        "a spreadsheet would take for a formula (starting with =, +, -, @, a tab or a carriage\n"
        "return) is written with a ' before it.\n"
        "\n"
        "An output file (STEPS, the PDF) is written beside its place and put there only when complete;\n"
        "an interrupted run (INT, TERM, HUP, QUIT) removes it, and a file left by a killed run is named\n"
        "FILE.quorvel-unfinished.XXXXXX. A pipe or a character device is written as it is. Never\n"
        "replaced: the input (however it is named, also as standard input), a folder, a read-only\n"
        "file, a file of another user.\n"
        "\n"
        "With --totals the CSV is read as a staff list (an optional \"name\" column beside the inputs)\n"
        "and only the totals are written: every money column, and for monthly, weekly and daily what\n"
        "the employer pays over. Refused rows are left out of the totals and named on standard error.\n"
        "\n"
        "With --pdf FILE the staff list is printed to one PDF, without a display: the calculator's own\n"
        "printout for each computed row, each on its own page, then a page of totals (annual, monthly,\n"
        "weekly, daily, net-to-gross and gross-to-net). --language LANG is en (the default) or af for\n"
        "the printouts of annual, monthly, weekly and daily. Refused rows are left out and named on\n"
        "standard error; \"printed N\" and \"refused N\" go to standard output (to standard error when\n"
        "the PDF itself goes there). A list with no computed row gives no PDF. An existing FILE is\n"
        "replaced only when it is a PDF.\n"
        "\n"
        "With --payslips FILE a monthly, weekly or daily staff list is printed as payslips, one page an\n"
        "employee in row order: earnings, deductions, net pay and the employer's own contributions,\n"
        "naming the employer as the staff list window keeps it. --language LANG is en or af. An existing\n"
        "FILE is replaced only when it is a PDF.\n"
        "\n"
        "--rows LIST takes only some rows of the list for --totals, --pdf or --payslips: rows counted\n"
        "from 1 after the header, as 2,5-7.\n"
        "\n"
        "A staff FILE's pay period, as the staff list window keeps it in FILE.period (one line\n"
        "\"period 01/07/2007 31/07/2007\"), gives the dates of the rows without their own; the printouts,\n"
        "payslips and totals page state it. A FILE.period that cannot be read, is no period, or is one\n"
        "the calculator's window refuses stops the run. --describe lists the older names an input is\n"
        "also read as.\n"
        "\n"
        "Calculators:\n";
    for (const CalcSpec& calculator : calculators) {
        text += "  " + calculator.name + std::string(16 - std::min<std::size_t>(15, calculator.name.size()), ' ') +
                calculator.summary + "\n";
    }
    return text;
}

std::string describeText(const CalcSpec& calculator) {
    std::string text = calculator.name + ": " + calculator.summary + "\n\nInputs (name, default, values):\n";
    for (const InputSpec& inputSpec : calculator.inputs) {
        text += "  " + inputSpec.name + std::string(24 - std::min<std::size_t>(23, inputSpec.name.size()), ' ') +
                inputSpec.defaultText + std::string(14 - std::min<std::size_t>(13, inputSpec.defaultText.size()), ' ') +
                inputDescription(inputSpec) + "\n";
        for (const std::string& alias : inputSpec.aliases) {
            text += "    (also read as " + alias + ")\n";
        }
    }
    text += "\nOutputs (name, places as the window shows it; --exact writes every figure in full):\n";
    for (std::size_t i = 0; i < calculator.outputs.size(); ++i) {
        const std::string& name = calculator.outputs[i];
        const int places = outputDecimals(calculator, i);
        text += "  " + name + std::string(24 - std::min<std::size_t>(23, name.size()), ' ') +
                (places == 0 ? std::string("whole") : std::to_string(places) + " decimals") + "\n";
    }
    return text;
}

} // namespace quorvel::batch
