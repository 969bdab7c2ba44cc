/*
 * Turns the inputs stored in a payroll book into pay figures and reports, and moves staff lists in
 * and out as CSV. periodFigures is the centre: it computes a period's rows afresh with the
 * period's calculator; netPayCsv and bookYear build on it, and certificatesCsv on bookYear. It
 * keeps a row's error beside that row, whereas the bank list and the year fail as a whole on the
 * first one. importList alone changes the book, and checks the whole list before it does.
 */
#include "batch/bookperiod.h"

#include "batch/batch.h"
#include "batch/numbertext.h"
#include "batch/rowreader.h"
#include "batch/stafflist.h"

#include "calc/taxyear.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <utility>

namespace quorvel::batch {
namespace {

// The payslip's lines in the order the period calculators make them.
std::optional<PayFigures> payFigures(const Payslip& slip) {
    // The lines are told apart by position alone, so their number is checked first. The check does
    // not notice lines that change places: whoever reorders the calculators' payslip lines must
    // reorder the assignments below.
    if (slip.earnings.size() != 4 || slip.deductions.size() != 5 || slip.employer.size() != 2) {
        return std::nullopt;
    }
    PayFigures figures;
    figures.salary = slip.earnings[0].cents;
    figures.commission = slip.earnings[1].cents;
    figures.bonus = slip.earnings[2].cents;
    figures.travelAllowance = slip.earnings[3].cents;
    figures.paye = slip.deductions[0].cents;
    figures.uifEmployee = slip.deductions[1].cents;
    figures.pension = slip.deductions[2].cents;
    figures.retirementAnnuity = slip.deductions[3].cents;
    figures.medicalAid = slip.deductions[4].cents;
    figures.uifEmployer = slip.employer[0].cents;
    figures.sdl = slip.employer[1].cents;
    figures.netPay = slip.netCents();
    return figures;
}

// Names a row in a message: "row 12", with the employee's name in brackets after it when there is
// one.
std::string rowName(std::size_t number, const std::string& name) {
    return "row " + std::to_string(number) + (name.empty() ? "" : " (" + shownText(name) + ")");
}

// A period as the command line names it: "2007-07" for a whole month, else its dates.
std::string periodLabel(const PayPeriod& days) {
    // A negative month means the days are not one whole month of the tax year. 1 to 31 July 2007
    // gives "2007-07", a single day its one date, and other periods both dates joined by a hyphen.
    // findBookPeriod compares what the user types with this text, so a change here changes what is
    // accepted there.
    if (const int month = taxYearMonthOf(days); month >= 0) {
        const CivilDate first = civilFromDayNumber(days.start);
        char text[16];
        std::snprintf(text, sizeof text, "%04d-%02d", first.year, first.month);
        return text;
    }
    return days.start == days.end ? formatDayNumber(days.start)
                                  : formatDayNumber(days.start) + "-" + formatDayNumber(days.end);
}

std::string paidOverText(const PaidOver& amounts) {
    return "PAYE " + centsText(amounts.paye) + ", UIF " + centsText(amounts.uif) + ", SDL " + centsText(amounts.sdl);
}

// Keyed by the number as text, so "10" comes before "9". Of two employees with the same number the
// first is kept.
std::map<std::string, BookEmployee> byNumber(std::vector<BookEmployee> employees) {
    std::map<std::string, BookEmployee> found;
    for (BookEmployee& employee : employees) {
        std::string number = employee.number;
        found.emplace(std::move(number), std::move(employee));
    }
    return found;
}

} // namespace

// Counts completed years. Born on 15/08/1970, a person is 36 on 31/07/2007, as 37 years less one
// for the birthday to come, and 37 from 15/08/2007. Someone born on 29 February turns a year older
// on 1 March in a common year.
int ageOn(int birth, int day) {
    const CivilDate born = civilFromDayNumber(birth);
    const CivilDate on = civilFromDayNumber(day);
    const bool beforeBirthday = on.month < born.month || (on.month == born.month && on.day < born.day);
    return on.year - born.year - (beforeBirthday ? 1 : 0);
}

// Puts the age on the period's last day in place of a stored one when the date of birth is known;
// otherwise the inputs pass unchanged. periodFigures and exportList both use it, so an exported
// list shows the age the figures were made with.
RowInputs computedInputs(const BookEmployee& employee, const BookPeriod& period, const RowInputs& inputs) {
    if (!employee.dateOfBirth) {
        return inputs;
    }
    RowInputs computed;
    for (const auto& input : inputs) {
        // A stored age has to go: periodFigures fills its texts in order, so a later "age" would
        // overwrite the one put in front.
        if (input.first != "age") {
            computed.push_back(input);
        }
    }
    computed.insert(computed.begin(), {"age", std::to_string(ageOn(*employee.dateOfBirth, period.days.end))});
    return computed;
}

// Gives one entry for each row of the period, in the book's order, holding either `row` or
// `error`. The result as a whole fails only when the calculator pays no one, the book cannot be
// read, or a row names an employee the book does not have.
BookResult<std::vector<EmployeeFigures>> periodFigures(const PayrollBook& book, const BookPeriod& period,
                                                       const std::vector<CalcSpec>& calculators) {
    using Result = BookResult<std::vector<EmployeeFigures>>;
    const CalcSpec* calculator = findCalculator(calculators, period.calculator);
    if (calculator == nullptr || !calculator->payslip) {
        return Result::failed("the period's calculator \"" + shownText(period.calculator) + "\" pays no one");
    }
    BookResult<std::vector<BookRow>> rows = book.rows(period.id);
    BookResult<std::vector<BookEmployee>> employees = book.employees();
    if (!rows || !employees) {
        // When the rows were read, it is the employees that failed, so the error of the failing
        // read is passed on.
        return Result::failed(rows ? employees.error : rows.error);
    }
    const std::map<std::string, BookEmployee> staff = byNumber(std::move(*employees.value));
    // The rows are computed by a StaffList, which is given the pay period before the first row
    // goes in.
    StaffList list(*calculator);
    list.setPayPeriod(period.days);
    std::vector<EmployeeFigures> computed;
    for (const BookRow& bookRow : *rows.value) {
        EmployeeFigures figures;
        figures.employeeNumber = bookRow.employeeNumber;
        const auto employee = staff.find(bookRow.employeeNumber);
        if (employee == staff.end()) {
            return Result::failed("employee " + shownText(bookRow.employeeNumber) + " is not in the book");
        }
        figures.name = employee->second.name;
        StaffRow row;
        row.name = employee->second.name;
        // One text for each input, in the calculator's order. Those the book says nothing about
        // stay empty.
        row.texts.assign(calculator->inputs.size(), std::string());
        for (const auto& [name, text] : computedInputs(employee->second, period, bookRow.inputs)) {
            const std::size_t input = findInput(*calculator, name);
            if (input == calculator->inputs.size()) {
                // The row is not put into the list at all; its entry carries this message, and the
                // other employees are still computed.
                figures.error = "\"" + shownText(name) + "\" is no input of the " + calculator->name + " calculator";
                break;
            }
            row.texts[input] = text;
        }
        if (figures.error.empty()) {
            // Inserting at size() appends, so back() below is the row just added. The reference is
            // used only within this pass, before another insertion can move the rows.
            list.insertRow(list.size(), std::move(row));
            const StaffRow& listed = list.rows().back();
            const std::optional<Payslip> slip = list.payslip(listed);
            const std::optional<RowPeriod> paid = list.rowPeriod(listed);
            // payFigures also gives nothing for a payslip of another shape, and such a row gets
            // the "gives no payslip" message below.
            const std::optional<PayFigures> pay = slip ? payFigures(*slip) : std::nullopt;
            // Asked first, because a refused row has no payslip either and its own error says
            // more.
            if (listed.figures.error) {
                const RowError& error = *listed.figures.error;
                figures.error = error.field.empty() ? error.message : error.field + ": " + error.message;
            } else if (!pay || !paid) {
                figures.error = "the " + calculator->name + " calculator gives no payslip for it";
            } else {
                // The days are those the list gives for this row, not simply those of the book's
                // period.
                figures.row = EmployeePeriod{period.id, paid->period.start, paid->period.end, *pay};
            }
        }
        computed.push_back(std::move(figures));
    }
    return {std::move(computed), {}};
}

// Adds up what is paid over for the rows that have figures. A row in error adds nothing and is not
// reported here, so a caller that needs the full amount must look for errors first.
PaidOver periodPaidOver(const std::vector<EmployeeFigures>& rows) {
    PaidOver total;
    for (const EmployeeFigures& row : rows) {
        if (row.row) {
            const PaidOver each = paidOverFor(row.row->figures);
            total.paye += each.paye;
            total.uif += each.uif;
            total.sdl += each.sdl;
        }
    }
    return total;
}

PeriodDeclaration declarationOf(int period, const std::vector<EmployeeFigures>& rows) {
    // The employee list is set even when it stays empty, since the loop below adds to it through
    // the pointer. Rows without figures are left out of the list just as they are left out of the
    // total.
    PeriodDeclaration declaration{period, periodPaidOver(rows), std::vector<DeclaredEmployee>()};
    for (const EmployeeFigures& row : rows) {
        if (row.row) {
            declaration.employees->push_back({row.employeeNumber, paidOverFor(row.row->figures)});
        }
    }
    return declaration;
}

// Collects each employee's computed periods over the whole book. One row in error fails the year,
// because a sum lacking a period would look complete. The result is ordered by employee number as
// text.
BookResult<std::vector<EmployeeYear>> bookYear(const PayrollBook& book, const std::vector<CalcSpec>& calculators) {
    using Result = BookResult<std::vector<EmployeeYear>>;
    BookResult<std::vector<BookEmployee>> employees = book.employees();
    BookResult<std::vector<BookPeriod>> periods = book.periods();
    if (!employees || !periods) {
        return Result::failed(employees ? periods.error : employees.error);
    }
    std::map<std::string, EmployeeYear> years;
    for (const BookEmployee& employee : *employees.value) {
        // Employees without a single paid period get an entry too, with an empty list of periods.
        years[employee.number].employeeNumber = employee.number;
    }
    for (const BookPeriod& period : *periods.value) {
        BookResult<std::vector<EmployeeFigures>> rows = periodFigures(book, period, calculators);
        if (!rows) {
            return Result::failed("period " + periodLabel(period.days) + ": " + rows.error);
        }
        for (const EmployeeFigures& row : *rows.value) {
            if (!row.row) {
                return Result::failed("period " + periodLabel(period.days) + ", employee " +
                                      shownText(row.employeeNumber) + ": " + row.error);
            }
            // The entry is there already: periodFigures has failed before this for a row whose
            // employee is not in the book.
            years[row.employeeNumber].periods.push_back(*row.row);
        }
    }
    std::vector<EmployeeYear> year;
    for (auto& [number, employee] : years) {
        year.push_back(std::move(employee));
    }
    return {std::move(year), {}};
}

// Works in two halves. First the header and each row are checked against a copy of the staff held
// in memory; then, once the period is known to be open, employees, period and rows are written in
// that order. A new check belongs in the first half, so that a refused list leaves the book as it
// was.
BookResult<ImportedList> importList(PayrollBook& book, std::string_view csv, const std::string& fileName,
                                    const PayPeriod& days, const CalcSpec& calculator) {
    using Result = BookResult<ImportedList>;
    if (std::optional<std::string> problem = periodProblem(calculator.name, days)) {
        return Result::failed(fileName + ": " + *problem);
    }
    TextSource source(csv);
    CsvReader reader(source);
    std::string problem;
    if (!reader.readHeader(problem)) {
        return Result::failed(fileName + ": " + problem);
    }
    // What each column holds: the name, a detail of the employee, or an input by its own name.
    const std::vector<std::string>& header = reader.header();
    // Runs parallel to the header: the input's name for an input column, empty for the name and
    // the employee's details.
    std::vector<std::string> inputNames(header.size());
    for (std::size_t column = 0; column < header.size(); ++column) {
        const std::string& title = header[column];
        if (title == nameColumn || detailColumn(title)) {
            continue;
        }
        const std::size_t input = findInput(calculator, title);
        if (input == calculator.inputs.size()) {
            return Result::failed(fileName + ": row 1 (the header), column " + std::to_string(column + 1) + ": \"" +
                                  shownText(title) + "\" is no input of the " + calculator.name + " calculator");
        }
        // Compares the calculator's own names for the inputs found so far. The empty entries of
        // the other columns do not get in the way.
        if (std::find(inputNames.begin(), inputNames.end(), calculator.inputs[input].name) != inputNames.end()) {
            return Result::failed(fileName + ": row 1 (the header), column " + std::to_string(column + 1) + ": \"" +
                                  shownText(title) + "\" is given twice");
        }
        inputNames[column] = calculator.inputs[input].name;
    }
    BookResult<std::vector<BookEmployee>> known = book.employees();
    if (!known) {
        return Result::failed(known.error);
    }
    // A working copy: new and changed employees are entered here while reading and reach the book
    // only through `added` and `changed`. Later rows therefore see what earlier rows have done.
    std::map<std::string, BookEmployee> staff = byNumber(std::move(*known.value));
    std::vector<std::string> added;            // numbers of employees new to the book
    std::vector<std::string> changed;          // numbers of employees whose details the list changes
    std::map<std::string, std::size_t> listed; // employee number to the row that names them
    std::vector<BookRow> rows;
    ReadRow read;
    for (;;) {
        const ReadOutcome outcome = reader.next(read);
        if (outcome == ReadOutcome::End) {
            break;
        }
        // One bad row refuses the entire list, and the message gives its number.
        if (outcome == ReadOutcome::Broken || read.error) {
            return Result::failed(fileName + ": row " + std::to_string(read.number) + ": " + read.error->message);
        }
        std::map<std::string, std::string> details;
        std::string name;
        BookRow row;
        // Bounded by both sizes, so a row longer than the header cannot read past the end of
        // `header` and `inputNames`.
        for (std::size_t i = 0; i < read.size && i < header.size(); ++i) {
            const std::string& text = read.cells[i].second;
            if (header[i] == nameColumn) {
                // Takes off the apostrophe that exportList may have put before a name; otherwise
                // an exported name would come back as a changed one.
                name = nameFromCsv(text);
            } else if (detailColumn(header[i])) {
                details[header[i]] = text;
            } else if (!text.empty()) {
                // Empty cells are not stored, so the input counts as not given when the row is
                // computed.
                row.inputs.emplace_back(inputNames[i], text);
            }
        }
        const std::string place = fileName + ": " + rowName(read.number, name);
        std::optional<int> born;
        // Looking up a missing key in `details` creates an empty text, so an absent column and an
        // empty cell mean the same.
        if (!details["dateOfBirth"].empty()) {
            born = parseDayNumber(details["dateOfBirth"]);
            if (!born) {
                return Result::failed(place + ", dateOfBirth: \"" + shownText(details["dateOfBirth"]) +
                                      "\" is no date dd/mm/yyyy");
            }
        }
        std::string number = details["employeeNumber"];
        if (number.empty()) {
            // Without a number only a name that one employee alone has says who is meant.
            std::vector<std::string> same;
            for (const auto& [each, employee] : staff) {
                // The name must match exactly. The staff searched includes employees added by
                // earlier rows, so a nameless number may also lead to one of those; the check on
                // `listed` then refuses the second row.
                if (!name.empty() && employee.name == name) {
                    same.push_back(each);
                }
            }
            if (same.size() != 1) {
                return Result::failed(place + ": " +
                                      (name.empty() ? std::string("gives neither an employeeNumber nor a name")
                                       : same.empty()
                                           ? "no employee of the book is called that; give an employeeNumber to add one"
                                           : std::to_string(same.size()) +
                                                 " employees of the book are called that; give the employeeNumber"));
            }
            number = same.front();
        }
        // emplace leaves an existing entry alone, so on a repeat `at` still holds the first row's
        // number for the message. An employee can have only one row in a period's list.
        if (const auto [at, fresh] = listed.emplace(number, read.number); !fresh) {
            return Result::failed(place + ": employee " + shownText(number) + " is on row " +
                                  std::to_string(at->second) + " already");
        }
        auto employee = staff.find(number);
        if (employee == staff.end()) {
            if (name.empty()) {
                return Result::failed(place + ": a new employee " + shownText(number) + " needs a name");
            }
            BookEmployee fresh;
            fresh.number = number;
            fresh.name = name;
            // Set only for a new employee; one the book already has keeps the calculator recorded
            // there.
            fresh.calculator = calculator.name;
            employee = staff.emplace(number, std::move(fresh)).first;
            added.push_back(number);
        }
        // A copy from before the row's details are applied, to tell whether anything really
        // changed.
        BookEmployee before = employee->second;
        BookEmployee& kept = employee->second;
        // An empty cell keeps what the book has, here and for the details below, so a list can
        // correct a detail but not erase it.
        kept.name = name.empty() ? kept.name : name;
        kept.idNumber = details["idNumber"].empty() ? kept.idNumber : details["idNumber"];
        kept.taxNumber = details["taxNumber"].empty() ? kept.taxNumber : details["taxNumber"];
        kept.dateOfBirth = born ? born : kept.dateOfBirth;
        // A new employee is saved complete by addEmployee and must not be queued for an update as
        // well. A row that repeats the known details queues nothing.
        if (!(before == kept) && std::find(added.begin(), added.end(), number) == added.end()) {
            changed.push_back(number);
        }
        // With a date of birth the age is worked out for each period by computedInputs, so a
        // stored one would be of no use. This also drops the age column of an exported list.
        if (kept.dateOfBirth) {
            std::erase_if(row.inputs, [](const auto& input) { return input.first == "age"; });
        }
        row.employeeNumber = number;
        rows.push_back(std::move(row));
    }
    // The loop can also end because reading failed. Without this test a list cut short would be
    // imported as if it were whole.
    if (reader.readFailed()) {
        return Result::failed(fileName + ": the file could not be read to its end");
    }
    BookResult<std::vector<BookPeriod>> periods = book.periods();
    if (!periods) {
        return Result::failed(periods.error);
    }
    std::optional<BookPeriod> period;
    for (const BookPeriod& each : *periods.value) {
        // The days alone do not settle it: two calculators may each have a period over the same
        // days.
        if (each.days == days && each.calculator == calculator.name) {
            period = each;
        }
    }
    // An open period for the same days is used again, while a closed one must keep the inputs its
    // payslips were made from.
    if (period && period->closed) {
        return Result::failed(fileName + ": " + periodText(days, PrintLanguage::English) +
                              " is closed: its payslips are issued");
    }
    // Every row has found its employee: only now is anything written.
    for (const std::string& number : added) {
        if (std::optional<std::string> failed = book.addEmployee(staff[number])) {
            return Result::failed(*failed);
        }
    }
    for (const std::string& number : changed) {
        if (std::optional<std::string> failed = book.updateEmployee(staff[number])) {
            return Result::failed(*failed);
        }
    }
    // The period is made only when there was none, after the employees are saved and before the
    // rows, which need its id.
    if (!period) {
        BookResult<BookPeriod> made = book.addPeriod(days, calculator.name);
        if (!made) {
            return Result::failed(made.error);
        }
        period = *made.value;
    }
    if (std::optional<std::string> failed = book.putRows(period->id, rows)) {
        return Result::failed(*failed);
    }
    // Gives the period, the number of rows read and how many employees were new; changed employees
    // are not counted.
    return {ImportedList{*period, rows.size(), added.size()}, {}};
}

// Writes a list that importList can read back. It goes over the rows twice: first to find which
// inputs occur at all, then to write them, so the columns are those used by at least one employee,
// in the calculator's order.
BookResult<std::string> exportList(const PayrollBook& book, const BookPeriod& period, const CalcSpec& calculator) {
    using Result = BookResult<std::string>;
    BookResult<std::vector<BookRow>> rows = book.rows(period.id);
    BookResult<std::vector<BookEmployee>> employees = book.employees();
    if (!rows || !employees) {
        return Result::failed(rows ? employees.error : rows.error);
    }
    const std::map<std::string, BookEmployee> staff = byNumber(std::move(*employees.value));
    // The pointers go into `staff`, which is not changed afterwards and outlives this list.
    std::vector<std::pair<const BookEmployee*, RowInputs>> listed;
    std::vector<bool> used(calculator.inputs.size(), false);
    for (const BookRow& row : *rows.value) {
        const auto employee = staff.find(row.employeeNumber);
        if (employee == staff.end()) {
            return Result::failed("employee " + shownText(row.employeeNumber) + " is not in the book");
        }
        RowInputs inputs = computedInputs(employee->second, period, row.inputs);
        for (const auto& input : inputs) {
            const std::size_t at = findInput(calculator, input.first);
            // findInput gives the number of inputs for an unknown name, which falls outside
            // `used`; such an input gets no column.
            if (at < used.size()) {
                used[at] = true;
            }
        }
        listed.emplace_back(&employee->second, std::move(inputs));
    }
    std::string out = "employeeNumber," + std::string(nameColumn) + ",idNumber,taxNumber,dateOfBirth";
    for (std::size_t i = 0; i < used.size(); ++i) {
        if (used[i]) {
            out += ',' + calculator.inputs[i].name;
        }
    }
    out += '\n';
    for (const auto& [employee, inputs] : listed) {
        appendCsvCell(out, employee->number);
        out += ',';
        appendCsvNameCell(out, employee->name);
        out += ',';
        appendCsvCell(out, employee->idNumber);
        out += ',';
        appendCsvCell(out, employee->taxNumber);
        out += ',';
        out += employee->dateOfBirth ? formatDayNumber(*employee->dateOfBirth) : std::string();
        for (std::size_t i = 0; i < used.size(); ++i) {
            if (!used[i]) {
                continue;
            }
            // The comma comes before the search, so an employee without this input gets an empty
            // cell and the later columns stay in line. If only one of two employees has a bonus,
            // the other's bonus cell is empty.
            out += ',';
            for (const auto& [name, text] : inputs) {
                if (findInput(calculator, name) == i) {
                    appendCsvCell(out, text);
                }
            }
        }
        out += '\n';
    }
    return {std::move(out), {}};
}

// Lists the net pay of one period with bank details and a total. The amounts are added as whole
// cents, so the total equals the sum of the lines exactly.
BookResult<std::string> netPayCsv(const PayrollBook& book, const BookPeriod& period,
                                  const std::vector<CalcSpec>& calculators) {
    using Result = BookResult<std::string>;
    BookResult<std::vector<EmployeeFigures>> rows = periodFigures(book, period, calculators);
    BookResult<std::vector<BookEmployee>> employees = book.employees();
    if (!rows || !employees) {
        return Result::failed(rows ? employees.error : rows.error);
    }
    const std::map<std::string, BookEmployee> staff = byNumber(std::move(*employees.value));
    std::string out = "employeeNumber,name,bank,branchCode,accountNumber," + std::string(netPayColumn) + "\n";
    std::int64_t total = 0;
    for (const EmployeeFigures& row : *rows.value) {
        if (!row.row) {
            // A list for the bank that leaves someone out would pay them nothing.
            return Result::failed("employee " + shownText(row.employeeNumber) + ": " + row.error);
        }
        // `at` finds the employee, since periodFigures has failed already for a number the book
        // does not have.
        const BookEmployee& employee = staff.at(row.employeeNumber);
        appendCsvCell(out, employee.number);
        out += ',';
        appendCsvNameCell(out, employee.name);
        // Missing bank details do not stop the list: the three cells are left empty and the amount
        // is still written.
        const BankDetails bank = employee.bank.value_or(BankDetails{});
        for (const std::string* text : {&bank.bank, &bank.branchCode, &bank.accountNumber}) {
            out += ',';
            appendCsvCell(out, *text);
        }
        out += ',' + centsText(row.row->figures.netPay) + '\n';
        total += row.row->figures.netPay;
    }
    // Four commas after "Total" pass over the three bank columns and put the sum under the net
    // pay.
    out += ",Total,,,," + centsText(total) + '\n';
    return {std::move(out), {}};
}

// Writes one line for each employee whose year gives a certificate, with a column for each code in
// certificateCodes. As it rests on bookYear, a single row in error anywhere in the book gives no
// file at all.
BookResult<std::string> certificatesCsv(const PayrollBook& book, const std::vector<CalcSpec>& calculators) {
    using Result = BookResult<std::string>;
    BookResult<std::vector<EmployeeYear>> year = bookYear(book, calculators);
    BookResult<std::vector<BookEmployee>> employees = book.employees();
    if (!year || !employees) {
        return Result::failed(year ? employees.error : year.error);
    }
    const std::map<std::string, BookEmployee> staff = byNumber(std::move(*employees.value));
    std::string out = "employeeNumber,name,idNumber,taxNumber,certificate,firstDay,lastDay";
    for (const SourceCode& code : certificateCodes) {
        out += ',' + std::to_string(code.code);
    }
    out += '\n';
    for (const EmployeeYear& employee : *year.value) {
        const std::optional<Certificate> certificate = yearEndCertificate(employee);
        // An employee for whom yearEndCertificate gives nothing is left out without a message.
        if (!certificate) {
            continue;
        }
        const BookEmployee& details = staff.at(employee.employeeNumber);
        appendCsvCell(out, details.number);
        out += ',';
        appendCsvNameCell(out, details.name);
        out += ',';
        appendCsvCell(out, details.idNumber);
        out += ',';
        appendCsvCell(out, details.taxNumber);
        out += certificate->kind == CertificateKind::Irp5 ? ",IRP5," : ",IT3(a),";
        out += formatDayNumber(certificate->firstDay) + ',' + formatDayNumber(certificate->lastDay);
        for (std::size_t i = 0; i < certificateCodes.size(); ++i) {
            // The amounts stand in the same order as certificateCodes, which also made the header,
            // so one index serves both.
            const std::int64_t cents = certificate->cents[i];
            out += ',' +
                   (certificateCodes[i].unit == CodeUnit::WholeRand ? std::to_string(cents / 100) : centsText(cents));
        }
        out += '\n';
    }
    return {std::move(out), {}};
}

// Sets the declared amounts against those of the certificates, first by period, then for the year,
// then difference by difference. The last line is "balances" or "does not balance", so the outcome
// can be read from the end.
std::string reconciliationText(const Reconciliation& reconciliation, const std::vector<BookPeriod>& periods) {
    const auto label = [&periods](int id) {
        const auto found =
            std::find_if(periods.begin(), periods.end(), [id](const BookPeriod& each) { return each.id == id; });
        // A period id that is not in `periods` is shown by its number, such as "period 7", so the
        // line is not lost.
        return found == periods.end() ? "period " + std::to_string(id) : periodLabel(found->days);
    };
    std::string text;
    for (const ReconciledLine& line : reconciliation.periods) {
        text += label(line.period) + ": declared " + paidOverText(line.declared) + "; certificates " +
                paidOverText(line.certificates) + (line.agrees() ? "" : "; differs") + '\n';
    }
    text += "year: declared " + paidOverText(reconciliation.declaredTotal) + "; certificates " +
            paidOverText(reconciliation.certificatesTotal) + '\n';
    for (const ReconciledLine& line : reconciliation.differences) {
        // A difference without an employee number concerns the period as a whole, and the employee
        // part is then left out.
        text += "difference " + label(line.period) +
                (line.employeeNumber.empty() ? "" : ", employee " + shownText(line.employeeNumber)) + ": " +
                paidOverText(line.difference()) + '\n';
    }
    text += reconciliation.balances() ? "balances\n" : "does not balance\n";
    return text;
}

// Finds the one period the text names. `problem` is set only when nothing is returned.
std::optional<BookPeriod> findBookPeriod(const PayrollBook& book, std::string_view text, std::string& problem) {
    BookResult<std::vector<BookPeriod>> periods = book.periods();
    if (!periods) {
        problem = periods.error;
        return std::nullopt;
    }
    std::vector<BookPeriod> found;
    for (const BookPeriod& period : *periods.value) {
        // A whole month answers to its label and to its dates: "2007-07" and
        // "01/07/2007-31/07/2007" find the same period. The comparison is exact, without trimming
        // or other spellings.
        if (periodLabel(period.days) == text ||
            formatDayNumber(period.days.start) + "-" + formatDayNumber(period.days.end) == text) {
            found.push_back(period);
        }
    }
    // The same days can be in the book for several calculators. The text does not say which is
    // meant, so it is refused rather than the first one taken.
    if (found.size() != 1) {
        problem = found.empty() ? "the book has no period \"" + shownText(text) +
                                      "\" (a month as 2007-07, else the period's dates dd/mm/yyyy-dd/mm/yyyy)"
                                : "the book has a period \"" + shownText(text) + "\" for more than one calculator";
        return std::nullopt;
    }
    return found.front();
}

} // namespace quorvel::batch
