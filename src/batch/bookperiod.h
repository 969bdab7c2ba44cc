#pragma once

#include "batch/calcspec.h"
#include "batch/payrollbook.h"

#include "calc/payrollyear.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::batch {

// Whole years on `day` of someone born on `birth`: a birthday counts from its own day.
int ageOn(int birth, int day);

// The inputs a book row is computed with: its own, and where the book keeps the employee's date of
// birth, the age as at the period's end in place of any age the row gives.
RowInputs computedInputs(const BookEmployee& employee, const BookPeriod& period, const RowInputs& inputs);

// One employee's row of a period, computed: the payslip's figures, or why the row is refused.
struct EmployeeFigures {
    std::string employeeNumber;
    std::string name;
    std::optional<EmployeePeriod> row;
    std::string error; // set when `row` is nothing
};

// The rows of `period` in list order, each through the calculator and payslip a staff list uses.
BookResult<std::vector<EmployeeFigures>> periodFigures(const PayrollBook& book, const BookPeriod& period,
                                                       const std::vector<CalcSpec>& calculators);

// What the employer pays over for a period's computed rows.
PaidOver periodPaidOver(const std::vector<EmployeeFigures>& rows);

// The declaration of the period as its rows stand now, with the employees' shares.
PeriodDeclaration declarationOf(int period, const std::vector<EmployeeFigures>& rows);

// Every employee's rows over the book's periods in order; a refused row fails the whole, naming it.
BookResult<std::vector<EmployeeYear>> bookYear(const PayrollBook& book, const std::vector<CalcSpec>& calculators);

// What an import did.
struct ImportedList {
    BookPeriod period;
    std::size_t rows = 0;
    std::size_t added = 0; // employees new to the book
};

// A staff list CSV into the book's period for `days` (made when the book has none): each row's
// employee by its employeeNumber, else by a name only one employee of the book has; a new number adds
// the employee. Detail columns update the employee's details; a dateOfBirth replaces the row's age.
// Nothing is written unless every row finds its employee.
BookResult<ImportedList> importList(PayrollBook& book, std::string_view csv, const std::string& fileName,
                                    const PayPeriod& days, const CalcSpec& calculator);

// The period as a staff list CSV with the employees' details in front, every input a row gives, and the
// age as at the period's end for an employee whose date of birth the book keeps.
BookResult<std::string> exportList(const PayrollBook& book, const BookPeriod& period, const CalcSpec& calculator);

// The net pay of each employee of the period for the bank, with a total row.
BookResult<std::string> netPayCsv(const PayrollBook& book, const BookPeriod& period,
                                  const std::vector<CalcSpec>& calculators);

// One row per employee's certificate, one column per source code in its unit.
BookResult<std::string> certificatesCsv(const PayrollBook& book, const std::vector<CalcSpec>& calculators);

// The reconciliation as text: per period declared against certificates, then the differences.
std::string reconciliationText(const Reconciliation& reconciliation, const std::vector<BookPeriod>& periods);

// "2007-07" for a month of the tax year, or a period's dates "dd/mm/yyyy-dd/mm/yyyy"; nothing, with
// `problem` set, for a period the book does not have.
std::optional<BookPeriod> findBookPeriod(const PayrollBook& book, std::string_view text, std::string& problem);

} // namespace quorvel::batch
