#pragma once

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

// Evaluates the arithmetic a trace step states, as a clerk with a pocket calculator would: figures
// with digits grouped by single spaces, + − × ÷ with the usual precedence, brackets, "n %" and the
// functions max, min, floor, trunc2 (cut to two decimals) and round1 (one decimal, a half to even).
class FormulaEvaluator final {
public:
    static std::optional<double> evaluate(std::string_view text) {
        FormulaEvaluator parser(text);
        const std::optional<double> value = parser.expression();
        parser.skipSpaces();
        if (!value || parser.m_pos != text.size()) {
            return std::nullopt;
        }
        return value;
    }

private:
    explicit FormulaEvaluator(std::string_view text)
        : m_text(text) {}

    void skipSpaces() {
        while (m_pos < m_text.size() && m_text[m_pos] == ' ') {
            ++m_pos;
        }
    }

    bool take(std::string_view token) {
        skipSpaces();
        if (m_text.substr(m_pos, token.size()) == token) {
            m_pos += token.size();
            return true;
        }
        return false;
    }

    std::optional<double> expression() {
        std::optional<double> left = term();
        while (left) {
            if (take("+")) {
                const std::optional<double> right = term();
                left = right ? std::optional<double>(*left + *right) : std::nullopt;
            } else if (take("−") || take("-")) {
                const std::optional<double> right = term();
                left = right ? std::optional<double>(*left - *right) : std::nullopt;
            } else {
                break;
            }
        }
        return left;
    }

    std::optional<double> term() {
        std::optional<double> left = unary();
        while (left) {
            if (take("×")) {
                const std::optional<double> right = unary();
                left = right ? std::optional<double>(*left * *right) : std::nullopt;
            } else if (take("÷")) {
                const std::optional<double> right = unary();
                left = right ? std::optional<double>(*left / *right) : std::nullopt;
            } else {
                break;
            }
        }
        return left;
    }

    std::optional<double> unary() {
        if (take("−") || take("-")) {
            const std::optional<double> value = unary();
            return value ? std::optional<double>(-*value) : std::nullopt;
        }
        return primary();
    }

    std::optional<std::vector<double>> arguments() {
        std::vector<double> values;
        if (!take("(")) {
            return std::nullopt;
        }
        do {
            const std::optional<double> value = expression();
            if (!value) {
                return std::nullopt;
            }
            values.push_back(*value);
        } while (take(","));
        if (!take(")")) {
            return std::nullopt;
        }
        return values;
    }

    static double roundHalfEven1(double value) {
        char buffer[512];
        std::snprintf(buffer, sizeof buffer, "%.1f", value);
        return std::strtod(buffer, nullptr);
    }

    std::optional<double> function(std::string_view name) {
        const std::optional<std::vector<double>> args = arguments();
        if (!args || args->empty()) {
            return std::nullopt;
        }
        const std::vector<double>& a = *args;
        if (name == "max" || name == "min") {
            double result = a.front();
            for (const double value : a) {
                result = name == "max" ? std::max(result, value) : std::min(result, value);
            }
            return result;
        }
        if (a.size() != 1) {
            return std::nullopt;
        }
        if (name == "floor") {
            return std::floor(a.front());
        }
        if (name == "trunc2") {
            return std::floor(a.front() * 100.0) / 100.0;
        }
        return roundHalfEven1(a.front());
    }

    std::optional<double> primary() {
        if (take("(")) {
            const std::optional<double> value = expression();
            return value && take(")") ? value : std::nullopt;
        }
        for (const std::string_view name : {"max", "min", "floor", "trunc2", "round1"}) {
            if (take(name)) {
                return function(name);
            }
        }
        return number();
    }

    bool digitAt(std::size_t i) const { return i < m_text.size() && m_text[i] >= '0' && m_text[i] <= '9'; }

    std::optional<double> number() {
        skipSpaces();
        std::string digits;
        while (digitAt(m_pos)) {
            digits += m_text[m_pos++];
            // A space followed by exactly three digits continues the figure.
            if (!digitAt(m_pos) && m_pos < m_text.size() && m_text[m_pos] == ' ' && digitAt(m_pos + 1) &&
                digitAt(m_pos + 2) && digitAt(m_pos + 3) && !digitAt(m_pos + 4)) {
                ++m_pos;
            }
        }
        if (digits.empty()) {
            return std::nullopt;
        }
        if (m_pos < m_text.size() && m_text[m_pos] == '.') {
            digits += m_text[m_pos++];
            while (digitAt(m_pos)) {
                digits += m_text[m_pos++];
            }
        }
        double value = std::strtod(digits.c_str(), nullptr);
        if (take("%")) {
            value = value / 100.0;
        }
        return value;
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
};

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
        const std::optional<double> worked = FormulaEvaluator::evaluate(step.formula);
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
        // A figure with more than two decimals: a point followed by three digits.
        for (std::size_t at = line.formula.find('.'); at != std::string::npos; at = line.formula.find('.', at + 1)) {
            const std::string_view after = std::string_view(line.formula).substr(at + 1, 3);
            EXPECT_FALSE(after.size() == 3 && std::isdigit(static_cast<unsigned char>(after[2])));
        }
        if (line.formula.empty()) {
            continue;
        }
        const std::optional<double> worked = FormulaEvaluator::evaluate(line.formula);
        ASSERT_TRUE(worked.has_value()) << "cannot read: " << line.formula;
        int operations = 0;
        for (const std::string_view op : {" + ", " − ", " × ", " ÷ "}) {
            for (std::size_t at = line.formula.find(op); at != std::string::npos; at = line.formula.find(op, at + 1)) {
                ++operations;
            }
        }
        EXPECT_NEAR(*worked, line.value, 0.01 * std::max(operations, 1));
    }
}

} // namespace quorvel::test
