/*
 * Records how a calculation reached its figures and turns the record into text. A Trace keeps two
 * lists: detailed steps, filled by add, note and detailEndsOn, and a working, filled by work and
 * workNote. The shown function picks one list and applies the Afrikaans decimal comma to a copy,
 * and text joins the lines. The free functions and the SumText and NamedTerms builders write the
 * figures and formulas that callers put into those lines.
 */
#include "calc/trace.h"

#include "calc/arithmetic.h"
#include "calc/rounding.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace quorvel {

void Trace::add(std::string label, std::string formula, double value, std::string field, int decimals) {
    m_steps.push_back({std::move(label), std::move(formula), value, formatAmount(value, decimals), std::move(field)});
}

void Trace::detailEndsOn(std::string label, const std::string& field, double value, std::string text) {
    const TraceStep* last = forField(field);
    // A closing step is added if the field has no step yet or its latest step shows another text,
    // so the same figure is not listed twice in a row for a field.
    if (last == nullptr || last->valueText != text) {
        m_steps.push_back({std::move(label), {}, value, std::move(text), field});
    }
}

void Trace::note(std::string label) {
    m_steps.push_back({std::move(label), {}, 0.0, {}, {}});
}

void Trace::work(std::string label, std::string formula, double value, std::string field, int decimals) {
    // A rule worked twice on the same figures, such as the table on an income without a bonus, is
    // written once.
    for (const TraceStep& line : m_working) {
        // A line that names a field is kept even when it repeats an earlier one, so workingFor can
        // find it.
        if (line.label == label && line.formula == formula && line.value == value && field.empty()) {
            return;
        }
    }
    m_working.push_back({std::move(label), std::move(formula), value, formatAmount(value, decimals), std::move(field)});
}

bool isHalfWayBetween(double value, int decimals) {
    const double scaled = std::fabs(value) * std::pow(10.0, decimals);
    // The tolerance absorbs binary error in the scaled value: 1.005 at two decimals scales to
    // about 100.5 and counts as half way.
    return std::fabs(scaled - std::floor(scaled) - 0.5) < 1e-4;
}

bool Trace::showsTheSame(const std::string& formula, double value, int decimals) {
    // A formula that cannot be worked again counts as agreeing, and so does a half-way result,
    // where a tiny difference decides which way it rounds. Otherwise the two figures must give the
    // same text.
    const std::optional<double> worked = workedAgain(formula);
    return !worked || isHalfWayBetween(*worked, decimals) ||
           formatAmount(*worked, decimals) == formatAmount(value, decimals);
}

void Trace::workNote(std::string label) {
    m_working.push_back({std::move(label), {}, 0.0, {}, {}});
}

const TraceStep* Trace::workingFor(const std::string& field) const {
    // Searches from the end, so the latest line for the field wins. The pointer leads into
    // m_working and can dangle once another line is added.
    for (auto it = m_working.rbegin(); it != m_working.rend(); ++it) {
        if (it->field == field) {
            return &*it;
        }
    }
    return nullptr;
}

bool Trace::hasWorking() const {
    // Lines without a field do not count: a working made up of those alone makes shownAsRecorded
    // fall back to the detailed steps.
    return std::any_of(m_working.begin(), m_working.end(), [](const TraceStep& line) { return !line.field.empty(); });
}

namespace {

// Afrikaans writes a decimal comma: "218 823,53", "7,5 %". Only a point between digits is one.
std::string withDecimalComma(std::string text) {
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    // Starting at 1 and stopping before the last character keeps both neighbours in range; writing
    // at + 1 < size also copes with empty text.
    for (std::size_t at = 1; at + 1 < text.size(); ++at) {
        if (text[at] == '.' && isDigit(text[at - 1]) && isDigit(text[at + 1])) {
            text[at] = ',';
        }
    }
    return text;
}

} // namespace

std::vector<TraceStep> Trace::shown(TraceView view) const {
    // The lines are copies, so the recorded steps keep their decimal points.
    std::vector<TraceStep> lines = shownAsRecorded(view);
    if (m_language == PrintLanguage::Afrikaans) {
        for (TraceStep& line : lines) {
            line.label = withDecimalComma(std::move(line.label));
            line.formula = withDecimalComma(std::move(line.formula));
            line.valueText = withDecimalComma(std::move(line.valueText));
        }
    }
    return lines;
}

std::vector<TraceStep> Trace::shownAsRecorded(TraceView view) const {
    if (view == TraceView::Detail || !hasWorking()) {
        return m_steps;
    }
    std::vector<TraceStep> lines = m_working;
    // The closing remark has no formula, value text or field, so text prints its label alone.
    lines.push_back({say("Figures are shown to the cent; the calculation keeps every decimal, so a line worked "
                         "again may differ by a cent.",
                         "Bedrae word tot die sent getoon; die berekening gebruik onafgeronde bedrae; 'n "
                         "herberekening kan 'n sent verskil."),
                     {},
                     0.0,
                     {},
                     {}});
    return lines;
}

const TraceStep* Trace::forField(const std::string& field) const {
    for (auto it = m_steps.rbegin(); it != m_steps.rend(); ++it) {
        if (it->field == field) {
            return &*it;
        }
    }
    return nullptr;
}

