// quorvel-staff-pdf: the printouts of a whole staff list in one PDF, for `quorvel-calc CALC --csv FILE
// --pdf OUT`. The command line itself stays free of Qt for its start-up time and starts this program
// only when a PDF is asked for. It needs no display: it draws on Qt's offscreen platform.
//
//   quorvel-staff-pdf --settings FILE --reports FOLDER --language en|af [--parent PID]
//                     [--print printouts|payslips] [--rows LIST] CALC CSV PDF
//
// CSV "-" reads standard input; a named CSV's pay period is read from beside it, and payslips name
// the employer as the staff list window keeps it in the program's preferences. With --parent the
// program ends when that process does, and puts no PDF in place once it has gone. Exit status: 0
// every row printed, 1 the PDF was written but rows were refused (each said on standard error), 2
// nothing was written.
#include "services/staffpdf.h"
#include "batch/batch.h"
#include "batch/numbertext.h"
#include "batch/outputfile.h"
#include "batch/payperiod.h"
#include "batch/printoptions.h"
#include "batch/setupfile.h"
#include "batch/stafflist.h"
#include "services/preferences.h"

#include <QApplication>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace quorvel;

constexpr int failed = 2;

struct Arguments {
    std::map<std::string, std::string> options;
    std::vector<std::string> positional;
};

std::optional<Arguments> parse(int argc, char** argv) {
    Arguments arguments;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.starts_with("--")) {
            if (i + 1 >= argc) {
                return std::nullopt;
            }
            arguments.options[arg.substr(2)] = argv[++i];
        } else {
            arguments.positional.push_back(arg);
        }
    }
    if (arguments.positional.size() != 3 || !arguments.options.contains("settings") ||
        !arguments.options.contains("reports") || !arguments.options.contains("language")) {
        return std::nullopt;
    }
    return arguments;
}

// Ends this program when `parent` ends (or has already ended); from here on the kernel sends SIGTERM,
// whose handler removes an unfinished PDF.
bool followParent(pid_t parent) {
    return ::prctl(PR_SET_PDEATHSIG, SIGTERM) == 0 && ::getppid() == parent;
}

// The pay period kept beside a named list; false, with the reason said, when that file is no period.
bool readPeriod(const std::string& csvPath, batch::StaffList& list) {
    std::string problem;
    list.setPayPeriod(batch::readPeriodBeside(csvPath, problem, list.calculator().name));
    if (!problem.empty()) {
        std::cerr << "quorvel-calc: " << batch::shownText(batch::periodFileOf(csvPath)) << ": " << problem << '\n';
        return false;
    }
    return true;
}

// Qt's notes about the environment (no runtime folder, no session) are no business of a script's
// standard error; what is wrong with the PDF is said below in our own words.
void keepSerious(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) {
        std::cerr << message.toStdString() << '\n';
    }
}

// The calculator named, when it can print the staff list as asked; nothing, with the reason said
// as the command line says it, when not.
const batch::CalcSpec* printingCalculator(const std::vector<batch::CalcSpec>& calculators, const std::string& name,
                                          bool payslips, const std::string& language) {
    const batch::CalcSpec* calculator = batch::findCalculator(calculators, name);
    if (calculator == nullptr) {
        std::cerr << "quorvel-calc: the " << name << " calculator has no printout for a staff list\n";
        return nullptr;
    }
    for (const std::string& refused :
         {batch::printRefusal(*calculator, payslips), batch::languageRefusal(*calculator, language, payslips)}) {
        if (!refused.empty()) {
            std::cerr << "quorvel-calc: " << refused << '\n';
            return nullptr;
        }
    }
    return calculator;
}

// The rows --rows names, if given; false, with the reason said, when it names none.
bool readRows(const Arguments& arguments, std::optional<batch::RowRanges>& ranges) {
    const auto given = arguments.options.find("rows");
    if (given == arguments.options.end()) {
        return true;
    }
    std::string problem;
    ranges = batch::readRowsOption(given->second, problem);
    if (!ranges) {
        std::cerr << "quorvel-calc: " << problem << '\n';
    }
    return ranges.has_value();
}

// The list, from standard input for "-"; -1, with the reason said, when it cannot be read.
int openList(const std::string& csvPath) {
    const int fd = csvPath == "-" ? STDIN_FILENO : ::open(csvPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        std::cerr << "quorvel-calc: cannot read " << batch::shownText(csvPath, std::string::npos) << ": "
                  << std::strerror(errno) << '\n';
    }
    return fd;
}

bool isStandardOutput(const std::string& path) {
    const std::optional<batch::FileIdentity> standardOutput = batch::identityOf(STDOUT_FILENO);
    struct stat target {};
    return standardOutput && ::stat(path.c_str(), &target) == 0 &&
           batch::FileIdentity{target.st_dev, target.st_ino} == *standardOutput;
}

