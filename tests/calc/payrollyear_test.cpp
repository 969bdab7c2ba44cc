#include "calc/payrollyear.h"
#include "calc/taxyear.h"

#include "support/casename.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace quorvel {
namespace {

// The book's periods are the months of the tax year: 1 is March 2007, 12 February 2008.
CivilDate monthOf(int period) {
    return {period <= 10 ? 2007 : 2008, (period + 1) % 12 + 1, 1};
}

int day(int year, int month, int dayOfMonth) {
    return dayNumberFromCivil({year, month, dayOfMonth});
}

// An employee paid `usual` in periods first ... last, except the months in `differing`; a starter's
// first day or a leaver's last day where given (0 keeps the month's).
EmployeeYear employee(std::string number, int first, int last, const PayFigures& usual,
                      const std::map<int, PayFigures>& differing, int startDay = 0, int endDay = 0) {
    EmployeeYear year{std::move(number), {}};
    for (int period = first; period <= last; ++period) {
        const CivilDate month = monthOf(period);
        EmployeePeriod row{period, day(month.year, month.month, 1),
                           day(month.year, month.month, daysInMonth(month.year, month.month)), usual};
        if (const auto found = differing.find(period); found != differing.end()) {
            row.figures = found->second;
        }
        year.periods.push_back(row);
    }
    if (startDay != 0) {
        year.periods.front().firstDay = startDay;
    }
    if (endDay != 0) {
        year.periods.back().lastDay = endDay;
    }
    return year;
}

// Four employees of one employer over the 2008 tax year, every amount in cents as the payslips show it.
//
// E001, all year. A usual month: salary 15 000.83, travel 2 000.00, pension 1 125.06, R/A 500.00,
// medical 850.55, PAYE 2 980.12, UIF 124.78 + 124.78, SDL 172.51, net 11 420.32.
// Commission 1 250.25 in March, June and September (net 12 670.57); December: commission 1 250.24,
// bonus 10 000.75, PAYE 6 480.37, SDL 272.52, net 19 171.06.
//
// E002, starts 16 July. July: salary 4 838.71, R/A 299.99, PAYE 420.33, UIF 48.39 + 48.39, SDL 48.39,
// net 4 070.00. August to February: salary 10 000.00, R/A 299.99, PAYE 1 198.75, UIF 100.00 + 100.00,
// SDL 100.00, net 8 401.26.
//
// E003, leaves 15 November. March to October: salary 8 000.11, travel 1 500.11, pension 640.01,
// medical 600.10, PAYE 753.42, UIF 80.00 + 80.00, SDL 95.01, net 7 426.69. November: salary 4 000.06,
// the rest as before but PAYE 210.17, UIF 40.00 + 40.00, SDL 55.02, net 4 009.89.
//
// E004, all year, below the tax threshold: salary 2 500.33, UIF 25.00 + 25.00, SDL 25.00, net 2 475.33;
// December also a bonus of 1 000.00, UIF 35.00 + 35.00, SDL 35.00, net 3 465.33.
std::vector<EmployeeYear> staff() {
    const PayFigures e1{.salary = 1'500'083,
                        .travelAllowance = 200'000,
                        .paye = 298'012,
                        .uifEmployee = 12'478,
                        .uifEmployer = 12'478,
                        .sdl = 17'251,
                        .pension = 112'506,
                        .retirementAnnuity = 50'000,
                        .medicalAid = 85'055,
                        .netPay = 1'142'032};
    PayFigures e1Commission = e1;
    e1Commission.commission = 125'025;
    e1Commission.netPay = 1'267'057;
    PayFigures e1December = e1;
    e1December.commission = 125'024;
    e1December.bonus = 1'000'075;
    e1December.paye = 648'037;
    e1December.sdl = 27'252;
    e1December.netPay = 1'917'106;

    const PayFigures e2{.salary = 1'000'000,
                        .paye = 119'875,
                        .uifEmployee = 10'000,
                        .uifEmployer = 10'000,
                        .sdl = 10'000,
                        .retirementAnnuity = 29'999,
                        .netPay = 840'126};
    const PayFigures e2July{.salary = 483'871,
                            .paye = 42'033,
                            .uifEmployee = 4'839,
                            .uifEmployer = 4'839,
                            .sdl = 4'839,
                            .retirementAnnuity = 29'999,
                            .netPay = 407'000};

    const PayFigures e3{.salary = 800'011,
                        .travelAllowance = 150'011,
                        .paye = 75'342,
                        .uifEmployee = 8'000,
                        .uifEmployer = 8'000,
                        .sdl = 9'501,
                        .pension = 64'001,
                        .medicalAid = 60'010,
                        .netPay = 742'669};
    PayFigures e3November = e3;
    e3November.salary = 400'006;
    e3November.paye = 21'017;
    e3November.uifEmployee = 4'000;
    e3November.uifEmployer = 4'000;
    e3November.sdl = 5'502;
    e3November.netPay = 400'989;

    const PayFigures e4{.salary = 250'033, .uifEmployee = 2'500, .uifEmployer = 2'500, .sdl = 2'500, .netPay = 247'533};
    PayFigures e4December = e4;
    e4December.bonus = 100'000;
    e4December.uifEmployee = 3'500;
    e4December.uifEmployer = 3'500;
    e4December.sdl = 3'500;
    e4December.netPay = 346'533;

    return {employee("E001", 1, 12, e1, {{1, e1Commission}, {4, e1Commission}, {7, e1Commission}, {10, e1December}}),
            employee("E002", 5, 12, e2, {{5, e2July}}, day(2007, 7, 16)),
            employee("E003", 1, 9, e3, {{9, e3November}}, 0, day(2007, 11, 15)),
            employee("E004", 1, 12, e4, {{10, e4December}})};
}

const EmployeeYear& staffMember(const std::vector<EmployeeYear>& all, const std::string& number) {
    for (const EmployeeYear& one : all) {
        if (one.employeeNumber == number) {
            return one;
        }
    }
    throw std::logic_error("no employee " + number);
}

// ---- Year to date ----

TEST(YearToDate, AddsEveryFigureOfThePeriodsGiven) {
    const std::vector<EmployeeYear> all = staff();
    const EmployeeYear& e1 = staffMember(all, "E001");
    // E001 March to December, ten months: salary 15 000.83 x 10 = 150 008.30; commission
    // 1 250.25 x 3 + 1 250.24 = 5 000.99; bonus 10 000.75; travel 2 000.00 x 10 = 20 000.00;
    // PAYE 2 980.12 x 9 + 6 480.37 = 33 301.45; UIF 124.78 x 10 = 1 247.80 each; SDL 172.51 x 9
    // + 272.52 = 1 825.11; pension 1 125.06 x 10 = 11 250.60; R/A 5 000.00; medical 850.55 x 10
    // = 8 505.50; net 11 420.32 x 6 + 12 670.57 x 3 + 19 171.06 = 125 704.69.
    const PayFigures toDecember = yearToDate(std::span(e1.periods).first(10));
    const PayFigures expected{.salary = 15'000'830,
                              .commission = 500'099,
                              .bonus = 1'000'075,
                              .travelAllowance = 2'000'000,
                              .paye = 3'330'145,
                              .uifEmployee = 124'780,
                              .uifEmployer = 124'780,
                              .sdl = 182'511,
                              .pension = 1'125'060,
                              .retirementAnnuity = 500'000,
                              .medicalAid = 850'550,
                              .netPay = 12'570'469};
    EXPECT_EQ(toDecember, expected);
    // 150 008.30 + 5 000.99 + 10 000.75 + 20 000.00
    EXPECT_EQ(toDecember.earnings(), 18'501'004);

    // The starter's first payslip: the year to date is July alone.
    const EmployeeYear& e2 = staffMember(all, "E002");
    EXPECT_EQ(yearToDate(std::span(e2.periods).first(1)), e2.periods.front().figures);
    EXPECT_EQ(yearToDate({}), PayFigures{});
}

TEST(YearToDate, KeepsEachFigureInItsOwnTotal) {
    // Every figure a different power of two, so one added to another's total cannot go unseen.
    const PayFigures powers{1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048};
    const std::vector<EmployeePeriod> periods{{1, 0, 0, powers}, {2, 0, 0, powers}};
    EXPECT_EQ(yearToDate(periods), (PayFigures{2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096}));
}

// ---- Certificates ----

struct CertificateCase {
    const char* name;
    const char* employee;
    CertificateKind kind;
    CivilDate from, to;
    // 3601, 3605, 3606, 3701, 3699, 4001, 4005, 4006, 4102, 4141, 4142, 4149 in cents
    std::array<std::int64_t, 12> cents;
};

// Summed by hand from the payslips above; "dropped" where rounding would give the next rand.
const CertificateCase certificateCases[] = {
    // 3601 15 000.83 x 12 = 180 009.96 (dropped); 3605 10 000.75 (dropped); 3606 5 000.99 (dropped);
    // 3701 24 000.00; 3699 180 009 + 10 000 + 5 000 + 24 000 = 219 009 (the cents summed first would
    // give 219 011.70); 4001 1 125.06 x 12 = 13 500.72; 4005 850.55 x 12 = 10 206.60 (dropped);
    // 4006 6 000.00; 4102 2 980.12 x 11 + 6 480.37 = 39 261.69; 4141 124.78 x 24 = 2 994.72;
    // 4142 172.51 x 11 + 272.52 = 2 170.13; 4149 39 261.69 + 2 994.72 + 2 170.13 = 44 426.54.
    {"AllYearWithBonus",
     "E001",
     CertificateKind::Irp5,
     {2007, 3, 1},
     {2008, 2, 29},
     {18'000'900, 1'000'000, 500'000, 2'400'000, 21'900'900, 1'350'000, 1'020'600, 600'000, 3'926'169, 299'472, 217'013,
      4'442'654}},
    // 3601 4 838.71 + 10 000.00 x 7 = 74 838.71; 3699 74 838; 4006 299.99 x 8 = 2 399.92 (dropped);
    // 4102 420.33 + 1 198.75 x 7 = 8 811.58; 4141 (48.39 + 100.00 x 7) x 2 = 1 496.78;
    // 4142 48.39 + 100.00 x 7 = 748.39; 4149 8 811.58 + 1 496.78 + 748.39 = 11 056.75.
    {"StarterInJuly",
     "E002",
     CertificateKind::Irp5,
     {2007, 7, 16},
     {2008, 2, 29},
     {7'483'800, 0, 0, 0, 7'483'800, 0, 0, 239'900, 881'158, 149'678, 74'839, 1'105'675}},
    // 3601 8 000.11 x 8 + 4 000.06 = 68 000.94 (dropped); 3701 1 500.11 x 9 = 13 500.99 (dropped);
    // 3699 68 000 + 13 500 = 81 500; 4001 640.01 x 9 = 5 760.09; 4005 600.10 x 9 = 5 400.90 (dropped);
    // 4102 753.42 x 8 + 210.17 = 6 237.53; 4141 (80.00 x 8 + 40.00) x 2 = 1 360.00;
    // 4142 95.01 x 8 + 55.02 = 815.10; 4149 6 237.53 + 1 360.00 + 815.10 = 8 412.63.
    {"LeaverInNovember",
     "E003",
     CertificateKind::Irp5,
     {2007, 3, 1},
     {2007, 11, 15},
     {6'800'000, 0, 0, 1'350'000, 8'150'000, 576'000, 540'000, 0, 623'753, 136'000, 81'510, 841'263}},
    // 3601 2 500.33 x 12 = 30 003.96 (dropped); 3605 1 000.00; 3699 31 003; 4102 none;
    // 4141 (25.00 x 11 + 35.00) x 2 = 620.00; 4142 25.00 x 11 + 35.00 = 310.00; 4149 930.00.
    {"NoPaye",
     "E004",
     CertificateKind::It3a,
     {2007, 3, 1},
     {2008, 2, 29},
     {3'000'300, 100'000, 0, 0, 3'100'300, 0, 0, 0, 0, 62'000, 31'000, 93'000}},
};

class YearEndCertificate : public testing::TestWithParam<CertificateCase> {};

TEST_P(YearEndCertificate, HoldsTheHandSummedAmounts) {
    const CertificateCase& c = GetParam();
    const std::vector<EmployeeYear> all = staff();
    const std::optional<Certificate> certificate = yearEndCertificate(staffMember(all, c.employee));
    ASSERT_TRUE(certificate);
    EXPECT_EQ(certificate->kind, c.kind);
    EXPECT_EQ(formatDayNumber(certificate->firstDay), formatDayNumber(dayNumberFromCivil(c.from)));
    EXPECT_EQ(formatDayNumber(certificate->lastDay), formatDayNumber(dayNumberFromCivil(c.to)));
    for (std::size_t i = 0; i < certificateCodes.size(); ++i) {
        EXPECT_EQ(certificate->amount(certificateCodes[i].code), c.cents[i])
            << "source code " << certificateCodes[i].code;
    }
}

INSTANTIATE_TEST_SUITE_P(Staff, YearEndCertificate, testing::ValuesIn(certificateCases), test::CaseName{});

struct DroppedCentsCase {
    const char* name;
    std::vector<std::int64_t> salaries; // one a period, in cents
    std::int64_t salary3601;            // in cents
};

const DroppedCentsCase droppedCentsCases[] = {
    {"NinetyNineCentsDropped", {99}, 0},
    {"RandAndNinetyNineCents", {10'099}, 10'000},
    {"WholeRandKept", {10'000}, 10'000},
    // Two halves make a rand in the year's sum, where each period's would lose its cents.
    {"CentsOfTheYearNotOfEachPeriod", {50, 50}, 100},
    {"YearJustShortOfARand", {49, 50}, 0},
    // A recovered overpayment that leaves the year below 0 loses its cents towards 0 too: -1.99 is -1.
    {"ReversalBelowZeroTowardsZero", {10'050, -10'249}, -100},
};

class CertificateCents : public testing::TestWithParam<DroppedCentsCase> {};

TEST_P(CertificateCents, DropsTheCentsOfTheYearsSum) {
    const DroppedCentsCase& c = GetParam();
    EmployeeYear one{"E9", {}};
    for (std::int64_t salary : c.salaries) {
        one.periods.push_back({static_cast<int>(one.periods.size()) + 1, taxYearFirstDay, taxYearFirstDay,
                               PayFigures{.salary = salary, .paye = 1}});
    }
    const std::optional<Certificate> certificate = yearEndCertificate(one);
    ASSERT_TRUE(certificate);
    EXPECT_EQ(certificate->amount(3601), c.salary3601);
    EXPECT_EQ(certificate->amount(3699), c.salary3601);
}

INSTANTIATE_TEST_SUITE_P(Amounts, CertificateCents, testing::ValuesIn(droppedCentsCases), test::CaseName{});

TEST(YearEndCertificate, NoneWithoutAPeriodAndNoUnknownCode) {
    EXPECT_FALSE(yearEndCertificate(EmployeeYear{"E9", {}}));
    EXPECT_THROW((void)Certificate{}.amount(3602), std::out_of_range);
}

TEST(CertificateCodes, EachOnceWithTheTaxCodesToTheCent) {
    std::map<int, CodeUnit> units;
    for (const SourceCode& entry : certificateCodes) {
        EXPECT_TRUE(units.emplace(entry.code, entry.unit).second) << entry.code << " twice";
        EXPECT_NE(std::string(entry.holds(PrintLanguage::English)), entry.holds(PrintLanguage::Afrikaans));
    }
    for (int code : {4102, 4141, 4142, 4149}) {
        EXPECT_EQ(units.at(code), CodeUnit::Cents) << code;
    }
    for (int code : {3601, 3605, 3606, 3701, 3699, 4001, 4005, 4006}) {
        EXPECT_EQ(units.at(code), CodeUnit::WholeRand) << code;
    }
}

// ---- Reconciliation ----

// The twelve declarations summed by hand from the payslips above, period by period.
// PAYE: March-June 2 980.12 + 753.42; July + 420.33; August-October 2 980.12 + 1 198.75 + 753.42;
// November with 210.17 for E003; December 6 480.37 + 1 198.75; January-February 2 980.12 + 1 198.75.
// UIF: 249.56 (E001) + 200.00 (E002 from August, 96.78 in July) + 160.00 (E003, 80.00 in November)
// + 50.00 (E004, 70.00 in December). SDL likewise from 172.51 / 272.52, 100.00 / 48.39,
// 95.01 / 55.02 and 25.00 / 35.00.
std::vector<PeriodDeclaration> declarations() {
    return {
        {1, {373'354, 45'956, 29'252}, {}},  {2, {373'354, 45'956, 29'252}, {}},  {3, {373'354, 45'956, 29'252}, {}},
        {4, {373'354, 45'956, 29'252}, {}},  {5, {415'387, 55'634, 34'091}, {}},  {6, {493'229, 65'956, 39'252}, {}},
        {7, {493'229, 65'956, 39'252}, {}},  {8, {493'229, 65'956, 39'252}, {}},  {9, {438'904, 57'956, 35'253}, {}},
        {10, {767'912, 51'956, 40'752}, {}}, {11, {417'887, 49'956, 29'751}, {}}, {12, {417'887, 49'956, 29'751}, {}},
    };
}

// Each declaration with the employees' figures of its period, as the book keeps them when it declares.
std::vector<PeriodDeclaration> declarationsByEmployee(const std::vector<EmployeeYear>& all) {
    std::vector<PeriodDeclaration> result = declarations();
    for (PeriodDeclaration& declaration : result) {
        declaration.employees.emplace();
        for (const EmployeeYear& one : all) {
            for (const EmployeePeriod& row : one.periods) {
                if (row.period == declaration.period) {
                    declaration.employees->push_back(
                        {one.employeeNumber,
                         {row.figures.paye, row.figures.uifEmployee + row.figures.uifEmployer, row.figures.sdl}});
                }
            }
        }
    }
    return result;
}

TEST(Reconciliation, BalancesWhenTheDeclarationsMatchTheCertificates) {
    const std::vector<EmployeeYear> all = staff();
    const std::vector<PeriodDeclaration> declared = declarations();
    for (const std::vector<PeriodDeclaration>& year : {declared, declarationsByEmployee(all)}) {
        const Reconciliation reconciliation = reconcile(year, all);
        EXPECT_TRUE(reconciliation.balances());
        EXPECT_TRUE(reconciliation.differences.empty());
        ASSERT_EQ(reconciliation.periods.size(), declared.size());
        for (std::size_t i = 0; i < declared.size(); ++i) {
            const ReconciledLine& line = reconciliation.periods[i];
            EXPECT_EQ(line.period, declared[i].period);
            EXPECT_EQ(line.certificates, declared[i].declared) << "period " << line.period;
        }
        // The certificates' 4102, 4141 and 4142 of the four employees:
        // 39 261.69 + 8 811.58 + 6 237.53 + 0; 2 994.72 + 1 496.78 + 1 360.00 + 620.00;
        // 2 170.13 + 748.39 + 815.10 + 310.00.
        const PaidOver year4102To4142{5'431'080, 647'150, 404'362};
        EXPECT_EQ(reconciliation.certificatesTotal, year4102To4142);
        EXPECT_EQ(reconciliation.declaredTotal, year4102To4142);
    }
}

struct Planted {
    int period;
    std::string employeeNumber;
    PaidOver declared, certificates;
};

TEST(Reconciliation, NamesAPlantedDifferenceByPeriodAndEmployee) {
    const std::vector<EmployeeYear> all = staff();

    // E003's September payslip redone after it was declared: PAYE 753.42 became 853.42.
    std::vector<EmployeeYear> changed = all;
    changed[2].periods[6].figures.paye += 10'000;
    Reconciliation reconciliation = reconcile(declarationsByEmployee(all), changed);
    EXPECT_FALSE(reconciliation.balances());
    const std::vector<Planted> expected{{7, "", {493'229, 65'956, 39'252}, {503'229, 65'956, 39'252}},
                                        {7, "E003", {75'342, 16'000, 9'501}, {85'342, 16'000, 9'501}}};
    ASSERT_EQ(reconciliation.differences.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const ReconciledLine& line = reconciliation.differences[i];
        EXPECT_EQ(line.period, expected[i].period);
        EXPECT_EQ(line.employeeNumber, expected[i].employeeNumber);
        EXPECT_EQ(line.declared, expected[i].declared);
        EXPECT_EQ(line.certificates, expected[i].certificates);
        EXPECT_EQ(line.difference(), (PaidOver{-10'000, 0, 0}));
    }
    EXPECT_EQ(reconciliation.certificatesTotal.paye - reconciliation.declaredTotal.paye, 10'000);

    // January's skills levy declared as 297.15 instead of 297.51, its employees as they were: only
    // the period is named.
    std::vector<PeriodDeclaration> typo = declarationsByEmployee(all);
    typo[10].declared.sdl = 29'715;
    reconciliation = reconcile(typo, all);
    ASSERT_EQ(reconciliation.differences.size(), 1u);
    EXPECT_EQ(reconciliation.differences[0].period, 11);
    EXPECT_EQ(reconciliation.differences[0].employeeNumber, "");
    EXPECT_EQ(reconciliation.differences[0].difference(), (PaidOver{0, 0, -36}));

    // February never declared: the period is named with nothing declared.
    std::vector<PeriodDeclaration> elevenMonths = declarations();
    elevenMonths.pop_back();
    reconciliation = reconcile(elevenMonths, all);
    ASSERT_EQ(reconciliation.differences.size(), 1u);
    EXPECT_EQ(reconciliation.differences[0].period, 12);
    EXPECT_EQ(reconciliation.differences[0].declared, PaidOver{});
    EXPECT_EQ(reconciliation.differences[0].certificates, (PaidOver{417'887, 49'956, 29'751}));
}

TEST(Reconciliation, NamesEmployeesWhoseRowsDifferEvenWhenThePeriodAgrees) {
    const std::vector<EmployeeYear> all = staff();
    // December's declaration put 100.00 of E001's PAYE under E002: the period's total still agrees.
    std::vector<PeriodDeclaration> swapped = declarationsByEmployee(all);
    std::vector<DeclaredEmployee>& december = *swapped[9].employees;
    december[0].amounts.paye -= 10'000;
    december[1].amounts.paye += 10'000;
    const Reconciliation reconciliation = reconcile(swapped, all);
    ASSERT_EQ(reconciliation.differences.size(), 2u);
    EXPECT_EQ(reconciliation.differences[0].employeeNumber, "E001");
    EXPECT_EQ(reconciliation.differences[0].difference(), (PaidOver{-10'000, 0, 0}));
    EXPECT_EQ(reconciliation.differences[1].employeeNumber, "E002");
    EXPECT_EQ(reconciliation.differences[1].difference(), (PaidOver{10'000, 0, 0}));
    EXPECT_FALSE(reconciliation.balances());
}

} // namespace
} // namespace quorvel
