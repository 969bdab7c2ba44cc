#pragma once

#include "batch/batch.h"
#include "batch/rowvalues.h"

#include <cstddef>
#include <string>
#include <vector>

// The figures and the working of rows as CSV or JSON text, shared by the batch's runner; not for
// use outside the batch.
namespace quorvel::batch {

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

// Each output's name as a JSON member begins, written once for all the rows.
std::vector<std::string> jsonKeys(const CalcSpec& calculator);

// A row's figures (or its error) as one JSON object, with its working when `steps` is given.
void appendJsonFigures(std::string& out, const CalcSpec& calculator, FigureStyle style,
                       const std::vector<std::string>& keys, const Figures& figures, const Trace* steps = nullptr,
                       TraceView view = TraceView::Working);

// A row's figures (or its error) as one CSV line.
void appendCsvFigures(std::string& out, const CalcSpec& calculator, FigureStyle style, const Figures& figures);

// A CSV row's name, when the header has a name column: it leads the row's output line.
void appendRowName(std::string& out, const ReadRow& row, const Columns* columns);

// The standard error line for a refused row.
std::string rowMessage(const CalcSpec& calculator, std::size_t number, std::size_t line, const RowError& error);

// Renders `row`, numbered `number` among all the rows of the input.
void renderRow(const RowFormat& how, const ReadRow& row, std::size_t number, Scratch& scratch, Rendered& out);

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
    bool writeHeaders(std::string_view figures);

    // Rendered rows, handed on at once.
    bool writeRows(const Rendered& part);

    // The row the input broke in gets its error in place when rows went out before it, so the
    // output still lines up; the message says the rest could not be read. `number` is the row's
    // among all rows, 0 for a fault that is no row's.
    bool writeBroken(const ReadRow& row, std::size_t number);

    // Closes the output once every row is written.
    int finish(bool readFailed);

    int failedOutput();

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

} // namespace quorvel::batch
