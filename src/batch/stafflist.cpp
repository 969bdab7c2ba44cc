#include "batch/stafflist.h"

#include "calc/rounding.h"

#include "batch/batch.h"
#include "batch/numbertext.h"
#include "batch/rowreader.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace quorvel::batch {
namespace {

const std::string nameColumn = "name";

// Inputs that count or rate rather than hold money: their sums mean nothing.
bool countOrRate(const std::string& input) {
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

// A NUL, or bytes that are not UTF-8: a spreadsheet's own format, a picture, anything but text.
bool isText(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c == 0) {
            return false;
        }
        const std::size_t length = c < 0x80                ? 1
                                   : c >= 0xc2 && c < 0xe0 ? 2
                                   : c >= 0xe0 && c < 0xf0 ? 3
                                   : c >= 0xf0 && c < 0xf5 ? 4
                                                           : 0;
        if (length == 0 || i + length > bytes.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(bytes[i + k]) & 0xc0) != 0x80) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

std::string rowPlace(const std::string& fileName, const ReadRow& row) {
    return fileName + ": row " + std::to_string(row.number) + " (line " + std::to_string(row.line) + ")";
}

} // namespace

std::string centsText(std::int64_t amount) {
    const std::int64_t whole = std::llabs(amount) / 100;
    const std::int64_t part = std::llabs(amount) % 100;
    return (amount < 0 ? "-" : "") + std::to_string(whole) + (part < 10 ? ".0" : ".") + std::to_string(part);
}

std::vector<std::string> refusedRowMessages(const StaffList& list) {
    std::vector<std::string> lines;
    for (std::size_t row = 0; row < list.size(); ++row) {
        if (const auto& error = list.rows()[row].figures.error) {
            const std::string& name = list.rows()[row].name;
            lines.push_back("quorvel-calc " + list.calculator().name + ": row " + std::to_string(row + 1) +
                            (name.empty() ? "" : " (" + shownText(name) + ")") +
                            (error->field.empty() ? "" : ", " + error->field) + ": " + error->message);
        }
    }
    return lines;
}

std::string totalsText(const StaffList& list) {
    const StaffTotals totals = list.totals();
    const CalcSpec& calc = list.calculator();
    std::string text = "rows " + std::to_string(list.size()) + "\ncomputed " + std::to_string(totals.valid) +
                       "\nrefused " + std::to_string(totals.refused) + "\n";
    for (std::size_t i = 0; i < calc.inputs.size(); ++i) {
        if (list.moneyInput(i)) {
            text += calc.inputs[i].name + " " + centsText(totals.inputCents[i]) + "\n";
        }
    }
    for (std::size_t i = 0; i < calc.outputs.size(); ++i) {
        text += calc.outputs[i] + " " + centsText(totals.outputCents[i]) + "\n";
    }
    if (totals.period) {
        text += "paidOver.paye " + centsText(totals.payeCents) + "\npaidOver.uif " + centsText(totals.uifCents) +
                "\npaidOver.sdl " + centsText(totals.sdlCents) + "\npaidOver.total " +
                centsText(totals.payOverCents()) + "\n";
    }
    return text;
}

StaffList::StaffList(CalcSpec calculator)
    : m_calculator(std::move(calculator))
    , m_fileInputs(m_calculator.inputs.size(), false) {}

InputRow StaffList::inputRow(const StaffRow& row) const {
    InputRow cells;
    cells.reserve(row.texts.size());
    for (std::size_t i = 0; i < row.texts.size(); ++i) {
        cells.emplace_back(m_calculator.inputs[i].name, row.texts[i]);
    }
    return cells;
}

void StaffList::compute(StaffRow& row) const {
    row.figures = runRow(m_calculator, inputRow(row));
}

std::optional<Printout> StaffList::printout(std::size_t row, PrintLanguage language) const {
    const StaffRow& staff = m_rows.at(row);
    if (staff.figures.error) {
        return std::nullopt;
    }
    return printRow(m_calculator, inputRow(staff), staff.name, language);
}

std::optional<StaffLoadError> StaffList::loadCsv(std::string_view bytes, const std::string& fileName) {
    if (!isText(bytes)) {
        return StaffLoadError{fileName + ": not a text file; save the list from the spreadsheet as CSV"};
    }
    TextSource source(bytes);
    CsvReader reader(source);
    std::string problem;
    if (!reader.readHeader(problem)) {
        return StaffLoadError{fileName + ": " + problem};
    }
    // Where each column goes: the name, an input, never anywhere else.
    constexpr std::size_t nameSlot = static_cast<std::size_t>(-1);
    std::vector<std::size_t> slots;
    std::vector<bool> named(m_calculator.inputs.size(), false);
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
        const auto found = std::find_if(m_calculator.inputs.begin(), m_calculator.inputs.end(),
                                        [&title](const InputSpec& input) { return input.name == title; });
        if (found == m_calculator.inputs.end()) {
            return StaffLoadError{place + ": \"" + shownText(title) + "\" is no input of the " + m_calculator.name +
                                  " calculator (the header must name its inputs, as --describe lists them)"};
        }
        const auto input = static_cast<std::size_t>(found - m_calculator.inputs.begin());
        if (named[input]) {
            return StaffLoadError{place + ": \"" + title + "\" is given twice"};
        }
        named[input] = true;
        slots.push_back(input);
    }
    std::vector<StaffRow> rows;
    ReadRow read;
    for (;;) {
        const ReadOutcome outcome = reader.next(read);
        if (outcome == ReadOutcome::End) {
            break;
        }
        if (outcome == ReadOutcome::Broken || read.error) {
            // The header line is line 1 of the file but not a row: rows count from the line after it.
            return StaffLoadError{rowPlace(fileName, read) + ": " +
                                  (read.error->field.empty() ? "" : read.error->field + ": ") + read.error->message};
        }
        StaffRow row;
        row.texts.resize(m_calculator.inputs.size());
        for (std::size_t i = 0; i < read.size; ++i) {
            const std::size_t slot = slots[i];
            (slot == nameSlot ? row.name : row.texts[slot]) = read.cells[i].second;
        }
        compute(row);
        rows.push_back(std::move(row));
    }
    if (reader.readFailed()) {
        return StaffLoadError{fileName + ": the file could not be read to its end"};
    }
    m_rows = std::move(rows);
    m_fileInputs = std::move(named);
    return std::nullopt;
}

