/*
 * Builds the field tables of the salary package windows, a list of inputs and a list of outputs
 * for each pairing of family and period. The small helpers turn a name, a caption and an optional
 * label into one field, makePackage assembles those fields in order, and packageFields hands out
 * one of four finished tables. The family decides the starting amount and some of the results,
 * while the period changes only one label.
 */
#include "calc/packagefields.h"

#include "calc/fieldmaking.h"
#include "calc/inputlimits.h"
#include "calc/package.h"
#include "calc/trace.h"

#include <string>
#include <utility>

namespace quorvel {
namespace {

// An amount of rand with cents; the salary package windows print in English only.
InputField amount(std::string name, std::string caption, std::string label = {}) {
    InputField field = numberInput(std::move(name), {}, Unit::Rand, 2, largestPackageAmount);
    field.caption = {std::move(caption), ""};
    // Without a label the field keeps whatever numberInput gave it, as carValue does.
    if (!label.empty()) {
        field.label = {std::move(label), ""};
    }
    return field;
}

// Takes a whole Caption, so a field whose caption comes from a shared function, such as
// travelAllowance, goes through here instead of amount, which always leaves the second text empty.
InputField captioned(InputField field, Caption caption, std::string label = {}) {
    field.caption = std::move(caption);
    if (!label.empty()) {
        field.label = {std::move(label), ""};
    }
    return field;
}

// Unlike the two helpers above, this passes an empty label on, leaving outputField to deal with
// it.
OutputField result(std::string name, Caption caption, std::string label = {}) {
    return outputField(std::move(name), std::move(caption), 2, Unit::Rand, std::move(label));
}

FieldTable makePackage(PackageFamily family, PackagePeriod period) {
    const bool netToGross = family == PackageFamily::NetToGross;
    const char* startLabel = !netToGross                       ? "Tota&l package amount"
                             : period == PackagePeriod::Annual ? "Net annual sa&lary required"
                                                               : "Net monthly sa&lary required";
    FieldTable table;
    // A window is for one period; the command line chooses it per row.
    table.inputs = {captioned(choiceInput("period", {"annual", "monthly"}, 1), {"Annual or monthly", ""}),
                    captioned(wholeInput("age", largestAge, Unit::Years), ageCaption(), "Taxpayer's &age"),
                    netToGross ? amount("netRequired", "Net salary required", startLabel)
                               : amount("packageAmount", "Total package", startLabel),
                    amount("carValue", "Company car value"),
                    amount("carCost", "Company car cost to company"),
                    captioned(numberInput("travelAllowance", {}, Unit::Rand, 2, largestPackageAmount),
                              travelAllowanceCaption(), "Travel allo&wance"),
                    amount("medicalAidOwn", "Own medical aid contributions", "Me&dical aid contributions"),
                    captioned(wholeInput("principalMembers", largestPrincipalMembers, Unit::Count),
                              {"Principal members", ""},
                              "Principal member && first &beneficiary (R" + fig(medicalCapPerPrincipal) + "pm each)"),
                    captioned(wholeInput("additionalBeneficiaries", largestBeneficiaryCount, Unit::Count),
                              {"Additional beneficiaries", ""},
                              "N&umber of additional beneficiaries (R" + fig(medicalCapPerBeneficiary) + "pm each)"),
                    amount("employerMedical", "Employer's medical aid contributions"),
                    amount("otherFringeBenefits", "Other taxable fringe benefits", "Other taxable f/benefits"),
                    amount("raRequested", "R/A contributions requested", "R/A ded. (directive?)"),
                    captioned(choiceInput("raDirective", {"no", "yes"}, 0), {"R/A directive", ""}),
                    amount("medicalDeductions", "Medical deductions", "Medical deduct&ions")};
    for (int row = 0; row < otherExpenseRows; ++row) {
        table.inputs.push_back(
            amount("otherExpenses" + std::to_string(row), "Other expenses, line " + std::to_string(row + 1)));
    }
    table.outputs = {result("pension", {"Pension deducted", ""}),
                     result("employerPension", {"Employer's pension contribution", ""}),
                     result("provident", {"Provident fund deducted", ""}, "Provident fund"),
                     result("employerProvident", {"Employer's provident fund contribution", ""}),
                     result("raAllowed", {"R/A deduction allowed", ""}),
                     result("uifEmployee", uifEmployeeCaption(), "UIF contribution"),
                     result("uifEmployer", uifEmployerCaption()),
                     result("skillsLevy", skillsLevyCaption()),
                     result("tax", {"Tax deduction", "Belastingaftrekking"}),
                     netToGross ? result("grossSalary", {"Gross salary", ""})
                                : result("takeHome", {"Net salary (take-home)", ""}, "Net salary(take-home)"),
                     result("totalCost", {"Total cost to company", ""}, "Total cost to company R"),
                     result("onceOffCost", {"Once-off cost of the company car", ""}, "(plus a \"once-off\" cost of R"),
                     result("medicalBenefit", {"Medical aid fringe benefit", ""}),
                     result("taxFreeMedical", {"Tax-free medical aid", ""}),
                     result("raLimitA", {"R/A limit A", ""}),
                     result("raBaseC", {"R/A base C", ""}),
                     result("raLimitC", {"R/A limit C", ""})};
    // Only the net-to-gross search yields a cash salary. Appending it last keeps the other outputs
    // at the same positions in both families, with grossSalary and takeHome sharing one slot.
    if (netToGross) {
        table.outputs.push_back(result("cashSalary", {"Cash salary", ""}));
    }
    return table;
}

} // namespace

// The first call builds all four tables, whichever one is asked for; later calls only choose. As
// function statics they are initialised once even with several threads, and the returned reference
// stays valid until the program shuts down.
const FieldTable& packageFields(PackageFamily family, PackagePeriod period) {
    static const FieldTable netAnnual = makePackage(PackageFamily::NetToGross, PackagePeriod::Annual);
    static const FieldTable netMonthly = makePackage(PackageFamily::NetToGross, PackagePeriod::Monthly);
    static const FieldTable grossAnnual = makePackage(PackageFamily::GrossToNet, PackagePeriod::Annual);
    static const FieldTable grossMonthly = makePackage(PackageFamily::GrossToNet, PackagePeriod::Monthly);
    const bool annual = period == PackagePeriod::Annual;
    if (family == PackageFamily::NetToGross) {
        return annual ? netAnnual : netMonthly;
    }
    // Both gross-to-net tables hold equal fields, because makePackage looks at the period only for
    // the net-to-gross label.
    return annual ? grossAnnual : grossMonthly;
}

} // namespace quorvel
