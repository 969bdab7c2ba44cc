/*
 * Turns the arguments of the book command into options and carries them out on one payroll book.
 * parseBookOptions checks how the arguments are formed and combined, without touching a file;
 * runBook then creates or opens the book and calls the steps in a fixed order, whatever their
 * order on the command line. The steps share the open book and one exit status: a step that cannot
 * be done ends the run, while a year that does not balance only shows in the status. The batch
 * functions return lists as text, which writeFile puts in place.
 */
#include "cli/book.h"

#include "cli/streams.h"

#include "batch/bookperiod.h"
#include "batch/numbertext.h"
#include "batch/outputfile.h"
#include "batch/payperiod.h"
#include "batch/payrollbook.h"
#include "batch/stafflist.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace quorvel::cli {
namespace {

using namespace quorvel::batch;

// The employer's detail an option of --create gives.
std::string BookEmployer::*employerField(std::string_view option) {
    // Pairs each option with the member it fills. valuesOf and parseBookOptions both look options
    // up here, so a new row is at once an option that takes one value and is stored.
    static const std::pair<std::string_view, std::string BookEmployer::*> fields[] = {
        {"--employer", &BookEmployer::name},
        {"--address", &BookEmployer::address},
        {"--paye-ref", &BookEmployer::payeNumber},
        {"--uif-ref", &BookEmployer::uifNumber},
        {"--sdl-ref", &BookEmployer::sdlNumber}};
    for (const auto& [name, field] : fields) {
        if (name == option) {
            return field;
        }
    }
    // Null tells both callers that the text is not one of the employer's options.
    return nullptr;
}

// Options that take values, and how many.
std::size_t valuesOf(const std::string& option) {
    // --export and --net-pay take a period and a file, --period a start and an end.
    if (option == "--export" || option == "--net-pay" || option == "--period") {
        return 2;
    }
    if (employerField(option) != nullptr || option == "--import" || option == "--calculator" || option == "--declare" ||
        option == "--certificates-csv") {
        return 1;
    }
    // Flags, the book's file name and unknown options all land here; parseBookOptions sorts them
    // out and refuses the unknown ones.
    return 0;
}

// An SQLite file named as a CSV output is another book or database, never a list to replace.
std::string notDatabase(int fd) {
    // The length is given because the mark ends in a zero byte, which is part of the 16 compared;
    // without it the view would stop at 15.
    constexpr std::string_view sqliteStart("SQLite format 3\0", 16);
    std::string start(sqliteStart.size(), '\0');
    const ssize_t count = ::read(fd, start.data(), start.size());
    // An empty file or one shorter than 16 bytes fails the count test and so raises no objection.
    return count == static_cast<ssize_t>(start.size()) && start == sqliteStart
               ? std::string("it is a database, not a list")
               : std::string();
}

// The book and the list read: no output may be written over them, whatever it is called.
std::vector<FileIdentity> readFiles(const BookOptions& options) {
    // Files are compared by identity rather than by path, so a second name or a link to the same
    // file is still recognised.
    std::vector<FileIdentity> files;
    for (const std::optional<std::string>& path : {std::optional<std::string>(options.file), options.import}) {
        if (!path) {
            continue;
        }
        const int fd = ::open(path->c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            // A path that cannot be opened or identified adds no entry; the result can therefore
            // hold fewer identities than there are paths.
            if (const std::optional<FileIdentity> identity = identityOf(fd)) {
                files.push_back(*identity);
            }
            ::close(fd);
        }
    }
    return files;
}

// Returns true once the bytes are in place. On failure it has already printed the reason, so
// callers add no message and just return a status.
bool writeFile(const std::string& path, const std::string& bytes, OutputRules rules) {
    OutputFile out(path, std::move(rules));
    std::string failure = out.failure();
    // A negative descriptor means the output was not opened; the reason is then already in
    // failure, and nothing is written.
    if (out.fd() >= 0) {
        FileSink sink(out.fd());
        // The flush comes before publish, so that a late write error still discards the output
        // instead of putting an incomplete file in place.
        if (!sink.write(bytes) || !sink.flush()) {
            failure = sink.failure();
            out.discard();
        } else if (!out.publish()) {
            failure = out.failure();
        }
    }
    if (!failure.empty()) {
        printError("quorvel-calc: cannot write " + shownText(path) + ": " + failure);
        return false;
    }
    return true;
}

// An empty result can be an empty file as well as a failure, so the caller has to look at problem.
// It is set on failure but not cleared on success: pass it in empty.
std::string readWhole(const std::string& path, std::string& problem) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        problem = std::strerror(errno);
        return {};
    }
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        // A signal that arrives before any data is read is no error; the read is simply tried
        // again.
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            // The text is taken before close, which could change errno. The bytes read so far are
            // still returned, but problem marks them as incomplete.
            problem = std::strerror(errno);
            break;
        }
        if (count == 0) {
            break;
        }
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(fd);
    return bytes;
}

