/*
 * Works out a year's income tax from the pay of a whole or part tax year and splits it into SITE
 * and PAYE. The inputs are brought into range, turned into yearly income and taxed with and
 * without the bonus by one of two paths; the gap between the two taxes is the bonus's tax, which
 * is placed on SITE or on PAYE by a test against the SITE ceiling. For a part year the tax goes
 * back to the days of the period, but the bonus's tax is kept whole. The two paths share one
 * TaxState that each table run overwrites, so a line that quotes its tax must be written before
 * the next run. An optional Trace takes two accounts side by side, the formula steps through add
 * and note and a clerk's working through work, and neither changes the figures. The end of the
 * code lays the result out as a print record and checks the order of the dates.
 */
#include "calc/annualtax.h"

#include "calc/inputlimits.h"
#include "calc/periodtax.h"
#include "calc/rounding.h"
#include "calc/taxrecord.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace quorvel {
namespace {

// Converts between amounts for the period and amounts for a year, with a text twin for each sum so
// that the trace can show what was worked. The texts must follow the arithmetic when either
// changes.
struct Period {
    int days;
    // From taxYearDays up the period counts as the whole year, and annualise then hands the amount
    // back untouched, with no rounding from a multiply and divide.
    bool fullYear() const { return days >= taxYearDays; }
    // Multiplied first and divided second, as the figures depend on it.
    double annualise(double amount) const { return fullYear() ? amount : amount * taxYearDays / days; }
    // Takes a yearly figure back to the days of the period: over 183 of 366 days, 3660 becomes
    // 1830. There is no test for a full year here; calculateAnnualTax calls it only in its
    // part-year branch.
    double prorate(double annualAmount) const { return annualAmount * days / taxYearDays; }
    // Adds the brackets itself, since the amount is usually a sum that the multiplication must
    // take as a whole; a full year needs neither brackets nor factor.
    std::string annualiseText(const std::string& amount) const {
        return fullYear() ? amount : "(" + amount + ") × " + fig(taxYearDays) + " ÷ " + fig(days);
    }
    std::string prorateText(double annualAmount) const {
        return fig(annualAmount) + " × " + fig(days) + " ÷ " + fig(taxYearDays);
    }
    // The same as a clerk writes it, figures to the cent.
    std::string annualiseWork(const std::string& bracketedAmount) const {
        // Unlike annualiseText this adds no brackets: workIncome has already put them round a sum
        // of several terms and left a single term bare.
        return fullYear() ? bracketedAmount : bracketedAmount + " × " + fig(taxYearDays) + " ÷ " + fig(days);
    }
    // The caller passes the writer of the figure, so the same formula can be written at different
    // precisions.
    std::string prorateWork(double annualAmount, FigureText write) const {
        return write(annualAmount) + " × " + fig(days) + " ÷ " + fig(taxYearDays);
    }
};

// An income as a clerk adds it up, naming only the figures that are there, over a year.
void workIncome(Trace& trace, const char* english, const char* afrikaans, const Period& period,
                std::initializer_list<std::pair<double, std::string>> terms, double income) {
    // The value goes in beside its text so that SumText can judge the term by its amount, while
    // the text may show how it came about, as in "60 % × ...".
    SumText sum;
    for (const auto& [value, text] : terms) {
        sum.plusText(value, text);
    }
    // Brackets are needed only where a sum of several terms is about to be multiplied by the days.
    const std::string formula = sum.terms() > 1 && !period.fullYear() ? "(" + sum.str() + ")" : sum.str();
    // A single term over a full year gets an empty formula, because it would only repeat the
    // income shown at the end of the line.
    trace.work(
        trace.say(english, afrikaans) +
            (period.fullYear() ? std::string() : trace.say(", for a year of 366 days", ", vir 'n jaar van 366 dae")),
        sum.terms() > 1 || !period.fullYear() ? period.annualiseWork(formula) : std::string(), income);
}

// The value carries the minus sign and the text only the size, so the sign is not written twice.
std::pair<double, std::string> minusTerm(double amount) {
    return {-amount, money(amount)};
}

std::pair<double, std::string> plusTerm(double amount) {
    return {amount, money(amount)};
}

// Runs the tax table and takes off the rebate. The answer can be below 0, as when the table gives
// 1000 and the rebate is 1500, so callers put it through floorAtZero. The table's own tax stays in
// tax.annualTax, before the rebate, until the next call; the trace helpers read it from there.
double taxAfterRebate(TaxState& tax, double annualTaxable, double rebate, Trace* trace) {
    tax.annualTaxable = annualTaxable;
    CalcAnnualTax(tax, trace);
    return tax.annualTax - rebate;
}

double floorAtZero(double amount) {
    return std::max(amount, 0.0);
}

// What either path hands to calculateAnnualTax. The three taxes are for a full year, after the
// rebate and never below 0, whatever the length of the period.
struct AnnualTaxes {
    // The tax that SITE is drawn from, before the ceiling. On the commission path it leaves out
    // commissions and travel allowance; on the salary path it equals taxExBonus.
    double siteBaseTax;
    double withBonus;
    double taxExBonus;
    // The income itself, not a tax. It is not floored, so deductions larger than the pay leave it
    // below 0, which calculateAnnualTax tests for when it writes the working.
    double taxableWithBonus;
};

const char* const salaryOnlyEnglish = "Salary less medical, pension and R/A, for a year";
const char* const salaryOnlyAfrikaans = "Salaris min mediese onkoste, pensioen en U/T, vir 'n jaar";

// The amounts are those of the period, not yet annualised, and stand without brackets because
// annualiseText adds them for a part year.
std::string deductionsText(const AnnualInput& in) {
    return fig(in.salary) + " − " + fig(in.medical) + " − " + fig(in.pension) + " − " + fig(in.ra);
}

// The formula is built only when there is a trace to take it.
void traceIncome(Trace* trace, const char* english, const char* afrikaans, const auto& formula, double income) {
    if (trace) {
        traceCold([=] { trace->add(trace->say(english, afrikaans), formula(), income); });
    }
}

// The table's tax on an income less the rebate; `floored` says whether the whole rand below is taken.
void traceAfterRebate(Trace* trace, const char* english, const char* afrikaans, const TaxState& tax, double rebate,
                      bool floored, double result) {
    // Quotes tax.annualTax, so it must run after the taxAfterRebate call that gave `result` and
    // before the next one; otherwise the formula and its result would belong to different incomes.
    if (trace) {
        traceCold([=] {
            const std::string difference = fig(tax.annualTax) + " − " + fig(rebate);
            trace->add(trace->say(english, afrikaans),
                       trace->say("max(", "maks(") +
                           (floored ? trace->say("floor(", "vloer(") + difference + ")" : difference) + ", 0)",
                       result);
        });
    }
}

// The income with the bonus added, which the table taxes first.
void traceWithBonus(Trace* trace, double base, double bonus) {
    if (trace) {
        traceCold([=] {
            trace->add(trace->say("Income with the bonus", "Inkomste met die bonus"), fig(base) + " + " + fig(bonus),
                       base + bonus);
            // Without a bonus this sum would repeat the income that workIncome has just written,
            // so the clerk's working leaves it out while the formula trace keeps its line.
            if (bonus != 0) {
                trace->work(trace->say("Income with the bonus", "Inkomste met die bonus"),
                            SumText().plus(base).plus(bonus).str(), base + bonus);
            }
        });
    }
}

// The working's line for the table's tax just worked less the rebate; without a bonus the two
// taxes are one, written once.
void workAfterRebate(Trace* trace, const AnnualInput& in, const TaxState& tax, double rebate, RebateFloor floor,
                     bool withBonus) {
    // Both paths call this twice, with the bonus and then without. When the bonus is 0 the first
    // call writes nothing and the second writes the one line, headed as the tax for the year.
    if (trace && (in.bonus != 0 || !withBonus)) {
        traceCold([&] {
            workLessRebate(*trace,
                           in.bonus == 0 ? trace->say("Tax for the year", "Belasting vir die jaar")
                           : withBonus   ? trace->say("Tax with the bonus", "Belasting met die bonus")
                                         : trace->say("Tax without the bonus", "Belasting sonder die bonus"),
                           tax.annualTax, rebate, in.age, floor);
        });
    }
}

// The path for pay with commissions or a travel allowance. It runs the table three times: on the
// salary alone for the SITE base, on the full income with the bonus, and on the full income
// without it. The run without the bonus comes last, so that is the income and tax left in `tax`
// for the caller.
AnnualTaxes commissionPath(const AnnualInput& in, const Period& period, double rebate, TaxState& tax, Trace* trace) {
    AnnualTaxes taxes{};
    // Commissions and travel allowance are left out, so they cannot raise the SITE base. The
    // deductions are taken off in full here and again in the full income below.
    const double salaryOnly = period.annualise(in.salary - in.medical - in.pension - in.ra);
    traceIncome(
        trace, salaryOnlyEnglish, salaryOnlyAfrikaans, [&] { return period.annualiseText(deductionsText(in)); },
        salaryOnly);
    if (trace) {
        traceCold([&] {
            workIncome(*trace, "Salary for SITE, less deductions", "Salaris vir SIBW, min aftrekkings", period,
                       {plusTerm(in.salary), minusTerm(in.medical), minusTerm(in.pension), minusTerm(in.ra)},
                       salaryOnly);
        });
    }
    // Keeps its cents, unlike the two taxes further down that are cut to whole rand. The SITE base
    // can therefore be slightly above taxExBonus, for example 50.80 against 50, which makes the
    // first PAYE negative.
    taxes.siteBaseTax = floorAtZero(taxAfterRebate(tax, salaryOnly, rebate, trace));
    if (trace) {
        traceCold([&] {
            workLessRebate(*trace, trace->say("Tax on the salary for SITE", "Belasting op die salaris vir SIBW"),
                           tax.annualTax, rebate, in.age, RebateFloor::AtZero);
        });
    }
    traceAfterRebate(trace, "Tax on the salary alone, less the rebate (the SITE base)",
                     "Belasting op die salaris alleen, min die korting (die SIBW-basis)", tax, rebate, false,
                     taxes.siteBaseTax);
    // Of a travel allowance of 1000, 600 is counted as income. The whole sum is annualised at
    // once, so pay and deductions are scaled alike.
    const double base =
        period.annualise(0.6 * in.travelAllowance + in.salary + in.commissions - in.medical - in.pension - in.ra);
    traceIncome(
        trace, "60 % of the travel allowance, salary and commissions less deductions, for a year",
        "60 % van die reistoelae, salaris en kommissie min aftrekkings, vir 'n jaar",
        [&] {
            return period.annualiseText("0.6 × " + fig(in.travelAllowance) + " + " + fig(in.salary) + " + " +
                                        fig(in.commissions) + " − " + fig(in.medical) + " − " + fig(in.pension) +
                                        " − " + fig(in.ra));
        },
        base);
    if (trace) {
        traceCold([&] {
            workIncome(*trace, "Taxable income: salary, commissions and 60 % of the travel allowance, less deductions",
                       "Belasbare inkomste: salaris, kommissie en 60 % van die reistoelae, min aftrekkings", period,
                       {plusTerm(in.salary),
                        plusTerm(in.commissions),
                        {0.6 * in.travelAllowance, "60 % × " + money(in.travelAllowance)},
                        minusTerm(in.medical),
                        minusTerm(in.pension),
                        minusTerm(in.ra)},
                       base);
        });
    }
    traceWithBonus(trace, base, in.bonus);
    // The bonus is added after annualising, so it counts once however short the period is: 10000
    // earned in 183 days becomes 20000 for the year, and a bonus of 5000 makes that 25000, not
    // 30000.
    taxes.taxableWithBonus = base + in.bonus;
    // The rebate comes off first, then the cents are dropped, then a negative result becomes 0:
    // 5000.75 less a rebate of 1000 gives 4000. Cutting before the rebate could give another
    // figure when the rebate has cents.
    taxes.withBonus = floorAtZero(floorWhole(taxAfterRebate(tax, base + in.bonus, rebate, trace)));
    workAfterRebate(trace, in, tax, rebate, RebateFloor::WholeRandAtZero, true);
    traceAfterRebate(trace, "Tax with the bonus, less the rebate, in whole rand",
                     "Belasting met die bonus, min die korting, in hele rand", tax, rebate, true, taxes.withBonus);
    // This overwrites tax.annualTax, so the lines for the tax with the bonus have to be written
    // above it.
    taxes.taxExBonus = floorAtZero(floorWhole(taxAfterRebate(tax, base, rebate, trace)));
    workAfterRebate(trace, in, tax, rebate, RebateFloor::WholeRandAtZero, false);
    traceAfterRebate(trace, "Tax without the bonus, less the rebate, in whole rand",
                     "Belasting sonder die bonus, min die korting, in hele rand", tax, rebate, true, taxes.taxExBonus);
    return taxes;
}

// The path for salary with no commissions or travel allowance. One income serves both as the SITE
// base and as the taxable income, so the table runs only twice, and the taxes keep their cents
// where commissionPath cuts them to whole rand. The run without the bonus is again the last to
// fill `tax`.
AnnualTaxes salaryPath(const AnnualInput& in, const Period& period, double rebate, TaxState& tax, Trace* trace) {
    AnnualTaxes taxes{};
    const double base = period.annualise(in.salary - in.medical - in.pension - in.ra);
    traceIncome(
        trace, salaryOnlyEnglish, salaryOnlyAfrikaans, [&] { return period.annualiseText(deductionsText(in)); }, base);
    if (trace) {
        traceCold([&] {
            workIncome(*trace, "Taxable income: salary less deductions", "Belasbare inkomste: salaris min aftrekkings",
                       period, {plusTerm(in.salary), minusTerm(in.medical), minusTerm(in.pension), minusTerm(in.ra)},
                       base);
        });
    }
    traceWithBonus(trace, base, in.bonus);
    // As on the commission path, the bonus joins the income after annualising and is not scaled by
    // the days.
    taxes.taxableWithBonus = base + in.bonus;
    taxes.withBonus = floorAtZero(taxAfterRebate(tax, base + in.bonus, rebate, trace));
    workAfterRebate(trace, in, tax, rebate, RebateFloor::AtZero, true);
    traceAfterRebate(trace, "Tax with the bonus, less the rebate", "Belasting met die bonus, min die korting", tax,
                     rebate, false, taxes.withBonus);
    taxes.taxExBonus = floorAtZero(taxAfterRebate(tax, base, rebate, trace));
    workAfterRebate(trace, in, tax, rebate, RebateFloor::AtZero, false);
    traceAfterRebate(trace, "Tax without the bonus, less the rebate (also the SITE base)",
                     "Belasting sonder die bonus, min die korting (ook die SIBW-basis)", tax, rebate, false,
                     taxes.taxExBonus);
    // With nothing but salary there is no other income to leave out, so the tax without the bonus
    // is also what SITE is drawn from.
    taxes.siteBaseTax = taxes.taxExBonus;
    return taxes;
}

// The working of the first split into SITE and PAYE, before the bonus is placed.
void traceFirstSplit(Trace* trace, const AnnualTaxes& taxes, double siteCap, double bonusTax, double siteBeforeBonus,
                     const AnnualResult& result) {
    if (!trace) {
        return;
    }
    trace->add(trace->say("Tax on the bonus", "Belasting op die bonus"),
               fig(taxes.withBonus) + " − " + fig(taxes.taxExBonus), bonusTax);
    trace->add(trace->say("SITE before the bonus: the SITE base up to the ceiling",
                          "SIBW voor die bonus: die SIBW-basis tot by die plafon"),
               "min(" + fig(taxes.siteBaseTax) + ", " + fig(siteCap) + ")", siteBeforeBonus);
    // Repeats the test by which calculateAnnualTax chose result.site. The two must change
    // together, or the trace would give a reason that does not fit the figure.
    if (siteBeforeBonus + bonusTax >= siteCap) {
        trace->add(trace->say("SITE with the bonus reaches the ceiling (", "SIBW met die bonus bereik die plafon (") +
                       fig(siteBeforeBonus) + " + " + fig(bonusTax) + " ≥ " + fig(siteCap) +
                       trace->say("): SITE is the ceiling", "): SIBW is die plafon"),
                   fig(siteCap), result.site);
    } else {
        trace->add(trace->say("SITE with the bonus stays below the ceiling: SITE before the bonus",
                              "SIBW met die bonus bly onder die plafon: SIBW voor die bonus"),
                   fig(siteBeforeBonus), result.site);
    }
    trace->add(trace->say("PAYE: the tax without the bonus less SITE", "LBS: die belasting sonder die bonus min SIBW"),
               fig(taxes.taxExBonus) + " − " + fig(result.site), result.paye);
}

// Shows the last step, where a figure below 0 becomes 0: a PAYE of -20 is written as max(-20, 0)
// with the result 0. `before` must be the copy taken ahead of the floors. The names "site", "paye"
// and "total" tie the lines to the result's figures.
void traceFinal(Trace* trace, const AnnualResult& before, const AnnualResult& result) {
    if (trace) {
        traceCold([=] {
            const std::string max = trace->say("max(", "maks(");
            trace->add(trace->say("SITE (never below 0)", "SIBW (nooit onder 0 nie)"), max + fig(before.site) + ", 0)",
                       result.site, "site");
            trace->add(trace->say("PAYE (never below 0)", "LBS (nooit onder 0 nie)"), max + fig(before.paye) + ", 0)",
                       result.paye, "paye");
            trace->add(trace->say("Total tax (never below 0)", "Totale belasting (nooit onder 0 nie)"),
                       max + fig(before.total) + ", 0)", result.total, "total");
        });
    }
}

// A line of the working that ends at a figure the window shows: below 0 it says so and shows 0.
template <class Formula>
void workShown(Trace& trace, const std::string& label, const Formula& formula, double value, const std::string& field) {
    // The field name goes on the last line written for the figure, so for a negative value it
    // belongs to the line with 0 and not to the one with the true sum.
    if (value < 0) {
        trace.workExactly(label, formula, value);
        trace.work(label + trace.say(": below 0, shown as 0", ": onder 0, as 0 getoon"), {}, 0.0, field);
    } else {
        trace.workExactly(label, formula, value, field);
    }
}

// The stages of the split that workSplit needs to retell it; calculateAnnualTax overwrites its
// result on the way, so they are gathered from copies and locals.
struct Split {
    // The smaller of the SITE base and the ceiling, before the bonus's tax can lift SITE to the
    // ceiling.
    double siteBeforeBonus;
    double bonusTax;
    AnnualResult first;  // SITE and PAYE before the bonus is placed
    AnnualResult placed; // after it is placed, before figures below 0 are shown as 0
};

// The total as a practitioner adds it: SITE + PAYE as the two lines above show them, where that gives
// the total as the window shows it; otherwise (a cent apart, or a figure below 0) false.
bool workTotalFromShown(Trace& trace, const std::string& label, const Split& split) {
    const double site = split.placed.site;
    const double paye = split.placed.paye;
    // A SITE or PAYE of exactly 0 is turned down as well, since adding 0 explains nothing. The
    // comparison is on the amounts as shown: to the nearest cent, 10.004 and 20.004 read as 10.00
    // and 20.00, but their total 30.008 reads as 30.01.
    if (site < 0 || paye < 0 || split.placed.total < 0 || site == 0 || paye == 0 ||
        formatAmount(shownAmount(site) + shownAmount(paye)) != formatAmount(split.placed.total)) {
        return false;
    }
    trace.work(label + trace.say(": SITE + PAYE", ": SIBW + LBS"), money(site) + " + " + money(paye),
               split.placed.total, "total");
    // True means the total's line has been written; on false the caller must write one itself, or
    // the total would be absent from the working.
    return true;
}

// Retells the split for the clerk's working: first how SITE and PAYE stood before the bonus was
// placed, then the final lines for a full year or for the days of the period. It computes no
// results of its own, but it repeats the ceiling tests of calculateAnnualTax to word the reasons,
// so those must stay the same in both.
void workSplit(Trace& trace, const Period& period, const AnnualTaxes& taxes, double siteCap, const Split& split) {
    const std::string site = trace.say("SITE", "SIBW");
    const std::string paye = trace.say("PAYE", "LBS");
    const std::string total = trace.say("Total tax", "Totale belasting");
    // The test is on the bonus's tax, not on the bonus: a bonus that adds no tax has nothing to
    // place, and the working then reads as if there were none.
    if (split.bonusTax != 0) {
        trace.work(trace.say("Tax on the bonus", "Belasting op die bonus"),
                   SumText().plus(taxes.withBonus).minus(taxes.taxExBonus).str(), split.bonusTax);
    }
    // A ceiling of 0 stands for ages at which SITE does not apply, so the comparison with a
    // ceiling is replaced by one plain line.
    if (siteCap == 0) {
        trace.work(trace.say("No SITE from age 65", "Geen SIBW vanaf ouderdom 65 nie"), {}, 0.0);
    } else {
        const std::string siteBefore =
            split.bonusTax != 0 ? trace.say("SITE before the bonus", "SIBW voor die bonus") : site;
        trace.work(siteBefore + trace.say(": the smaller of ", ": die kleinste van ") + money(taxes.siteBaseTax) +
                       trace.say(" and the ceiling of ", " en die plafon van ") + money(siteCap),
                   {}, split.siteBeforeBonus);
        // The two differ only where the bonus's tax lifted SITE to the ceiling. Were the ceiling
        // 100, SITE of 80 with a bonus tax of 30 makes 110, so SITE becomes 100 and this line
        // explains the jump.
        if (split.first.site != split.siteBeforeBonus) {
            trace.work(site + trace.say(" with the bonus's tax, ", " met die belasting op die bonus, ") +
                           SumText().plus(split.siteBeforeBonus).plus(split.bonusTax).str() +
                           trace.say(", reaches the ceiling", ", bereik die plafon"),
                       {}, split.first.site);
        }
    }
    const bool bonus = split.bonusTax != 0;
    const std::string payeLabel =
        paye + (bonus ? trace.say(": the tax without the bonus less SITE", ": die belasting sonder die bonus min SIBW")
                      : trace.say(": the tax less SITE", ": die belasting min SIBW"));
    const std::string payeFirst = SumText().plus(taxes.taxExBonus).minus(split.first.site).str();
    if (period.fullYear()) {
        // The full-year test from calculateAnnualTax, on the total with the bonus's tax already in
        // it; a total equal to the ceiling sends that tax to PAYE.
        const bool bonusToPaye = split.placed.total >= siteCap;
        // Where the bonus's tax goes, and why: the total with it against the SITE ceiling.
        const std::string placed =
            bonusToPaye ? trace.say(", plus the bonus's tax, as the total tax reaches the SITE ceiling of ",
                                    ", plus die belasting op die bonus, want die totale belasting bereik die "
                                    "SIBW-plafon van ")
                        : trace.say(" with the bonus's tax, as the total tax stays below the SITE ceiling of ",
                                    " met die belasting op die bonus, want die totale belasting bly onder die "
                                    "SIBW-plafon van ");
        // SITE gets a formula only when the bonus's tax was added to it; otherwise the lines above
        // have already shown how it came about.
        workShown(
            trace, bonus && !bonusToPaye ? site + placed + money(siteCap) : site,
            [&](FigureText write) {
                return bonus && !bonusToPaye ? SumText(write).plus(split.first.site).plus(split.bonusTax).str() : "";
            },
            split.placed.site, "site");
        workShown(
            trace, bonus && bonusToPaye ? payeLabel + placed + money(siteCap) : payeLabel,
            [&](FigureText write) {
                SumText sum(write);
                sum.plus(taxes.taxExBonus).minus(split.first.site);
                return (bonus && bonusToPaye ? sum.plus(split.bonusTax) : sum).str();
            },
            split.placed.paye, "paye");
        if (!workTotalFromShown(trace, total, split)) {
            workShown(
                trace, total,
                [&](FigureText write) {
                    return bonus ? SumText(write).plus(taxes.taxExBonus).plus(split.bonusTax).str() : "";
                },
                split.placed.total, "total");
        }
        return;
    }
    // Where SITE took more than the year's tax without the bonus, PAYE before the bonus would be below 0:
    // a practitioner writes PAYE as the total less SITE instead.
    const bool payeFromTotal = split.first.paye < 0;
    // PAYE falls below 0 here when the bonus lifts SITE above the tax without the bonus: were the
    // ceiling 100, a tax of 80 and a bonus tax of 30 give SITE 100 and PAYE -20.
    if (!payeFromTotal) {
        trace.work(payeLabel, payeFirst, split.first.paye);
    }
    // Makes the formula for a yearly figure taken to the days, with the bonus's tax added when
    // asked. The inner lambda copies yearFigure and withBonus because they end with the outer
    // call, but refers to period and split, so it must not outlive workSplit.
    const auto forDays = [&](double yearFigure, bool withBonus) {
        return [&period, &split, bonus, yearFigure, withBonus](FigureText write) {
            // A figure of 0 gives no text, so that "0 × days" is not written, and a negative one
            // is written as a minus sign before the formula of its size.
            const std::string prorated = yearFigure == 0  ? std::string()
                                         : yearFigure < 0 ? "-" + period.prorateWork(-yearFigure, write)
                                                          : period.prorateWork(yearFigure, write);
            if (!withBonus || !bonus) {
                return prorated.empty() ? std::string("0") : prorated;
            }
            return prorated.empty() ? write(split.bonusTax) : prorated + " + " + write(split.bonusTax);
        };
    };
    // The part-year test compares the full year's tax, not the tax for the days, and here a sum
    // equal to the ceiling still goes to SITE.
    const bool bonusToSite = taxes.taxExBonus + split.bonusTax <= siteCap;
    const std::string days = trace.say(" for the ", " vir die ") + fig(period.days) + trace.say(" days", " dae");
    // Where the bonus's tax goes, and why: the year's tax with it against the SITE ceiling.
    const std::string placed =
        !bonus ? std::string()
        : bonusToSite
            ? trace.say(", with the bonus's tax, as the tax with it stays within the SITE ceiling of ",
                        ", met die belasting op die bonus, want die belasting daarmee bly binne die SIBW-plafon van ") +
                  money(siteCap)
            : trace.say(", with the bonus's tax, as the tax with it exceeds the SITE ceiling of ",
                        ", met die belasting op die bonus, want die belasting daarmee oorskry die SIBW-plafon van ") +
                  money(siteCap);
    workShown(trace, site + days + (bonusToSite ? placed : ""), forDays(split.first.site, bonusToSite),
              split.placed.site, "site");
    // The total has to be written before PAYE in this case, because the PAYE line is worked from
    // it.
    if (payeFromTotal) {
        workShown(trace, total + days, forDays(split.first.total, true), split.placed.total, "total");
        workShown(
            trace, paye + days + trace.say(": the total tax less SITE", ": die totale belasting min SIBW"),
            [&](FigureText write) { return SumText(write).plus(split.placed.total).minus(split.placed.site).str(); },
            split.placed.paye, "paye");
        return;
    }
    workShown(trace, paye + days + (bonusToSite ? "" : placed), forDays(split.first.paye, !bonusToSite),
              split.placed.paye, "paye");
    if (!workTotalFromShown(trace, total + days, split)) {
        workShown(trace, total + days, forDays(split.first.total, true), split.placed.total, "total");
    }
}

// An income below 0, with any bonus, pays no tax: its first line says so and the three figures are 0,
// with no tax worked on a negative income.
void workNoTaxBelowZero(Trace& trace, std::size_t incomeMark) {
    // The step is copied, not referred to, because the next statement rewinds the working past it
    // while its label and formula are still needed.
    const TraceStep income = trace.workingLines()[incomeMark];
    trace.rewindWorking(incomeMark);
    trace.work(income.label + (income.formula.empty() ? std::string() : " (" + income.formula + ")") +
                   trace.say(": below 0, so no tax", ": onder 0, dus geen belasting nie"),
               {}, 0.0);
    trace.work(trace.say("SITE", "SIBW"), {}, 0.0, "site");
    trace.work(trace.say("PAYE", "LBS"), {}, 0.0, "paye");
    trace.work(trace.say("Total tax", "Totale belasting"), {}, 0.0, "total");
}

} // namespace

