// Writes each calculator's help page its worked example, step by step, from the calculation library:
// the example's inputs, then the steps the calculation records for them, word for word as Explain
// shows them. Run it (the help-examples target) after a rule or the wording of a step changes; the
// test of the help examples fails until then.
//
//     qv-helpexamples HELP_FOLDER

#include "batch/batch.h"

#include "calc/setupvalues.h"
#include "calc/trace.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace {

using namespace quorvel;
using namespace quorvel::batch;

// One input of an example: the window's caption and what is typed or chosen there, then the
// command line's name and value for it.
struct ExampleInput {
    const char* caption;
    // Can differ from value: the page shows "150 000" or "Employer" where the command line takes
    // 150000 or 1. Both are printed side by side, so they must be changed together.
    const char* shown;
    const char* name;
    const char* value;
};

struct Example {
    // The file name without its folder and .html, which main adds.
    const char* page;
    // The name main looks up. Pages may share one: frmQuorvelAnn and frmQuorvelMon both use
    // net-to-gross and differ in their period input.
    const char* calculator;
    // Plain text that is escaped later. It ends with a space because exampleBlock puts its next
    // sentence straight after it.
    const char* introduction;
    std::vector<ExampleInput> inputs;
};

// The Setup values the package pages' examples are worked with.
std::vector<ExampleInput> packageSetup(std::vector<ExampleInput> inputs) {
    // Percentages are passed as whole numbers, so 1 % is "1" and not 0.01.
    const std::vector<ExampleInput> setup{
        {"Employee pension contribution (Settings)", "0 %", "pensionCont", "0"},
        {"Employer's pension contribution (Settings)", "0 %", "employerPenCont", "0"},
        {"Employee provident contribution (Settings)", "0 %", "provCont", "0"},
        {"Employer's provident contribution (Settings)", "0 %", "employerProvCont", "0"},
        {"Employee UIF portion (Settings)", "1 %", "employeeUIF", "1"},
        {"Employer UIF portion (Settings)", "1 %", "employerUIF", "1"},
        {"Skills levy (Settings)", "1 %", "skillLevy", "1"},
        {"UIF monthly limit (Settings)", "10 000", "uifLimit", "10000"},
        {"Taxpayer's age", "40", "age", "40"},
    };
    // The page's own inputs stay in front, so the frmQuorvelAnn table begins with the window and
    // the net salary, followed by these nine rows.
    inputs.insert(inputs.end(), setup.begin(), setup.end());
    return inputs;
}

// One entry for each help page. The introductions point to text "above", which fits because a new
// block goes in at the end of the body. They also repeat figures from the inputs and must be kept
// in step: 15/03/2007 to 31/03/2007, both days counted, gives the 17 days named for frmMonthly.
std::vector<Example> examples() {
    return {
        {"frmAnnual",
         "annual",
         "The example of salary 100 000 and a bonus of 10 000 above, for the whole year. ",
         {{"Age", "40", "age", "40"},
          {"Remuneration/salary", "100 000", "salary", "100000"},
          {"Bonus", "10 000", "bonus", "10000"},
          {"Start date", "01/03/2007", "startDate", "01/03/2007"},
          {"End date", "29/02/2008", "endDate", "29/02/2008"}}},
        {"frmMonthly",
         "monthly",
         "The part month above: 17 of March's 31 days, with the delivered Setup values. ",
         {{"Age", "40", "age", "40"},
          {"Remuneration/salary", "10 000", "salary", "10000"},
          {"Start date", "15/03/2007", "startDate", "15/03/2007"},
          {"End date", "31/03/2007", "endDate", "31/03/2007"}}},
        {"frmWeekly",
         "weekly",
         "The example above of 3 days worked in a 5-day week, with the delivered Setup values. ",
         {{"Age", "40", "age", "40"},
          {"Remuneration/salary", "2 000", "salary", "2000"},
          {"Normal work week", "5", "normalWeekDays", "5"},
          {"This work week", "3", "thisWeekDays", "3"}}},
        {"frmDaily",
         "daily",
         "The first example above, with the delivered Setup values. ",
         {{"Age", "40", "age", "40"}, {"Remuneration/salary", "500", "salary", "500"}}},
        {"frmQuorvelAnn", "net-to-gross", "The first example above. ",
         packageSetup({{"Window", "Net to gross, annual", "period", "annual"},
                       {"Net annual salary required", "120 000", "netRequired", "120000"}})},
        {"frmQuorvelMon", "net-to-gross", "The example above. ",
         packageSetup({{"Window", "Net to gross, monthly", "period", "monthly"},
                       {"Net monthly salary required", "10 000", "netRequired", "10000"}})},
        {"frmStelvarAnn", "gross-to-net", "The first example above. ",
         packageSetup({{"Window", "Gross to net, annual", "period", "annual"},
                       {"Total package amount", "150 000", "packageAmount", "150000"}})},
        {"frmStelvarMon", "gross-to-net", "The first example above. ",
         packageSetup({{"Window", "Gross to net, monthly", "period", "monthly"},
                       {"Total package amount", "12 500", "packageAmount", "12500"}})},
        {"frmCarAll1",
         "car-allowance",
         "The first example above (No, the whole year). ",
         {{"Accurate record kept", "No", "recKept", "0"},
          {"Include Fuel Costs", "ticked", "inclFuel", "1"},
          {"Include Maintenance Costs", "ticked", "inclMaint", "1"},
          {"Original value of vehicle", "150 000", "origVal", "150000"},
          {"Allowance received", "60 000", "allRec", "60000"},
          {"Open km reading", "0", "openKm", "0"},
          {"Close km reading", "40 000", "closeKm", "40000"},
          {"Start Date", "01/03/2007", "startDate", "01/03/2007"},
          {"End Date", "29/02/2008", "endDate", "29/02/2008"}}},
        {"frmCompCar",
         "company-car",
         "The first example above. ",
         {{"Car value", "150 000", "fbccCarValue", "150000"},
          {"Fuel costs (Paid by)", "Employer", "fbccFuelBy", "1"},
          {"Maintenance (Paid by)", "Employer", "fbccMaintBy", "1"},
          {"Period of use", "12", "fbccMonths", "12"}}},
        {"frmCarComparison",
         "car-comparison",
         "The example above with the travel allowance \"No\". ",
         {{"Present taxable income", "200 000", "cmpTaxInc", "200000"},
          {"Car value", "150 000", "cmpCarVal", "150000"},
          {"Accurate record kept (Y/N)", "No", "recKept", "0"},
          {"Include Fuel Costs (car allowance window)", "ticked", "inclFuel", "1"},
          {"Include Maintenance Costs (car allowance window)", "ticked", "inclMaint", "1"},
          {"Original value of vehicle", "150 000", "origVal", "150000"},
          {"Allowance received", "60 000", "allRec", "60000"},
          {"Open km reading", "0", "openKm", "0"},
          {"Close km reading", "40 000", "closeKm", "40000"}}},
        {"frmCompHouse",
         "company-house",
         "The first example above. ",
         {{"Salary p.a.", "200 000", "raccSalary", "200000"},
          {"Accommodation", "Unfurnished", "raccFurn", "1"},
          {"Fuel/Power paid for by", "Self", "raccPower", "1"},
          {"Number of rooms", "3", "raccRooms", "3"},
          {"Rent paid (if any) p.a.", "0", "raccRent", "0"},
          {"Period occupied months", "12", "raccPeriod", "12"}}},
    };
}

