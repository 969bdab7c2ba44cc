#pragma once

#include "batch/payperiod.h"
#include "calc/payrollyear.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct sqlite3;

namespace quorvel::batch {

// The book's layout. A book written by a later version may hold what this one would lose, so it is
// refused rather than read.
inline constexpr int payrollBookFormat = 1;
// Marks an SQLite file as a payroll book, so another program's database is never taken for one.
inline constexpr int payrollBookApplicationId = 0x51564231;

struct BookEmployer {
    std::string name;
    std::string address;
    std::string payeNumber;
    std::string uifNumber;
    std::string sdlNumber;
    friend bool operator==(const BookEmployer&, const BookEmployer&) = default;
};

struct BankDetails {
    std::string bank;
    std::string branchCode;
    std::string accountNumber;
    friend bool operator==(const BankDetails&, const BankDetails&) = default;
};

// An employee as the book keeps them between periods; dates are day numbers.
struct BookEmployee {
    std::string number; // the employee number: unique in the book, never changed
    std::string name;
    std::string idNumber; // ID or passport number
    std::string taxNumber;
    std::optional<int> dateOfBirth;
    std::optional<int> startDay;
    std::optional<int> endDay;
    std::string calculator = "monthly"; // "monthly", "weekly" or "daily"
    std::optional<BankDetails> bank;
    friend bool operator==(const BookEmployee&, const BookEmployee&) = default;
};

// The calculators a book's periods and employees run on.
bool bookCalculator(std::string_view calculator);

struct BookPeriod {
    int id = 0; // the book's number for it: the key declarations and EmployeePeriod name it by
    PayPeriod days;
    std::string calculator;
    bool closed = false;
    friend bool operator==(const BookPeriod&, const BookPeriod&) = default;
};

// A row's inputs as a staff list CSV row holds them: column name and text, in column order.
using RowInputs = std::vector<std::pair<std::string, std::string>>;

struct BookRow {
    std::string employeeNumber;
    RowInputs inputs;
    friend bool operator==(const BookRow&, const BookRow&) = default;
};

// Inputs that pay once and so are not carried into the next period.
inline constexpr std::string_view oneOffInputs[] = {"bonus"};
// A row's own dates: a starter's or a leaver's, never carried as they are.
inline constexpr std::string_view rowDateInputs[] = {"startDate", "endDate"};

// One employee's rows over the book's periods in order, as the year's figures are computed from.
struct EmployeeYearInputs {
    BookEmployee employee;
    struct Row {
        BookPeriod period;
        RowInputs inputs;
    };
    std::vector<Row> rows;
};

// A value, or the message that says why there is none.
template <class T> struct BookResult {
    std::optional<T> value;
    std::string error;

    explicit operator bool() const { return value.has_value(); }
    static BookResult failed(std::string message) { return {std::nullopt, std::move(message)}; }
};

// Who holds a book open for writing.
struct BookHolder {
    std::string user;
    std::string host;
    long long pid = 0;
    friend bool operator==(const BookHolder&, const BookHolder&) = default;
};

enum class BookAccess { Read, Write };

// One employer's payroll for the tax year in one SQLite file. Every change is one transaction: a
// change that fails, or a program killed in the middle of one, leaves the book as it was. A writer
// records itself in the book, so a second writer is refused with a message naming it; a holder on
// this host whose process is gone is taken over.
class PayrollBook final {
public:
    // A new book at `file`, open for writing; an existing file is never replaced.
    static BookResult<PayrollBook> create(const std::filesystem::path& file, const BookEmployer& employer);
    // An existing book: one that is not a book, is damaged or is from a newer version is refused.
    static BookResult<PayrollBook> open(const std::filesystem::path& file, BookAccess access);

    PayrollBook(PayrollBook&&) noexcept;
    PayrollBook& operator=(PayrollBook&&) noexcept;
    ~PayrollBook(); // releases the book as close() does, quietly

    // Lets the book go for another writer; the book is unusable afterwards.
    std::optional<std::string> close();

    BookResult<BookEmployer> employer() const;
    std::optional<std::string> setEmployer(const BookEmployer& employer);

    std::optional<std::string> addEmployee(const BookEmployee& employee);
    // The employee with the same number takes the new details.
    std::optional<std::string> updateEmployee(const BookEmployee& employee);
    BookResult<BookEmployee> employee(const std::string& number) const;
    // In the order of their numbers.
    BookResult<std::vector<BookEmployee>> employees() const;

    // A period of the tax year the calculator runs for, overlapping none of its other periods.
    BookResult<BookPeriod> addPeriod(const PayPeriod& days, const std::string& calculator);
    // By first day, then calculator.
    BookResult<std::vector<BookPeriod>> periods() const;
    BookResult<BookPeriod> period(int id) const;

    // Replaces the period's rows, in list order; each names an employee of the book once.
    std::optional<std::string> putRows(int period, const std::vector<BookRow>& rows);
    BookResult<std::vector<BookRow>> rows(int period) const;

    // A closed period's payslips are issued: its rows refuse changes until it is reopened.
    std::optional<std::string> setClosed(int period, bool closed);

    // A new period after the calculator's last, with its rows carried over: one-off inputs and the
    // rows' own dates cleared, employees who left before it left out, and a leaver in it paid to
    // the end date where the calculator takes dates.
    BookResult<BookPeriod> rollToNext(const std::string& calculator);

    // Replaces the period's declaration.
    std::optional<std::string> putDeclaration(const PeriodDeclaration& declaration);
    // In the order of their periods' numbers.
    BookResult<std::vector<PeriodDeclaration>> declarations() const;

    // The inputs of one employee's rows over the year, in period order.
    BookResult<EmployeeYearInputs> employeeYear(const std::string& number) const;

    // Who holds the book for writing, if anyone.
    BookResult<std::optional<BookHolder>> holder() const;

    BookAccess access() const { return m_access; }
    const std::filesystem::path& file() const { return m_file; }

private:
    struct Closer {
        void operator()(sqlite3* db) const;
    };
    PayrollBook(std::unique_ptr<sqlite3, Closer> db, std::filesystem::path file, BookAccess access, std::string token);
    std::optional<std::string> writable() const;

    std::unique_ptr<sqlite3, Closer> m_db;
    std::filesystem::path m_file;
    BookAccess m_access = BookAccess::Read;
    std::string m_token; // this writer's mark in the holder row
};

// "the book is open for writing by ann on desk7 (process 4711)"
std::string holderText(const BookHolder& holder);

} // namespace quorvel::batch
