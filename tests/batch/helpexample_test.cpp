/*
 * Holds the worked examples in the help pages to what the calculator library computes now. The
 * contents page says which calculator pages exist, and a marker in the page text says which pages
 * carry an example; one test compares the two lists. Each page with an example then becomes a test
 * case of its own: its inputs table is parsed with regular expressions, run through the named
 * calculator with a trace, and the trace's text is compared line by line with the step tables. The
 * only data shared between cases is the help folder's path and the calculator list.
 */
#include "batch/batch.h"

#include "support/casename.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace quorvel::batch {
namespace {

// A type of its own rather than a bare string, so that gtest finds the PrintTo overload below for
// it by argument-dependent lookup.
struct HelpPage {
    std::string name;
};

// The build passes the folder in as a macro. It must exist when the tests are registered, since
// directory_iterator throws on a missing folder.
const std::filesystem::path helpFolder(QV_HELP_SOURCE);

// A page that cannot be opened comes back as empty text, not as an error; callers notice because
// their searches in it find nothing.
std::string readPage(const std::string& name) {
    std::ifstream in(helpFolder / (name + ".html"), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every page that carries a worked example, found by the marker its block opens with.
std::vector<HelpPage> pagesWithExample() {
    std::vector<HelpPage> pages;
    for (const auto& entry : std::filesystem::directory_iterator(helpFolder)) {
        const std::string name = entry.path().stem().string();
        // The extension is tested first, so images and other files in the folder are never read.
        if (entry.path().extension() == ".html" &&
            readPage(name).find("<!-- worked example, step by step: written by") != std::string::npos) {
            pages.push_back({name});
        }
    }
    // Directory order is unspecified; sorting keeps the order of the test cases the same on every
    // machine.
    std::sort(pages.begin(), pages.end(), [](const HelpPage& a, const HelpPage& b) { return a.name < b.name; });
    return pages;
}

// The pages the contents list under Calculators.
std::vector<std::string> calculatorPages() {
    const std::string index = readPage("index");
    const std::size_t begin = index.find("<h2>Calculators</h2>");
    // With the heading missing, begin is npos and a search from there also yields npos, so both
    // can be checked together afterwards.
    const std::size_t end = index.find("</table>", begin);
    if (begin == std::string::npos || end == std::string::npos) {
        return {};
    }
    const std::string table = index.substr(begin, end - begin);
    // Captures the link without its extension, so href="cli.html" gives "cli", the same form as
    // the file stem in HelpPage::name.
    const std::regex link("href=\"([^\"]+)\\.html\"");
    std::vector<std::string> pages;
    // The iterator refers to the text and the regex without copying them, so both must be named
    // objects that outlive the loop.
    for (auto it = std::sregex_iterator(table.begin(), table.end(), link); it != std::sregex_iterator(); ++it) {
        pages.push_back((*it)[1].str());
    }
    return pages;
}

std::string unescaped(std::string text) {
    // &amp; has to come last: "&amp;lt;" stands for the literal text "&lt;", and decoding the
    // ampersand first would turn it into "<".
    for (const auto& [entity, character] :
         {std::pair<std::string, std::string>{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}}) {
        // The search resumes just past the character put in, so a decoded "&" is not read again as
        // the start of another entity.
        for (std::size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1)) {
            text.replace(at, entity.size(), character);
        }
    }
    return text;
}

// The cells of each row of the first table of `html` whose opening tag holds `tableClass`.
std::vector<std::vector<std::string>> tableRows(const std::string& html, const std::string& tableClass) {
    std::vector<std::vector<std::string>> rows;
    // [\s\S] is used because a dot does not match a line break, and the lazy *? stops at the first
    // closing tag instead of the last one in the page.
    const std::regex table("<table[^>]*class=\"" + tableClass + "\"[^>]*>([\\s\\S]*?)</table>");
    std::smatch found;
    if (!std::regex_search(html, found, table)) {
        return rows;
    }
    const std::string body = found[1].str();
    const std::regex row("<tr>([\\s\\S]*?)</tr>");
    const std::regex cell("<td>([\\s\\S]*?)</td>");
    for (auto r = std::sregex_iterator(body.begin(), body.end(), row); r != std::sregex_iterator(); ++r) {
        // Copied into a named string because the inner iterator keeps pointing into it.
        const std::string cells = (*r)[1].str();
        std::vector<std::string> texts;
        for (auto c = std::sregex_iterator(cells.begin(), cells.end(), cell); c != std::sregex_iterator(); ++c) {
            texts.push_back(unescaped((*c)[1].str()));
        }
        if (!texts.empty()) { // the heading row has th cells
            rows.push_back(std::move(texts));
        }
    }
    return rows;
}

void PrintTo(const HelpPage& page, std::ostream* out) {
    *out << page.name;
}

// A working row as the Explain window writes its step: "label: formula = result", or "label: result"
// where no formula is shown.
std::string explainLine(const std::vector<std::string>& cells) {
    // For example, the cells "Tax", "100 x 18%", "18" give "Tax: 100 x 18% = 18"; without the
    // formula they give "Tax: 18", and with neither just "Tax".
    std::string line = cells.at(0);
    if (!cells.at(1).empty()) {
        line += ": " + cells[1] + " = " + cells.at(2);
    } else if (!cells.at(2).empty()) {
        line += ": " + cells[2];
    }
    return line;
}

// A final newline adds no empty entry, so "a\nb\n" gives two lines; blank lines in between are
// kept and count as steps.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        out.push_back(line);
    }
    return out;
}