// Deliberately leaves the HTML comment open; exampleBlock adds the remaining words and closes it.
// Only this part is searched for, so those words can change and an old block is still found. If
// this text changes, existing blocks are no longer recognised and a second one is added.
constexpr std::string_view beginMarker = "<!-- worked example, step by step: written by tools/helpexamples.cpp";
constexpr std::string_view endMarker = "<!-- end of the worked example, step by step -->";

// Works in a single pass over the input, so the ampersand of an inserted entity is not escaped
// again: "No" in quotes becomes &quot;No&quot;. Other bytes, including those of UTF-8 characters,
// pass through unchanged.
std::string escaped(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string cell(std::string_view text) {
    return "<td>" + escaped(text) + "</td>";
}

// The example's block, or why its inputs give no working.
std::string exampleBlock(const Example& example, const CalcSpec& calculator, std::string& problem) {
    InputRow row;
    // Only the name and value reach the calculator; caption and shown serve the table alone.
    for (const ExampleInput& input : example.inputs) {
        row.emplace_back(input.name, input.value);
    }
    Trace trace;
    // The one run yields both the error, if there is one, and the recorded steps, so the page
    // cannot show steps from a different calculation.
    const Figures figures = runRow(calculator, row, &trace);
    if (figures.error) {
        // The caller recognises failure by a non-empty problem, not by the empty block returned
        // here.
        problem = figures.error->field + ": " + figures.error->message;
        return {};
    }
    // Completes the comment that beginMarker opens. Without the closing characters, the browser
    // would hide the start of the block.
    std::string html(beginMarker);
    html += " (cmake --build BUILD --target help-examples); change the inputs there -->\n";
    html += "<h2>Worked example, step by step</h2>\n<p>";
    html += escaped(example.introduction);
    html += "Calculate, then <b>Explain</b>, shows the steps below; <b>quorvel-calc " + calculator.name +
            " --explain</b> gives the working for the inputs on the right and <b>--explain --detail</b> every "
            "step.</p>\n";
    html += "<table border=\"1\" cellpadding=\"3\" cellspacing=\"0\" class=\"example-inputs\" data-calculator=\"" +
            calculator.name + "\">\n";
    html += "<tr><th>Field</th><th>Value</th><th>quorvel-calc input</th><th>Value</th></tr>\n";
    for (const ExampleInput& input : example.inputs) {
        html += "<tr>" + cell(input.caption) + cell(input.shown) + cell(input.name) + cell(input.value) + "</tr>\n";
    }
    html += "</table>\n";
    // The working a clerk checks, then every step with its exact figures, as Explain shows each; a
    // calculation without a working of its own has only its steps, not the same table twice.
    std::vector<std::tuple<TraceView, const char*, const char*>> views;
    // Working comes before Detail, and the loop below writes the tables in that order. Detail is
    // added in either case, so a block has one or two step tables.
    if (trace.hasWorking()) {
        views.emplace_back(TraceView::Working, "The working:", "working");
    }
    views.emplace_back(TraceView::Detail, "Every step, with its exact figures (Show every step):", "every-step");
    for (const auto& [view, caption, tableClass] : views) {
        html += std::string("<p>") + caption + "</p>\n";
        html += std::string("<table border=\"1\" cellpadding=\"3\" cellspacing=\"0\" class=\"") + tableClass + "\">\n";
        html += "<tr><th>Step</th><th>Working</th><th>Result</th></tr>\n";
        for (const TraceStep& step : trace.shown(view)) {
            // As Explain writes a step: a formula only where it tells more than the result.
            html += "<tr>" + cell(step.label) + cell(showsFormula(step) ? step.formula : std::string()) +
                    cell(step.valueText) + "</tr>\n";
        }
        html += "</table>\n";
    }
    // The newline after the marker belongs to the block. withBlock removes the old one along with
    // the old block, so repeated runs add no blank lines and an unchanged example gives an
    // identical page.
    html += endMarker;
    html += '\n';
    return html;
}

// The page with its block replaced, or added at the end of the body the first time.
std::string withBlock(const std::string& page, const std::string& block) {
    const std::size_t begin = page.find(beginMarker);
    if (begin != std::string::npos) {
        // Searching from begin ensures that the end marker found lies after the start of the
        // block.
        const std::size_t end = page.find(endMarker, begin);
        if (end != std::string::npos) {
            const std::size_t after = page.find('\n', end);
            // If the page ends right after the marker there is no newline and after is npos.
            // Adding 1 to that would wrap round to 0 and append the whole page again, so
            // page.size() is used to give an empty tail.
            return page.substr(0, begin) + block + page.substr(after == std::string::npos ? page.size() : after + 1);
        }
    }
    // Takes the last closing body tag, so the block lands after all the page's own content. A page
    // without one gets the block at its very end.
    const std::size_t body = page.rfind("</body>");
    return body == std::string::npos ? page + block : page.substr(0, body) + block + page.substr(body);
}

// Writes the page beside itself and renames it over the old one, so a failed write leaves the old
// page whole; the reason when it fails.
std::string replaced(const std::string& path, const std::string& text) {
    // Lies in the same folder as the page, so the rename does not have to cross file systems.
    const std::filesystem::path temporary = path + ".new";
    // Binary mode keeps line endings as they are, matching the binary read in main; translated
    // ones would make an unchanged page look different on Windows.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes the buffer, so it has to come before the check: fail() then covers a failed
    // open, a failed write and a failed flush. Windows also needs the file closed before it can be
    // renamed.
    out.close();
    std::error_code error;
    if (out.fail()) {
        // The error code keeps remove from throwing; its result is ignored because the write
        // failure is what gets reported.
        std::filesystem::remove(temporary, error);
        return "the new page cannot be written";
    }
    // Replaces an existing page of that name. Until this succeeds, the old page has not been
    // touched.
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::filesystem::remove(temporary, error);
        return "the new page cannot take the old one's place";
    }
    return {};
}

} // namespace

