/*
 * Turns pay periods, held as two inclusive day numbers, into texts and back, and keeps one in a
 * one-line file beside a staff list. What a user types and what such a file holds both end in
 * parsePeriod(), so both meet the same limits of the tax year. The check made before a period file
 * is replaced uses readPeriodText() as well, so a file with text in it may be replaced only if it
 * would read back as a period. Failures come back as sentences, in the result or in `problem`.
 */
#include "batch/payperiod.h"

#include "calc/periodtax.h"
#include "calc/taxyear.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvel::batch {
namespace {

constexpr int firstYear = 2007;
constexpr int firstMonth = 3; // March

// Counting goes on from January of the first year, so the division carries into the next one:
// month 0 gives 2, which is March 2007, and month 10 gives 12, which is January 2008.
CivilDate monthStart(int month) {
    const int calendar = firstMonth - 1 + month; // months since January of the first year
    return {firstYear + calendar / 12, calendar % 12 + 1, 1};
}

// Line ends are dropped at the back only. A text that begins with a newline keeps it, and
// readPeriodText() then refuses it.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n')) {
        text.remove_suffix(1);
    }
    return text;
}

} // namespace

PayPeriod taxYearMonth(int month) {
    const CivilDate first = monthStart(month);
    const int start = dayNumberFromCivil(first);
    // Both days belong to the period, hence the one taken off: a month of 31 days starting on day
    // n ends on n + 30.
    return {start, start + daysInMonth(first.year, first.month) - 1};
}

int taxYearMonthOf(const PayPeriod& period) {
    for (int month = 0; month < taxYearMonths; ++month) {
        if (taxYearMonth(month) == period) {
            return month;
        }
    }
    return -1;
}

std::string monthName(int month, PrintLanguage language) {
    static constexpr std::array<const char*, 12> english{"January",   "February", "March",    "April",
                                                         "May",       "June",     "July",     "August",
                                                         "September", "October",  "November", "December"};
    static constexpr std::array<const char*, 12> afrikaans{"Januarie",  "Februarie", "Maart",    "April",
                                                           "Mei",       "Junie",     "Julie",    "Augustus",
                                                           "September", "Oktober",   "November", "Desember"};
    // The name tables start at January while the tax year starts at March, so the index comes from
    // the calendar month: month 0 has index 2, "March".
    const CivilDate first = monthStart(month);
    const auto index = static_cast<std::size_t>(first.month - 1);
    return std::string(language == PrintLanguage::Afrikaans ? afrikaans[index] : english[index]) + ' ' +
           std::to_string(first.year);
}

std::string periodText(const PayPeriod& period, PrintLanguage language) {
    if (const int month = taxYearMonthOf(period); month >= 0) {
        return monthName(month, language);
    }
    if (period.start == period.end) {
        return formatDayNumber(period.start);
    }
    return formatDayNumber(period.start) + " - " + formatDayNumber(period.end);
}

std::optional<PayPeriod> parsePeriod(std::string_view text, std::string& problem) {
    text = trimmed(text);
    // With a single date there is no gap: substr() then takes the whole text, and the same date
    // serves as start and end.
    const std::size_t gap = text.find_first_of(" \t");
    const std::string_view first = text.substr(0, gap);
    const std::string_view second = gap == std::string_view::npos ? first : trimmed(text.substr(gap));
    const std::optional<int> start = parseDayNumber(first);
    const std::optional<int> end = parseDayNumber(second);
    if (!start || !end) {
        problem = "a pay period is a start and an end date, dd/mm/yyyy";
        return std::nullopt;
    }
    // Only the start is held to the first day and the end to the last. Together with the order
    // check below, that places both dates within the year.
    if (*start < taxYearFirstDay || *end > taxYearLastDay) {
        problem = "the pay period must lie within the tax year, 01/03/2007 to 29/02/2008";
        return std::nullopt;
    }
    if (*end < *start) {
        problem = "the pay period ends before it starts";
        return std::nullopt;
    }
    return PayPeriod{*start, *end};
}

// A calculator name other than these three has no rule here and gives no problem.
std::optional<std::string> periodProblem(std::string_view calculator, const PayPeriod& period) {
    if (calculator == "monthly") {
        if (const std::optional<CheckMessage> failure = monthlyDateCheck(period.start, period.end)) {
            return failure->text;
        }
    } else if (calculator == "weekly" && daysInPeriod(period.start, period.end) > daysInWeek) {
        return "a week's pay period is at most " + std::to_string(daysInWeek) + " days";
    } else if (calculator == "daily" && period.start != period.end) {
        return "a day's pay period is one day";
    }
    return std::nullopt;
}

std::string periodFileOf(const std::string& csvPath) {
    return csvPath + ".period";
}

std::string periodFileText(const PayPeriod& period) {
    return "period " + formatDayNumber(period.start) + ' ' + formatDayNumber(period.end) + '\n';
}

