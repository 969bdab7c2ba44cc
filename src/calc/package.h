#pragma once

#include "calc/setupvalues.h"

#include <array>
#include <cstdint>
#include <string>

namespace quorvel {

enum class PackagePeriod { Annual, Monthly };

constexpr int periodsPerYear(PackagePeriod period) {
    return period == PackagePeriod::Annual ? 1 : 12;
}

// Net to gross searches the cash salary for a required net; gross to net splits a package.
enum class PackageFamily { NetToGross, GrossToNet };

// Whether a tax directive covers the R/A contributions: Yes takes the request in full.
enum class RaDirective { No, Yes };

struct OtherExpense {
    std::string description;
    double amount = 0.0;
    double costToCompany = 0.0; // the mirrored column, printed only
};

inline constexpr int otherExpenseRows = 4;
inline constexpr int maxPrincipalMembers = 2;
// The tax-free medical aid a month for each principal member (with the first beneficiary), and for
// each further beneficiary.
inline constexpr double medicalCapPerPrincipal = 530.0;
inline constexpr double medicalCapPerBeneficiary = 320.0;

// The values a salary package window holds, one per field; amounts are rand for the window's period.
struct PackageInput {
    std::int16_t age = 0;
    double netRequired = 0.0;   // the first field of the net-to-gross windows
    double packageAmount = 0.0; // the first field of the gross-to-net windows
    double carValue = 0.0;
    double carCost = 0.0;
    double travelAllowance = 0.0;
    double travelAllowanceCC = 0.0;
    double medicalAidOwn = 0.0;
    std::int16_t principalMembers = 0;
    std::int16_t additionalBeneficiaries = 0;
    double employerMedical = 0.0;
    double otherFringeBenefits = 0.0;
    double otherFringeBenefitsCC = 0.0;
    double raRequested = 0.0;
    RaDirective raDirective = RaDirective::No;
    double medicalDeductions = 0.0;
    std::array<OtherExpense, otherExpenseRows> otherExpenses{};

    // Summed row by row, as the window keeps it after every change of a row's amount.
    double otherExpensesTotal() const {
        double total = 0.0;
        for (const OtherExpense& row : otherExpenses) {
            total = total + row.amount;
        }
        return total;
    }
};

// Why a calculation declined to run; the window shows `message` in a plain message box when it is not empty.
enum class PackageRefusal { None, NothingToCalculate, FringeBenefitsExceedNet, NetUnreachable };

inline constexpr const char* fringeBenefitsMessage = "Fringe benefits more than salary required!";
inline constexpr const char* netUnreachableMessage =
    "Net salary required cannot be reached: the contributions and tax take all of every further rand!";
inline constexpr const char* principalMembersMessage =
    "Only a maximum of 2 are allowed i.e. Principal member & first beneficiary";

// Everything the window shows, prints and explains after one Calculate.
struct PackageResult {
    double pension = 0.0;
    double employerPension = 0.0;
    double provident = 0.0;
    double employerProvident = 0.0;
    double raAllowed = 0.0;
    double uifEmployee = 0.0;
    double uifEmployer = 0.0;
    double skillsLevy = 0.0;
    double tax = 0.0;
    double grossSalary = 0.0; // net to gross, from the shown amounts
    double takeHome = 0.0;    // gross to net, from the shown amounts
    double totalCost = 0.0;   // from the shown amounts
    bool onceOffShown = false;
    double onceOffCost = 0.0;

    double medicalBenefit = 0.0;
    double taxFreeMedical = 0.0;
    double raLimitA = 0.0;
    double raBaseC = 0.0;
    double raLimitC = 0.0;
    double cashSalary = 0.0; // the whole rand the net-to-gross search found

    bool refused = false;
    PackageRefusal refusal = PackageRefusal::None;
    std::string message;
};

// More than two principal members are cut to two before a calculation; true when the window must say so.
bool capPrincipalMembers(PackageInput& input);

} // namespace quorvel
