#pragma once

#include "calc/printrecord.h"

#include <string>
#include <vector>

namespace quorvel {

// A figure as the working writes it: digits grouped in threes, whole numbers without decimals,
// otherwise two decimals, or up to six where the figure used has more.
std::string fig(double value);

// A sum of money as the working writes it: to the cent as the window rounds it, whole rand without
// decimals.
std::string money(double value);

// How a line writes a figure: money (to the cent) or fig (as the calculation used it).
using FigureText = std::string (*)(double);

// One line of a calculation's working: what was worked out, the arithmetic with the figures the
// calculation used, the result and the result field it feeds (empty for a figure on the way).
struct TraceStep {
    std::string label;
    std::string formula; // empty where the step states a figure or a choice without arithmetic
    double value = 0.0;
    std::string valueText;
    std::string field;
    // The line writes its figures as the calculation used them, not to the cent: to the cent they
    // would give another figure than the one on screen.
    bool inFull = false;
};

// The two views of one recording: the working a practitioner writes (money to the cent, plain
// arithmetic, ending at each figure as the window shows it) and the detail with every exact step.
enum class TraceView { Working, Detail };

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

    // A line of the working, recorded at the rule beside its detail steps: `formula` is plain
    // arithmetic on figures written to the cent (see money), or empty where the label says it in words.
    void work(std::string label, std::string formula, double value, std::string field = {}, int decimals = 2);
    void workNote(std::string label);
    // A line of the working whose arithmetic, worked again as written, gives its result as the
    // window shows it. `formula` writes the arithmetic with the figure writer it is given: figures to
    // the cent (money), unless worked again from them the line would give another result, as a small
    // difference multiplied up would; then as the calculation used them (fig), and the line says so.
    template <class Formula>
    void workExactly(std::string label, const Formula& formula, double value, std::string field = {},
                     int decimals = 2) {
        std::string written = formula(&money);
        const bool inFull = !showsTheSame(written, value, decimals);
        if (inFull) {
            written = formula(&fig);
            label += say(" (figures used in full)", " (onafgeronde bedrae)");
        }
        const std::size_t before = m_working.size();
        work(std::move(label), std::move(written), value, std::move(field), decimals);
        if (m_working.size() > before) {
            m_working.back().inFull = inFull;
        }
    }

    // Every step view ends each figure on the window's text: where the last detail step that feeds
    // `field` shows another text (or none feeds it), a step `label` states the figure as shown.
    void detailEndsOn(std::string label, const std::string& field, double value, std::string text);

    // How many working lines there are; with `rewindWorking`, a rule that finds its figures need no
    // working after all (an income below 0 pays no tax) takes back the lines it wrote since.
    std::size_t workingMark() const { return m_working.size(); }
    void rewindWorking(std::size_t mark) {
        if (mark < m_working.size()) {
            m_working.resize(mark);
        }
    }

    // The detail steps, every one as the calculation did it.
    const std::vector<TraceStep>& steps() const { return m_steps; }
    const std::vector<TraceStep>& workingLines() const { return m_working; }
    bool empty() const { return m_steps.empty() && m_working.empty(); }
    void clear() {
        m_steps.clear();
        m_working.clear();
    }
    // The last detail step that feeds `field`: the one whose value the field shows.
    const TraceStep* forField(const std::string& field) const;
    // The last working line that shows `field` as the window shows it.
    const TraceStep* workingFor(const std::string& field) const;
    // Whether the calculation recorded a working of its own: lines that reach a figure on screen.
    // The tax table's lines, written for a calculation without a working, are none.
    bool hasWorking() const;
    // What a view lists: the working ends with a note that its figures are shown to the cent; a
    // calculation without a working of its own lists every step in both views.
    // In Afrikaans the figures are written with a decimal comma; the recorded lines keep the point.
    std::vector<TraceStep> shown(TraceView view) const;
    // A view as lines of text, one a step, for copying and printing.
    std::string text(TraceView view = TraceView::Detail) const;

private:
    std::vector<TraceStep> shownAsRecorded(TraceView view) const;
    // Whether `formula`, worked again from the figures it writes, gives `value` as the window shows it.
    static bool showsTheSame(const std::string& formula, double value, int decimals);

    std::vector<TraceStep> m_steps;
    std::vector<TraceStep> m_working;
    PrintLanguage m_language = PrintLanguage::English;
};

// Whether a figure lies half way between two neighbours of `decimals` places, as near as the
// figures a working writes can tell: such a tie is stated as the window rounds it.
bool isHalfWayBetween(double value, int decimals);

// Whether a step's formula tells more than its result: a formula that is only the figure itself
// says nothing the result does not.
bool showsFormula(const TraceStep& step);

// Runs the recording of steps out of line, so that a calculation without a trace keeps its code as
// small and fast as it was: at the call site only the `if (trace)` branch remains.
template <class Record> [[gnu::cold, gnu::noinline]] void traceCold(Record record) {
    record();
}

// The text with the spaces that group digits ("250 000") and the space after a rand sign
// ("R 180 000") made no-break spaces, and a word such as "R/A" joined across its slash, so that a
// line broken on screen or paper never splits a figure or an abbreviation.
std::string keepingFiguresWhole(std::string text);

// A percentage as "7.5 %".
std::string percent(double value);

// A sum as a clerk writes it: terms of zero left out, a negative term taken off rather than added
// ("1 000 − 200", never "1 000 + -200"); "0" when every term is zero.
class SumText final {
public:
    explicit SumText(FigureText write = &money)
        : m_write(write) {}
    SumText& plus(double value);
    SumText& minus(double value) { return plus(-value); }
    // A term written as given, such as a product "0.6 × 2 000"; left out when `value` is zero.
    SumText& plusText(double value, const std::string& text);
    std::string str() const { return m_text.empty() ? "0" : m_text; }
    int terms() const { return m_terms; }

private:
    FigureText m_write;
    std::string m_text;
    int m_terms = 0;
};

// A sum whose terms have names, as a clerk labels a line ("salary + bonus less pension") and writes
// it ("10 000 + 500 − 750"). Terms of zero are left out; the figures are written by the writer a line
// gives, so that a line can write them in full.
class NamedTerms final {
public:
    NamedTerms& add(double value, std::string name) { return term(value, std::move(name), false, {}, value); }
    NamedTerms& less(double value, std::string name) { return term(value, std::move(name), true, {}, value); }
    // A term worked out in place, written as `how` before the figure it comes from: "60 % × 2 000".
    NamedTerms& addWorked(double value, std::string name, std::string how, double from) {
        return term(value, std::move(name), false, std::move(how), from);
    }
    int terms() const { return static_cast<int>(m_terms.size()); }
    // "cash salary + car benefit less pension", with `lessWord` for "less"; empty for a sum of nothing.
    std::string names(const std::string& lessWord = "less") const;
    // The arithmetic with the figures `write` writes; empty where a single term says it all.
    std::string formula(FigureText write = &money) const;
    // The sum in brackets where it has more than one term, so that a rate applies to all of it.
    std::string bracketed(FigureText write = &money) const;

private:
    struct Term {
        double value;
        std::string name;
        bool less;
        std::string how;
        double from;
    };
    NamedTerms& term(double value, std::string name, bool less, std::string how, double from);
    std::string sum(FigureText write) const;

    std::vector<Term> m_terms;
};

// "1 month", "2 months": the count and the word that agrees with it.
std::string counted(double count, const std::string& one, const std::string& many);

} // namespace quorvel