std::string Trace::text(TraceView view) const {
    std::string out;
    const std::vector<TraceStep> recorded = shownAsRecorded(view);
    // Both lists have the same lines in the same order, as shown changes characters and not lines.
    // The recorded line decides whether a formula is printed; the shown one supplies the words.
    const std::vector<TraceStep> lines = shown(view);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const TraceStep& step = lines[i];
        out += step.label;
        if (showsFormula(recorded[i])) {
            out += ": " + step.formula;
            out += " = " + step.valueText;
        } else if (!step.valueText.empty()) {
            out += ": " + step.valueText;
        }
        out += '\n';
    }
    return out;
}

bool showsFormula(const TraceStep& step) {
    // A formula in Afrikaans writes its decimal comma where the figure has a point.
    std::string formula = step.formula;
    std::replace(formula.begin(), formula.end(), ',', '.');
    // A formula that merely repeats the figure is hidden, so a line reads "label: 7 740" and not
    // "label: 7 740 = 7 740".
    return !formula.empty() && formula != fig(step.value);
}

std::string fig(double value) {
    if (!std::isfinite(value)) {
        return std::isnan(value) ? "NaN" : (value > 0 ? "∞" : "-∞");
    }
    // Formats to six decimals and then trims zeros: 1234 loses its decimals, 0.5 becomes 0.50 and
    // 0.125 keeps all three.
    std::string text = formatAmount(value, 6);
    const std::size_t point = text.find('.');
    std::size_t end = text.find_last_not_of('0');
    if (end == point) {
        // A tiny negative value rounds to -0 and is written without its sign.
        return text.substr(0, point) == "-0" ? "0" : text.substr(0, point);
    }
    // Keeps at least two decimals once there is a fraction.
    end = std::max(end, point + 2);
    return text.substr(0, end + 1);
}

std::string percent(double value) {
    // A rate reads as it is set: 7.5 %, not 7.50 %.
    std::string text = fig(value);
    // Zeros are trimmed only behind a point; otherwise 40 % would turn into 4 %.
    if (text.find('.') != std::string::npos) {
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') {
            text.pop_back();
        }
    }
    return text + " %";
}

std::string money(double value) {
    // Rounds before formatting, so a formula shows amounts as they appear elsewhere and not to six
    // decimals.
    return fig(shownAmount(value));
}

SumText& SumText::plus(double value) {
    // A term that would print as 0 is left out, even if its exact value is not 0.
    if (value == 0.0 || money(value) == "0") {
        return *this;
    }
    return plusText(value, m_write(std::fabs(value)));
}

// The value supplies the sign and the text the unsigned figure: 100 and then −30 with the text
// "30" give "100 − 30". A negative first term gets its minus with no space.
SumText& SumText::plusText(double value, const std::string& text) {
    if (value == 0.0) {
        return *this;
    }
    if (m_text.empty()) {
        m_text = value < 0 ? "-" + text : text;
    } else {
        m_text += (value < 0 ? " − " : " + ") + text;
    }
    ++m_terms;
    return *this;
}

NamedTerms& NamedTerms::term(double value, std::string name, bool less, std::string how, double from) {
    // The same test as in SumText::plus, so names and sum list the same terms.
    if (value != 0.0 && money(value) != "0") {
        m_terms.push_back({value, std::move(name), less, std::move(how), from});
    }
    return *this;
}

std::string NamedTerms::names(const std::string& lessWord) const {
    std::string text;
    for (const Term& t : m_terms) {
        // The first term has no plus before it but keeps the word for less, since its name alone
        // would read as an addition.
        text += text.empty() ? (t.less ? lessWord + " " : "") : (t.less ? " " + lessWord + " " : " + ");
        text += t.name;
    }
    return text;
}

std::string NamedTerms::sum(FigureText write) const {
    SumText text(write);
    for (const Term& t : m_terms) {
        // A term with its own working shows that instead of its value: 500 with how "5 × " and
        // from 100 is written "5 × 100". The sign still comes from value and less.
        text.plusText(t.less ? -t.value : t.value, t.how + write(std::fabs(t.how.empty() ? t.value : t.from)));
    }
    return text.str();
}

std::string NamedTerms::formula(FigureText write) const {
    // A single term would just repeat the result, so it gives no formula.
    return terms() > 1 ? sum(write) : std::string();
}

std::string NamedTerms::bracketed(FigureText write) const {
    return terms() > 1 ? "(" + sum(write) + ")" : sum(write);
}

std::string counted(double count, const std::string& one, const std::string& many) {
    // The singular is for exactly 1; 0 and 1.5 take the plural.
    return fig(count) + " " + (count == 1.0 ? one : many);
}

std::string keepingFiguresWhole(std::string text) {
    static constexpr std::string_view noBreakSpace = "\xC2\xA0";
    static constexpr std::string_view wordJoiner = "\xE2\x81\xA0";
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    const auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    for (std::size_t at = 1; at + 1 < text.size(); ++at) {
        const char before = text[at - 1];
        const char after = text[at + 1];
        // An R counts as the rand sign at the start of the text or after something other than a
        // letter, so a word ending in R does not bind to the number after it.
        const bool randSign = before == 'R' && (at < 2 || !isLetter(text[at - 2]));
        if (text[at] == ' ' && isDigit(after) && (isDigit(before) || randSign)) {
            // The replacement is two bytes long, so the index moves on by one more to pass its
            // second byte.
            text.replace(at, 1, noBreakSpace);
            ++at;
        } else if (text[at] == '/' && isLetter(before) && isLetter(after)) {
            // The joiner goes after a slash between letters, to keep the words on one line; dates
            // and fractions in digits stay as they are.
            text.insert(at + 1, wordJoiner);
            at += wordJoiner.size();
        }
    }
    return text;
}

} // namespace quorvel
