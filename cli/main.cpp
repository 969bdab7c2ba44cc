#include "batch/batch.h"
#include "batch/numbertext.h"
#include "batch/outputfile.h"
#include "batch/payperiod.h"
#include "batch/setupfile.h"
#include "batch/stafflist.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <optional>
#include <spawn.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace quorvel::batch;

constexpr int unreadable = 2;

std::filesystem::path programFolder() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::current_path() : program.parent_path();
}

// The settings the windows use: beside a program run from its build folder; for an installed
// program, the user's own copy (made at the windows' first start), else the delivered file.
std::filesystem::path settingsFile() {
    const std::filesystem::path folder = programFolder();
    std::vector<std::filesystem::path> candidates{folder / "Settings.mdb"};
    if (const char* home = std::getenv("HOME")) {
        const char* dataHome = std::getenv("XDG_DATA_HOME");
        const std::filesystem::path base =
            dataHome && *dataHome ? std::filesystem::path(dataHome) : std::filesystem::path(home) / ".local/share";
        candidates.push_back(base / "Quorvel/Quorvel2008/Settings.mdb");
    }
    candidates.push_back(folder / QV_DATA_FROM_BIN / "Settings.mdb");
    for (const auto& candidate : candidates) {
        std::error_code error;
        if (std::filesystem::exists(candidate, error)) {
            return candidate;
        }
    }
    return candidates.front();
}

// Standard output through a buffer of our own; the first failed write (a full disk, a closed
// pipe) is kept and ends the run.
class FileSink final : public OutputSink {
public:
    explicit FileSink(int fd)
        : m_fd(fd) {}

    bool write(std::string_view text) override {
        if (m_held.size() + text.size() > holdBytes && !flush()) {
            return false;
        }
        m_held += text;
        return m_failure.empty();
    }

    bool flush() override {
        std::size_t done = 0;
        while (m_failure.empty() && done < m_held.size()) {
            const ssize_t count = ::write(m_fd, m_held.data() + done, m_held.size() - done);
            if (count > 0) {
                done += static_cast<std::size_t>(count);
            } else if (count < 0 && errno != EINTR) {
                m_failure = std::strerror(errno);
            } else if (count == 0) {
                m_failure = "nothing could be written";
            }
        }
        m_held.clear();
        return m_failure.empty();
    }

    std::string failure() const override { return m_failure; }

private:
    static constexpr std::size_t holdBytes = std::size_t{1} << 16;
    int m_fd;
    std::string m_held;
    std::string m_failure;
};

// The CSV steps file, written as OutputFile writes; an existing file is replaced only when it is
// a steps file itself (or empty), so a file meant as input is never turned into steps.
class StepsFile final : public OutputSink {
public:
    StepsFile(const std::string& path, std::vector<FileIdentity> inputs)
        : m_file(path, OutputRules{std::move(inputs), isStepsFile, {}}) {
        if (m_file.fd() >= 0) {
            m_sink.emplace(m_file.fd());
        }
    }

    bool write(std::string_view text) override { return m_sink && m_sink->write(text); }
    bool flush() override { return m_sink && m_sink->flush(); }
    std::string failure() const override {
        return !m_file.failure().empty() ? m_file.failure() : m_sink ? m_sink->failure() : std::string();
    }

    // Puts the file in its place; false, with the failure, when that or a last write fails.
    bool finish() { return flush() && m_file.publish(); }

private:
    static std::string isStepsFile(int fd) {
        std::string start(csvStepsHeader.size(), '\0');
        const ssize_t count = ::read(fd, start.data(), start.size());
        return count <= 0 || start == csvStepsHeader ? std::string()
                                                     : std::string("it is not a steps file of quorvel-calc");
    }

    OutputFile m_file;
    std::optional<FileSink> m_sink;
};

// The input as a file that no output may replace; nothing for a terminal or a pipe.
std::vector<FileIdentity> inputIdentity(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        return {};
    }
    return {FileIdentity{status.st_dev, status.st_ino}};
}

// The input as nothing may be written into: a file, or a pipe the steps would be read back from
// without end. A terminal or a device is no store of the user's.
std::vector<FileIdentity> inputStore(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0 || S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode)) {
        return {};
    }
    return {FileIdentity{status.st_dev, status.st_ino}};
}