// Prints the message and gives the status in one expression, so that a step can end with return
// failed(...).
int failed(const std::string& message) {
    printError("quorvel-calc: " + message);
    return unreadable;
}

// Settles the calculator and the period before the list is read, so a wrong option is reported
// before any row reaches the book.
int importInto(PayrollBook& book, const BookOptions& options, const std::vector<CalcSpec>& calculators) {
    const CalcSpec* calculator = findCalculator(calculators, options.calculator);
    // Two tests are needed: the first finds the calculator among those known, the second limits
    // the choice to those a book's periods can have.
    if (calculator == nullptr || !bookCalculator(options.calculator)) {
        return failed("--calculator is monthly, weekly or daily for a book, not \"" + shownText(options.calculator) +
                      "\"");
    }
    std::string problem;
    std::optional<PayPeriod> days;
    // A period given on the command line wins; the one kept beside the list is then not looked at.
    if (options.period) {
        days = parsePeriod(*options.period, problem);
    } else {
        days = readPeriodBeside(*options.import, problem, options.calculator);
        // No period and no problem text means that nothing was found beside the list, which gets a
        // message naming the option to use. A period file with a fault keeps its own message.
        if (!days && problem.empty()) {
            problem = shownText(*options.import) + " has no period beside it: give --period START END";
        }
    }
    if (!days) {
        return failed("--import: " + problem);
    }
    const std::string bytes = readWhole(*options.import, problem);
    if (!problem.empty()) {
        return failed("cannot read " + shownText(*options.import) + ": " + problem);
    }
    BookResult<ImportedList> imported = importList(book, bytes, shownText(*options.import), *days, *calculator);
    if (!imported) {
        return failed(imported.error);
    }
    // The result of printText becomes the step's status, so a failure to write this line counts as
    // well.
    return printText("imported " + std::to_string(imported.value->rows) + " rows into " +
                     periodText(imported.value->period.days, PrintLanguage::English) + ", " +
                     std::to_string(imported.value->added) + " employees added\n");
}

// Prints the problem itself. Callers that get nothing return unreadable directly, since going
// through failed would print a second message.
std::optional<BookPeriod> namedPeriod(const PayrollBook& book, const std::string& text) {
    std::string problem;
    std::optional<BookPeriod> period = findBookPeriod(book, text, problem);
    if (!period) {
        printError("quorvel-calc: " + problem);
    }
    return period;
}

// Works out the figures of the whole period first and stores the declaration only when each row
// has them.
int declare(PayrollBook& book, const std::string& text, const std::vector<CalcSpec>& calculators) {
    const std::optional<BookPeriod> period = namedPeriod(book, text);
    if (!period) {
        return unreadable;
    }
    BookResult<std::vector<EmployeeFigures>> rows = periodFigures(book, *period, calculators);
    if (!rows) {
        return failed(rows.error);
    }
    // The whole list is checked before putDeclaration is called, so one failing employee leaves no
    // new declaration behind.
    for (const EmployeeFigures& row : *rows.value) {
        // A declaration that leaves an employee out would differ from their certificate.
        if (!row.row) {
            return failed(text + ", employee " + shownText(row.employeeNumber) + ": " + row.error);
        }
    }
    const PeriodDeclaration declaration = declarationOf(period->id, *rows.value);
    // An empty optional means the declaration was stored; a text is the reason it was not.
    if (std::optional<std::string> problem = book.putDeclaration(declaration)) {
        return failed(*problem);
    }
    // Printed after the declaration is stored, so the line does not announce something the book
    // has refused.
    return printText("declared " + text + ": PAYE " + centsText(declaration.declared.paye) + ", UIF " +
                     centsText(declaration.declared.uif) + ", SDL " + centsText(declaration.declared.sdl) + ", total " +
                     centsText(declaration.declared.total()) + "\n");
}

