#include "batch/batch.h"

#include "batch/numbertext.h"

#include "calc/periodtax.h"
#include "calc/rounding.h"
#include "calc/taxyear.h"

#include <algorithm>
#include <cctype>
#include <condition_variable>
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
        problem = "must be from " + rangeText(inputSpec);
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

void appendJsonFigures(std::string& out, const CalcSpec& calculator, const Figures& figures,
                       const Trace* steps = nullptr, TraceView view = TraceView::Working) {
    out += '{';
    if (figures.error) {
        out += "\"error\":";
        appendJsonString(out, figures.error->message);
        out += ",\"field\":";
        appendJsonString(out, figures.error->field);
    } else {
        for (std::size_t i = 0; i < calculator.outputs.size(); ++i) {
            if (i > 0) {
                out += ',';
            }
            appendJsonString(out, calculator.outputs[i]);
            out += ':';
            appendNumber(out, figures.values[i]);
        }
        if (steps != nullptr) {
            appendJsonSteps(out, *steps, view);
        }
    }
    out += '}';
}

// ---- CSV

void appendCsvFigures(std::string& out, const CalcSpec& calculator, const Figures& figures) {
    for (std::size_t i = 0; i < calculator.outputs.size(); ++i) {
        if (!figures.error) {
            appendNumber(out, figures.values[i]);
        }
        out += ',';
    }
    if (figures.error) {
        appendCsvCell(out, figures.error->field.empty() ? figures.error->message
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

// The row's values over the defaults into the scratch's values, or the fault that refuses it. Cells
// are read in their order and the first fault fails the row, or with `nameOrder` the fault of the
// first name alphabetically.
//
// The scratch's hints remember which input each cell position named last time: rows of a batch
// name their inputs in the same places, so one comparison usually finds it.
std::optional<RowError> readValues(const CalcSpec& calculator, const Cell* cells, std::size_t count, bool nameOrder,
                                   Scratch& scratch) {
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
    const Cell* faultCell = nullptr;
    for (const Cell* cell = cells; cell != cells + count; ++cell) {
        if (faultCell != nullptr && (!nameOrder || cell->first > faultCell->first)) {
            continue;
        }
        const std::string& name = cell->first;
        const std::string& text = cell->second;
        std::size_t& hint = hints[static_cast<std::size_t>(cell - cells)];
        auto inputSpec = calculator.inputs.end();
        if (hint < calculator.inputs.size() && calculator.inputs[hint].name == name) {
            inputSpec = calculator.inputs.begin() + static_cast<std::ptrdiff_t>(hint);
        } else {
            inputSpec = std::find_if(calculator.inputs.begin(), calculator.inputs.end(),
                                     [&name](const InputSpec& input) { return input.name == name; });
            hint = static_cast<std::size_t>(inputSpec - calculator.inputs.begin());
        }
        if (inputSpec == calculator.inputs.end()) {
            fault = RowError{shownText(name), "unknown input"};
            faultCell = cell;
            continue;
        }
        const auto index = static_cast<std::size_t>(inputSpec - calculator.inputs.begin());
        if (given[index]) {
            fault = RowError{shownText(name), "given twice"};
            faultCell = cell;
            continue;
        }
        given[index] = 1;
        if (text.empty()) {
            continue;
        }
        std::string problem;
        const std::optional<double> value = readValue(*inputSpec, text, problem);
        if (!value) {
            fault = RowError{name, problem};
            faultCell = cell;
            continue;
        }
        values[index] = *value;
    }
    return fault;
}

// The row's values, then its figures.
Figures evaluate(const CalcSpec& calculator, const Cell* cells, std::size_t count, bool nameOrder, Scratch& scratch,
                 Trace* trace) {
    if (std::optional<RowError> fault = readValues(calculator, cells, count, nameOrder, scratch)) {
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
    Scratch scratch; // for evaluate, one per thread
};

std::string rowMessage(const CalcSpec& calculator, const ReadRow& row, const RowError& error) {
    std::string line = "quorvel-calc " + calculator.name + ": row " + std::to_string(row.number);
    if (!error.field.empty()) {
        line += ", " + error.field;
    }
    return line + ": " + error.message + " (line " + std::to_string(row.line) + ")";
}

void renderRow(const CalcSpec& calculator, Format format, bool single, const Explain& explain, const ReadRow& row,
               Rendered& out) {
    Trace* const trace = explain.wanted ? &out.scratch.trace : nullptr;
    if (trace != nullptr) {
        trace->clear();
        if (trace->language() != explain.language) {
            *trace = Trace(explain.language);
        }
    }
    const Figures figures = row.error
                                ? Figures{{}, row.error}
                                : evaluate(calculator, row.cells.data(), row.size, row.nameOrder, out.scratch, trace);
    if (figures.error) {
        out.messages.push_back(rowMessage(calculator, row, *figures.error));
    }
    // A refused row has no working to show, whatever the calculation recorded before it gave up.
    const Trace* const steps = figures.error ? nullptr : trace;
    if (format == Format::Csv) {
        appendCsvFigures(out.text, calculator, figures);
        if (steps != nullptr) {
            appendCsvSteps(out.steps, row.number, *steps, explain.view);
        }
        return;
    }
    if (!single && row.number > 1) {
        out.text += ",\n";
    }
    appendJsonFigures(out.text, calculator, figures, steps, explain.view);
    if (single) {
        out.text += '\n';
    }
}

// A second thread that computes half of each batch while the first computes the other half.
class Helper final {
public:
    Helper()
        : m_thread([this] { serve(); }) {}
    Helper(const Helper&) = delete;
    Helper& operator=(const Helper&) = delete;
    ~Helper() {
        {
            const std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }

    void start(std::function<void()> job) {
        {
            const std::lock_guard lock(m_mutex);
            m_job = std::move(job);
        }
        m_wake.notify_one();
    }

    void wait() {
        std::unique_lock lock(m_mutex);
        m_done.wait(lock, [this] { return !m_job; });
    }

private:
    void serve() {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_stop || m_job; });
            if (!m_job) {
                return;
            }
            lock.unlock();
            m_job();
            lock.lock();
            m_job = nullptr;
            m_done.notify_one();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::function<void()> m_job;
    bool m_stop = false;
    std::thread m_thread;
};

// Rows are taken a batch at a time: at most this many, and no more than the bytes already read
// hold, so a row typed at a terminal is answered before the next is awaited.
constexpr std::size_t batchRows = 1024;
// Below this a batch is computed on one thread: handing it over would cost more than it saves.
constexpr std::size_t smallestSharedBatch = 64;

class BatchRun final {
public:
    BatchRun(const CalcSpec& calculator, Format format, OutputSink& output, const MessageSink& message,
             unsigned threads, const Explain& explain)
        : m_calculator(calculator)
        , m_format(format)
        , m_output(output)
        , m_message(message)
        , m_explain(explain)
        , m_steps(format == Format::Csv && explain.wanted ? explain.csvSteps : nullptr)
        , m_rows(1) {
        if (threads > 1) {
            m_helper = std::make_unique<Helper>();
        }
    }

    template <class Reader> int run(Reader& reader, bool single) {
        m_single = single;
        for (;;) {
            std::size_t count = 0;
            ReadOutcome outcome = ReadOutcome::Row;
            while (count < batchRows) {
                if (count == m_rows.size()) {
                    m_rows.emplace_back(); // room grows with the batches the input gives
                }
                outcome = reader.next(m_rows[count]);
                if (outcome != ReadOutcome::Row) {
                    break;
                }
                ++count;
                if (!reader.holdsBytes()) {
                    break;
                }
            }
            if (!writeRows(count)) {
                return failedOutput();
            }
            if (outcome == ReadOutcome::Broken && !writeBroken(m_rows[count])) {
                return failedOutput();
            }
            if (outcome != ReadOutcome::Row) {
                break;
            }
        }
        if (m_format == Format::Json && !m_single && !m_broken) {
            if (!m_output.write(m_written > 0 ? "\n]\n" : "[\n]\n") || !m_output.flush()) {
                return failedOutput();
            }
        }
        if (m_steps != nullptr && !m_steps->flush()) {
            return failedOutput();
        }
        if (reader.readFailed()) {
            m_message("quorvel-calc: the input could not be read to its end");
            m_status = 2;
        }
        return m_status;
    }

    // The CSV headers: the figures' to the output, the steps' to their file.
    bool writeHeaders(std::string_view figures) {
        if (m_steps != nullptr && !(m_steps->write("row,label,formula,value,field\n") && m_steps->flush())) {
            return false;
        }
        return m_output.write(figures) && m_output.flush();
    }

    int failedOutput() {
        if (m_steps != nullptr && !m_steps->failure().empty()) {
            m_message("quorvel-calc: cannot write the steps to " + m_explain.csvStepsName + ": " + m_steps->failure());
        } else {
            m_message("quorvel-calc: cannot write the output: " + m_output.failure());
        }
        return 2;
    }

private:
    void render(std::size_t first, std::size_t last, Rendered& out) const {
        out.text.clear();
        out.steps.clear();
        out.messages.clear();
        for (std::size_t i = first; i < last; ++i) {
            renderRow(m_calculator, m_format, m_single, m_explain, m_rows[i], out);
        }
    }

    bool writeRendered(const Rendered& part) {
        for (const std::string& line : part.messages) {
            m_message(line);
        }
        if (!part.messages.empty()) {
            m_status = std::max(m_status, 1);
        }
        if (m_steps != nullptr && !m_steps->write(part.steps)) {
            return false;
        }
        return m_output.write(part.text);
    }

    bool writeRows(std::size_t count) {
        if (count == 0) {
            return true;
        }
        if (m_format == Format::Json && !m_single && m_written == 0 && !m_output.write("[\n")) {
            return false;
        }
        m_written += count;
        if (m_helper && count >= smallestSharedBatch) {
            const std::size_t half = count / 2;
            m_helper->start([this, half] { render(0, half, m_parts[0]); });
            render(half, count, m_parts[1]);
            m_helper->wait();
            return writeRendered(m_parts[0]) && writeRendered(m_parts[1]) && flush();
        }
        render(0, count, m_parts[0]);
        return writeRendered(m_parts[0]) && flush();
    }

    bool flush() { return (m_steps == nullptr || m_steps->flush()) && m_output.flush(); }

    // The row the input broke in gets its error in place when rows went out before it, so the
    // output still lines up; the message says the rest could not be read.
    bool writeBroken(const ReadRow& row) {
        m_status = 2;
        m_message(row.number == 0 ? "quorvel-calc " + m_calculator.name + ": " + row.error->message
                                  : rowMessage(m_calculator, row, *row.error));
        if (row.number == 0 || (m_format == Format::Json && m_written == 0)) {
            return true;
        }
        m_broken = m_format == Format::Json;
        Rendered part;
        const Figures figures{{}, row.error};
        if (m_format == Format::Csv) {
            appendCsvFigures(part.text, m_calculator, figures);
        } else {
            part.text += ",\n";
            appendJsonFigures(part.text, m_calculator, figures);
            part.text += "\n]\n";
        }
        return m_output.write(part.text) && m_output.flush();
    }

    const CalcSpec& m_calculator;
    Format m_format;
    OutputSink& m_output;
    const MessageSink& m_message;
    const Explain m_explain;
    OutputSink* m_steps; // the CSV steps file, when there is one
    std::vector<ReadRow> m_rows;
    Rendered m_parts[2];
    std::unique_ptr<Helper> m_helper;
    std::size_t m_written = 0;
    bool m_single = false;
    bool m_broken = false;
    int m_status = 0;
};

} // namespace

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

std::string shownText(std::string_view text) {
    static const char* const hex = "0123456789abcdef";
    std::string shown;
    std::size_t characters = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        if (characters == shownCharacters) {
            return shown + "...";
        }
        const auto c = static_cast<unsigned char>(text[i]);
        // The length of a well-formed UTF-8 sequence starting here, 0 for a stray byte.
        std::size_t length = c < 0x80                ? 1
                             : c >= 0xc2 && c < 0xe0 ? 2
                             : c >= 0xe0 && c < 0xf0 ? 3
                             : c >= 0xf0 && c < 0xf5 ? 4
                                                     : 0;
        for (std::size_t k = 1; k < length; ++k) {
            if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) & 0xc0) != 0x80) {
                length = 0;
            }
        }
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
    return evaluate(calculator, row.data(), row.size(), false, scratch, trace);
}

