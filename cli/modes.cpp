#include "cli/modes.h"

#include "cli/places.h"
#include "cli/streams.h"

#include "batch/numbertext.h"
#include "batch/payperiod.h"
#include "batch/printoptions.h"
#include "batch/stafflist.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <spawn.h>
#include <string_view>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace quorvel::cli {
namespace {

using namespace quorvel::batch;

// True when the calculator has an input without a default standing for `field` (any Setup field
// when none is named); Setup inputs are named as the stored fields are, but in camel case.
bool reliesOn(const CalcSpec& calculator, std::optional<quorvel::SetupField> field) {
    return std::any_of(calculator.inputs.begin(), calculator.inputs.end(), [field](const InputSpec& input) {
        const auto sameName = [](const std::string& a, std::string_view b) {
            return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                              [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
        };
        return std::isnan(input.defaultValue) && (!field || sameName(input.name, quorvel::storedName(*field)));
    });
}

// The arguments of the PDF program, which reads the list itself, from the name or standard input.
std::vector<std::string> pdfArguments(const std::filesystem::path& helper, const Options& options) {
    std::vector<std::string> args{helper.string(),
                                  "--settings",
                                  settingsFile().string(),
                                  "--reports",
                                  reportsFolder().string(),
                                  "--language",
                                  options.language.value_or("en"),
                                  "--parent",
                                  std::to_string(::getpid()),
                                  "--print",
                                  options.mode == Mode::Payslips ? "payslips" : "printouts"};
    if (options.rowList) {
        args.insert(args.end(), {"--rows", *options.rowList});
    }
    args.insert(args.end(), {options.calculator->name, options.file.empty() ? "-" : options.file, *options.pdf});
    return args;
}

// Hands the staff list to the PDF program, with the arguments as a list and no shell, and gives
// back its exit status.
int writePdf(const Options& options) {
    const std::optional<std::filesystem::path> helper = pdfHelper();
    if (!helper) {
        printError("quorvel-calc: cannot write a PDF: quorvel-staff-pdf is not installed beside quorvel-calc or in " +
                   installedHelperFolder().lexically_normal().string());
        return unreadable;
    }
    // The helper ends with this program and never puts a PDF in place after it.
    std::vector<std::string> args = pdfArguments(*helper, options);
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    pid_t child = 0;
    if (const int error = ::posix_spawn(&child, argv.front(), nullptr, nullptr, argv.data(), environ); error != 0) {
        printError("quorvel-calc: cannot start " + helper->string() + ": " + std::strerror(error));
        return unreadable;
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            printError(std::string("quorvel-calc: lost the PDF program: ") + std::strerror(errno));
            return unreadable;
        }
    }
    if (!WIFEXITED(status)) {
        printError("quorvel-calc: the PDF program stopped before it finished");
        return unreadable;
    }
    return WEXITSTATUS(status);
}

// The whole list read as the staff list window reads it, a row at a time so any length fits in
// memory: its totals (of the rows --rows chooses, else of all) on standard output and each refused
// row on standard error as it comes.
int printTotals(const Options& options, int fd, const std::optional<PayPeriod>& period) {
    const CalcSpec& calculator = *options.calculator;
    const std::string shownFile =
        options.file.empty() || options.file == "-" ? "standard input" : shownText(options.file);
    FileSource input(fd, fd != STDIN_FILENO);
    StaffList list(calculator); // the arithmetic; the rows are not kept
    list.setPayPeriod(period);
    StaffTotals totals = list.startTotals();
    RowFilter filter(options.rows);
    int status = 0;
    const auto error = list.readCsv(input, shownFile, [&](const StaffRow& row) {
        const bool chosen = filter.next();
        if (row.figures.error) {
            printError(refusedRowMessage(calculator, filter.rows(), row));
            status = 1;
        }
        if (chosen) {
            list.addToTotals(totals, row);
        }
    });
    if (error) {
        printError("quorvel-calc: " + error->message);
        return unreadable;
    }
    if (const std::string beyond = filter.beyond(); !beyond.empty()) {
        printError("quorvel-calc: " + beyond);
        return unreadable;
    }
    list.finishTotals(totals);
    const int written = printText(totalsText(list, totals, filter.chosen()));
    return written != 0 ? written : status;
}

// The rows' figures, with their working when explained, written as they are computed.
int printFigures(const Options& options, int fd, const std::optional<PayPeriod>& period, const Usage& usage) {
    FileSource input(fd, fd != STDIN_FILENO);
    std::optional<StepsFile> steps;
    Explain explained{options.explain, nullptr, options.stepsFile ? shownText(*options.stepsFile) : std::string(),
                      options.detail ? quorvel::TraceView::Detail : quorvel::TraceView::Working,
                      options.language == "af" ? quorvel::PrintLanguage::Afrikaans : quorvel::PrintLanguage::English};
    if (options.stepsFile) {
        if (sameFile(STDOUT_FILENO, *options.stepsFile)) {
            return usage("--explain " + shownText(*options.stepsFile) + " would overwrite the figures");
        }
        steps.emplace(*options.stepsFile, inputStore(fd));
        if (!steps->failure().empty()) {
            printError("quorvel-calc: cannot write the steps to " + explained.csvStepsName + ": " + steps->failure());
            return unreadable;
        }
        explained.csvSteps = &*steps;
    }
    FileSink output(STDOUT_FILENO);
    const unsigned threads = std::thread::hardware_concurrency() > 1 ? 2 : 1;
    // Rows without their own dates take the list's pay period, as in the staff list window.
    const CalcSpec run = period ? withPayPeriod(*options.calculator, *period) : *options.calculator;
    int status = streamBatch(run, options.format, input, output, printError, threads, explained,
                             options.exact ? FigureStyle::Exact : FigureStyle::Shown);
    if (steps && status < 2 && !steps->finish()) {
        printError("quorvel-calc: cannot write the steps to " + explained.csvStepsName + ": " + steps->failure());
        status = unreadable;
    }
    return status;
}

// The pay period kept beside a named staff file, as the window keeps it; false, with the reason
// said, when the file beside it is there but cannot be read, is no period or is one the
// calculator's window would refuse.
bool periodBeside(const std::string& file, const std::string& calculator, std::optional<PayPeriod>& period) {
    std::string problem;
    period = readPeriodBeside(file, problem, calculator);
    if (!problem.empty()) {
        printError("quorvel-calc: " + shownText(periodFileOf(file)) + ": " + problem);
        return false;
    }
    return true;
}

// The input named, or standard input; -1, with the reason said, when it cannot be read or is where
// the figures would go.
int openInput(const std::string& file) {
    int fd = STDIN_FILENO;
    if (!file.empty() && file != "-") {
        fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            printError("quorvel-calc: cannot read " + shownText(file) + ": " + std::strerror(errno));
            return -1;
        }
    }
    // Figures (or the counts of a PDF) appended to the file being read would be read again, never
    // end, or turn into rows of the list.
    if (const std::vector<FileIdentity> input = inputIdentity(fd);
        !input.empty() && inputIdentity(STDOUT_FILENO) == input) {
        printError("quorvel-calc: standard output is the input file; write the figures to another file");
        if (fd != STDIN_FILENO) {
            ::close(fd);
        }
        return -1;
    }
    return fd;
}

} // namespace

bool reportUnusableSettings(const SetupSource& setup, const CalcSpec& calculator) {
    bool reliesOnUnusable = false;
    for (const SetupError& error : setup.errors) {
        if (reliesOn(calculator, error.field)) {
            printError("quorvel-calc: " + error.message);
            reliesOnUnusable = true;
        }
    }
    return reliesOnUnusable;
}

int runMode(const Options& options, const Usage& usage) {
    std::optional<PayPeriod> period;
    if (!periodBeside(options.file, options.calculator->name, period)) {
        return unreadable;
    }
    const int fd = openInput(options.file);
    if (fd < 0) {
        return unreadable;
    }
    switch (options.mode) {
    case Mode::Pdf:
    case Mode::Payslips:
        // The PDF program reads the list itself, from the name or from standard input.
        if (fd != STDIN_FILENO) {
            ::close(fd);
        }
        return writePdf(options);
    case Mode::Totals:
        if (options.format != Format::Csv) {
            return usage("--totals reads a staff list: give --csv");
        }
        return printTotals(options, fd, period);
    case Mode::Help:
    case Mode::Describe:
    case Mode::Figures:
        break;
    }
    return printFigures(options, fd, period, usage);
}

} // namespace quorvel::cli