int exportPeriod(const PayrollBook& book, const BookOptions& options, const std::vector<CalcSpec>& calculators) {
    const std::optional<BookPeriod> period = namedPeriod(book, options.exported->period);
    if (!period) {
        return unreadable;
    }
    // The calculator comes from the period in the book; the --calculator option belongs to
    // --import and plays no part here.
    const CalcSpec* calculator = findCalculator(calculators, period->calculator);
    if (calculator == nullptr) {
        return failed("the period's calculator \"" + shownText(period->calculator) + "\" is unknown");
    }
    BookResult<std::string> list = exportList(book, *period, *calculator);
    if (!list) {
        return failed(list.error);
    }
    const std::vector<FileIdentity> inputs = readFiles(options);
    // The period beside the list, as the staff list window keeps it, so every mode reads the same dates.
    const std::string& out = options.exported->file;
    // The list goes first, and if it fails the period file is not attempted. If the period file
    // fails, the list already written stays. Each has its own content check: a list must not
    // replace a database, and the period file has a test of its own.
    if (!writeFile(out, *list.value, {inputs, notDatabase, {}}) ||
        !writeFile(periodFileOf(out), periodFileText(period->days), {inputs, periodFileContentProblem, {}})) {
        return unreadable;
    }
    return 0;
}

int writeNetPay(const PayrollBook& book, const BookOptions& options, const std::vector<CalcSpec>& calculators) {
    const std::optional<BookPeriod> period = namedPeriod(book, options.netPay->period);
    if (!period) {
        return unreadable;
    }
    BookResult<std::string> list = netPayCsv(book, *period, calculators);
    if (!list) {
        return failed(list.error);
    }
    // writeFile has printed any failure, so only its result is turned into a status here.
    return writeFile(options.netPay->file, *list.value, {readFiles(options), notDatabase, {}}) ? 0 : unreadable;
}

int reconcileBook(const PayrollBook& book, const std::vector<CalcSpec>& calculators) {
    BookResult<std::vector<EmployeeYear>> year = bookYear(book, calculators);
    BookResult<std::vector<PeriodDeclaration>> declarations = book.declarations();
    BookResult<std::vector<BookPeriod>> periods = book.periods();
    if (!year || !declarations || !periods) {
        // Reports the first failure in the order year, declarations, periods, even when several of
        // the three failed.
        return failed(!year ? year.error : !declarations ? declarations.error : periods.error);
    }
    const Reconciliation reconciliation = reconcile(*declarations.value, *year.value);
    const int written = printText(reconciliationText(reconciliation, *periods.value));
    // A failure to print outranks the result of the comparison. With the text printed, the status
    // is 0 for a balanced year and 1 otherwise.
    return written != 0 ? written : reconciliation.balances() ? 0 : 1;
}

} // namespace

