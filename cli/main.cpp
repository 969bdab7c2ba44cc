// quorvel-calc: the calculators without their windows, a row of inputs in and its figures out.
#include "cli/book.h"
#include "cli/help.h"
#include "cli/modes.h"
#include "cli/options.h"
#include "cli/places.h"
#include "cli/streams.h"

#include "batch/setupfile.h"

#include <algorithm>
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    using namespace quorvel;
    // A closed pipe is an output failure to report, not a signal that ends the program unheard.
    std::signal(SIGPIPE, SIG_IGN);
    const batch::SetupSource setup = batch::readSetupFile(cli::settingsFile());
    const std::vector<batch::CalcSpec> calculators = batch::allCalculators(setup.setup, setup.unusable);
    const cli::Usage usage = [&calculators](const std::string& problem) {
        std::cerr << "quorvel-calc: " << problem << "\n\n" << cli::helpText(calculators);
        return cli::unreadable;
    };
    const std::vector<std::string> args(argv + 1, argv + argc);
    // A payroll book is no calculator: its own options, its help the program's.
    if (!args.empty() && args.front() == "book" &&
        std::none_of(args.begin(), args.end(), [](const std::string& arg) { return arg == "--help" || arg == "-h"; })) {
        const cli::ParsedBook book = cli::parseBookOptions(std::vector<std::string>(args.begin() + 1, args.end()));
        if (!book.usageError.empty()) {
            return usage(book.usageError);
        }
        return cli::runBook(book.options, calculators);
    }
    const cli::ParsedOptions parsed = cli::parseOptions(args, calculators);
    if (!parsed.usageError.empty()) {
        return usage(parsed.usageError);
    }
    if (!parsed.error.empty()) {
        cli::printError("quorvel-calc: " + parsed.error);
        return cli::unreadable;
    }
    const cli::Options& options = parsed.options;
    if (options.mode == cli::Mode::Help) {
        return cli::printText(cli::helpText(calculators));
    }
    if (options.mode == cli::Mode::Describe) {
        return cli::printText(cli::describeText(*options.calculator));
    }
    // A calculator that takes a default from an unusable setting refuses the rows that rely on it,
    // and the run fails even if every row gave its own value.
    const bool reliesOnUnusable = cli::reportUnusableSettings(setup, *options.calculator);
    const int status = cli::runMode(options, usage);
    return reliesOnUnusable ? std::max(status, 1) : status;
}
