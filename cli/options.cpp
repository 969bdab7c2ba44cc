#include "cli/options.h"

#include "batch/numbertext.h"
#include "batch/printoptions.h"

#include <algorithm>
#include <string_view>

namespace quorvel::cli {
namespace {

using batch::Format;

// The arguments after the calculator's name as given, before they are checked against one another.
struct Given {
    bool describe = false;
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
};

// The value of an option that takes one; empty when it is read, else what is wrong.
std::string readValue(std::vector<std::string>::const_iterator& arg, Given& given) {
    // An option right after it means its value was left out, not a file named "--…".
    if ((arg + 1)->starts_with("--")) {
        return *arg + " needs a value before " + batch::shownText(*(arg + 1));
    }
    std::optional<std::string>& value = *arg == "--pdf"        ? given.pdf
                                        : *arg == "--payslips" ? given.payslips
                                        : *arg == "--rows"     ? given.rowList
                                                               : given.language;
    // Which of two values was meant cannot be known; the last one silently won before.
    if (value) {
        return *arg + " given twice";
    }
    value = *++arg;
    return {};
}

// Reads the arguments after the calculator's name in turn, up to --describe, which ends the
// reading; the first argument that cannot be read is the problem.
std::string readArguments(const std::vector<std::string>& args, Given& given) {
    for (auto arg = args.begin() + 1; arg != args.end(); ++arg) {
        if (*arg == "--describe") {
            given.describe = true;
            return {};
        }
        if (*arg == "--csv" || *arg == "--json") {
            continue;
        }
        if (*arg == "--totals") {
            given.totals = true;
        } else if (*arg == "--exact") {
            given.exact = true;
        } else if (*arg == "--detail") {
            given.detail = true;
        } else if (*arg == "--explain" || arg->starts_with("--explain=")) {
            if (given.explain) {
                return "--explain given twice";
            }
            given.explain = true;
            // The steps file only ever in the same argument: the next one is always the input.
            if (*arg != "--explain") {
                given.stepsFile = arg->substr(std::string_view("--explain=").size());
            }
        } else if ((*arg == "--pdf" || *arg == "--language" || *arg == "--payslips" || *arg == "--rows") &&
                   arg + 1 != args.end()) {
            if (std::string problem = readValue(arg, given); !problem.empty()) {
                return problem;
            }
        } else if (arg->starts_with("--") || !given.file.empty()) {
            return "unexpected argument \"" + batch::shownText(*arg) + "\"";
        } else {
            given.file = *arg;
        }
    }
    return {};
}

// Options that do not go together, and --language or --rows where they choose nothing.
std::string mismatch(const Given& given, Format format, const batch::CalcSpec& calculator) {
    if (given.explain && given.totals) {
        return "--explain does not go with --totals: the totals have no working of their own";
    }
    if (given.explain && given.pdf) {
        return "--explain does not go with --pdf: the printouts carry no working";
    }
    if (given.explain && format == Format::Json && given.stepsFile) {
        return "--explain takes no file without --csv: the steps go in each row";
    }
    const std::optional<std::string>& steps = given.stepsFile;
    if (given.explain && format == Format::Csv && (!steps || steps->empty() || *steps == "-")) {
        return "--explain with --csv names the file for the steps: --explain=STEPS";
    }
    if (given.pdf && given.payslips) {
        return "--pdf and --payslips each write a file of their own: give one at a time";
    }
    if (given.exact && (given.totals || given.pdf || given.payslips)) {
        return "--exact writes the rows' figures in full: the totals and the PDF are in cents";
    }
    if (given.detail && !given.explain) {
        return "--detail goes with --explain: it shows every step of the working";
    }
    if (given.language && !given.pdf && !given.payslips && !given.explain) {
        return "--language chooses the language of --pdf, --payslips or --explain";
    }
    if (given.language) {
        if (std::string refused = batch::languageRefusal(calculator, *given.language, given.payslips.has_value());
            !refused.empty()) {
            return refused;
        }
    }
    if (given.rowList && !given.pdf && !given.payslips && !given.totals) {
        return "--rows chooses the rows of --pdf, --payslips or --totals";
    }
    return {};
}

// What --pdf and --payslips need: a staff list in CSV, a calculator that prints it, and a file.
std::string printMismatch(const Given& given, Format format, const batch::CalcSpec& calculator) {
    if (given.payslips && (format != Format::Csv || given.totals || given.explain)) {
        return "--payslips prints a staff list: give --csv, without --totals or --explain";
    }
    if (given.pdf && (format != Format::Csv || given.totals)) {
        return "--pdf prints a staff list: give --csv, without --totals";
    }
    const std::optional<std::string>& out = given.payslips ? given.payslips : given.pdf;
    if (!out) {
        return {};
    }
    if (std::string refused = batch::printRefusal(calculator, given.payslips.has_value()); !refused.empty()) {
        return refused;
    }
    if (out->empty() || *out == "-") {
        return (given.payslips ? "--payslips" : "--pdf") +
               std::string(" needs a file name: a PDF is not written to standard output");
    }
    return {};
}

ParsedOptions refused(std::string problem) {
    ParsedOptions parsed;
    parsed.usageError = std::move(problem);
    return parsed;
}

} // namespace

ParsedOptions parseOptions(const std::vector<std::string>& args, const std::vector<batch::CalcSpec>& calculators) {
    ParsedOptions parsed;
    Options& options = parsed.options;
    if (args.empty()) {
        return refused("no calculator named");
    }
    // Help asked for anywhere, as in "quorvel-calc monthly --help", is help, not a wrong argument.
    if (std::any_of(args.begin(), args.end(), [](const std::string& arg) { return arg == "--help" || arg == "-h"; })) {
        options.mode = Mode::Help;
        return parsed;
    }
    options.calculator = batch::findCalculator(calculators, args.front());
    if (options.calculator == nullptr) {
        return refused("unknown calculator \"" + batch::shownText(args.front()) + "\"");
    }
    for (const std::string& arg : args) {
        if (arg == "--csv" || arg == "--json") {
            options.format = arg == "--csv" ? Format::Csv : Format::Json;
        }
    }
    Given given;
    if (std::string problem = readArguments(args, given); !problem.empty()) {
        return refused(std::move(problem));
    }
    if (given.describe) {
        options.mode = Mode::Describe;
        return parsed;
    }
    if (std::string problem = mismatch(given, options.format, *options.calculator); !problem.empty()) {
        return refused(std::move(problem));
    }
    if (given.rowList) {
        options.rows = batch::readRowsOption(*given.rowList, parsed.error);
        if (!options.rows) {
            return parsed;
        }
    }
    if (std::string problem = printMismatch(given, options.format, *options.calculator); !problem.empty()) {
        return refused(std::move(problem));
    }
    options.mode = given.payslips ? Mode::Payslips
                   : given.pdf    ? Mode::Pdf
                   : given.totals ? Mode::Totals
                                  : Mode::Figures;
    options.exact = given.exact;
    options.explain = given.explain;
    options.detail = given.detail;
    options.stepsFile = given.stepsFile;
    options.pdf = given.payslips ? given.payslips : given.pdf;
    options.rowList = given.rowList;
    options.language = given.language;
    options.file = given.file;
    return parsed;
}

} // namespace quorvel::cli
