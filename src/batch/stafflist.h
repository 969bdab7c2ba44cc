#pragma once

#include "batch/batch.h"
#include "batch/calcspec.h"
#include "batch/payperiod.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::batch {

// One employee: the name and the input texts as typed (empty takes the default), and the figures
// the calculator gives for them.
struct StaffRow {
    std::string name;
    std::vector<std::string> texts; // one per calculator input
    Figures figures;
    // The payslip's net pay, for a computed row of a calculator that pays; taken from the payslip so
    // that the list, its totals and its exports never differ from what the slip says.
    std::optional<std::int64_t> netCents;
    // Who the employee is, one per detail column (employee and tax numbers ...), as the file gave
    // them: no input, but the user's, so saved back as read.
    std::vector<std::string> details;
};

// A row with neither a name nor an input: no employee (a row added by mistake), so never counted,
// totalled or printed.
bool blankRow(const StaffRow& row);

// Sums in whole cents, so a total is the same however the rows are ordered.
struct StaffTotals {
    std::vector<std::int64_t> inputCents;  // per input; money inputs only, else 0
    std::vector<std::int64_t> outputCents; // per output
    std::size_t valid = 0;
    std::size_t refused = 0;
    std::size_t blank = 0; // rows that are no employee, left out of everything else
    // What the employees are paid, by their payslips; for a calculator that pays.
    bool paid = false;
    std::int64_t netCents = 0;
    // The employer's figures for a period calculator: what is paid over.
    bool period = false;
    std::int64_t payeCents = 0;
    std::int64_t uifCents = 0; // employee and employer together
    std::int64_t sdlCents = 0;
    std::int64_t payOverCents() const { return payeCents + uifCents + sdlCents; }
};

// The rows an action takes, as indices into the list in list order; nothing means every row.
using RowChoice = std::optional<std::vector<std::size_t>>;

// The period a row's figures are worked on, as its payslip states it.
struct RowPeriod {
    PayPeriod period;
    // The row's own dates or the list's period; else the dates the calculator takes by default.
    bool chosen = false;
    // For a month: the days worked and the days of the month, 0 for other calculators.
    int daysWorked = 0;
    int daysInMonth = 0;
    bool partMonth() const { return daysWorked > 0 && daysWorked < daysInMonth; }
};

// Rows counted from 1 as "2,5-7", read before the list's length is known: the ranges as given.
struct RowRange {
    std::size_t first = 0;
    std::size_t last = 0;
};
using RowRanges = std::vector<RowRange>;
// Nothing, with `problem` set, when the text names no row or is no list of rows.
std::optional<RowRanges> parseRowRanges(std::string_view text, std::string& problem);
// Whether row `number`, counted from 1, is one of `ranges`.
bool inRowRanges(const RowRanges& ranges, std::size_t number);
// Why `ranges` do not fit a list of `rows` rows ("row 9 is beyond the list's 3 rows"); empty when they do.
std::string rowsBeyond(const RowRanges& ranges, std::size_t rows);

// Reads a list of rows counted from 1, as "2,5-7", against a list of `rows` rows; nothing, with
// `problem` set, when it names no row or one beyond the list.
RowChoice parseRowList(std::string_view text, std::size_t rows, std::string& problem);

// The calculator with the period's dates as the defaults of its date inputs, as a row read from a
// list with that period takes them.
CalcSpec withPayPeriod(CalcSpec calculator, const PayPeriod& period);

// The net pay as the results and the totals name it, and as the payslip, the table and the totals
// page caption it.
inline constexpr std::string_view netPayColumn = "netPay";
const Caption& netPayCaption();

// What the employer pays over, as the window's totals and the totals page name it.
struct PayOverCaptions {
    Caption heading;
    Caption paye;
    Caption uif;
    Caption sdl;
    Caption total;
};
const PayOverCaptions& payOverCaptions();

// What a file could not give, naming the file and the row.
struct StaffLoadError {
    std::string message;
};

// The employees of one calculator, each computed by the same code as the command line's rows.
class StaffList final {
public:
    explicit StaffList(CalcSpec calculator);

    const CalcSpec& calculator() const { return m_calculator; }
    const std::vector<StaffRow>& rows() const { return m_rows; }
    std::size_t size() const { return m_rows.size(); }

    // Reads a CSV whose header names inputs (and optionally "name"). On a fault of the file itself
    // the list is left as it was and the error says why, naming `fileName` and the row.
    std::optional<StaffLoadError> loadCsv(std::string_view bytes, const std::string& fileName);
    // Reads a CSV as loadCsv does but keeps nothing: each row, computed, is handed to `take` as it
    // is read, so a list of any length takes the same memory. The list itself is not changed.
    std::optional<StaffLoadError> readCsv(ByteSource& source, const std::string& fileName,
                                          const std::function<void(const StaffRow&)>& take) const;

