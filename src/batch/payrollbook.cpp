/*
 * Keeps a payroll in one SQLite file: the employer, employees, pay periods with their rows of
 * inputs, and declared sums. A book opened for writing is recorded in the holder table under a
 * random token. Later changes go through inChange(), which takes the write lock, checks that the
 * token still stands and commits only if its body reports no problem; reads go through inRead(),
 * one transaction each. The helpers that read and write rows open no transaction themselves, so
 * several can join in one change, as in rollToNext(). close() takes the holder record out again.
 */
#include "batch/payrollbook.h"
#include "batch/sqlitewait.h"

#include "calc/setupvalues.h"
#include "calc/taxyear.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <pwd.h>
#include <random>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvel::batch {
namespace {

// Tables are created once, in the transaction that makes the book; their layout is payrollBookFormat.
constexpr const char* schema = R"sql(
CREATE TABLE employer (
    id INTEGER PRIMARY KEY CHECK (id = 1),
    name TEXT NOT NULL, address TEXT NOT NULL,
    paye_number TEXT NOT NULL, uif_number TEXT NOT NULL, sdl_number TEXT NOT NULL);
CREATE TABLE holder (
    id INTEGER PRIMARY KEY CHECK (id = 1),
    user TEXT NOT NULL, host TEXT NOT NULL, pid INTEGER NOT NULL, token TEXT NOT NULL);
CREATE TABLE employee (
    id INTEGER PRIMARY KEY,
    number TEXT NOT NULL UNIQUE, name TEXT NOT NULL, id_number TEXT NOT NULL, tax_number TEXT NOT NULL,
    date_of_birth INTEGER, start_day INTEGER, end_day INTEGER,
    calculator TEXT NOT NULL CHECK (calculator IN ('monthly', 'weekly', 'daily')),
    bank TEXT, branch_code TEXT, account_number TEXT);
CREATE TABLE period (
    id INTEGER PRIMARY KEY,
    first_day INTEGER NOT NULL, last_day INTEGER NOT NULL,
    calculator TEXT NOT NULL CHECK (calculator IN ('monthly', 'weekly', 'daily')),
    closed INTEGER NOT NULL DEFAULT 0 CHECK (closed IN (0, 1)),
    CHECK (first_day <= last_day));
CREATE TABLE period_row (
    period INTEGER NOT NULL REFERENCES period (id),
    employee INTEGER NOT NULL REFERENCES employee (id),
    position INTEGER NOT NULL,
    PRIMARY KEY (period, employee), UNIQUE (period, position)) WITHOUT ROWID;
CREATE TABLE row_input (
    period INTEGER NOT NULL, employee INTEGER NOT NULL, position INTEGER NOT NULL,
    name TEXT NOT NULL, value TEXT NOT NULL,
    PRIMARY KEY (period, employee, position),
    FOREIGN KEY (period, employee) REFERENCES period_row (period, employee) ON DELETE CASCADE) WITHOUT ROWID;
CREATE TABLE declaration (
    period INTEGER PRIMARY KEY REFERENCES period (id),
    paye INTEGER NOT NULL, uif INTEGER NOT NULL, sdl INTEGER NOT NULL,
    employees_kept INTEGER NOT NULL CHECK (employees_kept IN (0, 1)));
CREATE TABLE declared_employee (
    period INTEGER NOT NULL REFERENCES declaration (period) ON DELETE CASCADE,
    employee INTEGER NOT NULL REFERENCES employee (id),
    paye INTEGER NOT NULL, uif INTEGER NOT NULL, sdl INTEGER NOT NULL,
    PRIMARY KEY (period, employee)) WITHOUT ROWID;
)sql";

struct StatementFinaliser {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

// A prepared statement whose values are bound, never spliced into its text.
class Statement final {
public:
    // A failed preparation is kept in m_prepared and handed back by step(), so the caller checks
    // one result, that of the step, for both.
    Statement(sqlite3* db, const char* sql) {
        sqlite3_stmt* raw = nullptr;
        m_prepared = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
        m_statement.reset(raw);
    }
    // Values fill the parameters from left to right, so the calls must follow the order of the
    // question marks. SQLITE_TRANSIENT makes SQLite copy the text, which lets callers pass
    // temporaries such as thisUser(). An empty std::string is stored as empty text, not as NULL,
    // so it satisfies the NOT NULL columns.
    Statement& text(std::string_view value) {
        sqlite3_bind_text(m_statement.get(), ++m_bound, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& integer(long long value) {
        sqlite3_bind_int64(m_statement.get(), ++m_bound, value);
        return *this;
    }
    // A missing day is stored as NULL, so no day number has to stand for "none"; dayAt() turns it
    // back into an empty optional.
    Statement& day(const std::optional<int>& value) {
        if (value) {
            return integer(*value);
        }
        sqlite3_bind_null(m_statement.get(), ++m_bound);
        return *this;
    }
    Statement& optionalText(const std::optional<std::string>& value) {
        if (value) {
            return text(*value);
        }
        sqlite3_bind_null(m_statement.get(), ++m_bound);
        return *this;
    }
    // SQLITE_ROW, SQLITE_DONE or the fault.
    int step() { return m_prepared != SQLITE_OK ? m_prepared : sqlite3_step(m_statement.get()); }
    // Needed before a statement is used for another row: SQLite refuses new values while a
    // statement is still being stepped, and m_bound must go back to 0 so that the next value lands
    // on the first parameter again.
    void reset() {
        sqlite3_reset(m_statement.get());
        sqlite3_clear_bindings(m_statement.get());
        m_bound = 0;
    }

    // The text is fetched before its length, because fetching may convert the value and the length
    // must be that of the converted text. The result is a copy, as SQLite's own pointer ends with
    // the next step or reset. NULL reads as an empty string; where the difference matters, ask
    // nullAt().
    std::string textAt(int column) const {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement.get(), column));
        return {text != nullptr ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(m_statement.get(), column))};
    }
    long long integerAt(int column) const { return sqlite3_column_int64(m_statement.get(), column); }
    bool nullAt(int column) const { return sqlite3_column_type(m_statement.get(), column) == SQLITE_NULL; }
    std::optional<int> dayAt(int column) const {
        return nullAt(column) ? std::nullopt : std::optional<int>(static_cast<int>(integerAt(column)));
    }

private:
    std::unique_ptr<sqlite3_stmt, StatementFinaliser> m_statement;
    int m_prepared = SQLITE_OK;
    int m_bound = 0;
};

// What a failed call means for the user.
std::string failure(sqlite3* db, int result) {
    // SQLite's message describes the latest call on the connection, so failure() must be called
    // before anything else is run there. Without a connection only the general text for the code
    // is left.
    const std::string detail = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(result);
    // This is an extended code and has to be tested before the mask below, which keeps the low
    // byte only: 776 would become 8, plain SQLITE_READONLY, and end in the default. open()
    // switches extended codes on for this.
    if (result == SQLITE_READONLY_ROLLBACK) {
        return "a program stopped while writing the book: open it for writing once, to put it back as it was";
    }
    switch (result & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return "the book is being written by another program; try again in a moment";
    case SQLITE_NOTADB:
        return "it is not a payroll book";
    case SQLITE_CORRUPT:
        return "the book is damaged (" + detail + ")";
    case SQLITE_FULL:
        return "the disk is full; the book is unchanged";
    default:
        return "the book cannot be read or written (" + detail + ")";
    }
}

int exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// A transaction rolled back unless committed. A writer's takes the write lock at once, so two
// writers never both read and then both write.
class Transaction final {
public:
    // When BEGIN fails m_open stays false, so the destructor does not roll back a transaction that
    // was not started. The constructor cannot report this itself: callers ask begun() before doing
    // any work.
    Transaction(sqlite3* db, bool write)
        : m_db(db) {
        m_begun = exec(db, write ? "BEGIN IMMEDIATE" : "BEGIN");
        m_open = m_begun == SQLITE_OK;
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    ~Transaction() {
        if (m_open) {
            exec(m_db, "ROLLBACK");
        }
    }
    int begun() const { return m_begun; }
    // A COMMIT can fail, for instance while a reader still holds the file. The transaction then
    // stays marked open, and the destructor rolls it back.
    int commit() {
        const int result = exec(m_db, "COMMIT");
        if (result == SQLITE_OK) {
            m_open = false;
        }
        return result;
    }

private:
    sqlite3* m_db;
    int m_begun = SQLITE_OK;
    bool m_open = false;
};

std::string thisHost() {
    // The array starts as zeros and its last byte is withheld from gethostname(), so the name ends
    // in a zero even when it was cut short.
    std::array<char, 256> name{};
    if (::gethostname(name.data(), name.size() - 1) != 0) {
        return "unknown host";
    }
    return name.data();
}

std::string thisUser() {
    if (const passwd* entry = ::getpwuid(::geteuid()); entry != nullptr && entry->pw_name != nullptr) {
        return entry->pw_name;
    }
    return "user " + std::to_string(::geteuid());
}

// Four random numbers give eight hexadecimal digits each, 32 in all, lowest digit first:
// 0x1234abcd adds "dcba4321". The token tells this opening of the book from a later one, which
// user, host and process number could not do once a process number is used again.
std::string newToken() {
    std::random_device device;
    std::string token;
    for (int i = 0; i < 4; ++i) {
        constexpr const char* hex = "0123456789abcdef";
        for (unsigned value = device(), digit = 0; digit < 8; ++digit, value >>= 4) {
            token += hex[value & 0xf];
        }
    }
    return token;
}

// A holder on this host whose process is gone left without releasing the book.
bool stale(const BookHolder& holder) {
    // A process number means something only on its own machine, so a holder on another host is
    // taken as still there.
    if (holder.host != thisHost()) {
        return false;
    }
    // Zero and negative numbers address groups of processes in kill(), so its answer would say
    // nothing about one holder.
    if (holder.pid <= 0) {
        return true;
    }
    // Signal 0 delivers nothing and only asks whether the process exists. ESRCH alone means it is
    // gone; a refusal for lack of permission means it runs under another user, and that holder
    // still counts.
    return ::kill(static_cast<pid_t>(holder.pid), 0) != 0 && errno == ESRCH;
}

// There are three outcomes: a holder; nothing with `result` SQLITE_OK, when nobody holds the book;
// and nothing with a fault in `result`. Callers must look at `result` before they take an empty
// answer for a free book. `token` is filled only when there is a holder.
std::optional<BookHolder> readHolder(sqlite3* db, int& result, std::string* token = nullptr) {
    Statement query(db, "SELECT user, host, pid, token FROM holder WHERE id = 1");
    result = query.step();
    if (result != SQLITE_ROW) {
        if (result == SQLITE_DONE) {
            result = SQLITE_OK;
        }
        return std::nullopt;
    }
    result = SQLITE_OK;
    if (token != nullptr) {
        *token = query.textAt(3);
    }
    return BookHolder{query.textAt(0), query.textAt(1), query.integerAt(2)};
}

// Records this program as the book's writer, unless another holds it.
std::optional<std::string> claim(sqlite3* db, const std::string& token) {
    // Reading the holder and writing the new one happen under a single write lock. Otherwise two
    // programs could both find the book free and both claim it.
    Transaction transaction(db, true);
    if (transaction.begun() != SQLITE_OK) {
        return failure(db, transaction.begun());
    }
    int result = SQLITE_OK;
    const std::optional<BookHolder> current = readHolder(db, result);
    if (result != SQLITE_OK) {
        return failure(db, result);
    }
    if (current && !stale(*current)) {
        return holderText(*current);
    }
    // The table has room for one row, id 1, so REPLACE overwrites what a stale holder left behind.
    // The old token disappears with it.
    Statement insert(db, "INSERT OR REPLACE INTO holder (id, user, host, pid, token) VALUES (1, ?, ?, ?, ?)");
    insert.text(thisUser()).text(thisHost()).integer(::getpid()).text(token);
    if (const int inserted = insert.step(); inserted != SQLITE_DONE) {
        return failure(db, inserted);
    }
    if (const int committed = transaction.commit(); committed != SQLITE_OK) {
        return failure(db, committed);
    }
    return std::nullopt;
}

// Whether the file is a book this version may read, whole.
std::optional<std::string> checkBook(sqlite3* db) {
    // The marks are read before anything else is believed. An empty file opens in SQLite as an
    // empty database with both marks 0, so it is refused here like any other database that is not
    // a book.
    Statement applicationId(db, "PRAGMA application_id");
    if (const int result = applicationId.step(); result != SQLITE_ROW) {
        return failure(db, result);
    }
    Statement userVersion(db, "PRAGMA user_version");
    if (const int result = userVersion.step(); result != SQLITE_ROW) {
        return failure(db, result);
    }
    const long long format = userVersion.integerAt(0);
    if (applicationId.integerAt(0) != payrollBookApplicationId || format < 1) {
        return "it is not a payroll book";
    }
    // Compared only after the application id has matched, since in another program's database
    // user_version can mean anything.
    if (format > payrollBookFormat) {
        return "the book was written by a newer version of the program (book format " + std::to_string(format) +
               "; this version reads format " + std::to_string(payrollBookFormat) +
               " and older): open it with that version";
    }
    // The argument stops the check at the first fault, as one is enough to refuse the book. The
    // check goes through the database's pages, so opening takes longer as a book grows.
    Statement check(db, "PRAGMA quick_check(1)");
    const int result = check.step();
    if (result != SQLITE_ROW) {
        return failure(db, result);
    }
    if (const std::string verdict = check.textAt(0); verdict != "ok") {
        return "the book is damaged (" + printableValue(verdict, 200) + ")";
    }
    return std::nullopt;
}

std::string fileProblem(const std::filesystem::path& file, const std::string& problem) {
    return printableValue(file.string(), 4096) + ": " + problem;
}

std::string periodWords(const BookPeriod& period) {
    return "the " + period.calculator + " period " + formatDayNumber(period.days.start) + " - " +
           formatDayNumber(period.days.end);
}

// Reads by position, so the columns must stand in the order of employeeColumns. The bank column
// decides for all three bank fields: bindEmployee() writes them together or leaves all of them
// NULL.
BookEmployee employeeAt(const Statement& query) {
    BookEmployee employee;
    employee.number = query.textAt(0);
    employee.name = query.textAt(1);
    employee.idNumber = query.textAt(2);
    employee.taxNumber = query.textAt(3);
    employee.dateOfBirth = query.dayAt(4);
    employee.startDay = query.dayAt(5);
    employee.endDay = query.dayAt(6);
    employee.calculator = query.textAt(7);
    if (!query.nullAt(8)) {
        employee.bank = BankDetails{query.textAt(8), query.textAt(9), query.textAt(10)};
    }
    return employee;
}

// The key is column 11, after the fields employeeAt() reads; employeeYear() fetches it by that
// number. A new column therefore means changing this list, employeeAt() and that number together.
constexpr const char* employeeColumns = "SELECT number, name, id_number, tax_number, date_of_birth, start_day, "
                                        "end_day, calculator, bank, branch_code, account_number, id FROM employee";

// Expects id, first_day, last_day, calculator and closed, in this order; the queries on the period
// table here all select them so.
BookPeriod periodAt(const Statement& query) {
    return {static_cast<int>(query.integerAt(0)),
            {static_cast<int>(query.integerAt(1)), static_cast<int>(query.integerAt(2))},
            query.textAt(3),
            query.integerAt(4) != 0};
}

// Opens no transaction, so the answer holds for as long as the caller's own lasts. An unknown
// number is a failure with its own sentence, which spares callers a separate case.
BookResult<BookPeriod> findPeriod(sqlite3* db, int id) {
    Statement query(db, "SELECT id, first_day, last_day, calculator, closed FROM period WHERE id = ?");
    query.integer(id);
    const int result = query.step();
    if (result == SQLITE_DONE) {
        return BookResult<BookPeriod>::failed("the book has no period numbered " + std::to_string(id));
    }
    if (result != SQLITE_ROW) {
        return BookResult<BookPeriod>::failed(failure(db, result));
    }
    return {periodAt(query), {}};
}

constexpr const char* employeeKeyQuery = "SELECT id FROM employee WHERE number = ?";

// The employee's key in the book, or 0; `lookup` is employeeKeyQuery, prepared once for many rows.
long long employeeKey(Statement& lookup, const std::string& number, int& result) {
    // Resetting first lets one prepared lookup serve a whole list. An unknown number is not a
    // fault: it gives 0 with `result` SQLITE_OK, and the caller words the message. SQLite numbers
    // rows from 1 by itself, so 0 is free to mean none.
    lookup.reset();
    lookup.text(number);
    result = lookup.step();
    if (result == SQLITE_ROW) {
        result = SQLITE_OK;
        return lookup.integerAt(0);
    }
    if (result == SQLITE_DONE) {
        result = SQLITE_OK;
    }
    return 0;
}

// Checks what can be judged without the book, so callers do it before taking the write lock. The
// employee number comes first because the later messages name the employee by it. The dates are
// compared only when both are given, and the same day for both is allowed.
std::optional<std::string> employeeProblem(const BookEmployee& employee) {
    if (employee.number.empty()) {
        return "an employee needs an employee number";
    }
    const std::string who = "employee " + printableValue(employee.number);
    if (employee.name.empty()) {
        return who + " needs a name";
    }
    if (!bookCalculator(employee.calculator)) {
        return who + ": the calculator must be monthly, weekly or daily";
    }
    if (employee.startDay && employee.endDay && *employee.endDay < *employee.startDay) {
        return who + ": the end date " + formatDayNumber(*employee.endDay) + " is before the start date " +
               formatDayNumber(*employee.startDay);
    }
    return std::nullopt;
}

// Binds ten values and leaves the number to the caller, who adds it as the eleventh. That is why
// the INSERT in addEmployee() lists the number last: the UPDATE needs it at the end, in its WHERE,
// and both statements can then share this function.
Statement& bindEmployee(Statement& statement, const BookEmployee& employee) {
    const std::optional<BankDetails>& bank = employee.bank;
    statement.text(employee.name)
        .text(employee.idNumber)
        .text(employee.taxNumber)
        .day(employee.dateOfBirth)
        .day(employee.startDay)
        .day(employee.endDay)
        .text(employee.calculator)
        .optionalText(bank ? std::optional<std::string>(bank->bank) : std::nullopt)
        .optionalText(bank ? std::optional<std::string>(bank->branchCode) : std::nullopt)
        .optionalText(bank ? std::optional<std::string>(bank->accountNumber) : std::nullopt);
    return statement;
}

// Must run inside the caller's change: the search for an overlap and the insertion belong under
// the same write lock, or another writer could add a clashing period between them.
BookResult<BookPeriod> insertPeriod(sqlite3* db, const PayPeriod& days, const std::string& calculator) {
    using Result = BookResult<BookPeriod>;
    if (!bookCalculator(calculator)) {
        return Result::failed("a period's calculator must be monthly, weekly or daily");
    }
    if (days.start > days.end || days.start < taxYearFirstDay || days.end > taxYearLastDay) {
        return Result::failed("a period lies within the tax year, from " + formatDayNumber(taxYearFirstDay) + " to " +
                              formatDayNumber(taxYearLastDay));
    }
    if (const std::optional<std::string> problem = periodProblem(calculator, days)) {
        return Result::failed(*problem);
    }
    // Two periods share a day when each starts no later than the other ends. Beside a period of
    // days 1 to 7, a new one of 7 to 13 is refused, since 7 >= 7, and one of 8 to 14 is accepted.
    // Only periods of the same calculator are compared, so a weekly and a monthly period may cover
    // the same days.
    Statement overlap(db, "SELECT id, first_day, last_day, calculator, closed FROM period "
                          "WHERE calculator = ? AND first_day <= ? AND last_day >= ? ORDER BY first_day LIMIT 1");
    // The new period's end is bound first, as the first comparison is with first_day.
    overlap.text(calculator).integer(days.end).integer(days.start);
    const int found = overlap.step();
    if (found == SQLITE_ROW) {
        return Result::failed("the new period overlaps " + periodWords(periodAt(overlap)));
    }
    if (found != SQLITE_DONE) {
        return Result::failed(failure(db, found));
    }
    Statement insert(db, "INSERT INTO period (first_day, last_day, calculator, closed) VALUES (?, ?, ?, 0)");
    insert.integer(days.start).integer(days.end).text(calculator);
    if (const int inserted = insert.step(); inserted != SQLITE_DONE) {
        return Result::failed(failure(db, inserted));
    }
    // The row number is that of the latest insertion on this connection, so it has to be read
    // before anything else is inserted.
    return {BookPeriod{static_cast<int>(sqlite3_last_insert_rowid(db)), days, calculator, false}, {}};
}

// Fetches the rows and then all their inputs in a second query, joined in memory through rowOf,
// which leads from an employee's key to the place in `rows`. A period that does not exist gives an
// empty list, not a failure, so callers make sure of the period first.
BookResult<std::vector<BookRow>> readRows(sqlite3* db, int period) {
    using Result = BookResult<std::vector<BookRow>>;
    Statement employees(db, "SELECT r.employee, e.number FROM period_row r JOIN employee e ON e.id = r.employee "
                            "WHERE r.period = ? ORDER BY r.position");
    employees.integer(period);
    std::vector<BookRow> rows;
    std::map<long long, std::size_t> rowOf;
    int result = SQLITE_OK;
    while ((result = employees.step()) == SQLITE_ROW) {
        // The size is taken before the row is added, so it is the index the row is about to have.
        rowOf[employees.integerAt(0)] = rows.size();
        rows.push_back({employees.textAt(1), {}});
    }
    if (result != SQLITE_DONE) {
        return Result::failed(failure(db, result));
    }
    Statement inputs(db, "SELECT employee, name, value FROM row_input WHERE period = ? ORDER BY employee, position");
    inputs.integer(period);
    while ((result = inputs.step()) == SQLITE_ROW) {
        const auto row = rowOf.find(inputs.integerAt(0));
        // The foreign key ties each input to a row, so an input without one means that the file's
        // content no longer fits together.
        if (row == rowOf.end()) {
            return Result::failed("the book is damaged (an input belongs to no row)");
        }
        rows[row->second].inputs.emplace_back(inputs.textAt(1), inputs.textAt(2));
    }
    if (result != SQLITE_DONE) {
        return Result::failed(failure(db, result));
    }
    return {std::move(rows), {}};
}

// Replaces the rows of an open period.
std::optional<std::string> writeRows(sqlite3* db, int period, const std::vector<BookRow>& rows) {
    // Inputs are erased before the rows they refer to. The old rows are gone before the new ones
    // have been checked, so this must run inside a change: a refusal further down relies on the
    // caller's rollback to bring them back.
    for (const char* sql : {"DELETE FROM row_input WHERE period = ?", "DELETE FROM period_row WHERE period = ?"}) {
        Statement erase(db, sql);
        erase.integer(period);
        if (const int result = erase.step(); result != SQLITE_DONE) {
            return failure(db, result);
        }
    }
    Statement insertRow(db, "INSERT INTO period_row (period, employee, position) VALUES (?, ?, ?)");
    Statement insertInput(db, "INSERT INTO row_input (period, employee, position, name, value) VALUES (?, ?, ?, ?, ?)");
    Statement lookup(db, employeeKeyQuery);
    // Holds the employees already written, so a repeated one gets a message with its row instead
    // of SQLite's report of a broken key.
    std::set<long long> seen;
    for (std::size_t position = 0; position < rows.size(); ++position) {
        const BookRow& row = rows[position];
        // Messages count rows from 1, as a reader does, while the stored position counts from 0:
        // the row stored at position 0 is "row 1".
        const std::string where = "row " + std::to_string(position + 1);
        int result = SQLITE_OK;
        const long long employee = employeeKey(lookup, row.employeeNumber, result);
        if (result != SQLITE_OK) {
            return failure(db, result);
        }
        if (employee == 0) {
            return where + ": the book has no employee numbered " + printableValue(row.employeeNumber);
        }
        if (!seen.insert(employee).second) {
            return where + ": employee " + printableValue(row.employeeNumber) + " has a row already";
        }
        insertRow.reset();
        insertRow.integer(period).integer(employee).integer(static_cast<long long>(position));
        if (result = insertRow.step(); result != SQLITE_DONE) {
            return failure(db, result);
        }
        // Made anew for each row, since a name may come once per row but again in other rows. The
        // views point into row.inputs, which stays unchanged while they are in use.
        std::set<std::string_view> names;
        for (std::size_t input = 0; input < row.inputs.size(); ++input) {
            const auto& [name, value] = row.inputs[input];
            if (name.empty()) {
                return where + ": an input has no name";
            }
            if (!names.insert(name).second) {
                return where + ": the input " + printableValue(name) + " is given twice";
            }
            insertInput.reset();
            insertInput.integer(period).integer(employee).integer(static_cast<long long>(input)).text(name).text(value);
            if (result = insertInput.step(); result != SQLITE_DONE) {
                return failure(db, result);
            }
        }
    }
    return std::nullopt;
}

// The period after `last` for its calculator: the next month, the next run of as many days, the next day.
std::optional<PayPeriod> nextDays(const BookPeriod& last) {
    PayPeriod next;
    // The new period follows without a gap. After a weekly period of days 101 to 107, seven days,
    // it starts at 108 and ends at 107 + 7 = 114.
    next.start = last.days.end + 1;
    if (last.calculator == "monthly") {
        const CivilDate first = civilFromDayNumber(next.start);
        // A monthly period runs to the end of the month its first day falls in, whatever the
        // length of the last one: after a period ending 15/07/2007 comes 16/07/2007 to 31/07/2007.
        next.end = dayNumberFromCivil({first.year, first.month, daysInMonth(first.year, first.month)});
    } else {
        next.end = last.days.end + daysInPeriod(last.days.start, last.days.end);
    }
    // The last period of the year may be cut short: after the week 21/02/2008 to 27/02/2008 comes
    // 28/02/2008 to 29/02/2008, two days. insertPeriod() would refuse the uncut one.
    next.end = std::min(next.end, taxYearLastDay);
    // True when the last period ended on the last day of the tax year; the end worked out above is
    // then of no use.
    if (next.start > taxYearLastDay) {
        return std::nullopt;
    }
    return next;
}

// Gives the inputs a row starts the next period with. One-off values and dates are emptied but
// their names stay, so the row keeps the same inputs in the same order; the rest is carried over
// as it was.
RowInputs carriedInputs(const RowInputs& inputs, const BookEmployee& employee, const BookPeriod& next) {
    const auto listed = [](std::string_view name, const auto& names) {
        return std::find(std::begin(names), std::end(names), name) != std::end(names);
    };
    RowInputs carried = inputs;
    for (auto& [name, value] : carried) {
        if (listed(name, oneOffInputs) || listed(name, rowDateInputs)) {
            value.clear();
        }
    }
    // Only the monthly calculator pays part of a period, from its own dates.
    if (next.calculator == "monthly" && employee.endDay && *employee.endDay < next.days.end) {
        // Done after the emptying above, so the date set here stays. An employee leaving on
        // 15/08/2007 gets that date in the period to 31/08/2007; one leaving on the 31st works the
        // whole period and needs none. An endDate the row has already is overwritten, because
        // writeRows() refuses a name given twice.
        const auto endDate =
            std::find_if(carried.begin(), carried.end(), [](const auto& input) { return input.first == "endDate"; });
        if (endDate != carried.end()) {
            endDate->second = formatDayNumber(*employee.endDay);
        } else {
            carried.emplace_back("endDate", formatDayNumber(*employee.endDay));
        }
    }
    return carried;
}

// The sums of a declaration, its period's and its employees'.
std::optional<std::string> writeDeclaration(sqlite3* db, const PeriodDeclaration& declaration) {
    // Looked up first, so that an unknown period gets its own sentence rather than SQLite's report
    // of a broken foreign key.
    if (const BookResult<BookPeriod> period = findPeriod(db, declaration.period); !period) {
        return period.error;
    }
    // The earlier sums per employee are cleared even when the new declaration has none. Otherwise
    // they would stay behind under sums they do not belong to.
    Statement erase(db, "DELETE FROM declared_employee WHERE period = ?");
    erase.integer(declaration.period);
    if (const int result = erase.step(); result != SQLITE_DONE) {
        return failure(db, result);
    }
    // employees_kept tells a declaration without sums per employee from one whose list is empty.
    // Both leave declared_employee without rows, and declarations() needs the mark to give back
    // the right one.
    Statement insert(db, "INSERT OR REPLACE INTO declaration (period, paye, uif, sdl, employees_kept) "
                         "VALUES (?, ?, ?, ?, ?)");
    insert.integer(declaration.period)
        .integer(declaration.declared.paye)
        .integer(declaration.declared.uif)
        .integer(declaration.declared.sdl)
        .integer(declaration.employees ? 1 : 0);
    if (const int result = insert.step(); result != SQLITE_DONE) {
        return failure(db, result);
    }
    if (!declaration.employees) {
        return std::nullopt;
    }
    Statement insertEmployee(db, "INSERT INTO declared_employee (period, employee, paye, uif, sdl) "
                                 "VALUES (?, ?, ?, ?, ?)");
    Statement lookup(db, employeeKeyQuery);
    // An employee named twice is refused rather than added up or overwritten.
    std::set<long long> seen;
    for (const DeclaredEmployee& declared : *declaration.employees) {
        int result = SQLITE_OK;
        const long long employee = employeeKey(lookup, declared.employeeNumber, result);
        if (result != SQLITE_OK) {
            return failure(db, result);
        }
        if (employee == 0) {
            return "the declaration names employee " + printableValue(declared.employeeNumber) +
                   ", who is not in the book";
        }
        if (!seen.insert(employee).second) {
            return "the declaration names employee " + printableValue(declared.employeeNumber) + " twice";
        }
        insertEmployee.reset();
        insertEmployee.integer(declaration.period)
            .integer(employee)
            .integer(declared.amounts.paye)
            .integer(declared.amounts.uif)
            .integer(declared.amounts.sdl);
        if (result = insertEmployee.step(); result != SQLITE_DONE) {
            return failure(db, result);
        }
    }
    return std::nullopt;
}

// Runs `body` as one change of a writer still holding the book: all of it or none.
template <class Body> std::optional<std::string> inChange(sqlite3* db, const std::string& token, Body&& body) {
    // The write lock is taken before the holder is read, so nobody can take the book over between
    // the check and the end of `body`. `db` must not be null: callers ask writable() first, or
    // test m_db as close() does.
    Transaction transaction(db, true);
    if (transaction.begun() != SQLITE_OK) {
        return failure(db, transaction.begun());
    }
    int result = SQLITE_OK;
    std::string holding;
    const std::optional<BookHolder> current = readHolder(db, result, &holding);
    if (result != SQLITE_OK) {
        return failure(db, result);
    }
    // The token decides, not the process number. Another program replaces the record only when it
    // judged this holder gone; an empty table means the record was released. In both cases nothing
    // is written.
    if (!current || holding != token) {
        return current ? "the book was taken over: " + holderText(*current)
                       : std::string("the book is no longer held by this program; open it again");
    }
    // Returning without a commit makes the transaction's destructor undo what `body` wrote so far.
    // A body must therefore return its faults, since an empty answer is committed.
    if (std::optional<std::string> problem = body()) {
        return problem;
    }
    if (const int committed = transaction.commit(); committed != SQLITE_OK) {
        return failure(db, committed);
    }
    return std::nullopt;
}

// Runs `body` on one snapshot of the book, so a writer's change is seen whole or not at all.
template <class T, class Body> BookResult<T> inRead(sqlite3* db, Body&& body) {
    // The reading methods do not ask writable(), so a book that was closed or moved from is caught
    // here.
    if (db == nullptr) {
        return BookResult<T>::failed("the book is closed");
    }
    // A plain BEGIN takes no lock yet; the snapshot starts with the first query in `body` and
    // holds for the later ones. Nothing is committed: the destructor's rollback just ends the
    // read, after the result has been built.
    Transaction transaction(db, false);
    if (transaction.begun() != SQLITE_OK) {
        return BookResult<T>::failed(failure(db, transaction.begun()));
    }
    return body();
}

} // namespace

