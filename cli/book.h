#pragma once

#include "batch/calcspec.h"
#include "batch/payrollbook.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quorvel::cli {

// A period named on the command line and the file it goes to.
struct PeriodOutput {
    std::string period;
    std::string file;
};

// "quorvel-calc book FILE ..." as read: what to do with the book, done in this order.
struct BookOptions {
    std::string file;
    bool create = false;
    batch::BookEmployer employer;            // --employer, --address, --paye-ref, --uif-ref, --sdl-ref, for --create
    std::optional<std::string> import;       // --import LIST.csv
    std::optional<std::string> period;       // --period START END, as "START END"
    std::string calculator = "monthly";      // --calculator, for --import
    std::optional<std::string> declare;      // --declare PERIOD
    std::optional<PeriodOutput> exported;    // --export PERIOD OUT.csv
    std::optional<PeriodOutput> netPay;      // --net-pay PERIOD OUT.csv
    std::optional<std::string> certificates; // --certificates-csv OUT.csv
    bool reconciliation = false;
};

struct ParsedBook {
    BookOptions options;
    std::string usageError; // said with the help; the run ends with status 2
};

// The arguments after "book".
ParsedBook parseBookOptions(const std::vector<std::string>& args);

// Does what the options ask: 0 when all is done, 1 when the reconciliation does not balance, 2 when
// something could not be done (said on standard error).
int runBook(const BookOptions& options, const std::vector<batch::CalcSpec>& calculators);

} // namespace quorvel::cli
