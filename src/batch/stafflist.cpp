/*
 * Keeps a list of employees as rows of input texts for one calculator, with the figures of each
 * row stored beside them. Rows come from CSV through readRows or from the editing calls, and
 * whatever changes their texts or the pay period ends in compute, which keeps the figures in step.
 * An empty cell stays empty in the row and takes its default only when figures are worked out.
 * Totals are summed in whole cents by startTotals, addToTotals and finishTotals, in that order, so
 * rows the list does not hold can be totalled too. The free functions parse choices of rows and
 * write messages and totals as text.
 */
#include "batch/stafflist.h"

#include "batch/batch.h"
#include "batch/numbertext.h"
#include "batch/rowreader.h"

#include "calc/periodtax.h"
#include "calc/rounding.h"
#include "calc/taxyear.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace quorvel::batch {
namespace {

// Inputs that count or rate rather than hold money: their sums mean nothing.
bool countOrRate(const std::string& input) {
    // Names are matched exactly, and a number input missing from this list is summed as money.
    static const std::vector<std::string> names{"age",
                                                "principalMembers",
                                                "additionalBeneficiaries",
                                                "normalWeekDays",
                                                "thisWeekDays",
                                                "pensionCont",
                                                "employerPenCont",
                                                "employeeUIF",
                                                "employerUIF",
                                                "skillLevy",
                                                "provCont",
                                                "employerProvCont",
                                                "uifLimit"};
    return std::find(names.begin(), names.end(), input) != names.end();
}

// Figures that are limits, bases or values rather than money anyone pays: a sum of them is no total.
bool notPaid(const std::string& name) {
    // Holds names of inputs and outputs alike, since paidInput and paidOutput both ask here.
    static const std::vector<std::string> names{"carValue", "raLimitA",       "raBaseC",
                                                "raLimitC", "taxFreeMedical", "medicalBenefit"};
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The bytes as they pass, checked to be text: a NUL, or bytes that are not UTF-8, mean a
// spreadsheet's own format, a picture, anything but text, and end the reading as a failed read.
class TextCheck final : public ByteSource {
public:
    explicit TextCheck(ByteSource& source)
        : m_source(source) {}

    // Hands on the source's bytes and count unchanged and only judges them. A failure of the
    // source itself is passed on without setting m_notText, so the caller can tell an unreadable
    // file from one that is not text.
    std::ptrdiff_t read(char* buffer, std::size_t size) override {
        const std::ptrdiff_t count = m_source.read(buffer, size);
        if (count < 0) {
            return count;
        }
        if (count == 0) {
            m_notText = m_notText || !m_carried.empty(); // a sequence cut off by the end
            return m_notText ? -1 : 0;
        }
        // A sequence may straddle two reads: what is left of the last is checked with this one.
        std::string_view bytes(buffer, static_cast<std::size_t>(count));
        std::string joined;
        if (!m_carried.empty()) {
            // Three more bytes are enough, as a UTF-8 sequence has at most four and at least one
            // is carried. With C3 carried and A9 next, the joined sequence is two bytes long, so
            // one byte is dropped from the new ones before the scan below.
            joined = m_carried + std::string(bytes.substr(0, std::min<std::size_t>(bytes.size(), 3)));
            const std::size_t length = utf8Length(joined);
            // No valid sequence although all the bytes its lead calls for are there: the bytes are
            // wrong, not merely late.
            if (length == 0 && joined.size() >= utf8SequenceLength(static_cast<unsigned char>(joined[0]))) {
                m_notText = true;
                return -1;
            }
            if (length == 0) {
                // This is reached only when the read brought fewer than three bytes, all of them
                // now in the joined text, so returning without the scan leaves nothing unchecked.
                m_carried = joined; // still short of its end
                return count;
            }
            bytes.remove_prefix(length - m_carried.size());
            m_carried.clear();
        }
        std::size_t i = 0;
        while (i < bytes.size()) {
            // A NUL is valid UTF-8, so it has to be refused by its own test.
            const std::size_t length = bytes[i] == 0 ? 0 : utf8Length(bytes.substr(i));
            if (length == 0) {
                const auto lead = static_cast<unsigned char>(bytes[i]);
                const std::size_t wanted = utf8SequenceLength(lead);
                // For example, E2 82 at the end of a read is two bytes of a three-byte sequence
                // and is carried over, while E2 41 is refused at once because 41 cannot follow E2.
                const std::string_view rest = bytes.substr(i);
                // Only a sound start of a sequence, cut by the read, waits for the next read.
                if (lead != 0 && wanted > rest.size() &&
                    (rest.size() < 2 || utf8SecondByteFits(lead, static_cast<unsigned char>(rest[1]))) &&
                    std::all_of(rest.begin() + std::min<std::ptrdiff_t>(2, static_cast<std::ptrdiff_t>(rest.size())),
                                rest.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xc0) == 0x80; })) {
                    m_carried = std::string(rest);
                    break;
                }
                m_notText = true;
                return -1;
            }
            i += length;
        }
        return count;
    }