// True when `path` names the file or pipe open as `fd`.
bool sameFile(int fd, const std::string& path) {
    struct stat open {};
    struct stat named {};
    return ::fstat(fd, &open) == 0 && ::stat(path.c_str(), &named) == 0 && !S_ISCHR(named.st_mode) &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

void printError(const std::string& line) {
    std::string text = line + '\n';
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t count = ::write(STDERR_FILENO, text.data() + done, text.size() - done);
        if (count <= 0 && errno != EINTR) {
            return; // nowhere left to say it
        }
        done += count > 0 ? static_cast<std::size_t>(count) : 0;
    }
}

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

int usage(const std::vector<CalcSpec>& calculators, const std::string& problem) {
    std::cerr << "quorvel-calc: " << problem << "\n\n" << helpText(calculators);
    return unreadable;
}

// Text for standard output in one piece, with a failed write said and given its exit status.
int printText(const std::string& text) {
    FileSink sink(STDOUT_FILENO);
    if (!sink.write(text) || !sink.flush()) {
        printError("quorvel-calc: cannot write the output: " + sink.failure());
        return unreadable;
    }
    return 0;
}

// The report templates: beside a program run from its build folder, else the installed data.
std::filesystem::path reportsFolder() {
    const std::filesystem::path folder = programFolder();
    std::error_code error;
    return std::filesystem::exists(folder / "Annual.rpt", error) ? folder : folder / QV_DATA_FROM_BIN;
}