// Works out the year's SITE, PAYE and total. `input` is changed in place: amounts and dates are
// brought into range and medical may become 0, so the caller afterwards holds the values the
// result rests on. `tax` is scratch space for the table runs and ends on the income without the
// bonus, while result.annualTaxable includes it. `trace` may be null.
AnnualResult calculateAnnualTax(AnnualInput& input, TaxState& tax, Trace* trace) {
    boundInputs(input.salary, input.commissions, input.bonus, input.travelAllowance, input.medical, input.pension,
                input.ra);
    input.startDate = dayInTaxYear(input.startDate);
    // The start date has to be settled first, as it is the lower bound here and std::clamp needs a
    // lower bound no greater than the upper. An end date before the start becomes the start.
    input.endDate = std::clamp(input.endDate, input.startDate, taxYearLastDay);
    // Must come before the paths, which deduct medical without looking at the age again.
    if (!medicalCounts(input.age)) {
        input.medical = 0.0;
    }
    const double rebate = rebateForAge(input.age, trace);
    const Period period{daysInPeriod(input.startDate, input.endDate)};
    // With a ceiling of 0, SITE comes out as 0 and the whole tax falls to PAYE, with no separate
    // branch for age.
    const double siteCap = medicalCounts(input.age) ? 0.0 : siteCeilingBelow65;

    const bool commissionOrTravel = input.travelAllowance + input.commissions > 0;
    if (trace) {
        traceCold([=] {
            const bool senior = medicalCounts(input.age);
            if (!senior) {
                trace->note(trace->say("Medical expenses count only from age 65: taken as 0",
                                       "Mediese onkoste tel eers vanaf ouderdom 65: dus as 0 geneem"));
            }
            trace->add(trace->say("Days from ", "Dae van ") + formatDayNumber(input.startDate) +
                           trace->say(" to ", " tot ") + formatDayNumber(input.endDate) +
                           (period.fullYear() ? trace->say(" (the whole year)", " (die hele jaar)")
                                              : trace->say(" (part of the year, annualised by 366 days)",
                                                           " (deel van die jaar, met 366 dae na 'n jaar herlei)")),
                       {}, period.days, {}, 0);
            if (!period.fullYear()) {
                trace->work(trace->say("Days from ", "Dae van ") + formatDayNumber(input.startDate) +
                                trace->say(" to ", " tot ") + formatDayNumber(input.endDate) +
                                trace->say(", of a year of 366", " (uit 'n jaar van 366 dae)"),
                            {}, period.days, {}, 0);
            }
            trace->add(senior ? trace->say("SITE ceiling: none from age 65", "SIBW-plafon: geen vanaf ouderdom 65")
                              : trace->say("SITE ceiling below age 65", "SIBW-plafon onder ouderdom 65"),
                       fig(siteCap), siteCap);
            trace->note(commissionOrTravel ? trace->say("Commissions or a travel allowance: the commission path",
                                                        "Kommissie of 'n reistoelae: die kommissieberekening")
                                           : trace->say("No commissions or travel allowance: the salary path",
                                                        "Geen kommissie of reistoelae nie: die salarisberekening"));
        });
    }
    // Marks where the income lines begin, after the line for the days, so that workNoTaxBelowZero
    // can take back what the path wrote and keep what came before. Without a trace the value is
    // not used.
    const std::size_t incomeMark = trace ? trace->workingMark() : 0;
    const AnnualTaxes taxes = commissionOrTravel ? commissionPath(input, period, rebate, tax, trace)
                                                 : salaryPath(input, period, rebate, tax, trace);

    // What the bonus adds to the year's tax: 5300 with it and 5000 without it make 300. Both taxes
    // are already floored at 0, so rebate left over from the pay also shelters the bonus.
    const double bonusTax = taxes.withBonus - taxes.taxExBonus;
    AnnualResult result;
    result.annualTaxable = taxes.taxableWithBonus;
    // The total starts without the bonus's tax; the branches below add it, after taking the rest
    // to the days for a part year.
    result.total = taxes.taxExBonus;
    const double siteBeforeBonus = std::min(taxes.siteBaseTax, siteCap);
    // SITE goes to the ceiling as soon as the bonus's tax would bring it there, even if the tax
    // without the bonus is smaller. PAYE as the remainder then turns negative, and for a full year
    // the bonus's tax evens it out below: were the ceiling 100, with a tax of 80 and a bonus tax
    // of 30, SITE is 100 and PAYE goes from -20 to 10, together the total of 110.
    result.site = siteBeforeBonus + bonusTax >= siteCap ? siteCap : siteBeforeBonus;
    result.paye = result.total - result.site;
    traceFirstSplit(trace, taxes, siteCap, bonusTax, siteBeforeBonus, result);
    // Kept because both branches overwrite `result`, and workSplit must still show the split
    // before the bonus was placed.
    const AnnualResult firstSplit = result;

    if (period.fullYear()) {
        const AnnualResult before = result;
        result.total = result.total + bonusTax;
        // The bonus's tax goes to just one side, so SITE and PAYE still add up to the total.
        if (result.total >= siteCap) {
            result.paye = result.paye + bonusTax;
        } else {
            result.site = result.site + bonusTax;
        }
        if (trace) {
            traceCold([=] {
                trace->add(trace->say("Total: the tax without the bonus plus the bonus's tax",
                                      "Totaal: die belasting sonder die bonus plus die belasting op die bonus"),
                           fig(before.total) + " + " + fig(bonusTax), result.total);
                if (result.total >= siteCap) {
                    trace->add(trace->say("The total reaches the SITE ceiling: the bonus's tax goes to PAYE",
                                          "Die totaal bereik die SIBW-plafon: die belasting op die bonus gaan na LBS"),
                               fig(before.paye) + " + " + fig(bonusTax), result.paye);
                } else {
                    trace->add(
                        trace->say("The total stays below the SITE ceiling: the bonus's tax goes to SITE",
                                   "Die totaal bly onder die SIBW-plafon: die belasting op die bonus gaan na SIBW"),
                        fig(before.site) + " + " + fig(bonusTax), result.site);
                }
            });
        }
    } else {
        const AnnualResult before = result;
        // Only the tax on regular pay is cut to the days; the bonus was never annualised, so its
        // tax counts in full. Over 183 of 366 days a yearly tax of 80 and a bonus tax of 30 make
        // 40 + 30 = 70.
        result.total = period.prorate(result.total) + bonusTax;
        // Tests the yearly tax with the bonus, before any proration. Were the ceiling 100, 80 + 30
        // exceeds it, so a first SITE of 100 becomes 50 and a first PAYE of -20 becomes -10 + 30 =
        // 20 over 183 days.
        const bool bonusToSite = taxes.taxExBonus + bonusTax <= siteCap;
        if (bonusToSite) {
            result.site = period.prorate(result.site) + bonusTax;
            result.paye = period.prorate(result.paye);
        } else {
            result.site = period.prorate(result.site);
            result.paye = period.prorate(result.paye) + bonusTax;
        }
        if (trace) {
            traceCold([=] {
                const std::string bonus = " + " + fig(bonusTax);
                trace->add(trace->say("Total: the year's tax for the days of the period, plus the bonus's tax",
                                      "Totaal: die jaar se belasting vir die dae van die tydperk, plus die belasting "
                                      "op die bonus"),
                           period.prorateText(before.total) + bonus, result.total);
                trace->note(bonusToSite ? trace->say("The tax with the bonus stays within the SITE ceiling: the "
                                                     "bonus's tax goes to SITE",
                                                     "Die belasting met die bonus bly binne die SIBW-plafon: die "
                                                     "belasting op die bonus gaan na SIBW")
                                        : trace->say("The tax with the bonus exceeds the SITE ceiling: the bonus's "
                                                     "tax goes to PAYE",
                                                     "Die belasting met die bonus oorskry die SIBW-plafon: die "
                                                     "belasting op die bonus gaan na LBS"));
                trace->add(trace->say("SITE for the days of the period", "SIBW vir die dae van die tydperk"),
                           period.prorateText(before.site) + (bonusToSite ? bonus : ""), result.site);
                trace->add(trace->say("PAYE for the days of the period", "LBS vir die dae van die tydperk"),
                           period.prorateText(before.paye) + (bonusToSite ? "" : bonus), result.paye);
            });
        }
    }
    const AnnualResult beforeFloor = result;
    if (trace) {
        traceCold([&] {
            // The short form is used only if the income with the bonus is negative and no figure
            // is above 0. The size test makes sure there is a line at incomeMark to read.
            if (taxes.taxableWithBonus < 0 && result.total <= 0 && result.site <= 0 && result.paye <= 0 &&
                trace->workingLines().size() > incomeMark) {
                workNoTaxBelowZero(*trace, incomeMark);
            } else {
                // Needs the figures before the floors below, since workShown has to see a negative
                // value to say that it is shown as 0.
                workSplit(*trace, period, taxes, siteCap, Split{siteBeforeBonus, bonusTax, firstSplit, result});
            }
        });
    }
    // Floored one by one and last, so a negative part has already played its role in the split.
    // After this SITE and PAYE need not add up to the total: 50.80 and -0.80 with a total of 50
    // become 50.80, 0 and 50.
    result.total = floorAtZero(result.total);
    result.site = floorAtZero(result.site);
    result.paye = floorAtZero(result.paye);
    traceFinal(trace, beforeFloor, result);
    return result;
}