// The same three names stand in the schema's CHECK constraints. A new calculator needs both, and
// books made earlier keep the constraint they were created with.
bool bookCalculator(std::string_view calculator) {
    return calculator == "monthly" || calculator == "weekly" || calculator == "daily";
}

std::string holderText(const BookHolder& holder) {
    return "the book is open for writing by " + printableValue(holder.user) + " on " + printableValue(holder.host) +
           " (process " + std::to_string(holder.pid) + ")";
}

// SQLite declines to close a connection that still has unfinalised statements, and the answer is
// not looked at here. So each Statement has to be destroyed before the connection's owner lets go
// of it.
void PayrollBook::Closer::operator()(sqlite3* db) const {
    sqlite3_close(db);
}

PayrollBook::PayrollBook(std::unique_ptr<sqlite3, Closer> db, std::filesystem::path file, BookAccess access,
                         std::string token)
    : m_db(std::move(db))
    , m_file(std::move(file))
    , m_access(access)
    , m_token(std::move(token)) {}

// Moving empties the source's m_db, so the source's destructor finds nothing to close and leaves
// the holder record to the new object.
PayrollBook::PayrollBook(PayrollBook&&) noexcept = default;

PayrollBook& PayrollBook::operator=(PayrollBook&& other) noexcept {
    if (this != &other) {
        // The book held so far is released first, while its own connection and token are still
        // here; once overwritten, its holder record could not be removed. Without the test for
        // self-assignment this would close the very book being kept.
        close();
        m_db = std::move(other.m_db);
        m_file = std::move(other.m_file);
        m_access = other.m_access;
        m_token = std::move(other.m_token);
    }
    return *this;
}