std::optional<double> statedValue(const TraceStep& step) {
    std::string digits;
    for (const char c : step.valueText) {
        if (c != ' ') {
            digits += c;
        }
    }
    return parseNumber(digits);
}

std::optional<Printout> printRow(const CalcSpec& calculator, const InputRow& row, const std::string& name,
                                 PrintLanguage language) {
    Scratch scratch;
    if (!calculator.printout || readValues(calculator, row.data(), row.size(), false, scratch)) {
        return std::nullopt;
    }
    return calculator.printout(InputValues(calculator.inputs, scratch.values), name, language);
}

int streamBatch(const CalcSpec& calculator, Format format, ByteSource& input, OutputSink& output,
                const MessageSink& message, unsigned threads, const Explain& explain) {
    BatchRun run(calculator, format, output, message, threads, explain);
    std::string problem;
    if (format == Format::Csv) {
        CsvReader reader(input);
        if (!reader.readHeader(problem)) {
            message("quorvel-calc: " + (reader.readFailed() ? std::string("the input could not be read") : problem));
            return 2;
        }
        std::string header;
        for (const std::string& name : calculator.outputs) {
            header += name + ',';
        }
        if (!run.writeHeaders(header + "error\n")) {
            return run.failedOutput();
        }
        return run.run(reader, false);
    }
    JsonReader reader(input);
    if (!reader.start(problem)) {
        message("quorvel-calc: " + (reader.readFailed() ? std::string("the input could not be read") : problem));
        return 2;
    }
    return run.run(reader, reader.single());
}

