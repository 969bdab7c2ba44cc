#pragma once

#include "calc/printrecord.h"

#include <optional>
#include <string>
#include <string_view>

namespace quorvel::batch {

// The pay period a whole staff list runs for, as two day numbers. For a list whose calculator
// takes dates, a row without its own takes these; for the others the period is stated only.
struct PayPeriod {
    int start = 0;
    int end = 0;
    friend bool operator==(const PayPeriod&, const PayPeriod&) = default;
};

// The months of the tax year, 0 for March 2007 to 11 for February 2008.
inline constexpr int taxYearMonths = 12;
PayPeriod taxYearMonth(int month);
// The month of the tax year a period is exactly, or -1.
int taxYearMonthOf(const PayPeriod& period);
// "July 2007", "Julie 2007"
std::string monthName(int month, PrintLanguage language);

// The period as a page states it: a whole month by its name, else "01/07/2007 - 15/07/2007", a
// single day as its date.
std::string periodText(const PayPeriod& period, PrintLanguage language);

// Reads "dd/mm/yyyy dd/mm/yyyy" (or one date, for a single day) within the tax year; nothing, with
// `problem` set, for anything else.
std::optional<PayPeriod> parsePeriod(std::string_view text, std::string& problem);

// Why the calculator cannot run for the period, as its window would say; nothing when it can. A
// month's dates lie in one month, a week is at most 7 days, a day is one day.
std::optional<std::string> periodProblem(std::string_view calculator, const PayPeriod& period);

// The period is kept beside the list, in a file of its own that older versions and a spreadsheet
// leave alone: "staff.csv" keeps its period in "staff.csv.period", one line "period START END".
std::string periodFileOf(const std::string& csvPath);
std::string periodFileText(const PayPeriod& period);
// The longest period file read; a period is one short line.
inline constexpr std::size_t maxPeriodFileBytes = 256;
// The period kept beside the list `csvPath` ("-" is standard input, which has none): nothing when
// there is none, and then `problem` says why if something is there that gives none (a dangling link,
// a file that cannot be read or is not a regular file, text that is no period), or, with
// `calculator`, a period the calculator's window refuses.
std::optional<PayPeriod> readPeriodBeside(const std::string& csvPath, std::string& problem,
                                          std::string_view calculator = {});
// Why the file at `periodPath` may not be replaced by a period: empty when it is absent, empty or a
// period file already; else "it is not a pay period file", "it is not a regular file", "it is
// read-only", ...
std::string periodFileProblem(const std::string& periodPath);
// The same for an existing regular file open for reading, by its text.
std::string periodFileContentProblem(int fd);
// The period a file's text gives; nothing, with `problem` set, when it gives none.
std::optional<PayPeriod> readPeriodText(std::string_view text, std::string& problem);

} // namespace quorvel::batch