PayrollBook::~PayrollBook() {
    // A problem in releasing the book is lost here, so a caller who wants to know of it calls
    // close() first; the second call then does nothing.
    close();
}

// Makes the empty file, then writes tables, marks, employer and holder in a single transaction, so
// that a book is complete or not there. The new book comes back open for writing and already held
// by this program.
BookResult<PayrollBook> PayrollBook::create(const std::filesystem::path& file, const BookEmployer& employer) {
    using Result = BookResult<PayrollBook>;
    // Made here, exclusively, so no file of the user's is ever taken for the new book.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        return Result::failed(fileProblem(file, errno == EEXIST
                                                    ? "the file exists already; a new book is never written over a file"
                                                    : std::string(std::strerror(errno))));
    }
    ::close(fd);
    // To be called only after the connection is closed, so that SQLite is done with both files.
    // The journal goes too, because one left behind could be taken for that of a later file of the
    // same name. Faults in removing are ignored: the first problem is the one to report.
    const auto abandon = [&file](const std::string& problem) {
        std::error_code ignored;
        std::filesystem::remove(file, ignored);
        std::filesystem::remove(file.string() + "-journal", ignored);
        return Result::failed(fileProblem(file, problem));
    };
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    std::unique_ptr<sqlite3, Closer> db(raw);
    if (opened != SQLITE_OK) {
        // The text is made before the reset, since failure() reads it from the connection.
        const std::string problem = failure(db.get(), opened);
        db.reset();
        return abandon(problem);
    }
    sqlite3_busy_timeout(db.get(), sqliteBusyTimeoutMs);
    // Holds for this connection only and has no effect inside a transaction, so it stands before
    // the one below; open() sets it for its own connection.
    exec(db.get(), "PRAGMA foreign_keys = ON");
    const std::string token = newToken();
    std::optional<std::string> problem;
    {
        // The block ends the transaction, and with it any rollback, while the connection is still
        // open; the reset further down comes after it.
        Transaction transaction(db.get(), true);
        int result = transaction.begun();
        // These two marks are what checkBook() looks for. They are written in the same transaction
        // as the tables, so no file can carry them without its tables.
        const std::string marks = "PRAGMA application_id = " + std::to_string(payrollBookApplicationId) +
                                  "; PRAGMA user_version = " + std::to_string(payrollBookFormat) + ";";
        if (result == SQLITE_OK) {
            result = exec(db.get(), schema);
        }
        if (result == SQLITE_OK) {
            result = exec(db.get(), marks.c_str());
        }
        if (result == SQLITE_OK) {
            Statement insert(db.get(), "INSERT INTO employer (id, name, address, paye_number, uif_number, "
                                       "sdl_number) VALUES (1, ?, ?, ?, ?, ?)");
            insert.text(employer.name)
                .text(employer.address)
                .text(employer.payeNumber)
                .text(employer.uifNumber)
                .text(employer.sdlNumber);
            // SQLITE_DONE is turned into SQLITE_OK, so the stages share one value and each runs
            // only if those before it succeeded.
            result = insert.step() == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(db.get());
        }
        if (result == SQLITE_OK) {
            // The holder is recorded in the first commit, so there is no moment at which another
            // program could claim the finished book.
            Statement insert(db.get(), "INSERT INTO holder (id, user, host, pid, token) VALUES (1, ?, ?, ?, ?)");
            insert.text(thisUser()).text(thisHost()).integer(::getpid()).text(token);
            result = insert.step() == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(db.get());
        }
        if (result == SQLITE_OK) {
            result = transaction.commit();
        }
        if (result != SQLITE_OK) {
            // Worded inside the block, before the rollback, so that SQLite's message is still
            // about the call that failed.
            problem = failure(db.get(), result);
        }
    }
    if (problem) {
        db.reset();
        return abandon(*problem);
    }
    return {PayrollBook(std::move(db), file, BookAccess::Write, token), {}};
}

