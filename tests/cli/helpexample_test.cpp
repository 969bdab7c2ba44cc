/*
 * Checks the worked examples in the help pages against the library. For each page the test reads
 * the HTML, takes the inputs from one table, runs the named calculator on them with a trace, and
 * compares the steps with the rows of a second table. The tables are cut out with regular
 * expressions, so the pages must keep the plain markup these expect.
 */
#include "cli/batch.h"

#include "support/casename.h"

#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace quorvel::cli {
namespace {

struct HelpPage {
    const char* name;
    const char* calculator;
};

// The calculator here is compared with the one the page names itself. Two calculators have two
// pages each, so the page name is what tells the cases apart.
constexpr HelpPage helpPages[] = {
    {"frmAnnual", "annual"},
    {"frmMonthly", "monthly"},
    {"frmWeekly", "weekly"},
    {"frmDaily", "daily"},
    {"frmQuorvelAnn", "net-to-gross"},
    {"frmQuorvelMon", "net-to-gross"},
    {"frmStelvarAnn", "gross-to-net"},
    {"frmStelvarMon", "gross-to-net"},
    {"frmCarAll1", "car-allowance"},
    {"frmCompCar", "company-car"},
    {"frmCarComparison", "car-comparison"},
    {"frmCompHouse", "company-house"},
};

std::string readPage(const std::string& name) {
    // Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
    // string, which the test reports as an unreadable page.
    std::ifstream in(std::string(QV_HELP_SOURCE) + "/" + name + ".html", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string unescaped(std::string text) {
    // &amp; comes last: done first, it would turn &amp;lt; into &lt; and then into <, though the
    // page means the text &lt;.
    for (const auto& [entity, character] :
         {std::pair<std::string, std::string>{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}}) {
        // The search goes on behind the character just put in, so &amp;amp; becomes &amp; and is
        // not decoded a second time.
        for (std::size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1)) {
            text.replace(at, entity.size(), character);
        }
    }
    return text;
}

// The cells of each row of the first table of `html` whose opening tag holds `tableClass`.
std::vector<std::vector<std::string>> tableRows(const std::string& html, const std::string& tableClass) {
    std::vector<std::vector<std::string>> rows;
    // [\s\S] also matches line breaks, which a dot does not, and the lazy *? stops at the first
    // closing tag. The class must be the attribute's whole value.
    const std::regex table("<table[^>]*class=\"" + tableClass + "\"[^>]*>([\\s\\S]*?)</table>");
    std::smatch found;
    if (!std::regex_search(html, found, table)) {
        return rows;
    }
    // A named string, because the regex iterators point into it while the loop runs. The same
    // holds for cells below.
    const std::string body = found[1].str();
    const std::regex row("<tr>([\\s\\S]*?)</tr>");
    const std::regex cell("<td>([\\s\\S]*?)</td>");
    for (auto r = std::sregex_iterator(body.begin(), body.end(), row); r != std::sregex_iterator(); ++r) {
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

// GoogleTest finds this by its name and argument type, and prints the page's name in place of the
// struct's bytes.
void PrintTo(const HelpPage& page, std::ostream* out) {
    *out << page.name;
}

class HelpExample : public ::testing::TestWithParam<HelpPage> {};

// The page's steps are the library's for the page's own inputs, word for word: a changed rule or
// step, or an example edited by hand, fails here until tools/helpexamples.cpp writes the pages again.
TEST_P(HelpExample, StepsAreTheTraceOfItsStatedInputs) {
    const HelpPage& page = GetParam();
    const std::string html = readPage(page.name);
    ASSERT_FALSE(html.empty()) << page.name << ".html cannot be read";
    std::smatch calculatorName;
    ASSERT_TRUE(
        std::regex_search(html, calculatorName, std::regex("class=\"example-inputs\" data-calculator=\"([^\"]*)\"")))
        << page.name << " has no worked example step by step";
    EXPECT_EQ(calculatorName[1].str(), page.calculator);

    InputRow inputs;
    for (const auto& row : tableRows(html, "example-inputs")) {
        ASSERT_EQ(row.size(), 4U) << page.name;
        // Of the four cells the last two are used, the input's field and its text. They go to
        // runRow as written, so the page's own notation is read too.
        inputs.emplace_back(row[2], row[3]);
    }
    ASSERT_FALSE(inputs.empty()) << page.name;
    static const std::vector<CalcSpec> calculators = allCalculators(deliveredPackageSetup);
    const CalcSpec* calculator = findCalculator(calculators, page.calculator);
    ASSERT_NE(calculator, nullptr);
    Trace trace;
    const Figures figures = runRow(*calculator, inputs, &trace);
    ASSERT_FALSE(figures.error) << page.name << ": " << figures.error->field << ": " << figures.error->message;

    const auto steps = tableRows(html, "working");
    // Equal counts are required first, since the loop uses one index for both lists. A page
    // without the table gives no rows and fails here.
    ASSERT_EQ(steps.size(), trace.steps().size()) << page.name << "\n" << trace.text();
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const TraceStep& step = trace.steps()[i];
        EXPECT_EQ(steps[i], (std::vector<std::string>{step.label, step.formula, step.valueText}))
            << page.name << ", step " << i + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, HelpExample, ::testing::ValuesIn(helpPages), test::CaseName());

} // namespace
} // namespace quorvel::cli