    bool notText() const { return m_notText; }

private:
    ByteSource& m_source;
    // One to three bytes of a sequence the last read cut short, or empty when that read ended on a
    // whole one.
    std::string m_carried;
    bool m_notText = false;
};

std::string rowPlace(const std::string& fileName, const ReadRow& row) {
    return fileName + ": row " + std::to_string(row.number) + " (line " + std::to_string(row.line) + ")";
}

} // namespace

// Detail cells are not looked at, so a row holding nothing but details still counts as blank.
bool blankRow(const StaffRow& row) {
    return row.name.empty() &&
           std::all_of(row.texts.begin(), row.texts.end(), [](const std::string& text) { return text.empty(); });
}

// The sign is written separately because the whole part can be zero: -5 has whole 0 and part 5 and
// gives "-0.05", where the division alone would lose the minus.
std::string centsText(std::int64_t amount) {
    const std::int64_t whole = std::llabs(amount) / 100;
    const std::int64_t part = std::llabs(amount) % 100;
    return (amount < 0 ? "-" : "") + std::to_string(whole) + (part < 10 ? ".0" : ".") + std::to_string(part);
}

// An empty result means the row was not refused, and refusedRowMessages relies on that to skip it.
// The number is the caller's, counted from 1.
std::string refusedRowMessage(const CalcSpec& calculator, std::size_t number, const StaffRow& row) {
    const auto& error = row.figures.error;
    if (!error) {
        return {};
    }
    return "quorvel-calc " + calculator.name + ": row " + std::to_string(number) +
           (row.name.empty() ? "" : " (" + shownText(row.name) + ")") +
           (error->field.empty() ? "" : ", " + error->field) + ": " + error->message;
}

std::vector<std::string> refusedRowMessages(const StaffList& list) {
    std::vector<std::string> lines;
    for (std::size_t row = 0; row < list.size(); ++row) {
        if (std::string line = refusedRowMessage(list.calculator(), row + 1, list.rows()[row]); !line.empty()) {
            lines.push_back(std::move(line));
        }
    }
    return lines;
}

CalcSpec withPayPeriod(CalcSpec calculator, const PayPeriod& period) {
    // A temporary list is made just for its shownDefault, so the rule for which dates follow the
    // pay period stands in one place. It holds its own copy of the calculator, which the loop's
    // changes do not touch.
    StaffList list(calculator);
    list.setPayPeriod(period);
    for (std::size_t i = 0; i < calculator.inputs.size(); ++i) {
        InputSpec& input = calculator.inputs[i];
        if (input.kind == InputKind::Date) {
            input.defaultText = list.shownDefault(i);
            // The number is derived again from the new text, because other code reads either of
            // the two and they must name the same day.
            input.defaultValue = static_cast<double>(parseDayNumber(input.defaultText).value_or(0));
        }
    }
    return calculator;
}

const Caption& netPayCaption() {
    static const Caption caption{"Net pay", "Netto betaling"};
    return caption;
}

const PayOverCaptions& payOverCaptions() {
    // The captions are matched to the members of PayOverCaptions by position, so their order here
    // must follow that type.
    static const PayOverCaptions captions{{"Paid over by the employer", "Oorbetaal deur die werkgewer"},
                                          {"PAYE (tax deductions)", "LBS (belastingaftrekkings)"},
                                          {"UIF (employee and employer)", "WVF (werknemer en werkgewer)"},
                                          {"Skills levy", "Vaardigheidsheffing"},
                                          {"Total paid over", "Totaal oorbetaal"}};
    return captions;
}