// The steps go from the file to its content: a regular file, an open connection, a book of a known
// format, and for a writer the claim. The claim comes last, so nothing is written to a file that
// has not been recognised as a book. Readers make no claim and are not stopped by a holder.
BookResult<PayrollBook> PayrollBook::open(const std::filesystem::path& file, BookAccess access) {
    using Result = BookResult<PayrollBook>;
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0) {
        return Result::failed(fileProblem(file, errno == ENOENT ? "there is no such book" : std::strerror(errno)));
    }
    // A pipe would hold the program until something writes to it, and a folder is no book.
    if (!S_ISREG(status.st_mode)) {
        return Result::failed(fileProblem(file, "it is not a regular file"));
    }
    sqlite3* raw = nullptr;
    const int flags = access == BookAccess::Write ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY;
    const int opened = sqlite3_open_v2(file.c_str(), &raw, flags, nullptr);
    std::unique_ptr<sqlite3, Closer> db(raw);
    if (opened != SQLITE_OK) {
        return Result::failed(fileProblem(file, failure(db.get(), opened)));
    }
    // Without this, failure() would not receive the code that tells of a writer stopped halfway.
    sqlite3_extended_result_codes(db.get(), 1);
    sqlite3_busy_timeout(db.get(), sqliteBusyTimeoutMs);
    exec(db.get(), "PRAGMA foreign_keys = ON");
    // Asked to open for writing a file the system lets it only read, SQLite opens it for reading
    // and reports success. Asking here gives a clear reason in place of a failed write in claim().
    if (access == BookAccess::Write && sqlite3_db_readonly(db.get(), "main") == 1) {
        return Result::failed(fileProblem(file, "the book is read-only; it can be opened for reading"));
    }
    if (const std::optional<std::string> problem = checkBook(db.get())) {
        return Result::failed(fileProblem(file, *problem));
    }
    std::string token;
    if (access == BookAccess::Write) {
        token = newToken();
        if (const std::optional<std::string> problem = claim(db.get(), token)) {
            return Result::failed(fileProblem(file, *problem));
        }
    }
    return {PayrollBook(std::move(db), file, access, token), {}};
}

