/*
 * Breaks a finished package calculation into captioned amounts, in the order the list is to be
 * read. Inputs and results are bounded and rounded one by one, then addPart drops those that come
 * to nothing. The two families differ in their first eight entries and share the employer's
 * entries after them.
 */
#include "calc/costparts.h"

#include "calc/inputlimits.h"
#include "calc/rounding.h"

namespace quorvel {
namespace {

double shown(double value) {
    return shownAmount(boundedInput(value));
}

// The zero test uses the rounded amount but the stored one is as passed, so callers round first
// where they need to. Only zero is dropped: a negative part stays in and lowers the sum.
void addPart(std::vector<CostPart>& parts, const char* caption, double amount) {
    if (shownAmount(amount) != 0.0) {
        parts.push_back({caption, amount});
    }
}

} // namespace

std::vector<CostPart> costToCompanyParts(PackageFamily family, const PackageInput& in, const PackageResult& r) {
    std::vector<CostPart> parts;
    if (r.refused) {
        return parts;
    }
    // Here the take-home pay is the net figure asked for, an input; in the other branch it is a
    // result of the calculation.
    if (family == PackageFamily::NetToGross) {
        // The gross salary's parts, then the employer's on top of it.
        addPart(parts, "Take-home pay", shown(in.netRequired));
        addPart(parts, "Tax", shown(r.tax));
        addPart(parts, "Employee UIF", shown(r.uifEmployee));
        addPart(parts, "Pension", shown(r.pension));
        addPart(parts, "Provident fund", shown(r.provident));
        addPart(parts, "Medical aid", shown(in.medicalAidOwn));
        addPart(parts, "Medical deductions", shown(in.medicalDeductions));
        addPart(parts, "Other deductions", boundedInput(in.otherExpensesTotal()));
    } else {
        // The package's parts, then the employer's on top of it.
        addPart(parts, "Take-home pay", shown(r.takeHome));
        addPart(parts, "Tax", shown(r.tax));
        addPart(parts, "Employee UIF", shown(r.uifEmployee));
        addPart(parts, "Pension", shown(r.pension));
        addPart(parts, "Provident fund", shown(r.provident));
        addPart(parts, "Medical aid", shown(in.medicalAidOwn));
        addPart(parts, "Medical deductions", shown(in.medicalDeductions));
        addPart(parts, "Other fringe benefits", shown(in.otherFringeBenefits));
    }
    addPart(parts, "Employer's medical aid", shown(in.employerMedical));
    addPart(parts, "Employer's pension", shown(r.employerPension));
    addPart(parts, "Employer's provident fund", shown(r.employerProvident));
    addPart(parts, "Employer's UIF", shown(r.uifEmployer));
    addPart(parts, "Skills levy", shown(r.skillsLevy));
    addPart(parts, "Company car cost", shown(in.carCost));
    return parts;
}

double sharePercent(double amount, double total) {
    // An amount of 2 500 in a total of 10 000 gives 25. The test also keeps a zero total from
    // being divided by.
    return total > 0.0 ? amount / total * 100.0 : 0.0;
}

} // namespace quorvel
