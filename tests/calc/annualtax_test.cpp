/*
 * Tests the tax for a year and its split into SITE and PAYE against figures that can be worked by
 * hand. A table of cases goes through calculateAnnualTax and is compared to the cent; further
 * tests cover the medical amount it clears, the rounding on the commission path and the print
 * record built from its result. The function writes to both its arguments: the input loses its
 * medical amount below 65, and the TaxState keeps the last taxable income. A test that reuses an
 * input must therefore set that amount again.
 */
#include "calc/annualtax.h"
#include "calc/rounding.h"

#include "support/casename.h"

#include <gtest/gtest.h>

#include <variant>

namespace quorvel {
namespace {

constexpr int aug31 = 39325; // 31/08/2007: 1 March to 31 August is 184 days

struct AnnualCase {
    const char* name;
    int age;
    double salary, commissions, bonus, travel, medical;
    int endDate;
    double site, paye, total;
    // Last and with defaults, so that rows without these deductions can stop at total. The rows
    // are filled by position, so a new field belongs here too.
    double pension = 0, ra = 0;
};

// The 184-day rows bring the salary to a year first. PartYear: 50 000 × 366 ÷ 184 × 18 % less 7
// 740 is 10 162.17, of which 184 ÷ 366 is 5 108.85. SITE stops at its ceiling for those days, 3
// 060 × 184 ÷ 366 = 1 538.36, and PAYE is the rest, 3 570.49.
constexpr AnnualCase annualCases[] = {
    {"Defaults", 0, 0, 0, 0, 0, 0, taxYearLastDay, 0.00, 0.00, 0.00},
    {"SalaryAtSiteCeiling", 40, 60000, 0, 0, 0, 0, taxYearLastDay, 3060.00, 0.00, 3060.00},
    {"SalaryAboveSiteCeiling", 40, 100000, 0, 0, 0, 0, taxYearLastDay, 3060.00, 7200.00, 10260.00},
    {"NoSiteFrom65", 70, 100000, 0, 0, 0, 0, taxYearLastDay, 0.00, 5580.00, 5580.00},
    {"BelowRebateFloorsAtZero", 40, 40000, 0, 0, 0, 0, taxYearLastDay, 0.00, 0.00, 0.00},
    {"TravelAllowanceTakesCommissionPath", 40, 100000, 0, 0, 10000, 0, taxYearLastDay, 3060.00, 8280.00, 11340.00},
    {"BonusFullYear", 40, 100000, 0, 10000, 0, 0, taxYearLastDay, 3060.00, 9000.00, 12060.00},
    {"CommissionsSiteBaseIsSalaryOnly", 40, 20000, 30000, 0, 0, 0, taxYearLastDay, 0.00, 1260.00, 1260.00},
    {"PartYear", 40, 50000, 0, 0, 0, 0, aug31, 1538.36, 3570.49, 5108.85},
    {"PartYearBonusPassesCeiling", 40, 30000, 0, 1000, 0, 0, aug31, 1538.36, 150.49, 1688.85},
    {"MedicalIgnoredBelow65", 60, 100000, 0, 0, 0, 5000, taxYearLastDay, 3060.00, 7200.00, 10260.00},
    {"MedicalCountsFrom65", 65, 100000, 0, 0, 0, 5000, taxYearLastDay, 0.00, 4680.00, 4680.00},
    {"PensionAndRaReduceTheIncome", 40, 120000, 0, 0, 0, 0, taxYearLastDay, 3060.00, 8100.00, 11160.00, 10000, 5000},
    {"BonusTaxBelowTheCeilingGoesToSite", 40, 40000, 0, 10000, 0, 0, taxYearLastDay, 1260.00, 0.00, 1260.00},
    {"PartYearBonusWithinTheCeilingGoesToSite", 40, 25000, 0, 1000, 0, 0, aug31, 788.85, 0.00, 788.85},
    // 50 000 pays 9 000 − 7 740 = 1 260; the bonus brings the tax to 10 800 − 7 740 = 3 060, exactly
    // the SITE ceiling: all of it is SITE.
    {"BonusTaxReachesTheCeilingExactly", 40, 50000, 0, 10000, 0, 0, taxYearLastDay, 3060.00, 0.00, 3060.00},
};

class AnnualCalculator : public testing::TestWithParam<AnnualCase> {};

TEST_P(AnnualCalculator, ShowsTheExpectedFigures) {
    const AnnualCase& c = GetParam();
    AnnualInput input;
    input.age = static_cast<std::int16_t>(c.age);
    input.salary = c.salary;
    input.commissions = c.commissions;
    input.bonus = c.bonus;
    input.travelAllowance = c.travel;
    input.medical = c.medical;
    input.endDate = c.endDate;
    input.pension = c.pension;
    input.ra = c.ra;
    TaxState tax;
    const AnnualResult result = calculateAnnualTax(input, tax);
    // Both sides are formatted before they are compared, so differences too small to change the
    // shown amount do not fail the case.
    EXPECT_EQ(formatAmount(result.site), formatAmount(c.site));
    EXPECT_EQ(formatAmount(result.paye), formatAmount(c.paye));
    EXPECT_EQ(formatAmount(result.total), formatAmount(c.total));
}

INSTANTIATE_TEST_SUITE_P(Examples, AnnualCalculator, testing::ValuesIn(annualCases), test::CaseName());

TEST(AnnualCalculator, ClearsTheStoredMedicalAmountBelow65Only) {
    TaxState tax;
    AnnualInput young;
    young.age = 64;
    young.medical = 5000;
    calculateAnnualTax(young, tax);
    EXPECT_EQ(young.medical, 0.0);
    // The copy is taken after the call, so its medical amount is already 0 and has to be set again
    // below.
    AnnualInput old = young;
    old.age = 65;
    old.medical = 5000;
    calculateAnnualTax(old, tax);
    EXPECT_EQ(old.medical, 5000.0);
}

TEST(AnnualCalculator, CommissionPathRoundsTheAnnualTaxDownToWholeRands) {
    // 0.6 x 1 001 + 100 000 = 100 600.6 taxable: 18 108.108 less the rebate, down to 10 368.
    TaxState tax;
    AnnualInput input;
    input.age = 40;
    input.salary = 100000;
    // A travel allowance alone leads to the commission path; no commission is needed.
    input.travelAllowance = 1001;
    const AnnualResult result = calculateAnnualTax(input, tax);
    EXPECT_EQ(result.total, 10368.0);
    EXPECT_EQ(tax.annualTaxable, 100600.6) << "the last call leaves the income without the bonus";
}

TEST(AnnualPrintRecord, WritesEveryFieldInOrderInBothLanguages) {
    AnnualInput input;
    input.age = 40;
    input.salary = 50000;
    input.endDate = aug31;
    TaxState tax;
    const AnnualResult result = calculateAnnualTax(input, tax);

    const PrintRecord english = annualPrintRecord(input, result, "Jane", PrintLanguage::English);
    const PrintRecord afrikaans = annualPrintRecord(input, result, "Jane", PrintLanguage::Afrikaans);
    // The checks below read fields by position, so a wrong number must stop the test here.
    ASSERT_EQ(english.size(), 29u);
    ASSERT_EQ(afrikaans.size(), english.size());
    for (std::size_t i = 0; i < english.size(); ++i) {
        EXPECT_EQ(english[i].name, afrikaans[i].name);
    }
    EXPECT_EQ(english.front().name, "TypeAM");
    EXPECT_EQ(english.back().name, "EOE");
    EXPECT_EQ(std::get<std::string>(english[1].value), " For : Jane");
    EXPECT_EQ(std::get<std::string>(afrikaans[1].value), "Vir : Jane");
    EXPECT_EQ(std::get<std::string>(afrikaans[0].value), "Jaarlikse Inkomste");
    EXPECT_EQ(std::get<std::string>(afrikaans[22].value), "SIBW");
    // std::get throws if the field holds another type, so this checks the stored type as well as
    // the value.
    EXPECT_EQ(std::get<std::int16_t>(english[3].value), 40);
    EXPECT_EQ(std::get<std::string>(english[19].value), "01/03/2007");
    EXPECT_EQ(std::get<std::string>(english[21].value), "31/08/2007");
    EXPECT_EQ(std::get<double>(english[27].value), result.total);
}

} // namespace
} // namespace quorvel