// Stops at the first problem and returns it in usageError; the options are meant for use only when
// that text is empty.
ParsedBook parseBookOptions(const std::vector<std::string>& args) {
    ParsedBook parsed;
    BookOptions& options = parsed.options;
    const auto refuse = [&parsed](std::string problem) {
        parsed.usageError = std::move(problem);
        return parsed;
    };
    for (std::size_t at = 0; at < args.size(); ++at) {
        const std::string& arg = args[at];
        // The values must lie inside args. For FILE --export 2007-07, the option is at 1 with 2
        // values and there are 3 arguments: 1 + 2 >= 3, so it is refused. With an output file
        // added there are 4 and it passes.
        const std::size_t count = valuesOf(arg);
        if (at + count >= args.size() && count > 0) {
            return refuse(arg + " needs " + (count == 1 ? "a value" : std::to_string(count) + " values"));
        }
        // A value that begins with two dashes is taken for the next option, so --declare --export
        // is refused instead of declaring a period called --export.
        for (std::size_t i = 1; i <= count; ++i) {
            if (args[at + i].starts_with("--")) {
                return refuse(arg + " needs a value before " + shownText(args[at + i]));
            }
        }
        // Has to be called before the option is stored, because it judges by what is there
        // already. An empty result means this is the first time.
        const auto once = [&](bool given) { return given ? arg + " given twice" : std::string(); };
        std::string twice;
        if (arg == "--create") {
            twice = once(options.create);
            options.create = true;
        } else if (arg == "--reconciliation") {
            twice = once(options.reconciliation);
            options.reconciliation = true;
        } else if (std::string BookEmployer::*field = employerField(arg)) {
            twice = once(!(options.employer.*field).empty());
            options.employer.*field = args[at + 1];
        } else if (arg == "--import") {
            twice = once(options.import.has_value());
            options.import = args[at + 1];
        } else if (arg == "--period") {
            twice = once(options.period.has_value());
            // The two dates are joined by a space into the single text that parsePeriod reads in
            // importInto.
            options.period = args[at + 1] + " " + args[at + 2];
        } else if (arg == "--calculator") {
            options.calculator = args[at + 1];
        } else if (arg == "--declare") {
            twice = once(options.declare.has_value());
            options.declare = args[at + 1];
        } else if (arg == "--export") {
            twice = once(options.exported.has_value());
            options.exported = PeriodOutput{args[at + 1], args[at + 2]};
        } else if (arg == "--net-pay") {
            twice = once(options.netPay.has_value());
            options.netPay = PeriodOutput{args[at + 1], args[at + 2]};
        } else if (arg == "--certificates-csv") {
            twice = once(options.certificates.has_value());
            // Catches an unknown option and also a second plain argument, since the first one has
            // already become the book's file.
            options.certificates = args[at + 1];
        } else if (arg.starts_with("--") || !options.file.empty()) {
            return refuse("book: unexpected argument \"" + shownText(arg) + "\"");
        } else {
            options.file = arg;
        }
        if (!twice.empty()) {
            return refuse(twice);
        }
        // Steps over the values just used; the loop's own increment then passes the option itself.
        // An --export at 1 moves on to 4.
        at += count;
    }
    // From here on the checks concern combinations, which can be judged only after the last
    // argument because options may come in any order.
    if (options.file.empty()) {
        return refuse("book needs the book's FILE");
    }
    if (options.create && options.employer.name.empty()) {
        return refuse("--create needs the employer: --employer NAME");
    }
    // Comparing with an empty employer catches any of the five details with one test.
    if (!options.create && !(options.employer == BookEmployer{})) {
        return refuse("--employer, --address and the reference numbers are for a book made with --create");
    }
    if (!options.import && (options.period || options.calculator != "monthly")) {
        return refuse("--period and --calculator go with --import");
    }
    if (!options.create && !options.import && !options.declare && !options.exported && !options.netPay &&
        !options.certificates && !options.reconciliation) {
        return refuse("book needs something to do: --create, --import, --declare, --export, --net-pay, "
                      "--certificates-csv or --reconciliation");
    }
    return parsed;
}

// Expects options that parseBookOptions accepted: a step such as importInto reads its optional
// values without testing them again.
int runBook(const BookOptions& options, const std::vector<CalcSpec>& calculators) {
    // Exports, net pay, certificates and the reconciliation only read, so a run made of these
    // opens the book with read access.
    const bool writes = options.create || options.import || options.declare;
    BookResult<PayrollBook> opened =
        options.create ? PayrollBook::create(options.file, options.employer)
                       : PayrollBook::open(options.file, writes ? BookAccess::Write : BookAccess::Read);
    if (!opened) {
        return failed(shownText(options.file) + ": " + opened.error);
    }
    PayrollBook& book = *opened.value;
    int status = 0;
    // Keeps the worst status so far and says whether to go on. A 1 from the reconciliation is kept
    // but does not count as a stop; unreadable does.
    const auto step = [&status](int result) {
        status = std::max(status, result);
        return status < unreadable;
    };
    // Each line is true when its option is absent or its step went well, and the first false one
    // skips the rest. The order matters: an import comes before the declaration and the outputs,
    // so these include the rows just read.
    const bool done =
        (!options.import || step(importInto(book, options, calculators))) &&
        (!options.declare || step(declare(book, *options.declare, calculators))) &&
        (!options.exported || step(exportPeriod(book, options, calculators))) &&
        (!options.netPay || step(writeNetPay(book, options, calculators))) &&
        (!options.certificates ||
         [&] {
             BookResult<std::string> list = certificatesCsv(book, calculators);
             return step(!list ? failed(list.error)
                         : writeFile(*options.certificates, *list.value, {readFiles(options), notDatabase, {}})
                             ? 0
                             : unreadable);
         }()) &&
        (!options.reconciliation || step(reconcileBook(book, calculators)));
    // The book is closed even after a step has failed. A problem on closing fails the run only if
    // it was opened for writing, where the changes are at stake.
    if (std::optional<std::string> problem = book.close(); problem && writes) {
        return failed(shownText(options.file) + ": " + *problem);
    }
    return done ? status : std::max(status, unreadable);
}

} // namespace quorvel::cli