BatchResult runBatch(const CalcSpec& calculator, Format format, std::string_view input, bool explain, unsigned threads,
                     TraceView view, PrintLanguage language) {
    BatchResult result;
    TextSource source(input);
    TextSink sink;
    TextSink steps;
    result.exitStatus = streamBatch(
        calculator, format, source, sink, [&result](const std::string& line) { result.messages.push_back(line); },
        threads, Explain{explain, &steps, "the steps file", view, language});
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
        "Usage: quorvel-calc CALCULATOR [--explain [--detail] [--language LANG]] [FILE]\n"
        "       quorvel-calc CALCULATOR --csv [--explain STEPS [--detail] [--language LANG]] [FILE]\n"
        "       quorvel-calc CALCULATOR --csv --totals [FILE]\n"
        "       quorvel-calc CALCULATOR --csv --pdf FILE [--language LANG] [FILE]\n"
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
        "the way). With --csv, --explain STEPS writes the steps to the file STEPS instead, one line a\n"
        "step under the header row,label,formula,value,field; STEPS is put in place when the run ends\n"
        "with status 0 or 1. A row that cannot be computed has no steps. The steps are the working a\n"
        "clerk checks, figures to the cent; --detail gives every step with its exact figures instead.\n"
        "--language af writes the working of monthly, weekly, daily and annual in Afrikaans.\n"
        "\n"
        "With --totals the CSV is read as a staff list (an optional \"name\" column beside the inputs)\n"
        "and only the totals are written: every money column, and for monthly, weekly and daily what\n"
        "the employer pays over. Refused rows are left out of the totals and named on standard error.\n"
        "\n"
        "With --pdf FILE the staff list is printed to one PDF, without a display: the calculator's own\n"
        "printout for each computed row, each on its own page, then a page of totals (annual, monthly,\n"
        "weekly, daily, net-to-gross and gross-to-net). --language LANG is en (the default) or af for\n"
        "the printouts of annual, monthly, weekly and daily. Refused rows are left out and named on\n"
        "standard error; \"printed N\" and \"refused N\" go to standard output.\n"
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
    }
    text += "\nOutputs:\n";
    for (const std::string& name : calculator.outputs) {
        text += "  " + name + "\n";
    }
    return text;
}

} // namespace quorvel::batch
