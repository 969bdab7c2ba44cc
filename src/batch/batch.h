#pragma once

#include "batch/calcspec.h"
#include "batch/rowreader.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorvel::batch {

// One row as given: input names with their texts; an empty text leaves the input at its default.
using InputRow = std::vector<std::pair<std::string, std::string>>;

// Reads the row against the calculator's inputs (names, numbers, digits, ranges, dates, choices),
// then computes it; a row that fails gets no figures, only the error. With a `trace` the calculation
// records its working there.
Figures runRow(const CalcSpec& calculator, const InputRow& row, Trace* trace = nullptr);

// The figure a step states, as its text shows it; none for a step that states no figure.
std::optional<double> statedValue(const TraceStep& step);

// The row's printout, read as runRow reads it; nothing when the row is refused or the calculator
// has no printout.
std::optional<Printout> printRow(const CalcSpec& calculator, const InputRow& row, const std::string& name,
                                 PrintLanguage language);

// The row's payslip, read as runRow reads it; nothing when the row is refused or the calculator
// pays no one.
std::optional<Payslip> payslipRow(const CalcSpec& calculator, const InputRow& row);

enum class Format { Json, Csv };

// Where the figures go. A failed write is kept, and every later write fails too.
class OutputSink {
public:
    virtual ~OutputSink() = default;
    virtual bool write(std::string_view text) = 0;
    // Hands on what is held, so a reader at the other end sees each batch as it is done.
    virtual bool flush() = 0;
    virtual std::string failure() const = 0;
};

class TextSink final : public OutputSink {
public:
    bool write(std::string_view text) override {
        m_text += text;
        return true;
    }
    bool flush() override { return true; }
    std::string failure() const override { return {}; }
    std::string& text() { return m_text; }

private:
    std::string m_text;
};

// One line for standard error, without its line end.
using MessageSink = std::function<void(const std::string&)>;

// Whether each row's working goes along: in JSON as a "steps" array in the row's object, in CSV to
// `csvSteps`, one line a step under the row's number. `csvStepsName` names that file in a message.
// The first line of a CSV steps file, by which an existing file is known as one.
inline constexpr std::string_view csvStepsHeader = "row,label,formula,value,field\n";

// `view` chooses the working or every step; `language` the words of the four tax calculators.
struct Explain {
    bool wanted = false;
    OutputSink* csvSteps = nullptr;
    std::string csvStepsName;
    TraceView view = TraceView::Working;
    PrintLanguage language = PrintLanguage::English;
};

// How the figures are written: each as its calculator's window shows it (money to the cent, whole
// rand and whole km whole, rates to their places), or exactly, the shortest decimal that reads back
// to the same double.
enum class FigureStyle { Shown, Exact };

// Reads, computes and writes the rows a batch at a time, so memory does not grow with the input.
// A JSON object gives one object, an array an array in the same order; CSV a header row of output
// names and an "error" column, then one line per row. With `threads` 2 or more the input is cut
// into pieces of whole rows that as many workers read, compute and render at once, and one writer
// hands on in input order; the bytes, messages and status are those of reading in turn. `message`
// is then called on the writer's thread. Returns the exit status: 0 all rows computed, 1 a row
// failed, 2 the input could not be read to its end or the output (or the steps) could not be written.
int streamBatch(const CalcSpec& calculator, Format format, ByteSource& input, OutputSink& output,
                const MessageSink& message, unsigned threads = 1, const Explain& explain = {},
                FigureStyle style = FigureStyle::Shown);

struct BatchResult {
    std::string output;                // what goes to standard output
    std::string steps;                 // the CSV steps file, when explained
    std::vector<std::string> messages; // what goes to standard error, one line each
    int exitStatus = 0;                // as streamBatch gives it
};

// The whole batch from text in memory.
BatchResult runBatch(const CalcSpec& calculator, Format format, std::string_view input, bool explain = false,
                     unsigned threads = 1, TraceView view = TraceView::Working,
                     PrintLanguage language = PrintLanguage::English, FigureStyle style = FigureStyle::Shown);

const CalcSpec* findCalculator(const std::vector<CalcSpec>& calculators, std::string_view name);

// Appends one CSV cell, quoted (quotes doubled) when it holds a comma, quote or line end.
void appendCsvCell(std::string& out, std::string_view text);

// The column that names an employee: never an input, passed through to the output.
inline constexpr std::string_view nameColumn = "name";
// Columns that say who the employee is, as a payroll book's export writes them: like the name, never
// an input, and passed over by every calculator.
inline constexpr std::string_view detailColumns[] = {"employeeNumber", "idNumber", "taxNumber", "dateOfBirth"};
bool detailColumn(std::string_view column);
// A name as a CSV cell that no spreadsheet runs as a formula: one starting with =, +, -, @, a tab
// or a carriage return gets a ' before it. nameFromCsv reads such a cell back to the name.
void appendCsvNameCell(std::string& out, std::string_view name);
std::string nameFromCsv(std::string_view cell);

// An input's range as its messages say it: "0 to 99".
std::string rangeText(const InputSpec& inputSpec);

} // namespace quorvel::batch