// Turns "2,5-7" into the ranges 2 to 2 and 5 to 7, both ends included. Ranges stay in the order
// given and may overlap; row 0, a backward range such as 7-5 and an open one such as 5- are
// refused with the offending part quoted in the problem.
std::optional<RowRanges> parseRowRanges(std::string_view text, std::string& problem) {
    const auto number = [](std::string_view digits) -> std::optional<std::size_t> {
        // Nine digits fit an unsigned long of 32 bits, so stoul cannot throw. The digit test also
        // keeps out signs and leading spaces, which stoul would accept.
        if (digits.empty() || digits.size() > 9 ||
            !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            return std::nullopt;
        }
        return static_cast<std::size_t>(std::stoul(std::string(digits)));
    };
    RowRanges ranges;
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        const std::string_view part = text.substr(0, comma);
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
        // Without a dash, substr takes the whole part and the last row equals the first. With two
        // dashes, as in 1-2-3, the second half is "2-3" and fails the digit test.
        const std::size_t dash = part.find('-');
        const std::optional<std::size_t> first = number(part.substr(0, dash));
        const std::optional<std::size_t> last = dash == std::string_view::npos ? first : number(part.substr(dash + 1));
        if (!first || !last || *first == 0 || *last < *first) {
            problem = "\"" + shownText(part) + "\" is no row or range of rows (rows count from 1, as in 2,5-7)";
            return std::nullopt;
        }
        ranges.push_back({*first, *last});
    }
    if (ranges.empty()) {
        problem = "no rows named";
        return std::nullopt;
    }
    return ranges;
}

// The number counts from 1, as the ranges do, not from 0 like an index into the list.
bool inRowRanges(const RowRanges& ranges, std::size_t number) {
    return std::any_of(ranges.begin(), ranges.end(),
                       [number](const RowRange& range) { return range.first <= number && number <= range.last; });
}

// Testing the last row of each range is enough, since parseRowRanges lets no range run backwards.
// An empty result means that every range fits.
std::string rowsBeyond(const RowRanges& ranges, std::size_t rows) {
    for (const RowRange& range : ranges) {
        if (range.last > rows) {
            return "row " + std::to_string(range.last) + " is beyond the list's " + std::to_string(rows) + " rows";
        }
    }
    return {};
}

// Gives indexes from 0, ascending and without repeats, whatever the order typed: "5-7,2,6" in a
// list of 8 gives 1, 4, 5, 6. A failure returns no choice, which chosenRows would take as every
// row, so the result must be checked before it is passed on.
RowChoice parseRowList(std::string_view text, std::size_t rows, std::string& problem) {
    const std::optional<RowRanges> ranges = parseRowRanges(text, problem);
    if (!ranges) {
        return std::nullopt;
    }
    if (problem = rowsBeyond(*ranges, rows); !problem.empty()) {
        return std::nullopt;
    }
    std::vector<bool> chosen(rows, false);
    for (const RowRange& range : *ranges) {
        // Rows 5 to 7 fill indexes 4, 5 and 6, the end being exclusive. The check against the
        // list's length above keeps the fill inside the vector.
        std::fill(chosen.begin() + static_cast<std::ptrdiff_t>(range.first - 1),
                  chosen.begin() + static_cast<std::ptrdiff_t>(range.last), true);
    }
    std::vector<std::size_t> list;
    for (std::size_t row = 0; row < rows; ++row) {
        if (chosen[row]) {
            list.push_back(row);
        }
    }
    return list;
}

// No choice means every row, while a choice that is an empty list means none.
std::vector<std::size_t> chosenRows(const StaffList& list, const RowChoice& choice) {
    if (choice) {
        return *choice;
    }
    std::vector<std::size_t> all(list.size());
    for (std::size_t row = 0; row < all.size(); ++row) {
        all[row] = row;
    }
    return all;
}

std::string totalsText(const StaffList& list, const RowChoice& rows) {
    return totalsText(list, list.totals(rows), rows ? rows->size() : list.size());
}