// The failure, or the counts of what was printed and refused; the exit status.
int reportOutcome(const StaffPdfOutcome& outcome, bool pdfIsStandardOutput) {
    if (outcome.status != StaffPdfOutcome::Status::Written) {
        std::cerr << "quorvel-calc: " << outcome.error.toStdString() << '\n';
        return failed;
    }
    // The counts after a PDF written to standard output would be taken as part of it.
    std::ostream& counts = pdfIsStandardOutput ? std::cerr : std::cout;
    counts << "printed " << outcome.printed << "\nrefused " << outcome.refused << '\n';
    counts.flush();
    if (!counts) {
        std::cerr << "quorvel-calc: cannot write the output\n";
        return failed;
    }
    return outcome.refused > 0 ? 1 : 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::optional<Arguments> arguments = parse(argc, argv);
    if (!arguments) {
        std::cerr << "usage: quorvel-staff-pdf --settings FILE --reports FOLDER --language en|af [--parent PID] "
                     "[--print printouts|payslips] [--rows LIST] CALC CSV PDF\n";
        return failed;
    }
    std::optional<pid_t> parent;
    if (const auto given = arguments->options.find("parent"); given != arguments->options.end()) {
        parent = static_cast<pid_t>(std::atol(given->second.c_str()));
        if (!followParent(*parent)) {
            return failed; // the command line that asked has gone: nobody wants the PDF
        }
    }
    const std::string& language = arguments->options.at("language");
    const auto print = arguments->options.find("print");
    const bool payslips = print != arguments->options.end() && print->second == "payslips";
    if (print != arguments->options.end() && !payslips && print->second != "printouts") {
        std::cerr << "quorvel-calc: --print takes printouts or payslips\n";
        return failed;
    }
    const std::string& calculatorName = arguments->positional[0];
    const std::string& csvPath = arguments->positional[1];
    const std::string& pdfPath = arguments->positional[2];

    // The same calculators, with the same Setup values, as the command line that started us.
    const batch::SetupSource setup = batch::readSetupFile(arguments->options.at("settings"));
    const std::vector<batch::CalcSpec> calculators = batch::allCalculators(setup.setup, setup.unusable);
    const batch::CalcSpec* calculator = printingCalculator(calculators, calculatorName, payslips, language);
    if (calculator == nullptr) {
        return failed;
    }
    const bool standardInput = csvPath == "-";
    const int fd = openList(csvPath);
    if (fd < 0) {
        return failed;
    }
    // The rows are read as they are printed; the file read is one the PDF may not replace.
    batch::FileSource source(fd, !standardInput);
    batch::OutputRules rules{{}, {}, [parent] { return !parent || ::getppid() == *parent; }};
    if (const auto identity = batch::identityOf(fd)) {
        rules.inputs.push_back(*identity);
    }
    batch::StaffList list(*calculator); // the arithmetic and the pay period; the rows are not kept
    if (!readPeriod(csvPath, list)) {
        return failed;
    }
    const std::string shownInput = standardInput ? "standard input" : batch::shownText(csvPath);
    // Rows are read as they are printed, so a list of any length takes the same memory.
    std::optional<batch::RowRanges> ranges;
    if (!readRows(*arguments, ranges)) {
        return failed;
    }
    const StaffRowFeed feed = [&](const std::function<void(const batch::StaffRow&)>& take) {
        return list.readCsv(source, shownInput, take);
    };
    const auto refused = [calculator](std::size_t number, const batch::StaffRow& row) {
        std::cerr << batch::refusedRowMessage(*calculator, number, row) << '\n';
    };

    // No display is needed or looked for, whatever DISPLAY says.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(keepSerious);
    // Charts are drawn by graphics widgets, which need the widgets' application. Only the program's
    // name goes to it: none of our arguments is a toolkit option.
    int toolkitArgc = 1;
    QApplication application(toolkitArgc, argv);
    // The window's names, so the preferences are the ones the window keeps.
    QApplication::setApplicationName(QStringLiteral("Quorvel2008"));
    QApplication::setOrganizationName(QStringLiteral("Quorvel"));
    const bool pdfIsStandardOutput = isStandardOutput(pdfPath);
    const PrintLanguage printLanguage = language == "af" ? PrintLanguage::Afrikaans : PrintLanguage::English;
    const QString reports = QString::fromStdString(arguments->options.at("reports"));
    const QString pdf = QFile::decodeName(pdfPath.c_str());
    StaffPdfOutcome outcome;
    if (payslips) {
        outcome = writePayslipsPdf(list, feed, printLanguage, Preferences(Preferences::defaultPath()).employerDetails(),
                                   pdf, refused, rules, ranges);
    } else {
        outcome = writeStaffPdf(list, feed, printLanguage, reports, pdf, refused, rules, ranges);
    }
    return reportOutcome(outcome, pdfIsStandardOutput);
}