// Takes the holder record out and closes the connection; on a closed book it does nothing. The
// connection is closed even when the release failed. A record left that way is seen as stale on
// this host once this process has ended.
std::optional<std::string> PayrollBook::close() {
    if (!m_db) {
        return std::nullopt;
    }
    std::optional<std::string> problem;
    if (m_access == BookAccess::Write) {
        problem = inChange(m_db.get(), m_token, [this]() -> std::optional<std::string> {
            // If another program has taken the book over, inChange() refuses before this runs, so
            // that program's record stays. The statement ends with the lambda, before the
            // connection is closed below.
            Statement release(m_db.get(), "DELETE FROM holder WHERE id = 1 AND token = ?");
            release.text(m_token);
            if (const int result = release.step(); result != SQLITE_DONE) {
                return failure(m_db.get(), result);
            }
            return std::nullopt;
        });
    }
    m_db.reset();
    return problem;
}

// The changing methods ask this before inChange(), which needs an open connection.
std::optional<std::string> PayrollBook::writable() const {
    if (!m_db) {
        return "the book is closed";
    }
    if (m_access != BookAccess::Write) {
        return "the book is open for reading only";
    }
    return std::nullopt;
}

BookResult<BookEmployer> PayrollBook::employer() const {
    return inRead<BookEmployer>(m_db.get(), [this]() {
        Statement query(m_db.get(),
                        "SELECT name, address, paye_number, uif_number, sdl_number FROM employer WHERE id = 1");
        const int result = query.step();
        // create() writes the employer together with the tables, so a book without one is not
        // merely unfinished.
        if (result == SQLITE_DONE) {
            return BookResult<BookEmployer>::failed("the book is damaged (it holds no employer)");
        }
        if (result != SQLITE_ROW) {
            return BookResult<BookEmployer>::failed(failure(m_db.get(), result));
        }
        return BookResult<BookEmployer>{
            BookEmployer{query.textAt(0), query.textAt(1), query.textAt(2), query.textAt(3), query.textAt(4)}, {}};
    });
}

std::optional<std::string> PayrollBook::setEmployer(const BookEmployer& employer) {
    if (std::optional<std::string> problem = writable()) {
        return problem;
    }
    return inChange(m_db.get(), m_token, [&]() -> std::optional<std::string> {
        // All five fields are replaced; one the caller leaves empty becomes empty in the book.
        Statement update(m_db.get(), "INSERT OR REPLACE INTO employer (id, name, address, paye_number, uif_number, "
                                     "sdl_number) VALUES (1, ?, ?, ?, ?, ?)");
        update.text(employer.name)
            .text(employer.address)
            .text(employer.payeNumber)
            .text(employer.uifNumber)
            .text(employer.sdlNumber);
        if (const int result = update.step(); result != SQLITE_DONE) {
            return failure(m_db.get(), result);
        }
        return std::nullopt;
    });
}