// Returns 2 for wrong usage, 1 if at least one page failed and 0 otherwise, including when nothing
// needed changing.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: qv-helpexamples HELP_FOLDER\n";
        return 2;
    }
    const std::string folder = argv[1];
    // The delivered Setup values: the pages say so where an example leans on them.
    const std::vector<CalcSpec> calculators = allCalculators(deliveredPackageSetup);
    // Set to 1 by a failure and not reset, so a later success cannot hide it; the loop still goes
    // on to the remaining pages.
    int status = 0;
    for (const Example& example : examples()) {
        const std::string path = folder + "/" + example.page + ".html";
        std::ifstream in(path, std::ios::binary);
        std::stringstream page;
        page << in.rdbuf();
        const CalcSpec* calculator = findCalculator(calculators, example.calculator);
        // A missing file is reported ahead of an unknown calculator. An empty problem therefore
        // also means that calculator is not null, which the next line relies on when it
        // dereferences it.
        std::string problem = !in ? "cannot be read" : calculator == nullptr ? "no such calculator" : "";
        const std::string block = problem.empty() ? exampleBlock(example, *calculator, problem) : "";
        // Tested only after exampleBlock has run, because that call can fill problem too.
        if (!problem.empty()) {
            std::cerr << path << ": " << problem << '\n';
            status = 1;
            continue;
        }
        const std::string updated = withBlock(page.str(), block);
        // An up-to-date page is not rewritten, so it keeps its modification time.
        if (updated == page.str()) {
            continue;
        }
        // An empty reason means success, so the body runs only when the page was not replaced.
        if (const std::string failure = replaced(path, updated); !failure.empty()) {
            std::cerr << path << ": cannot be written: " << failure << '\n';
            status = 1;
        }
    }
    return status;
}