    void insertRows(std::size_t at, std::size_t count);
    // Puts a row back as it was (its figures computed again), as an undo does.
    void insertRow(std::size_t at, StaffRow row);
    void removeRows(std::size_t at, std::size_t count);
    void setName(std::size_t row, std::string name);
    // Sets an input's text and computes the row again.
    void setText(std::size_t row, std::size_t input, std::string text);

    // The inputs alone, for reading back: the name and every input the file had or a row gives.
    std::string inputsCsv() const;
    // The inputs with every output and the reason a row is refused.
    std::string resultsCsv() const;

    // A row's printout in `language`, as the calculator's own Print makes it; nothing for a refused row
    // or a calculator without one.
    std::optional<Printout> printout(std::size_t row, PrintLanguage language) const;
    // The same for a row read by readCsv, of this list's calculator.
    std::optional<Printout> printout(const StaffRow& row, PrintLanguage language) const;

    // The pay period the list runs for; each row is computed again under it.
    void setPayPeriod(std::optional<PayPeriod> period);
    const std::optional<PayPeriod>& payPeriod() const { return m_payPeriod; }
    // What an input's empty cell takes: the pay period's date for a date input, else the default.
    std::string shownDefault(std::size_t input) const;
    // The period the row's figures are worked on: its own dates, else the list's period, else the
    // calculator's default dates; nothing when neither the row nor the list gives one and the
    // calculator takes no dates, or the row's dates cannot be read.
    std::optional<RowPeriod> rowPeriod(const StaffRow& row) const;
    // The employees among `rows` that are computed but have no period chosen for them.
    std::size_t withoutPeriod(const RowChoice& rows = std::nullopt) const;

    // A row's payslip, from the same calculation as its figures; nothing for a refused row or a
    // calculator that pays no one.
    std::optional<Payslip> payslip(std::size_t row) const;
    // The same for a row read by readCsv, of this list's calculator.
    std::optional<Payslip> payslip(const StaffRow& row) const;

    StaffTotals totals(const RowChoice& rows = std::nullopt) const;
    // The totals a row at a time, for rows that are not kept: start, add each row, then finish.
    StaffTotals startTotals() const;
    void addToTotals(StaffTotals& totals, const StaffRow& row) const;
    void finishTotals(StaffTotals& totals) const;
    // Whether an input is an amount of money, summed with the outputs.
    bool moneyInput(std::size_t input) const;
    // Whether a total of the input or output is money paid, as the window's totals and the totals
    // page show them: not a limit, a base, a value, nor a figure shown twice.
    bool paidInput(std::size_t input) const;
    bool paidOutput(std::size_t output) const;
    // A period calculator's employer figures, when the calculator has them.
    bool period() const;
    // Whether its rows have payslips, so a net pay.
    bool paid() const { return static_cast<bool>(m_calculator.payslip); }
    // The rows that are employees: every row but the blank ones.
    std::size_t employees() const;

private:
    std::optional<StaffLoadError> readRows(ByteSource& source, const std::string& fileName, std::vector<bool>& named,
                                           const std::function<void(StaffRow&)>& take) const;
    InputRow inputRow(const StaffRow& row) const;
    void compute(StaffRow& row) const;
    std::vector<bool> savedInputs() const;

    CalcSpec m_calculator;
    std::vector<StaffRow> m_rows;
    std::vector<bool> m_fileInputs;  // the inputs the loaded file named
    std::vector<bool> m_fileDetails; // the detail columns it had
    std::optional<PayPeriod> m_payPeriod;
};

// The rows of `choice` in list order: every row when there is no choice.
std::vector<std::size_t> chosenRows(const StaffList& list, const RowChoice& choice);

// A line for each refused row: "quorvel-calc CALC: row N (name), field: message".
std::vector<std::string> refusedRowMessages(const StaffList& list);
// That line for one row, numbered from 1; empty for a computed row.
std::string refusedRowMessage(const CalcSpec& calculator, std::size_t number, const StaffRow& row);

// Amounts in cents as "1234.56", "-0.05".
std::string centsText(std::int64_t cents);

// The totals as lines "name amount": the counts, every money column, and for a period calculator
// what the employer pays over (paidOver.paye, .uif, .sdl, .total).
std::string totalsText(const StaffList& list, const RowChoice& rows = std::nullopt);
// The same for `rows` rows summed into `totals` (by `list`'s calculator) without being kept.
std::string totalsText(const StaffList& list, const StaffTotals& totals, std::size_t rows);

} // namespace quorvel::batch
