#pragma once

#include "calc/package.h"
#include "calc/setupvalues.h"
#include "calc/taxtable.h"
#include "calc/trace.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quorvel {

// The rules both package calculations share; every amount is rand for the period, p periods a year.
// Each function bounds its amounts and rates as boundedInput (calc/inputlimits.h) says and counts a
// p below 1 as 1, so it gives finite figures for any input.

// Where a package rule records its lines. From a trace, its detail and its working; for the check that
// the cash salary one rand below the one found falls short, working lines only, which feed no field
// on screen (a line the working already has is not written twice); without its working, the detail
// only, for a rule whose figure the working does not use.
class RuleTrace final {
public:
    // A rule given a trace records both its detail and its working.
    RuleTrace(Trace* trace = nullptr)
        : m_trace(trace) {}
    static RuleTrace check(Trace& trace) { return {&trace, Mode::Check}; }
    RuleTrace withoutWorking() const { return {m_mode == Mode::Check ? nullptr : m_trace, Mode::DetailOnly}; }
    // Working lines only where `worked`.
    RuleTrace workingIf(bool worked) const { return worked ? *this : withoutWorking(); }

    explicit operator bool() const { return m_trace != nullptr; }
    bool isCheck() const { return m_mode == Mode::Check; }
    // Where the detail steps go: nowhere on a check.
    Trace* detail() const { return m_mode == Mode::Check ? nullptr : m_trace; }

    void work(std::string label, std::string formula, double value, const std::string& field = {},
              int decimals = 2) const {
        if (writesWorking()) {
            m_trace->work(std::move(label), std::move(formula), value, fieldOf(field), decimals);
        }
    }
    template <class Formula>
    void workExactly(std::string label, const Formula& formula, double value, const std::string& field = {},
                     int decimals = 2) const {
        if (writesWorking()) {
            m_trace->workExactly(std::move(label), formula, value, fieldOf(field), decimals);
        }
    }
    void workNote(std::string label) const {
        if (writesWorking()) {
            m_trace->workNote(std::move(label));
        }
    }
    // The table's tax on tax.annualTaxable, as CalcAnnualTax works it, with the table's line in the working.
    void annualTax(TaxState& tax) const;

private:
    enum class Mode { Both, Check, DetailOnly };
    RuleTrace(Trace* trace, Mode mode)
        : m_trace(trace)
        , m_mode(mode) {}
    bool writesWorking() const { return m_trace != nullptr && m_mode != Mode::DetailOnly; }
    std::string fieldOf(const std::string& field) const { return m_mode == Mode::Check ? std::string() : field; }

    Trace* m_trace = nullptr;
    Mode m_mode = Mode::Both;
};

// What one of p periods a year is called in a working: "month" (12) or "year" (1).
std::string periodName(int p);

// Every amount of the input bounded as boundedInput says.
void boundPackageInput(PackageInput& input);
// The setup clamped to what the settings store accepts: percentages 0 ... 100, the UIF limit
// 0 ... 999 999, NaN as 0. Every function here that takes a setup works on this.
PackageSetup boundedSetup(PackageSetup setup);

bool retirementFunded(const PackageSetup& setup);

// 2.5 % of the car's value a month.
double carBenefitFor(double carValue, int p, RuleTrace trace = {});

double taxableTravelFor(double travelAllowance, RuleTrace trace = {});

double uifCeilingFor(const PackageSetup& setup, int p, Trace* trace = nullptr);

// 530 a month for each principal member or first beneficiary, 320 for each further one. Worked in
// double so that every count a 16-bit field can hold gives its true cap.
double medicalCapFor(std::int16_t principalMembers, std::int16_t additionalBeneficiaries, int p, RuleTrace trace = {});

struct MedicalShare {
    double benefit = 0.0; // the employer's contributions above the cap: a taxable benefit
    double taxFree = 0.0;
};
MedicalShare medicalShareFor(double employerMedical, double medicalCap, RuleTrace trace = {});