// The program that draws the PDF: beside this one in the build folder, else where it is installed.
std::optional<std::filesystem::path> pdfHelper() {
    const std::filesystem::path folder = programFolder();
    for (const std::filesystem::path& candidate :
         {folder / "quorvel-staff-pdf", folder / QV_LIBEXEC_FROM_BIN / "quorvel-staff-pdf"}) {
        if (::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return std::nullopt;
}

// Hands the staff list to the PDF program, with the arguments as a list and no shell, and gives
// back its exit status.
int writePdf(const std::string& calculator, const std::string& file, const std::string& pdf,
             const std::string& language, const std::filesystem::path& settings, bool payslips,
             const std::optional<std::string>& rows) {
    const std::optional<std::filesystem::path> helper = pdfHelper();
    if (!helper) {
        printError("quorvel-calc: cannot write a PDF: quorvel-staff-pdf is not installed beside quorvel-calc or in " +
                   (programFolder() / QV_LIBEXEC_FROM_BIN).lexically_normal().string());
        return unreadable;
    }
    // The helper ends with this program and never puts a PDF in place after it.
    std::vector<std::string> args{helper->string(),
                                  "--settings",
                                  settings.string(),
                                  "--reports",
                                  reportsFolder().string(),
                                  "--language",
                                  language,
                                  "--parent",
                                  std::to_string(::getpid()),
                                  "--print",
                                  payslips ? "payslips" : "printouts"};
    if (rows) {
        args.insert(args.end(), {"--rows", *rows});
    }
    args.insert(args.end(), {calculator, file.empty() ? "-" : file, pdf});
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
int printTotals(const CalcSpec& calculator, int fd, const std::string& shownFile,
                const std::optional<PayPeriod>& period, const std::optional<RowRanges>& chosen) {
    FileSource input(fd, fd != STDIN_FILENO);
    StaffList list(calculator); // the arithmetic; the rows are not kept
    list.setPayPeriod(period);
    StaffTotals totals = list.startTotals();
    std::size_t rows = 0;
    std::size_t summed = 0;
    int status = 0;
    const auto error = list.readCsv(input, shownFile, [&](const StaffRow& row) {
        ++rows;
        if (row.figures.error) {
            printError(refusedRowMessage(calculator, rows, row));
            status = 1;
        }
        if (!chosen || inRowRanges(*chosen, rows)) {
            ++summed;
            list.addToTotals(totals, row);
        }
    });
    if (error) {
        printError("quorvel-calc: " + error->message);
        return unreadable;
    }
    if (chosen) {
        if (const std::string beyond = rowsBeyond(*chosen, rows); !beyond.empty()) {
            printError("quorvel-calc: --rows: " + beyond);
            return unreadable;
        }
    }
    list.finishTotals(totals);
    const int written = printText(totalsText(list, totals, summed));
    return written != 0 ? written : status;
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

} // namespace

int main(int argc, char** argv) {
    // A closed pipe is an output failure to report, not a signal that ends the program unheard.
    std::signal(SIGPIPE, SIG_IGN);
    const SetupSource setup = readSetupFile(settingsFile());
    const std::vector<CalcSpec> calculators = allCalculators(setup.setup, setup.unusable);
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        return usage(calculators, "no calculator named");
    }
    // Help asked for anywhere, as in "quorvel-calc monthly --help", is help, not a wrong argument.
    if (std::find_if(args.begin(), args.end(), [](const std::string& arg) { return arg == "--help" || arg == "-h"; }) !=
        args.end()) {
        return printText(helpText(calculators));
    }
    const CalcSpec* calculator = findCalculator(calculators, args.front());
    if (calculator == nullptr) {
        return usage(calculators, "unknown calculator \"" + shownText(args.front()) + "\"");
    }
    Format format = Format::Json;
    for (const std::string& arg : args) {
        if (arg == "--csv" || arg == "--json") {
            format = arg == "--csv" ? Format::Csv : Format::Json;
        }
    }
    bool totals = false;
    bool exact = false;
    bool explain = false;
    bool detail = false;
    std::optional<std::string> stepsFile;
    std::optional<std::string> pdf;
    std::optional<std::string> payslips;
    std::optional<std::string> rowList;
    std::optional<std::string> language;
    std::string file;
    for (auto arg = args.begin() + 1; arg != args.end(); ++arg) {
        if (*arg == "--describe") {
            return printText(describeText(*calculator));
        }
        if (*arg == "--csv" || *arg == "--json") {
            continue;
        }
        if (*arg == "--totals") {
            totals = true;
        } else if (*arg == "--exact") {
            exact = true;
        } else if (*arg == "--detail") {
            detail = true;
        } else if (*arg == "--explain" || arg->starts_with("--explain=")) {
            if (explain) {
                return usage(calculators, "--explain given twice");
            }
            explain = true;
            // The steps file only ever in the same argument: the next one is always the input.
            if (*arg != "--explain") {
                stepsFile = arg->substr(std::string_view("--explain=").size());
            }
        } else if ((*arg == "--pdf" || *arg == "--language" || *arg == "--payslips" || *arg == "--rows") &&
                   arg + 1 != args.end()) {
            // An option right after it means its value was left out, not a file named "--…".
            if ((arg + 1)->starts_with("--")) {
                return usage(calculators, *arg + " needs a value before " + shownText(*(arg + 1)));
            }
            std::optional<std::string>& value = *arg == "--pdf"        ? pdf
                                                : *arg == "--payslips" ? payslips
                                                : *arg == "--rows"     ? rowList
                                                                       : language;
            // Which of two values was meant cannot be known; the last one silently won before.
            if (value) {
                return usage(calculators, *arg + " given twice");
            }
            value = *++arg;
        } else if (arg->starts_with("--") || !file.empty()) {
            return usage(calculators, "unexpected argument \"" + shownText(*arg) + "\"");
        } else {
            file = *arg;
        }
    }
    if (explain && totals) {
        return usage(calculators, "--explain does not go with --totals: the totals have no working of their own");
    }
    if (explain && pdf) {
        return usage(calculators, "--explain does not go with --pdf: the printouts carry no working");
    }
    if (explain && format == Format::Json && stepsFile) {
        return usage(calculators, "--explain takes no file without --csv: the steps go in each row");
    }
    if (explain && format == Format::Csv && (!stepsFile || stepsFile->empty() || *stepsFile == "-")) {
        return usage(calculators, "--explain with --csv names the file for the steps: --explain=STEPS");
    }
    if (pdf && payslips) {
        return usage(calculators, "--pdf and --payslips each write a file of their own: give one at a time");
    }
    if (exact && (totals || pdf || payslips)) {
        return usage(calculators, "--exact writes the rows' figures in full: the totals and the PDF are in cents");
    }
    if (detail && !explain) {
        return usage(calculators, "--detail goes with --explain: it shows every step of the working");
    }
    if (language && !pdf && !payslips && !explain) {
        return usage(calculators, "--language chooses the language of --pdf, --payslips or --explain");
    }
    if (language && *language != "en" && (*language != "af" || (!calculator->printLanguages && !payslips))) {
        return usage(calculators, calculator->printLanguages || payslips
                                      ? "--language takes en or af"
                                      : "the " + calculator->name + " calculator speaks English only");
    }
    if (rowList && !pdf && !payslips && !totals) {
        return usage(calculators, "--rows chooses the rows of --pdf, --payslips or --totals");
    }
    std::optional<RowRanges> rowRanges;
    if (rowList) {
        std::string problem;
        rowRanges = parseRowRanges(*rowList, problem);
        if (!rowRanges) {
            printError("quorvel-calc: --rows: " + problem);
            return unreadable;
        }
    }
    if (payslips) {
        if (format != Format::Csv || totals || explain) {
            return usage(calculators, "--payslips prints a staff list: give --csv, without --totals or --explain");
        }
        if (!calculator->payslip) {
            return usage(calculators, "the " + calculator->name + " calculator gives no payslips");
        }
        if (payslips->empty() || *payslips == "-") {
            return usage(calculators, "--payslips needs a file name: a PDF is not written to standard output");
        }
    }
    if (pdf) {
        if (format != Format::Csv || totals) {
            return usage(calculators, "--pdf prints a staff list: give --csv, without --totals");
        }
        if (!calculator->printout) {
            return usage(calculators, "the " + calculator->name + " calculator has no printout for a staff list");
        }
        if (pdf->empty() || *pdf == "-") {
            return usage(calculators, "--pdf needs a file name: a PDF is not written to standard output");
        }
    }
    // A calculator that takes a default from an unusable setting refuses the rows that rely on it,
    // and the run fails even if every row gave its own value.
    bool reliesOnUnusable = false;
    for (const SetupError& error : setup.errors) {
        if (reliesOn(*calculator, error.field)) {
            printError("quorvel-calc: " + error.message);
            reliesOnUnusable = true;
        }
    }

    std::optional<PayPeriod> period;
    if (!periodBeside(file, calculator->name, period)) {
        return unreadable;
    }
    int fd = STDIN_FILENO;
    if (!file.empty() && file != "-") {
        fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            printError("quorvel-calc: cannot read " + shownText(file) + ": " + std::strerror(errno));
            return unreadable;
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
        return unreadable;
    }
    if (pdf || payslips) {
        // The PDF program reads the list itself, from the name or from standard input.
        if (fd != STDIN_FILENO) {
            ::close(fd);
        }
        const std::string& out = pdf ? *pdf : *payslips;
        const int status = writePdf(calculator->name, file, out, language.value_or("en"), settingsFile(),
                                    payslips.has_value(), rowList);
        return reliesOnUnusable ? std::max(status, 1) : status;
    }
    if (totals) {
        if (format != Format::Csv) {
            return usage(calculators, "--totals reads a staff list: give --csv");
        }
        const int status = printTotals(
            *calculator, fd, file.empty() || file == "-" ? "standard input" : shownText(file), period, rowRanges);
        return reliesOnUnusable ? std::max(status, 1) : status;
    }
    FileSource input(fd, fd != STDIN_FILENO);
    std::optional<StepsFile> steps;
    Explain explained{explain, nullptr, stepsFile ? shownText(*stepsFile) : std::string(),
                      detail ? quorvel::TraceView::Detail : quorvel::TraceView::Working,
                      language == "af" ? quorvel::PrintLanguage::Afrikaans : quorvel::PrintLanguage::English};
    if (stepsFile) {
        if (sameFile(STDOUT_FILENO, *stepsFile)) {
            return usage(calculators, "--explain " + shownText(*stepsFile) + " would overwrite the figures");
        }
        steps.emplace(*stepsFile, inputStore(fd));
        if (!steps->failure().empty()) {
            printError("quorvel-calc: cannot write the steps to " + explained.csvStepsName + ": " + steps->failure());
            return unreadable;
        }
        explained.csvSteps = &*steps;
    }
    FileSink output(STDOUT_FILENO);
    const unsigned threads = std::thread::hardware_concurrency() > 1 ? 2 : 1;
    // Rows without their own dates take the list's pay period, as in the staff list window.
    const CalcSpec run = period ? withPayPeriod(*calculator, *period) : *calculator;
    int status = streamBatch(run, format, input, output, printError, threads, explained,
                             exact ? FigureStyle::Exact : FigureStyle::Shown);
    if (steps && status < 2 && !steps->finish()) {
        printError("quorvel-calc: cannot write the steps to " + explained.csvStepsName + ": " + steps->failure());
        status = unreadable;
    }
    return reliesOnUnusable ? std::max(status, 1) : status;
}