// The totals must have been through finishTotals, which sets the flags for the net pay and
// paid-over lines. The row count comes from the caller because the totals may cover rows this list
// does not hold; it can exceed computed plus refused, as blank rows are counted in neither.
std::string totalsText(const StaffList& list, const StaffTotals& totals, std::size_t rows) {
    const CalcSpec& calc = list.calculator();
    std::string text = "rows " + std::to_string(rows) + "\ncomputed " + std::to_string(totals.valid) + "\nrefused " +
                       std::to_string(totals.refused) + "\n";
    for (std::size_t i = 0; i < calc.inputs.size(); ++i) {
        if (list.moneyInput(i)) {
            text += calc.inputs[i].name + " " + centsText(totals.inputCents[i]) + "\n";
        }
    }
    for (std::size_t i = 0; i < calc.outputs.size(); ++i) {
        text += calc.outputs[i] + " " + centsText(totals.outputCents[i]) + "\n";
    }
    if (totals.paid) {
        text += std::string(netPayColumn) + " " + centsText(totals.netCents) + "\n";
    }
    if (totals.period) {
        text += "paidOver.paye " + centsText(totals.payeCents) + "\npaidOver.uif " + centsText(totals.uifCents) +
                "\npaidOver.sdl " + centsText(totals.sdlCents) + "\npaidOver.total " +
                centsText(totals.payOverCents()) + "\n";
    }
    return text;
}

// The marks are sized from m_calculator, as the parameter has been moved from by then;
// m_calculator must therefore be declared before m_fileInputs.
StaffList::StaffList(CalcSpec calculator)
    : m_calculator(std::move(calculator))
    , m_fileInputs(m_calculator.inputs.size(), false) {}

// Names every input, even those left empty, so that the pay period's dates reach the calculator
// instead of its own defaults. Text i belongs to input i, so a row may not hold more texts than
// there are inputs.
InputRow StaffList::inputRow(const StaffRow& row) const {
    InputRow cells;
    cells.reserve(row.texts.size());
    for (std::size_t i = 0; i < row.texts.size(); ++i) {
        cells.emplace_back(m_calculator.inputs[i].name, row.texts[i].empty() ? shownDefault(i) : row.texts[i]);
    }
    return cells;
}

// Works out figures and net pay from the same cells, so the two cannot rest on different dates. A
// refused row keeps its error in the figures and has no net pay.
void StaffList::compute(StaffRow& row) const {
    const InputRow cells = inputRow(row);
    row.figures = runRow(m_calculator, cells);
    // The row may have been computed before, and without this an edit that makes it invalid would
    // leave the old net pay standing.
    row.netCents.reset();
    if (!row.figures.error && m_calculator.payslip) {
        if (const std::optional<Payslip> slip = payslipRow(m_calculator, cells)) {
            row.netCents = slip->netCents();
        }
    }
}

std::optional<Printout> StaffList::printout(std::size_t row, PrintLanguage language) const {
    return printout(m_rows.at(row), language);
}

// The cells are built afresh, so the printout follows the pay period set now. A refused row has
// nothing to print.
std::optional<Printout> StaffList::printout(const StaffRow& staff, PrintLanguage language) const {
    if (staff.figures.error) {
        return std::nullopt;
    }
    return printRow(m_calculator, inputRow(staff), staff.name, language);
}

// The pay period stands in only for the date inputs named startDate and endDate; other inputs,
// dates included, keep the calculator's default.
std::string StaffList::shownDefault(std::size_t input) const {
    const InputSpec& given = m_calculator.inputs.at(input);
    if (m_payPeriod && given.kind == InputKind::Date) {
        if (given.name == "startDate") {
            return formatDayNumber(m_payPeriod->start);
        }
        if (given.name == "endDate") {
            return formatDayNumber(m_payPeriod->end);
        }
    }
    return given.defaultText;
}

// Finds the dates a row is worked out for: its own, else the pay period's, else the calculator's
// defaults. A calculator without both dates can only take the list's pay period. Nothing is
// returned when no period is known or a date cannot be read.
std::optional<RowPeriod> StaffList::rowPeriod(const StaffRow& row) const {
    const std::size_t start = findInput(m_calculator, "startDate");
    const std::size_t end = findInput(m_calculator, "endDate");
    if (start == m_calculator.inputs.size() || end == m_calculator.inputs.size()) {
        return m_payPeriod ? std::optional<RowPeriod>(RowPeriod{*m_payPeriod, true, 0, 0}) : std::nullopt;
    }
    const auto given = [this, &row](std::size_t input) {
        return row.texts.at(input).empty() ? shownDefault(input) : row.texts[input];
    };
    const std::optional<int> first = parseDayNumber(given(start));
    const std::optional<int> last = parseDayNumber(given(end));
    if (!first || !last) {
        return std::nullopt;
    }
    // One date typed in the row is enough to count as chosen. With neither date typed and no pay
    // period set, the dates are mere defaults, and withoutPeriod counts such a row.
    const bool own = !row.texts[start].empty() || !row.texts[end].empty();
    RowPeriod period{{*first, *last}, own || m_payPeriod.has_value(), 0, 0};
    // Only a month scales by its days; an annual row's dates are part of a year, not of a month.
    if (m_calculator.name == "monthly") {
        // For other calculators both day counts stay at 0.
        const PeriodParameters days = monthParameters(*first, *last);
        period.daysWorked = days.daysWorked;
        period.daysInMonth = days.daysInMonth;
    }
    return period;
}

