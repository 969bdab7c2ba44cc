#pragma once

#include "calc/package.h"
#include "calc/setupvalues.h"
#include "calc/taxtable.h"
#include "calc/trace.h"

#include <cstdint>

namespace quorvel {

// The rules both package calculations share; every amount is rand for the period, p periods a year.
// Each function bounds its amounts and rates as boundedInput (core/inputlimits.h) says and counts a
// p below 1 as 1, so it gives finite figures for any input.

// Every amount of the input bounded as boundedInput says.
void boundPackageInput(PackageInput& input);
// The setup clamped to what the settings store accepts: percentages 0 ... 100, the UIF limit
// 0 ... 999 999, NaN as 0. Every function here that takes a setup works on this.
PackageSetup boundedSetup(PackageSetup setup);

bool retirementFunded(const PackageSetup& setup);

// 2.5 % of the car's value a month.
double carBenefitFor(double carValue, int p, Trace* trace = nullptr);

double taxableTravelFor(double travelAllowance, Trace* trace = nullptr);

double uifCeilingFor(const PackageSetup& setup, int p, Trace* trace = nullptr);

// 530 a month for each principal member or first beneficiary, 320 for each further one. Worked in
// double so that every count a 16-bit field can hold gives its true cap.
double medicalCapFor(std::int16_t principalMembers, std::int16_t additionalBeneficiaries, int p,
                     Trace* trace = nullptr);

struct MedicalShare {
    double benefit = 0.0; // the employer's contributions above the cap: a taxable benefit
    double taxFree = 0.0;
};
MedicalShare medicalShareFor(double employerMedical, double medicalCap, Trace* trace = nullptr);

struct RaLimits {
    double limitA = 0.0;
    double limitB = 0.0;
    double baseC = 0.0;
    double limitC = 0.0;
    double max = 0.0;
};
RaLimits raLimitsFor(double pension, double baseC, int p, Trace* trace = nullptr);

double raAllowedFor(double raRequest, RaDirective directive, double raMax, Trace* trace = nullptr);

// Annualises, takes the table's tax less the rebate (neither below 0) and brings it back to the period.
double periodTaxFor(TaxState& tax, double taxableIncome, double rebate, int p, Trace* trace = nullptr);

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

// Below 65 medical deductions do not count, and the window clears them.
void clearMedicalDeductionsBelow65(PackageInput& input);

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
