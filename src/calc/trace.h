#pragma once

#include "calc/printrecord.h"

#include <string>
#include <vector>

namespace quorvel {

// One line of a calculation's working: what was worked out, the arithmetic with the figures the
// calculation used, the result and the result field it feeds (empty for a figure on the way).
struct TraceStep {
    std::string label;
    std::string formula; // empty where the step states a figure or a choice without arithmetic
    double value = 0.0;
    std::string valueText;
    std::string field;
};

// The working of one calculation, in the order the calculation did it. A calculation takes an
// optional `Trace*`; with none it records nothing and builds no text.
class Trace final {
public:
    Trace() = default;
    // A trace whose words are in `language`; the figures are the same in every language.
    explicit Trace(PrintLanguage language)
        : m_language(language) {}

    PrintLanguage language() const { return m_language; }
    // The words of a step in the trace's language.
    std::string say(const char* english, const char* afrikaans) const {
        return m_language == PrintLanguage::Afrikaans ? afrikaans : english;
    }

    void add(std::string label, std::string formula, double value, std::string field = {}, int decimals = 2);
    // A choice or a fact the calculation went by, with no figure of its own.
    void note(std::string label);

    const std::vector<TraceStep>& steps() const { return m_steps; }
    bool empty() const { return m_steps.empty(); }
    void clear() { m_steps.clear(); }
    // The last step that feeds `field`: the one whose value the field shows.
    const TraceStep* forField(const std::string& field) const;
    // The steps as lines of text, one a step, for copying and printing.
    std::string text() const;

private:
    std::vector<TraceStep> m_steps;
    PrintLanguage m_language = PrintLanguage::English;
};

// Whether a step's formula tells more than its result: a formula that is only the figure itself
// says nothing the result does not.
bool showsFormula(const TraceStep& step);

// Runs the recording of steps out of line, so that a calculation without a trace keeps its code as
// small and fast as it was: at the call site only the `if (trace)` branch remains.
template <class Record> [[gnu::cold, gnu::noinline]] void traceCold(Record record) {
    record();
}

// A figure as the working writes it: digits grouped in threes, whole numbers without decimals,
// otherwise two decimals, or up to six where the figure used has more.
std::string fig(double value);

// The text with the spaces that group digits ("250 000") made no-break spaces, so that a line
// broken on screen or paper never splits a figure.
std::string keepingFiguresWhole(std::string text);

// A percentage as "7.5 %".
std::string percent(double value);

} // namespace quorvel