// Counts computed rows whose period nobody chose, including those for which rowPeriod finds none.
// Blank and refused rows are passed over.
std::size_t StaffList::withoutPeriod(const RowChoice& rows) const {
    std::size_t count = 0;
    for (const std::size_t index : chosenRows(*this, rows)) {
        const StaffRow& row = m_rows.at(index);
        if (!blankRow(row) && !row.figures.error) {
            const std::optional<RowPeriod> period = rowPeriod(row);
            count += period && period->chosen ? 0 : 1;
        }
    }
    return count;
}

void StaffList::setPayPeriod(std::optional<PayPeriod> period) {
    // Stored before the loop, because compute reads it through shownDefault. Every row is worked
    // out again, as any of them may have left a date empty; passing no period brings back the
    // calculator's own dates.
    m_payPeriod = period;
    for (StaffRow& row : m_rows) {
        compute(row);
    }
}

std::optional<Payslip> StaffList::payslip(std::size_t row) const {
    return payslip(m_rows.at(row));
}

// Gives nothing for a refused row or for a calculator that has no payslip.
std::optional<Payslip> StaffList::payslip(const StaffRow& staff) const {
    if (staff.figures.error || !m_calculator.payslip) {
        return std::nullopt;
    }
    return payslipRow(m_calculator, inputRow(staff));
}

// Missing texts are padded with empty ones and the figures are worked out here, so whatever
// figures the caller's row carried are replaced. The position may be at most the size of the list.
void StaffList::insertRow(std::size_t at, StaffRow row) {
    row.texts.resize(m_calculator.inputs.size());
    compute(row);
    m_rows.insert(m_rows.begin() + static_cast<std::ptrdiff_t>(at), std::move(row));
}

// Loads all or nothing: rows gather in a local vector, and the list is replaced only once the
// whole file has been read, so after an error it is as it was.
std::optional<StaffLoadError> StaffList::loadCsv(std::string_view bytes, const std::string& fileName) {
    TextSource source(bytes);
    std::vector<StaffRow> rows;
    std::vector<bool> named;
    if (auto error = readRows(source, fileName, named, [&rows](StaffRow& row) { rows.push_back(std::move(row)); })) {
        return error;
    }
    m_rows = std::move(rows);
    // The detail columns' marks follow the inputs'.
    m_fileDetails.assign(named.begin() + static_cast<std::ptrdiff_t>(m_calculator.inputs.size()), named.end());
    named.resize(m_calculator.inputs.size());
    m_fileInputs = std::move(named);
    return std::nullopt;
}

// Leaves the list itself unchanged and holds one row at a time. The row passed to the callback is
// reused for the next, so it must be copied if it is to be kept, and rows already handed over are
// not taken back when a later one fails.
std::optional<StaffLoadError> StaffList::readCsv(ByteSource& source, const std::string& fileName,
                                                 const std::function<void(const StaffRow&)>& take) const {
    std::vector<bool> named;
    return readRows(source, fileName, named, [&take](StaffRow& row) { take(row); });
}