std::optional<std::string> PayrollBook::addEmployee(const BookEmployee& employee) {
    if (std::optional<std::string> problem = writable()) {
        return problem;
    }
    if (std::optional<std::string> problem = employeeProblem(employee)) {
        return problem;
    }
    return inChange(m_db.get(), m_token, [&]() -> std::optional<std::string> {
        // Looked up first so that the refusal can name who has the number. The write lock is
        // already held, so no other writer can add the same number before the insertion.
        Statement existing(m_db.get(), "SELECT name FROM employee WHERE number = ?");
        existing.text(employee.number);
        if (const int found = existing.step(); found == SQLITE_ROW) {
            return "employee number " + printableValue(employee.number) + " is already in the book, for " +
                   printableValue(existing.textAt(0)) + "; each employee keeps a number of their own";
        } else if (found != SQLITE_DONE) {
            return failure(m_db.get(), found);
        }
        Statement insert(m_db.get(), "INSERT INTO employee (name, id_number, tax_number, date_of_birth, start_day, "
                                     "end_day, calculator, bank, branch_code, account_number, number) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        bindEmployee(insert, employee).text(employee.number);
        if (const int result = insert.step(); result != SQLITE_DONE) {
            return failure(m_db.get(), result);
        }
        return std::nullopt;
    });
}

// The employee is found by number and the other fields are overwritten, so the number itself
// cannot be changed this way. An empty date or bank in `employee` clears the stored one.
std::optional<std::string> PayrollBook::updateEmployee(const BookEmployee& employee) {
    if (std::optional<std::string> problem = writable()) {
        return problem;
    }
    if (std::optional<std::string> problem = employeeProblem(employee)) {
        return problem;
    }
    return inChange(m_db.get(), m_token, [&]() -> std::optional<std::string> {
        Statement update(m_db.get(), "UPDATE employee SET name = ?, id_number = ?, tax_number = ?, date_of_birth = ?, "
                                     "start_day = ?, end_day = ?, calculator = ?, bank = ?, branch_code = ?, "
                                     "account_number = ? WHERE number = ?");
        bindEmployee(update, employee).text(employee.number);
        if (const int result = update.step(); result != SQLITE_DONE) {
            return failure(m_db.get(), result);
        }
        // SQLite counts the rows the WHERE matched, even if their values stay the same. Zero
        // therefore means that the number is unknown, not that nothing differed.
        if (sqlite3_changes(m_db.get()) == 0) {
            return "the book has no employee numbered " + printableValue(employee.number);
        }
        return std::nullopt;
    });
}

BookResult<BookEmployee> PayrollBook::employee(const std::string& number) const {
    return inRead<BookEmployee>(m_db.get(), [&]() {
        const std::string sql = std::string(employeeColumns) + " WHERE number = ?";
        Statement query(m_db.get(), sql.c_str());
        query.text(number);
        const int result = query.step();
        if (result == SQLITE_DONE) {
            return BookResult<BookEmployee>::failed("the book has no employee numbered " + printableValue(number));
        }
        if (result != SQLITE_ROW) {
            return BookResult<BookEmployee>::failed(failure(m_db.get(), result));
        }
        return BookResult<BookEmployee>{employeeAt(query), {}};
    });
}

BookResult<std::vector<BookEmployee>> PayrollBook::employees() const {
    using Result = BookResult<std::vector<BookEmployee>>;
    return inRead<std::vector<BookEmployee>>(m_db.get(), [&]() {
        // Numbers are text and sort as text: "10" comes before "9".
        const std::string sql = std::string(employeeColumns) + " ORDER BY number";
        Statement query(m_db.get(), sql.c_str());
        std::vector<BookEmployee> employees;
        int result = SQLITE_OK;
        while ((result = query.step()) == SQLITE_ROW) {
            employees.push_back(employeeAt(query));
        }
        if (result != SQLITE_DONE) {
            return Result::failed(failure(m_db.get(), result));
        }
        return Result{std::move(employees), {}};
    });
}

BookResult<BookPeriod> PayrollBook::addPeriod(const PayPeriod& days, const std::string& calculator) {
    if (std::optional<std::string> problem = writable()) {
        return BookResult<BookPeriod>::failed(*problem);
    }
    // inChange() hands back only a problem, so the new period leaves the lambda through this
    // variable.
    BookResult<BookPeriod> added;
    const std::optional<std::string> problem = inChange(m_db.get(), m_token, [&]() -> std::optional<std::string> {
        added = insertPeriod(m_db.get(), days, calculator);
        return added ? std::nullopt : std::optional<std::string>(added.error);
    });
    // Tested before `added` is used: when the commit fails, `added` already holds a period that
    // was rolled back with the rest.
    if (problem) {
        return BookResult<BookPeriod>::failed(*problem);
    }
    return added;
}

BookResult<std::vector<BookPeriod>> PayrollBook::periods() const {
    using Result = BookResult<std::vector<BookPeriod>>;
    return inRead<std::vector<BookPeriod>>(m_db.get(), [&]() {
        // The calculator and the id settle the order of periods that start on the same day, so the
        // list comes out the same each time.
        Statement query(m_db.get(), "SELECT id, first_day, last_day, calculator, closed FROM period "
                                    "ORDER BY first_day, calculator, id");
        std::vector<BookPeriod> periods;
        int result = SQLITE_OK;
        while ((result = query.step()) == SQLITE_ROW) {
            periods.push_back(periodAt(query));
        }
        if (result != SQLITE_DONE) {
            return Result::failed(failure(m_db.get(), result));
        }
        return Result{std::move(periods), {}};
    });
}

BookResult<BookPeriod> PayrollBook::period(int id) const {
    return inRead<BookPeriod>(m_db.get(), [&]() { return findPeriod(m_db.get(), id); });
}

// The given rows replace all rows of the period; an empty list leaves it with none. A refusal at
// any row keeps the old ones.
std::optional<std::string> PayrollBook::putRows(int period, const std::vector<BookRow>& rows) {
    if (std::optional<std::string> problem = writable()) {
        return problem;
    }
    return inChange(m_db.get(), m_token, [&]() -> std::optional<std::string> {
        const BookResult<BookPeriod> found = findPeriod(m_db.get(), period);
        if (!found) {
            return found.error;
        }
        // Asked inside the change, so the period cannot be closed by another writer between this
        // test and the writing.
        if (found.value->closed) {
            return periodWords(*found.value) + " is closed, its payslips issued: reopen it to change its rows";
        }
        return writeRows(m_db.get(), period, rows);
    });
}

BookResult<std::vector<BookRow>> PayrollBook::rows(int period) const {
    return inRead<std::vector<BookRow>>(m_db.get(), [&]() {
        // readRows() gives an empty list for an unknown period, so this is what tells a wrong
        // number from a period without rows.
        if (const BookResult<BookPeriod> found = findPeriod(m_db.get(), period); !found) {
            return BookResult<std::vector<BookRow>>::failed(found.error);
        }
        return readRows(m_db.get(), period);
    });
}

// Closes or reopens a period. Giving it the state it already has succeeds too, since the row still
// matches.
std::optional<std::string> PayrollBook::setClosed(int period, bool closed) {
    if (std::optional<std::string> problem = writable()) {
        return problem;
    }
    return inChange(m_db.get(), m_token, [&]() -> std::optional<std::string> {
        Statement update(m_db.get(), "UPDATE period SET closed = ? WHERE id = ?");
        update.integer(closed ? 1 : 0).integer(period);
        if (const int result = update.step(); result != SQLITE_DONE) {
            return failure(m_db.get(), result);
        }
        if (sqlite3_changes(m_db.get()) == 0) {
            return "the book has no period numbered " + std::to_string(period);
        }
        return std::nullopt;
    });
}

// Adds the period after the latest one of this calculator and fills it with the rows carried over.
// All of it is one change: if a row cannot be carried, the new period is not kept either. Whether
// the last period is closed is not asked.
BookResult<BookPeriod> PayrollBook::rollToNext(const std::string& calculator) {
    using Result = BookResult<BookPeriod>;
    if (std::optional<std::string> problem = writable()) {
        return Result::failed(*problem);
    }
    Result rolled;
    const std::optional<std::string> problem = inChange(m_db.get(), m_token, [&]() -> std::optional<std::string> {
        Statement lastQuery(m_db.get(), "SELECT id, first_day, last_day, calculator, closed FROM period "
                                        "WHERE calculator = ? ORDER BY last_day DESC LIMIT 1");
        lastQuery.text(calculator);
        const int found = lastQuery.step();
        if (found == SQLITE_DONE) {
            return "the book has no " + printableValue(calculator) + " period to roll on from";
        }
        if (found != SQLITE_ROW) {
            return failure(m_db.get(), found);
        }
        const BookPeriod last = periodAt(lastQuery);
        const std::optional<PayPeriod> days = nextDays(last);
        if (!days) {
            return periodWords(last) + " ends the tax year: there is no period after it";
        }
        // Checks the limits and overlaps again and gives the new period's id, which writeRows()
        // needs below.
        rolled = insertPeriod(m_db.get(), *days, calculator);
        if (!rolled) {
            return rolled.error;
        }
        BookResult<std::vector<BookRow>> lastRows = readRows(m_db.get(), last.id);
        if (!lastRows) {
            return lastRows.error;
        }
        std::vector<BookRow> carried;
        const std::string sql = std::string(employeeColumns) + " WHERE number = ?";
        Statement query(m_db.get(), sql.c_str());
        for (const BookRow& row : *lastRows.value) {
            query.reset();
            query.text(row.employeeNumber);
            // The row was joined to its employee within this same transaction, so a missing
            // employee is not expected and goes the way of a fault.
            if (const int result = query.step(); result != SQLITE_ROW) {
                return failure(m_db.get(), result);
            }
            const BookEmployee employee = employeeAt(query);
            // Someone who left before the new period gets no row. For a period from 01/08/2007, an
            // end date of 31/07/2007 drops the row and one of 01/08/2007 keeps it. The rows after
            // it move up, as writeRows() numbers them afresh.
            if (employee.endDay && *employee.endDay < days->start) {
                continue;
            }
            carried.push_back({row.employeeNumber, carriedInputs(row.inputs, employee, *rolled.value)});
        }
        return writeRows(m_db.get(), rolled.value->id, carried);
    });
    // As in addPeriod(), `rolled` may hold a period that was undone, so the problem is looked at
    // first.
    if (problem) {
        return Result::failed(*problem);
    }
    return rolled;
}

// Replaces the period's earlier declaration whole, its sums per employee included; an employee the
// book does not know undoes the change.
std::optional<std::string> PayrollBook::putDeclaration(const PeriodDeclaration& declaration) {
    if (std::optional<std::string> problem = writable()) {
        return problem;
    }
    return inChange(m_db.get(), m_token, [&]() { return writeDeclaration(m_db.get(), declaration); });
}

BookResult<std::vector<PeriodDeclaration>> PayrollBook::declarations() const {
    using Result = BookResult<std::vector<PeriodDeclaration>>;
    return inRead<std::vector<PeriodDeclaration>>(m_db.get(), [&]() {
        // The order is that of the period's number, not of its dates, so a period added late comes
        // late even if it covers earlier days.
        Statement query(m_db.get(), "SELECT period, paye, uif, sdl, employees_kept FROM declaration ORDER BY period");
        // Prepared once and reset for each declaration. It is stepped while the outer query stands
        // on its row, which SQLite allows on one connection.
        Statement employees(m_db.get(), "SELECT e.number, d.paye, d.uif, d.sdl FROM declared_employee d "
                                        "JOIN employee e ON e.id = d.employee WHERE d.period = ? ORDER BY e.number");
        std::vector<PeriodDeclaration> declarations;
        int result = SQLITE_OK;
        while ((result = query.step()) == SQLITE_ROW) {
            PeriodDeclaration declaration{static_cast<int>(query.integerAt(0)),
                                          {query.integerAt(1), query.integerAt(2), query.integerAt(3)},
                                          std::nullopt};
            if (query.integerAt(4) != 0) {
                // Created even if no employee follows, so an empty list is given back as empty and
                // not as missing.
                declaration.employees.emplace();
                employees.reset();
                employees.integer(declaration.period);
                // A result of its own, because the outer loop's `result` is judged after the loop
                // and must not pick up this one's.
                int listed = SQLITE_OK;
                while ((listed = employees.step()) == SQLITE_ROW) {
                    declaration.employees->push_back(
                        {employees.textAt(0),
                         {employees.integerAt(1), employees.integerAt(2), employees.integerAt(3)}});
                }
                if (listed != SQLITE_DONE) {
                    return Result::failed(failure(m_db.get(), listed));
                }
            }
            declarations.push_back(std::move(declaration));
        }
        if (result != SQLITE_DONE) {
            return Result::failed(failure(m_db.get(), result));
        }
        return Result{std::move(declarations), {}};
    });
}

// Gathers the employee's fields, the periods in which the employee has a row, and the inputs of
// each. An employee without rows is no failure: the list of periods is then empty.
BookResult<EmployeeYearInputs> PayrollBook::employeeYear(const std::string& number) const {
    using Result = BookResult<EmployeeYearInputs>;
    return inRead<EmployeeYearInputs>(m_db.get(), [&]() {
        const std::string sql = std::string(employeeColumns) + " WHERE number = ?";
        Statement who(m_db.get(), sql.c_str());
        who.text(number);
        if (const int result = who.step(); result == SQLITE_DONE) {
            return Result::failed("the book has no employee numbered " + printableValue(number));
        } else if (result != SQLITE_ROW) {
            return Result::failed(failure(m_db.get(), result));
        }
        EmployeeYearInputs year{employeeAt(who), {}};
        // Column 11 of employeeColumns, the key the row tables refer to; the employee number
        // itself is not stored there.
        const long long key = who.integerAt(11);
        Statement periods(m_db.get(), "SELECT p.id, p.first_day, p.last_day, p.calculator, p.closed FROM period_row r "
                                      "JOIN period p ON p.id = r.period WHERE r.employee = ? "
                                      "ORDER BY p.first_day, p.calculator, p.id");
        periods.integer(key);
        int result = SQLITE_OK;
        while ((result = periods.step()) == SQLITE_ROW) {
            year.rows.push_back({periodAt(periods), {}});
        }
        if (result != SQLITE_DONE) {
            return Result::failed(failure(m_db.get(), result));
        }
        Statement inputs(m_db.get(),
                         "SELECT name, value FROM row_input WHERE period = ? AND employee = ? ORDER BY position");
        // The list is complete before the inputs are fetched, so adding to a row's inputs cannot
        // move the rows being walked.
        for (EmployeeYearInputs::Row& row : year.rows) {
            inputs.reset();
            inputs.integer(row.period.id).integer(key);
            while ((result = inputs.step()) == SQLITE_ROW) {
                row.inputs.emplace_back(inputs.textAt(0), inputs.textAt(1));
            }
            if (result != SQLITE_DONE) {
                return Result::failed(failure(m_db.get(), result));
            }
        }
        return Result{std::move(year), {}};
    });
}

// A failed result means the book could not be read; a good one holding nothing means that nobody
// has it open for writing. The record is given as it stands, without asking whether its process
// still runs.
BookResult<std::optional<BookHolder>> PayrollBook::holder() const {
    using Result = BookResult<std::optional<BookHolder>>;
    return inRead<std::optional<BookHolder>>(m_db.get(), [&]() {
        int result = SQLITE_OK;
        std::optional<BookHolder> current = readHolder(m_db.get(), result);
        if (result != SQLITE_OK) {
            return Result::failed(failure(m_db.get(), result));
        }
        return Result{std::move(current), {}};
    });
}

} // namespace quorvel::batch