// `problem` must come in empty: it also serves as the failure flag once the file is read, so an
// old text in it would turn a good period into none.
std::optional<PayPeriod> readPeriodBeside(const std::string& csvPath, std::string& problem,
                                          std::string_view calculator) {
    if (csvPath.empty() || csvPath == "-") {
        return std::nullopt;
    }
    const std::string path = periodFileOf(csvPath);
    struct stat link {};
    // The name itself is examined, not what it links to, so a dangling link counts as something
    // there and is reported, while a missing file is silently no period.
    if (::lstat(path.c_str(), &link) != 0) {
        // A list whose name is already as long as a name can be has no room for a period beside it.
        if (errno != ENOENT && errno != ENAMETOOLONG) {
            problem = std::strerror(errno);
        }
        return std::nullopt; // none kept
    }
    // Opened without waiting, so a pipe in its place cannot hold the program up.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        problem = errno == ENOENT ? std::string("it is a link to a file that does not exist") : std::strerror(errno);
        return std::nullopt;
    }
    struct stat status {};
    std::string text;
    // The type is asked of the opened descriptor, so it is that of the very file read below, even
    // if the name has changed hands since.
    if (::fstat(fd, &status) != 0) {
        problem = std::strerror(errno);
    } else if (!S_ISREG(status.st_mode)) {
        problem = "it is not a regular file";
    } else {
        // A period is one short line; more is no period of ours, however it begins.
        text.resize(maxPeriodFileBytes + 1);
        // The buffer has room for one byte above the limit, which is how a file that is too long
        // shows: one of 300 bytes stops at 257, and 257 is more than 256.
        std::size_t done = 0;
        while (done < text.size()) {
            const ssize_t count = ::read(fd, text.data() + done, text.size() - done);
            if (count < 0 && errno == EINTR) {
                continue;
            }
            if (count < 0) {
                problem = std::strerror(errno);
            }
            if (count <= 0) {
                break;
            }
            done += static_cast<std::size_t>(count);
        }
        // Cuts off the unused zero bytes, which trimmed() would leave in place and which would
        // spoil the end date.
        text.resize(done);
        if (problem.empty() && done > maxPeriodFileBytes) {
            problem = "not a pay period: the file is longer than one line \"period START END\"";
        }
    }
    ::close(fd);
    if (!problem.empty()) {
        return std::nullopt;
    }
    std::optional<PayPeriod> period = readPeriodText(text, problem);
    if (period && !calculator.empty()) {
        // A period the window would refuse for the calculator is refused when read back, too.
        if (std::optional<std::string> refused = periodProblem(calculator, *period)) {
            problem = "the pay period cannot be used: " + *refused;
            return std::nullopt;
        }
    }
    return period;
}

// Empty means the file may be replaced. The checks run from the file's kind to its permissions,
// owner and content, and the first that fails gives the answer.
std::string periodFileProblem(const std::string& periodPath) {
    struct stat status {};
    if (::stat(periodPath.c_str(), &status) != 0) {
        struct stat link {};
        if (errno == ENOENT && ::lstat(periodPath.c_str(), &link) == 0) {
            return "it is a link to a file that does not exist";
        }
        // After a stat() that found nothing, errno is by now the one lstat() left, also ENOENT
        // when the name is absent: that is the good case, with nothing to replace.
        return errno == ENOENT ? std::string() : std::string(std::strerror(errno));
    }
    if (!S_ISREG(status.st_mode)) {
        return "it is not a regular file";
    }
    // Found before the list is written, so the list is not saved without its period.
    if ((status.st_mode & S_IWUSR) == 0 || ::access(periodPath.c_str(), W_OK) != 0) {
        // The owner's write bit is tested besides access(), because access() grants root writing
        // whatever the mode says.
        return "it is read-only";
    }
    if (status.st_uid != ::geteuid()) {
        return "it belongs to another user";
    }
    if (status.st_size == 0) {
        return {};
    }
    const int fd = ::open(periodPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        return std::strerror(errno);
    }
    const std::string problem = periodFileContentProblem(fd);
    ::close(fd);
    return problem;
}

// Has the signature of OutputRules::mayReplace. It reads from the descriptor's present position,
// so the descriptor should be freshly opened; an empty file may be replaced.
std::string periodFileContentProblem(int fd) {
    std::string text(maxPeriodFileBytes + 1, '\0');
    const ssize_t count = ::read(fd, text.data(), text.size());
    if (count <= 0) {
        return count == 0 ? std::string() : std::string(std::strerror(errno));
    }
    text.resize(static_cast<std::size_t>(count));
    std::string problem;
    if (text.size() > maxPeriodFileBytes || !readPeriodText(text, problem)) {
        return "it is not a pay period file";
    }
    return {};
}

std::optional<PayPeriod> readPeriodText(std::string_view text, std::string& problem) {
    // Trimming comes first, so the newline periodFileText() ends with is gone and any newline
    // still found means a second line.
    text = trimmed(text);
    constexpr std::string_view key = "period ";
    if (!text.starts_with(key) || text.find('\n') != std::string_view::npos) {
        problem = "not a pay period: one line \"period START END\" is expected";
        return std::nullopt;
    }
    return parsePeriod(text.substr(key.size()), problem);
}

} // namespace quorvel::batch