struct RaLimits {
    int p = 1;
    double pension = 0.0; // what limit A takes off
    double limitA = 0.0;
    double limitB = 0.0;
    double baseC = 0.0;
    double limitC = 0.0;
    double max = 0.0;
};
RaLimits raLimitsFor(double pension, double baseC, int p, Trace* trace = nullptr);

double raAllowedFor(double raRequest, RaDirective directive, double raMax, Trace* trace = nullptr);
// The working of the R/A allowed: the directive, or the limits that decide it; `baseC` names the terms
// of limit C's base.
void workRaAllowed(RuleTrace trace, double raRequest, RaDirective directive, const RaLimits& limits,
                   const NamedTerms& baseC, double allowed);

// Annualises, takes the table's tax less the rebate (neither below 0) and brings it back to the period.
// `age` names the rebate in the working.
double periodTaxFor(TaxState& tax, double taxableIncome, double rebate, int age, int p, RuleTrace trace = {});

struct UifShares {
    double employee = 0.0;
    double employer = 0.0;
};
UifShares uifSharesFor(double uifBase, double uifCeiling, const PackageSetup& setup, Trace* trace = nullptr);
// The same for a setup that boundedSetup has already bounded: a search bounds it once, not every rand.
UifShares uifSharesForBoundedSetup(double uifBase, double uifCeiling, const PackageSetup& bounded,
                                   Trace* trace = nullptr);

double skillsLevyFor(double uifBase, double pension, double raAllowed, const PackageSetup& setup,
                     Trace* trace = nullptr);
double skillsLevyForBoundedSetup(double uifBase, double pension, double raAllowed, const PackageSetup& bounded,
                                 Trace* trace = nullptr);

// The working of a contribution of `base` (called `baseName`) at `percentage`; none where the
// percentage is 0.
void workContribution(RuleTrace trace, const std::string& label, const std::string& field, const std::string& baseName,
                      double base, double percentage, double amount);
// The line that adds up the pay tax and UIF start from, where it has more than one term; returns the
// pay as the later lines name it: "remuneration", or its one term.
NamedTerms workRemuneration(RuleTrace trace, const NamedTerms& pay, double remuneration, int p);
// The working of UIF on the pay `pay` names (adding up to uifBase), levied up to the ceiling for one of p
// periods a year; the employer's share is no part of a check.
void workUif(RuleTrace trace, const NamedTerms& pay, double uifBase, double uifCeiling, int p,
             const PackageSetup& setup, const UifShares& shares);
void workSkillsLevy(RuleTrace trace, const NamedTerms& base, const PackageSetup& setup, double levy);

// Below 65 medical deductions do not count, and the window clears them; true where it cleared an amount.
bool clearMedicalDeductionsBelow65(PackageInput& input);
// The working's line for medical deductions cleared below 65.
void workMedicalDeductionsCleared(RuleTrace trace);

// Gross salary, take-home pay and total cost are added up from the figures as the window shows them.
double grossSalaryFromShown(const PackageInput& input, const PackageResult& result);
double takeHomeFromShown(const PackageInput& input, const PackageResult& result);
double netToGrossTotalCostFromShown(const PackageInput& input, const PackageResult& result);
double grossToNetTotalCostFromShown(const PackageInput& input, const PackageResult& result);

// A car with no cost to the company entered is shown as a once-off cost outside the total.
void applyOnceOffRule(const PackageInput& input, PackageResult& result);

// Gross salary or take-home, the once-off line and the total cost, from the deductions as shown. A
// refused calculation goes through it too, so its totals follow the inputs the window shows.
void completeFromShown(PackageFamily family, const PackageInput& input, PackageResult& result, Trace* trace = nullptr);

// A refused calculation shows no deductions, only the totals built from the inputs; the R/A field keeps
// the request so that nothing typed is lost.
PackageResult refusedResult(PackageFamily family, const PackageInput& input, PackageRefusal refusal,
                            const char* message);

// The period and the age rule, as both package calculations start.
void traceCommonStart(Trace* trace, PackagePeriod period, int age);

} // namespace quorvel
