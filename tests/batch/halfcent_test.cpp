#include "batch/batch.h"
#include "batch/stafflist.h"

#include "calc/rounding.h"
#include "calc/setupvalues.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <variant>

namespace quorvel::batch {
namespace {

std::size_t outputIndex(const CalcSpec& calc, const std::string& name) {
    return static_cast<std::size_t>(std::find(calc.outputs.begin(), calc.outputs.end(), name) - calc.outputs.begin());
}

// A gross-to-net row whose pension lands a hair below half a cent: its own page, the table, the
// export, the totals and the totals page must all show the same cents.
TEST(StaffListRounding, EveryViewOfARowShowsTheFigureItsPrintoutShows) {
    const std::vector<CalcSpec> calculators = allCalculators(PackageSetup{});
    const CalcSpec& calc = *findCalculator(calculators, "gross-to-net");
    StaffList list(calc);
    ASSERT_FALSE(list.loadCsv("name,period,age,packageAmount,travelAllowance,pensionCont,employerPenCont\n"
                              "Thandi,monthly,62,66347.06,2269.22,6.25,7.5\n",
                              "staff.csv"));
    ASSERT_FALSE(list.rows().at(0).figures.error);
    const double pension = list.rows()[0].figures.values[outputIndex(calc, "pension")];
    // The fixture is only worth having while scaling by 100 first would round the other way.
    ASSERT_NE(std::llround(pension * 100.0), shownCents(pension));

    const std::string shown = formatAmount(pension, 2, false);
    const std::optional<Printout> printout = list.printout(0, PrintLanguage::English);
    ASSERT_TRUE(printout);
    const auto printed = std::find_if(printout->record.begin(), printout->record.end(),
                                      [](const PrintField& field) { return field.name == "PenDeduct"; });
    ASSERT_NE(printed, printout->record.end());
    EXPECT_EQ(formatAmount(std::get<double>(printed->value), 2, false), shown) << "the row's own page";

    const StaffTotals totals = list.totals();
    EXPECT_EQ(centsText(totals.outputCents[outputIndex(calc, "pension")]), shown);
    EXPECT_NE(totalsText(list).find("pension " + shown + "\n"), std::string::npos) << totalsText(list);
    EXPECT_NE(list.resultsCsv().find("," + shown + ","), std::string::npos) << list.resultsCsv();
}

} // namespace
} // namespace quorvel::batch
