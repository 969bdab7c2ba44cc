#pragma once

#include "calc/arithmetic.h"
#include "calc/rounding.h"
#include "calc/trace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorvel::test {

// Every field's figure is the value of the last step that feeds it, exactly; every step's arithmetic,
// worked again from the figures it states, gives its result to the cent.
inline void expectTraceExplains(const Trace& trace, const std::vector<std::pair<std::string, double>>& fields) {
    ASSERT_FALSE(trace.empty());
    for (const auto& [field, value] : fields) {
        const TraceStep* step = trace.forField(field);
        ASSERT_NE(step, nullptr) << "no step feeds " << field << "\n" << trace.text();
        EXPECT_EQ(step->value, value) << field << ": " << step->label;
    }
    for (const TraceStep& step : trace.steps()) {
        if (step.formula.empty()) {
            continue;
        }
        const std::optional<double> worked = workedAgain(step.formula);
        ASSERT_TRUE(worked.has_value()) << "cannot read: " << step.formula;
        EXPECT_NEAR(*worked, step.value, 0.005) << step.label << ": " << step.formula;
    }
}

// The working a clerk checks: each line's arithmetic, worked again from its figures as written, gives
// its result within a cent an operation; it is plain arithmetic (no function notation), leaves out
// terms of zero and writes money to the cent; and each field has a line that shows it exactly as the
// window does (`shown`: field and the window's text).
inline void expectWorkingExplains(const Trace& trace, const std::vector<std::pair<std::string, std::string>>& shown) {
    ASSERT_FALSE(trace.workingLines().empty()) << trace.text();
    const std::string text = trace.text(TraceView::Working);
    for (const auto& [field, figure] : shown) {
        const TraceStep* line = trace.workingFor(field);
        ASSERT_NE(line, nullptr) << "no working line shows " << field << "\n" << text;
        EXPECT_EQ(line->valueText, figure) << field << ": " << line->label << "\n" << text;
    }
    for (const TraceStep& line : trace.workingLines()) {
        SCOPED_TRACE(line.label + ": " + line.formula + "\n" + text);
        for (const char* function : {"max", "min", "floor", "trunc", "round", "maks", "vloer", "("}) {
            // A bracket may group a sum, but never follow a word as a function's arguments do.
            if (std::string_view(function) == "(") {
                for (std::size_t at = line.formula.find('('); at != std::string::npos;
                     at = line.formula.find('(', at + 1)) {
                    EXPECT_TRUE(at == 0 || !std::isalpha(static_cast<unsigned char>(line.formula[at - 1])));
                }
            } else {
                EXPECT_EQ(line.formula.find(function), std::string::npos);
            }
        }
        for (const std::string_view zero : {"+ 0 ", "− 0 ", "+ 0)", "− 0)"}) {
            EXPECT_EQ((line.formula + " ").find(zero), std::string::npos);
        }
        EXPECT_EQ(line.formula.find("+ -"), std::string::npos);
        EXPECT_EQ(line.formula.find("− -"), std::string::npos);
        // Money with more than two decimals: a point followed by three digits, unless the line says
        // it writes its figures in full; a rate such as "3.125 %" is written as it is set.
        for (std::size_t at = line.formula.find('.'); !line.inFull && at != std::string::npos;
             at = line.formula.find('.', at + 1)) {
            std::size_t end = at + 1;
            while (end < line.formula.size() && std::isdigit(static_cast<unsigned char>(line.formula[end]))) {
                ++end;
            }
            const bool rate = line.formula.compare(end, 2, " %") == 0;
            EXPECT_FALSE(end - at > 3 && !rate) << "money with more than two decimals";
        }
        if (line.formula.empty()) {
            continue;
        }
        const std::optional<double> worked = workedAgain(line.formula);
        ASSERT_TRUE(worked.has_value()) << "cannot read: " << line.formula;
        int operations = 0;
        for (const std::string_view op : {" + ", " − ", " × ", " ÷ "}) {
            for (std::size_t at = line.formula.find(op); at != std::string::npos; at = line.formula.find(op, at + 1)) {
                ++operations;
            }
        }
        EXPECT_NEAR(*worked, line.value, 0.01 * std::max(operations, 1));
        // A line that ends at a figure on screen gives that figure exactly, worked again as written;
        // a tie is stated as the window rounds it.
        const std::size_t point = line.valueText.find('.');
        const int decimals = point == std::string::npos ? 0 : static_cast<int>(line.valueText.size() - point - 1);
        if (!line.field.empty() && !isHalfWayBetween(*worked, decimals)) {
            EXPECT_EQ(formatAmount(*worked, decimals), line.valueText) << "worked again: " << *worked;
        }
    }
}

} // namespace quorvel::test
