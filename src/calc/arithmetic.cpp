/*
 * Evaluates a written arithmetic formula and yields its value, or nothing if the text does not
 * parse completely. It is a recursive descent reader: sums are built from products, products from
 * signed values, and those from brackets, function calls or figures, so the call depth sets the
 * precedence. The methods share one position in the text that only moves forward, and an empty
 * optional from a lower level passes up through the callers.
 */
#include "calc/arithmetic.h"

#include "calc/rounding.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace quorvel {
namespace {

class Reading final {
public:
    // Keeps only a view, so the text must outlive the reader.
    explicit Reading(std::string_view text)
        : m_text(text) {}

    // Meant for one call per object, as the position is not reset afterwards.
    std::optional<double> whole() {
        const std::optional<double> value = expression();
        skipSpaces();
        // Text left over fails the whole formula: "2 + 3 4" stops before the 4 and gives nothing,
        // not 5.
        if (!value || m_pos != m_text.size()) {
            return std::nullopt;
        }
        return value;
    }

private:
    void skipSpaces() {
        while (m_pos < m_text.size() && m_text[m_pos] == ' ') {
            ++m_pos;
        }
    }

    // On a mismatch only spaces have been passed, so callers can try one token after another. The
    // position never exceeds the text's length, which substr needs in order not to throw.
    bool take(std::string_view token) {
        skipSpaces();
        if (m_text.substr(m_pos, token.size()) == token) {
            m_pos += token.size();
            return true;
        }
        return false;
    }

    // Works from left to right, so 10 - 4 - 3 is (10 - 4) - 3 = 3. An operator without a right
    // operand empties left, which ends the loop.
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

    // Calls itself so that signs can stack, and binds tighter than a product: 2 × -3 gives -6.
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

    std::optional<double> function(std::string_view name) {
        const std::optional<std::vector<double>> args = arguments();
        if (!args || args->empty()) {
            return std::nullopt;
        }
        const std::vector<double>& a = *args;
        if (name == "max") {
            return *std::max_element(a.begin(), a.end());
        }
        if (name == "min") {
            return *std::min_element(a.begin(), a.end());
        }
        // max and min accept one or more values; the remaining functions need exactly one.
        if (a.size() != 1) {
            return std::nullopt;
        }
        if (name == "floor") {
            return std::floor(a.front());
        }
        if (name == "trunc2") {
            // Drops to whole hundredths: 12.349 becomes 1234.9, then 1234, then 12.34.
            return std::floor(a.front() * 100.0) / 100.0;
        }
        // Only round1 gets this far, because primary passes no other names.
        return roundHalfEvenExact(a.front(), 1);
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
        // "1 234 567" reads as 1234567, while "1 2345" stops after the 1.
        while (digitAt(m_pos)) {
            digits += m_text[m_pos++];
            // A space followed by exactly three digits continues the figure.
            if (!digitAt(m_pos) && m_pos < m_text.size() && m_text[m_pos] == ' ' && digitAt(m_pos + 1) &&
                digitAt(m_pos + 2) && digitAt(m_pos + 3) && !digitAt(m_pos + 4)) {
                ++m_pos;
            }
        }
        // A figure must start with a digit, so ".5" is refused but "5." is accepted.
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
        // The percent sign belongs to the figure and applies before any operator: 200 × 18% is 200
        // × 0.18 = 36.
        if (take("%")) {
            value = value / 100.0;
        }
        return value;
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
};

} // namespace

std::optional<double> workedAgain(std::string_view formula) {
    return Reading(formula).whole();
}

} // namespace quorvel
