// quorvel-staff-pdf: the printouts of a whole staff list in one PDF, for `quorvel-calc CALC --csv FILE
// --pdf OUT`. The command line itself stays free of Qt for its start-up time and starts this program
// only when a PDF is asked for. It needs no display: it draws on Qt's offscreen platform.
//
//   quorvel-staff-pdf --settings FILE --reports FOLDER --language en|af [--print printouts|payslips]
//                     [--rows LIST] CALC CSV PDF
//
// CSV "-" reads standard input; a named CSV's pay period is read from beside it, and payslips name
// the employer as the staff list window keeps it in the program's preferences. Exit status: 0 every row printed, 1 the
// PDF was written but rows were refused (each said on standard error), 2 nothing was written.
#include "services/staffpdf.h"
#include "batch/batch.h"
#include "batch/numbertext.h"
#include "batch/payperiod.h"
#include "batch/setupfile.h"
#include "batch/stafflist.h"
#include "services/preferences.h"

#include <QApplication>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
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

// The whole file, or standard input for "-"; nothing, with the reason said, when it cannot be read.
std::optional<std::string> readAll(const std::string& path) {
    const bool standardInput = path == "-";
    const auto close = [standardInput](std::FILE* file) {
        if (file != nullptr && !standardInput) {
            std::fclose(file);
        }
    };
    const std::unique_ptr<std::FILE, decltype(close)> file(standardInput ? stdin : std::fopen(path.c_str(), "rb"),
                                                           close);
    if (!file) {
        std::cerr << "quorvel-calc: cannot read " << path << ": " << std::strerror(errno) << '\n';
        return std::nullopt;
    }
    std::string bytes;
    char buffer[1 << 16];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
        bytes.append(buffer, count);
    }
    if (std::ferror(file.get())) {
        std::cerr << "quorvel-calc: cannot read " << path << ": " << std::strerror(errno) << '\n';
        return std::nullopt;
    }
    return bytes;
}

// The pay period kept beside a named list; false, with the reason said, when that file is no period.
bool readPeriod(const std::string& csvPath, batch::StaffList& list) {
    std::string problem;
    list.setPayPeriod(batch::readPeriodBeside(csvPath, problem));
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

} // namespace

int main(int argc, char** argv) {
    const std::optional<Arguments> arguments = parse(argc, argv);
    if (!arguments) {
        std::cerr << "usage: quorvel-staff-pdf --settings FILE --reports FOLDER --language en|af "
                     "[--print printouts|payslips] [--rows LIST] CALC CSV PDF\n";
        return failed;
    }
    const std::string& language = arguments->options.at("language");
    if (language != "en" && language != "af") {
        std::cerr << "quorvel-calc: --language takes en or af, not \"" << language << "\"\n";
        return failed;
    }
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
    const batch::CalcSpec* calculator = batch::findCalculator(calculators, calculatorName);
    if (calculator != nullptr && payslips && !calculator->payslip) {
        std::cerr << "quorvel-calc: the " << calculatorName << " calculator gives no payslips\n";
        return failed;
    }
    if (calculator == nullptr || !calculator->printout) {
        std::cerr << "quorvel-calc: the " << calculatorName << " calculator has no printout for a staff list\n";
        return failed;
    }
    const std::optional<std::string> bytes = readAll(csvPath);
    if (!bytes) {
        return failed;
    }
    batch::StaffList list(*calculator);
    if (const auto error = list.loadCsv(*bytes, csvPath == "-" ? "standard input" : batch::shownText(csvPath))) {
        std::cerr << "quorvel-calc: " << error->message << '\n';
        return failed;
    }

    if (!readPeriod(csvPath, list)) {
        return failed;
    }
    batch::RowChoice rows;
    if (const auto given = arguments->options.find("rows"); given != arguments->options.end()) {
        std::string problem;
        rows = batch::parseRowList(given->second, list.size(), problem);
        if (!rows) {
            std::cerr << "quorvel-calc: --rows: " << problem << '\n';
            return failed;
        }
    }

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
    const PrintLanguage printLanguage = language == "af" ? PrintLanguage::Afrikaans : PrintLanguage::English;
    const StaffPdfOutcome outcome =
        payslips ? writePayslipsPdf(list, printLanguage, Preferences(Preferences::defaultPath()).employerDetails(),
                                    QString::fromStdString(pdfPath), {}, rows)
                 : writeStaffPdf(list, printLanguage, QString::fromStdString(arguments->options.at("reports")),
                                 QString::fromStdString(pdfPath), {}, rows);
    if (outcome.status != StaffPdfOutcome::Status::Written) {
        std::cerr << "quorvel-calc: " << outcome.error.toStdString() << '\n';
        return failed;
    }
    for (const std::string& line : batch::refusedRowMessages(list)) {
        std::cerr << line << '\n';
    }
    std::cout << "printed " << outcome.printed << "\nrefused " << outcome.refused << '\n';
    std::cout.flush();
    if (!std::cout) {
        std::cerr << "quorvel-calc: cannot write the output\n";
        return failed;
    }
    return outcome.refused > 0 ? 1 : 0;
}