// Settles the whole header first, giving each column a slot, then fills, computes and hands on one
// row after another. Faults in the file's form end the reading; a row whose values the calculator
// refuses is still handed on, with its error in its figures.
std::optional<StaffLoadError> StaffList::readRows(ByteSource& bytes, const std::string& fileName,
                                                  std::vector<bool>& named,
                                                  const std::function<void(StaffRow&)>& take) const {
    TextCheck source(bytes);
    CsvReader reader(source);
    const auto notText = [&fileName] {
        return StaffLoadError{fileName + ": not a text file; save the list from the spreadsheet as CSV"};
    };
    std::string problem;
    if (!reader.readHeader(problem)) {
        // Bytes that are not text reach the reader as a failed read, so the check is asked first
        // for the real reason.
        return source.notText() ? notText() : StaffLoadError{fileName + ": " + problem};
    }
    // Where each column goes: the name, an input, never anywhere else.
    constexpr std::size_t nameSlot = static_cast<std::size_t>(-1);
    std::vector<std::size_t> slots;
    // The inputs' marks, then the detail columns'.
    constexpr std::size_t detailCount = std::size(detailColumns);
    // Slots below this number are inputs and those from it on are detail columns. With 20 inputs,
    // slot 19 is the last input and slot 20 the first detail.
    const std::size_t firstDetail = m_calculator.inputs.size();
    named.assign(firstDetail + detailCount, false);
    bool nameSeen = false;
    for (std::size_t column = 0; column < reader.header().size(); ++column) {
        const std::string& title = reader.header()[column];
        const std::string place = fileName + ": row 1 (the header), column " + std::to_string(column + 1);
        if (title == nameColumn) {
            if (nameSeen) {
                return StaffLoadError{place + ": \"name\" is given twice"};
            }
            nameSeen = true;
            slots.push_back(nameSlot);
            continue;
        }
        // Detail titles are recognised before inputs are looked up, since an unknown title further
        // down refuses the file.
        if (detailColumn(title)) {
            const auto detail = static_cast<std::size_t>(
                std::find(std::begin(detailColumns), std::end(detailColumns), title) - std::begin(detailColumns));
            if (named[firstDetail + detail]) {
                return StaffLoadError{place + ": \"" + title + "\" is given twice"};
            }
            named[firstDetail + detail] = true;
            slots.push_back(firstDetail + detail);
            continue;
        }
        const std::size_t input = findInput(m_calculator, title);
        // findInput answers with the number of inputs when no name matches.
        if (input == m_calculator.inputs.size()) {
            return StaffLoadError{place + ": \"" + shownText(title) + "\" is no input of the " + m_calculator.name +
                                  " calculator (the header must name its inputs, as --describe lists them)"};
        }
        if (named[input]) {
            return StaffLoadError{place + ": \"" + title + "\" is given twice"};
        }
        named[input] = true;
        slots.push_back(input);
    }
    ReadRow read;
    StaffRow row;
    for (;;) {
        const ReadOutcome outcome = reader.next(read);
        if (outcome == ReadOutcome::End) {
            break;
        }
        // The reader may have taken in bytes beyond the row it returns, so the check is asked
        // before any row is accepted.
        if (source.notText()) {
            return notText();
        }
        // The message below reads the error for both cases, so a Broken outcome must carry one
        // too.
        if (outcome == ReadOutcome::Broken || read.error) {
            // The header line is line 1 of the file but not a row: rows count from the line after it.
            return StaffLoadError{rowPlace(fileName, read) + ": " +
                                  (read.error->field.empty() ? "" : read.error->field + ": ") + read.error->message};
        }
        // The same row object serves every line and the callback may have moved its contents away,
        // so each part is set anew. Cells the line does not give then stay empty.
        row.name.clear();
        row.texts.assign(m_calculator.inputs.size(), std::string());
        row.details.assign(detailCount, std::string());
        for (std::size_t i = 0; i < read.size; ++i) {
            const std::size_t slot = slots[i];
            // Tested first, because nameSlot is the largest possible number and would otherwise
            // pass for a detail column.
            if (slot == nameSlot) {
                row.name = nameFromCsv(read.cells[i].second);
            } else if (slot >= firstDetail) {
                row.details[slot - firstDetail] = read.cells[i].second;
            } else {
                row.texts[slot] = read.cells[i].second;
            }
        }
        compute(row);
        take(row);
    }
    // The rows can also end because a read failed, so reaching the end does not prove the file was
    // whole. Bytes that are not text are asked about first, as they too show up as a failed read.
    if (source.notText()) {
        return notText();
    }
    if (reader.readFailed()) {
        return StaffLoadError{fileName + ": the file could not be read to its end"};
    }
    return std::nullopt;
}

