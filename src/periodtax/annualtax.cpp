/*
 * Calculates the tax on a full or part tax year, splits it into SITE and PAYE, and lays the
 * outcome out as a print record. The input is bounded first, then one of two paths finds the
 * yearly tax with and without the bonus, and the result is scaled back to the days worked. Both
 * paths reuse the caller's TaxState, which ends up holding the run without the bonus, while
 * AnnualResult reports the taxable income with it.
 */
#include "periodtax/annualtax.h"

#include "core/inputlimits.h"
#include "core/rounding.h"

#include <algorithm>

namespace quorvel {
namespace {

// The day count must not be zero, as annualise divides by it. A full year skips the scaling there;
// prorate has no such case and is called for part years only.
struct Period {
    int days;
    bool fullYear() const { return days >= taxYearDays; }
    // Multiplied first and divided second, as the figures depend on it.
    double annualise(double amount) const { return fullYear() ? amount : amount * taxYearDays / days; }
    double prorate(double annualAmount) const { return annualAmount * days / taxYearDays; }
};

// The result is negative when the rebate exceeds the tax, so callers floor it.
double taxAfterRebate(TaxState& tax, double annualTaxable, double rebate) {
    tax.annualTaxable = annualTaxable;
    CalcAnnualTax(tax);
    return tax.annualTax - rebate;
}

double floorAtZero(double amount) {
    return std::max(amount, 0.0);
}

// Yearly figures: three taxes after rebate, and the taxable income including the bonus.
struct AnnualTaxes {
    double siteBaseTax;
    double withBonus;
    double taxExBonus;
    double taxableWithBonus;
};

AnnualTaxes commissionPath(const AnnualInput& in, const Period& period, double rebate, TaxState& tax) {
    AnnualTaxes taxes{};
    // The SITE base leaves out commission and travel allowance, so tax on those ends up in PAYE.
    const double salaryOnly = period.annualise(in.salary - in.medical - in.pension - in.ra);
    taxes.siteBaseTax = floorAtZero(taxAfterRebate(tax, salaryOnly, rebate));
    const double base =
        period.annualise(0.6 * in.travelAllowance + in.salary + in.commissions - in.medical - in.pension - in.ra);
    // The bonus joins after annualising, so 10000 paid in a half year counts as 10000, not 20000.
    taxes.taxableWithBonus = base + in.bonus;
    // This path puts both taxes through floorWhole; salaryPath doesn't, so the same base can give
    // slightly different tax.
    taxes.withBonus = floorAtZero(floorWhole(taxAfterRebate(tax, base + in.bonus, rebate)));
    taxes.taxExBonus = floorAtZero(floorWhole(taxAfterRebate(tax, base, rebate)));
    return taxes;
}

AnnualTaxes salaryPath(const AnnualInput& in, const Period& period, double rebate, TaxState& tax) {
    AnnualTaxes taxes{};
    const double base = period.annualise(in.salary - in.medical - in.pension - in.ra);
    taxes.taxableWithBonus = base + in.bonus;
    taxes.withBonus = floorAtZero(taxAfterRebate(tax, base + in.bonus, rebate));
    taxes.taxExBonus = floorAtZero(taxAfterRebate(tax, base, rebate));
    // With no commission or travel, the SITE base is the same income, so no third run is needed.
    taxes.siteBaseTax = taxes.taxExBonus;
    return taxes;
}

std::string text(PrintLanguage language, const char* english, const char* afrikaans) {
    return language == PrintLanguage::English ? english : afrikaans;
}

} // namespace

// Changes the input in place, so a record printed from it afterwards shows the amounts and dates
// the tax was based on.
AnnualResult calculateAnnualTax(AnnualInput& input, TaxState& tax) {
    boundInputs(input.salary, input.commissions, input.bonus, input.travelAllowance, input.medical, input.pension,
                input.ra);
    input.startDate = dayInTaxYear(input.startDate);
    // The start date is settled first because it is the lower bound here; an end before the start
    // becomes the start.
    input.endDate = std::clamp(input.endDate, input.startDate, taxYearLastDay);
    if (!medicalCounts(input.age)) {
        input.medical = 0.0;
    }
    const double rebate = rebateForAge(input.age);
    const Period period{daysInPeriod(input.startDate, input.endDate)};
    // A cap of zero sends the whole tax to PAYE.
    const double siteCap = medicalCounts(input.age) ? 0.0 : siteCeilingBelow65;

    const bool commissionOrTravel = input.travelAllowance + input.commissions > 0;
    const AnnualTaxes taxes =
        commissionOrTravel ? commissionPath(input, period, rebate, tax) : salaryPath(input, period, rebate, tax);

    const double bonusTax = taxes.withBonus - taxes.taxExBonus;
    AnnualResult result;
    result.annualTaxable = taxes.taxableWithBonus;
    result.total = taxes.taxExBonus;
    const double siteBeforeBonus = std::min(taxes.siteBaseTax, siteCap);
    result.site = siteBeforeBonus + bonusTax >= siteCap ? siteCap : siteBeforeBonus;
    // PAYE may be negative for a moment. Were the cap 5000, a tax of 4800 with bonus tax 300 gives
    // SITE 5000 and PAYE -200; adding the bonus tax below brings PAYE to 100 and the total to
    // 5100.
    result.paye = result.total - result.site;

    if (period.fullYear()) {
        result.total = result.total + bonusTax;
        if (result.total >= siteCap) {
            result.paye = result.paye + bonusTax;
        } else {
            result.site = result.site + bonusTax;
        }
    } else {
        // Bonus tax is added whole after prorating: 12000 over half a year plus bonus tax 1000
        // gives 7000.
        result.total = period.prorate(result.total) + bonusTax;
        // The yearly tax, not the prorated one, is held against the cap, as the cap is a yearly
        // figure.
        if (taxes.taxExBonus + bonusTax <= siteCap) {
            result.site = period.prorate(result.site) + bonusTax;
            result.paye = period.prorate(result.paye);
        } else {
            result.site = period.prorate(result.site);
            result.paye = period.prorate(result.paye) + bonusTax;
        }
    }
    result.total = floorAtZero(result.total);
    result.site = floorAtZero(result.site);
    result.paye = floorAtZero(result.paye);
    return result;
}

// Field names stay the same in both languages; only the captions change.
PrintRecord annualPrintRecord(const AnnualInput& in, const AnnualResult& result, const std::string& employeeName,
                              PrintLanguage language) {
    const auto t = [language](const char* english, const char* afrikaans) {
        return text(language, english, afrikaans);
    };
    return {
        {"TypeAM", t("Annual Check", "Jaarlikse Inkomste")},
        {"Employee", t(" For : ", "Vir : ") + employeeName},
        {"Age", t("Age : ", "Ouderdom : ")},
        {"AgeNum", in.age},
        {"Sal", t("Remuneration/salary", "Besoldiging")},
        {"SalNum", in.salary},
        {"DirFees", t("Commissions", "Kommissie")},
        {"DirFeesNum", in.commissions},
        {"Bonus", t("Bonus", "Bonus")},
        {"BonusNum", in.bonus},
        {"TravAll", t("Travel allowance received", "Reistoelae ontvang")},
        {"RecBefNum", in.travelAllowance},
        {"MedExp", t("Medical expenses", "Mediese onkoste")},
        {"MedExpNum", in.medical},
        {"PenCont", t("Allowable pension contributions", "Toelaatbare pension bydrae")},
        {"PenContNum", in.pension},
        {"RACont", t("Allowable R/A contributions", "Toelaatbare U/T bydrae")},
        {"RAContNum", in.ra},
        {"SDate", t("Start date", "Begin datum")},
        {"SDateNum", formatDayNumber(in.startDate)},
        {"EDate", t("End date", "Eind datum")},
        {"EDateNum", formatDayNumber(in.endDate)},
        {"SITE", t("SITE", "SIBW")},
        {"SITENum", result.site},
        {"PAYE", t("PAYE", "LBS")},
        {"PAYENum", result.paye},
        {"Total", t("Total", "Total")},
        {"TotalNum", result.total},
        {"EOE", t("(E.& O.E.)", "(B.& F.W.)")},
    };
}

} // namespace quorvel
