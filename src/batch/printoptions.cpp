/*
 * Filters staff list rows by number and words the refusals of options that do not fit; an empty
 * message means no objection.
 */
#include "batch/printoptions.h"

namespace quorvel::batch {

bool RowFilter::next() {
    // Counted before the test, so row numbers start at 1.
    ++m_rows;
    const bool chosen = !m_ranges || inRowRanges(*m_ranges, m_rows);
    m_chosen += chosen ? 1 : 0;
    return chosen;
}

// Goes by the rows counted so far, so the answer is final only after the last row has gone through
// next().
std::string RowFilter::beyond() const {
    const std::string problem = m_ranges ? rowsBeyond(*m_ranges, m_rows) : std::string();
    return problem.empty() ? problem : "--rows: " + problem;
}

std::optional<RowRanges> readRowsOption(std::string_view list, std::string& problem) {
    std::optional<RowRanges> ranges = parseRowRanges(list, problem);
    if (!ranges) {
        problem = "--rows: " + problem;
    }
    return ranges;
}

std::string printRefusal(const CalcSpec& calculator, bool payslips) {
    if (payslips) {
        return calculator.payslip ? std::string() : "the " + calculator.name + " calculator gives no payslips";
    }
    return calculator.printout ? std::string()
                               : "the " + calculator.name + " calculator has no printout for a staff list";
}

std::string languageRefusal(const CalcSpec& calculator, std::string_view language, bool payslips) {
    // English is never refused; af needs printLanguages or payslips. Where af would do, the
    // message for another language names both choices.
    if (language == "en" || (language == "af" && (calculator.printLanguages || payslips))) {
        return {};
    }
    return calculator.printLanguages || payslips ? "--language takes en or af"
                                                 : "the " + calculator.name + " calculator speaks English only";
}

} // namespace quorvel::batch