// One empty row is computed and copied, since empty rows all take the same defaults. It has
// figures but counts as blank, so totals and results leave it out.
void StaffList::insertRows(std::size_t at, std::size_t count) {
    StaffRow empty;
    empty.texts.resize(m_calculator.inputs.size());
    compute(empty);
    m_rows.insert(m_rows.begin() + static_cast<std::ptrdiff_t>(at), count, empty);
}

// The range must lie within the list, as erase does not check it.
void StaffList::removeRows(std::size_t at, std::size_t count) {
    const auto first = m_rows.begin() + static_cast<std::ptrdiff_t>(at);
    m_rows.erase(first, first + static_cast<std::ptrdiff_t>(count));
}

// Nothing is computed again, because the name is no input of the calculator and is read afresh for
// a printout.
void StaffList::setName(std::size_t row, std::string name) {
    m_rows.at(row).name = std::move(name);
}

// An empty text puts the input back to its default. Either index out of range throws before
// anything is changed.
void StaffList::setText(std::size_t row, std::size_t input, std::string text) {
    StaffRow& staff = m_rows.at(row);
    staff.texts.at(input) = std::move(text);
    compute(staff);
}

// An input gets a column if the loaded file named it, even with every cell empty, or if some row
// now has text for it. Saving a loaded list thus drops none of its input columns.
std::vector<bool> StaffList::savedInputs() const {
    std::vector<bool> saved = m_fileInputs;
    for (const StaffRow& row : m_rows) {
        for (std::size_t i = 0; i < row.texts.size(); ++i) {
            saved[i] = saved[i] || !row.texts[i].empty();
        }
    }
    return saved;
}

// Writes what was typed, not defaults or figures, so an empty cell still follows the default when
// the list is loaded again. Columns go name, details, inputs, with the inputs in the calculator's
// order rather than the file's. Blank rows are written too, unlike in resultsCsv.
std::string StaffList::inputsCsv() const {
    const std::vector<bool> saved = savedInputs();
    std::string out(nameColumn);
    for (std::size_t i = 0; i < m_fileDetails.size(); ++i) {
        if (m_fileDetails[i]) {
            out += ',' + std::string(detailColumns[i]);
        }
    }
    for (std::size_t i = 0; i < saved.size(); ++i) {
        if (saved[i]) {
            out += ',' + m_calculator.inputs[i].name;
        }
    }
    out += '\n';
    for (const StaffRow& row : m_rows) {
        appendCsvNameCell(out, row.name);
        for (std::size_t i = 0; i < m_fileDetails.size(); ++i) {
            if (m_fileDetails[i]) {
                out += ',';
                // Rows added by insertRows have no detail cells, yet each must still fill the
                // columns of the header.
                appendCsvCell(out, i < row.details.size() ? row.details[i] : std::string());
            }
        }
        for (std::size_t i = 0; i < saved.size(); ++i) {
            if (saved[i]) {
                out += ',';
                appendCsvCell(out, row.texts[i]);
            }
        }
        out += '\n';
    }
    return out;
}

// Writes one line for each row that is not blank, with the typed inputs, the figures and the
// error. The header and the row loop must add the same columns in the same order, under the same
// test of paid().
std::string StaffList::resultsCsv() const {
    std::string out(nameColumn);
    for (const InputSpec& input : m_calculator.inputs) {
        out += ',' + input.name;
    }
    for (const std::string& output : m_calculator.outputs) {
        out += ',' + output;
    }
    if (paid()) {
        out += ',' + std::string(netPayColumn);
    }
    out += ",error\n";
    for (const StaffRow& row : m_rows) {
        if (blankRow(row)) {
            continue;
        }
        appendCsvNameCell(out, row.name);
        for (const std::string& text : row.texts) {
            out += ',';
            appendCsvCell(out, text);
        }
        // A refused row still gets a comma for each output, which keeps its error in the last
        // column.
        for (std::size_t i = 0; i < m_calculator.outputs.size(); ++i) {
            out += ',';
            // In cents, as the table shows them and the totals add them, so a spreadsheet's sum agrees.
            if (!row.figures.error) {
                out += centsText(shownCents(row.figures.values[i]));
            }
        }
        if (paid()) {
            out += ',';
            if (row.netCents) {
                out += centsText(*row.netCents);
            }
        }
        out += ',';
        if (row.figures.error) {
            appendCsvCell(out, row.figures.error->field.empty()
                                   ? row.figures.error->message
                                   : row.figures.error->field + ": " + row.figures.error->message);
        }
        out += '\n';
    }
    return out;
}