void StaffList::insertRows(std::size_t at, std::size_t count) {
    StaffRow empty;
    empty.texts.resize(m_calculator.inputs.size());
    compute(empty);
    m_rows.insert(m_rows.begin() + static_cast<std::ptrdiff_t>(at), count, empty);
}

void StaffList::removeRows(std::size_t at, std::size_t count) {
    const auto first = m_rows.begin() + static_cast<std::ptrdiff_t>(at);
    m_rows.erase(first, first + static_cast<std::ptrdiff_t>(count));
}

void StaffList::setName(std::size_t row, std::string name) {
    m_rows.at(row).name = std::move(name);
}

void StaffList::setText(std::size_t row, std::size_t input, std::string text) {
    StaffRow& staff = m_rows.at(row);
    staff.texts.at(input) = std::move(text);
    compute(staff);
}

std::vector<bool> StaffList::savedInputs() const {
    std::vector<bool> saved = m_fileInputs;
    for (const StaffRow& row : m_rows) {
        for (std::size_t i = 0; i < row.texts.size(); ++i) {
            saved[i] = saved[i] || !row.texts[i].empty();
        }
    }
    return saved;
}

std::string StaffList::inputsCsv() const {
    const std::vector<bool> saved = savedInputs();
    std::string out = nameColumn;
    for (std::size_t i = 0; i < saved.size(); ++i) {
        if (saved[i]) {
            out += ',' + m_calculator.inputs[i].name;
        }
    }
    out += '\n';
    for (const StaffRow& row : m_rows) {
        appendCsvCell(out, row.name);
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

std::string StaffList::resultsCsv() const {
    std::string out = nameColumn;
    for (const InputSpec& input : m_calculator.inputs) {
        out += ',' + input.name;
    }
    for (const std::string& output : m_calculator.outputs) {
        out += ',' + output;
    }
    out += ",error\n";
    for (const StaffRow& row : m_rows) {
        appendCsvCell(out, row.name);
        for (const std::string& text : row.texts) {
            out += ',';
            appendCsvCell(out, text);
        }
        for (std::size_t i = 0; i < m_calculator.outputs.size(); ++i) {
            out += ',';
            // In cents, as the table shows them and the totals add them, so a spreadsheet's sum agrees.
            if (!row.figures.error) {
                out += centsText(shownCents(row.figures.values[i]));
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

bool StaffList::moneyInput(std::size_t input) const {
    const InputSpec& given = m_calculator.inputs.at(input);
    return given.kind == InputKind::Number && !countOrRate(given.name);
}

bool StaffList::period() const {
    const auto& outputs = m_calculator.outputs;
    const auto has = [&outputs](const char* name) {
        return std::find(outputs.begin(), outputs.end(), name) != outputs.end();
    };
    return has("periodTax") && has("uifEmployee") && has("uifEmployer") && has("sdl");
}

StaffTotals StaffList::totals() const {
    StaffTotals totals;
    totals.inputCents.assign(m_calculator.inputs.size(), 0);
    totals.outputCents.assign(m_calculator.outputs.size(), 0);
    for (const StaffRow& row : m_rows) {
        if (row.figures.error) {
            ++totals.refused;
            continue;
        }
        ++totals.valid;
        for (std::size_t i = 0; i < row.texts.size(); ++i) {
            if (moneyInput(i)) {
                // A valid row's text is a number or empty, and empty takes the default.
                const std::optional<double> value = parseNumber(row.texts[i]);
                totals.inputCents[i] += shownCents(value.value_or(m_calculator.inputs[i].defaultValue));
            }
        }
        for (std::size_t i = 0; i < row.figures.values.size(); ++i) {
            totals.outputCents[i] += shownCents(row.figures.values[i]);
        }
    }
    totals.period = period();
    if (totals.period) {
        const auto total = [this, &totals](const char* name) {
            const auto& outputs = m_calculator.outputs;
            return totals.outputCents[static_cast<std::size_t>(std::find(outputs.begin(), outputs.end(), name) -
                                                               outputs.begin())];
        };
        totals.payeCents = total("periodTax");
        totals.uifCents = total("uifEmployee") + total("uifEmployer");
        totals.sdlCents = total("sdl");
    }
    return totals;
}

} // namespace quorvel::batch