// Without this check, a calculator page that lost its example would simply produce no case in the
// suite below and go unnoticed.
TEST(HelpExamples, EveryCalculatorPageHasOne) {
    const std::vector<std::string> calculators = calculatorPages();
    ASSERT_FALSE(calculators.empty()) << "the contents list no calculator pages";
    const std::vector<HelpPage> withExample = pagesWithExample();
    for (const std::string& page : calculators) {
        EXPECT_TRUE(std::any_of(withExample.begin(), withExample.end(),
                                [&page](const HelpPage& found) { return found.name == page; }))
            << page << ".html has no worked example step by step";
    }
}

class HelpExample : public ::testing::TestWithParam<HelpPage> {};

// The page's steps are the library's for the page's own inputs, word for word as Explain shows them:
// a changed rule or step, or an example edited by hand, fails here until tools/helpexamples.cpp writes
// the pages again.
TEST_P(HelpExample, StepsAreTheExplainedTraceOfItsStatedInputs) {
    const std::string name = GetParam().name;
    const std::string html = readPage(name);
    std::smatch calculatorName;
    ASSERT_TRUE(
        std::regex_search(html, calculatorName, std::regex("class=\"example-inputs\" data-calculator=\"([^\"]*)\"")))
        << name << " names no calculator for its example";

    InputRow inputs;
    for (const auto& row : tableRows(html, "example-inputs")) {
        ASSERT_EQ(row.size(), 4U) << name;
        // Only the third and fourth cells go to the calculator, as an input and its value; the
        // size check above keeps the indexing in range.
        inputs.emplace_back(row[2], row[3]);
    }
    ASSERT_FALSE(inputs.empty()) << name;
    // Built by the first case that gets here and reused by the later pages.
    static const std::vector<CalcSpec> calculators = allCalculators(deliveredPackageSetup);
    const CalcSpec* calculator = findCalculator(calculators, calculatorName[1].str());
    ASSERT_NE(calculator, nullptr) << name << ": " << calculatorName[1].str();
    Trace trace;
    const Figures figures = runRow(*calculator, inputs, &trace);
    ASSERT_FALSE(figures.error) << name << ": " << figures.error->field << ": " << figures.error->message;

    // The working first, every step below it; without a working of its own, only the steps.
    EXPECT_EQ(tableRows(html, "working").empty(), !trace.hasWorking()) << name;
    for (const auto& [view, tableClass] :
         {std::pair{TraceView::Working, "working"}, std::pair{TraceView::Detail, "every-step"}}) {
        if (view == TraceView::Working && !trace.hasWorking()) {
            continue;
        }
        const std::vector<std::string> explained = lines(trace.text(view));
        const auto steps = tableRows(html, tableClass);
        // Equal lengths are asserted, not just expected, because the loop indexes both lists with
        // the same counter.
        ASSERT_EQ(steps.size(), explained.size()) << name << " " << tableClass << "\n" << trace.text(view);
        for (std::size_t i = 0; i < steps.size(); ++i) {
            ASSERT_EQ(steps[i].size(), 3U) << name << ", " << tableClass << " " << i + 1;
            EXPECT_EQ(explainLine(steps[i]), explained[i]) << name << ", " << tableClass << " " << i + 1;
        }
    }
}

// The folder is scanned when the tests are registered, so a new page with an example gets its case
// without a change here.
INSTANTIATE_TEST_SUITE_P(Pages, HelpExample, ::testing::ValuesIn(pagesWithExample()), test::CaseName());

} // namespace
} // namespace quorvel::batch