// Dates and other kinds that are not numbers are ruled out here, so they are neither summed nor
// listed in the totals text.
bool StaffList::moneyInput(std::size_t input) const {
    const InputSpec& given = m_calculator.inputs.at(input);
    return given.kind == InputKind::Number && !countOrRate(given.name);
}

// Narrower than moneyInput: a car's value is an amount and is summed, but nobody pays it.
bool StaffList::paidInput(std::size_t input) const {
    return moneyInput(input) && !notPaid(m_calculator.inputs[input].name);
}

bool StaffList::paidOutput(std::size_t output) const {
    const std::string& name = m_calculator.outputs.at(output);
    // The taxable travel allowance as printed is the same allowance, rounded for the printout.
    return !notPaid(name) && name != "taxableTravelShown";
}

// All four outputs must be present, because finishTotals looks each of them up by name and uses
// the position found without a check.
bool StaffList::period() const {
    const auto& outputs = m_calculator.outputs;
    const auto has = [&outputs](const char* name) {
        return std::find(outputs.begin(), outputs.end(), name) != outputs.end();
    };
    return has("periodTax") && has("uifEmployee") && has("uifEmployer") && has("sdl");
}

StaffTotals StaffList::totals(const RowChoice& rows) const {
    StaffTotals totals = startTotals();
    for (const std::size_t index : chosenRows(*this, rows)) {
        addToTotals(totals, m_rows.at(index));
    }
    finishTotals(totals);
    return totals;
}

// The sums are sized here because addToTotals indexes them without a check; totals made any other
// way would have no room.
StaffTotals StaffList::startTotals() const {
    StaffTotals totals;
    totals.inputCents.assign(m_calculator.inputs.size(), 0);
    totals.outputCents.assign(m_calculator.outputs.size(), 0);
    return totals;
}

// Refused rows are counted as employees; only blank ones are left out.
std::size_t StaffList::employees() const {
    return static_cast<std::size_t>(m_rows.size() - std::count_if(m_rows.begin(), m_rows.end(), blankRow));
}

// Counts each row once, as blank, refused or valid, and only a valid one adds to the sums. Blank
// is tested first, since an empty row is computed from the defaults and could carry an error of
// its own.
void StaffList::addToTotals(StaffTotals& totals, const StaffRow& row) const {
    if (blankRow(row)) {
        ++totals.blank;
        return;
    }
    if (row.figures.error) {
        ++totals.refused;
        return;
    }
    ++totals.valid;
    for (std::size_t i = 0; i < row.texts.size(); ++i) {
        if (moneyInput(i)) {
            // A valid row's text is a number or empty, and empty takes the default.
            const std::optional<double> value = parseNumber(row.texts[i]);
            // Amounts become whole cents before they are added, so a total equals the sum of the
            // cells as shown: two rows showing 10.00 give 20.00, even where hidden fractions would
            // have carried the sum to 20.01.
            totals.inputCents[i] += shownCents(value.value_or(m_calculator.inputs[i].defaultValue));
        }
    }
    for (std::size_t i = 0; i < row.figures.values.size(); ++i) {
        totals.outputCents[i] += shownCents(row.figures.values[i]);
    }
    // Rows of a calculator without a payslip have no net pay and add nothing.
    totals.netCents += row.netCents.value_or(0);
}

// Call this after the last row is added, because the paid-over amounts are taken from the finished
// output sums. They are assigned rather than added to, so calling it again does not double them.
void StaffList::finishTotals(StaffTotals& totals) const {
    totals.paid = paid();
    totals.period = period();
    if (totals.period) {
        const auto total = [this, &totals](const char* name) {
            const auto& outputs = m_calculator.outputs;
            return totals.outputCents[static_cast<std::size_t>(std::find(outputs.begin(), outputs.end(), name) -
                                                               outputs.begin())];
        };
        totals.payeCents = total("periodTax");
        // Both shares are paid over together: 100.00 from the employee and 100.00 from the
        // employer make 200.00.
        totals.uifCents = total("uifEmployee") + total("uifEmployer");
        totals.sdlCents = total("sdl");
    }
}

} // namespace quorvel::batch
