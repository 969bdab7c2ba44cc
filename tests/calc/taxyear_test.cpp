/*
 * Checks the conversion between calendar dates, day numbers and dd/mm/yyyy text. Day 0 is 30
 * December 1899, and the other tests rely on that count.
 */
#include "calc/taxyear.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(TaxYear, DayNumbersOfKnownDates) {
    EXPECT_EQ(dayNumberFromCivil({1899, 12, 30}), 0);
    EXPECT_EQ(dayNumberFromCivil({2007, 3, 1}), 39142);
    EXPECT_EQ(dayNumberFromCivil({2007, 3, 31}), 39172);
    EXPECT_EQ(dayNumberFromCivil({2008, 2, 29}), 39507);
    EXPECT_EQ(civilFromDayNumber(39507), (CivilDate{2008, 2, 29}));
    EXPECT_EQ(civilFromDayNumber(0), (CivilDate{1899, 12, 30}));
}

TEST(TaxYear, PeriodLengths) {
    // Both end days count, so 39142 to 39172 is 31 days, not 30. The tax year has 366 because it
    // contains 29 February 2008.
    EXPECT_EQ(daysInPeriod(taxYearFirstDay, taxYearLastDay), 366);
    EXPECT_EQ(daysInPeriod(39142, 39172), 31);
    EXPECT_EQ(daysInMonth(2008, 2), 29);
    EXPECT_EQ(daysInMonth(2007, 2), 28);
    EXPECT_EQ(daysInMonth(1900, 2), 28);
    EXPECT_EQ(daysInMonth(2000, 2), 29);
}

TEST(TaxYear, EveryDayOfTheYearRoundTripsThroughText) {
    for (int day = taxYearFirstDay - 400; day <= taxYearLastDay + 400; ++day) {
        const std::string text = formatDayNumber(day);
        ASSERT_EQ(parseDayNumber(text), day) << text;
    }
    EXPECT_EQ(formatDayNumber(39142), "01/03/2007");
}

TEST(TaxYear, RejectsTextThatIsNoDate) {
    // Impossible dates, other separators, short years and trailing characters are all refused; a
    // day or month without its leading zero is still read, as below.
    for (const char* text : {"", "31/02/2008", "29/02/2007", "1/13/2007", "01-03-2007", "01/03/07", "aa/bb/cccc",
                             "01/03/2007x", "00/03/2007", "01/03/20071"}) {
        EXPECT_FALSE(parseDayNumber(text).has_value()) << text;
    }
    EXPECT_EQ(parseDayNumber("1/3/2007"), 39142);
}

} // namespace
} // namespace quorvel