// Lays the input and the result out as name and value pairs for printing. The names are the same
// in both languages and only the captions follow `language`. Pass the input as calculateAnnualTax
// left it, so that the printed amounts and dates are those the tax was worked on.
PrintRecord annualPrintRecord(const AnnualInput& in, const AnnualResult& result, const std::string& employeeName,
                              PrintLanguage language) {
    const auto t = [language](const char* english, const char* afrikaans) {
        return inLanguage(language, english, afrikaans);
    };
    PrintRecord record = taxRecordHead("Annual Check", "Jaarlikse Inkomste", employeeName,
                                       {in.age, in.salary, in.commissions}, language);
    // Entries are appended in the order they are listed, a caption followed by its figure, so
    // moving a block changes the order of the record.
    record.insert(record.end(), {
                                    {"TravAll", t("Travel allowance received", "Reistoelae ontvang")},
                                    {"RecBefNum", in.travelAllowance},
                                });
    appendTaxDeductions(record, {in.bonus, in.medical, in.pension, in.ra}, language);
    appendTaxDates(record, in.startDate, in.endDate, language);
    record.insert(record.end(), {
                                    {"SITE", t("SITE", "SIBW")},
                                    {"SITENum", result.site},
                                    {"PAYE", t("PAYE", "LBS")},
                                    {"PAYENum", result.paye},
                                    {"Total", t("Total", "Total")},
                                    {"TotalNum", result.total},
                                    errorsAndOmissions(language),
                                });
    return record;
}

// Gives a message when the end date is before the start date and nothing otherwise; the same day
// for both is accepted. calculateAnnualTax does not report such dates but moves the end to the
// start, so a caller that wants to tell the user has to ask here first.
std::optional<CheckMessage> annualDateCheck(int startDate, int endDate) {
    if (endDate < startDate) {
        return monthlyEndDateRejected(formatDayNumber(startDate));
    }
    return std::nullopt;
}

} // namespace quorvel
