/*
 * Turns a finished salary package calculation into the ordered list of named values that a report
 * prints, and picks the report file and preview title for the family. The input and result are
 * only read: totals and the once-off cost are copied, so the calculation must be complete before
 * the record is built. Amounts pass through shownAmount, so the page carries the figures as shown.
 * Both families share one layout, in which a few fields change meaning with the family and unused
 * texts are written as blanks, not left out.
 */
#include "calc/packageprint.h"

#include "calc/inputlimits.h"
#include "calc/rounding.h"

#include <charconv>
#include <cstdint>

namespace quorvel {
namespace {

const char* familyName(PackageFamily family) {
    return family == PackageFamily::NetToGross ? "Quorvel" : "Stelvar";
}

const char* periodName(PackagePeriod period) {
    return period == PackagePeriod::Annual ? "Annual" : "Monthly";
}

// An amount as a plain number: no grouping and no fixed decimals, so 250 000 reads "250000".
std::string plainNumberText(double value) {
    char buffer[64];
    // The 64 characters suffice only for a bounded amount, as a double in fixed form can need over
    // 300 digits. to_chars adds no terminating null, so the text is taken up to written.ptr.
    const std::to_chars_result written =
        std::to_chars(buffer, buffer + sizeof buffer, shownAmount(boundedInput(value)), std::chars_format::fixed);
    return std::string(buffer, written.ptr);
}

// Writes the same four fields whether the row is printed or not, so the record keeps its length
// and order. A reader of the record must accept a 16-bit zero in the two number fields of a blank
// row.
void appendOtherExpenseRow(PrintRecord& record, int row, const OtherExpense& expense, bool printed) {
    const std::string index = std::to_string(row);
    if (printed) {
        record.push_back({"ODedTxt" + index, expense.description});
        record.push_back({"ODedR" + index, std::string("R")});
        record.push_back({"ODedNum" + index, shownAmount(expense.amount)});
        record.push_back({"ODedNumCC" + index, shownAmount(expense.costToCompany)});
    } else {
        record.push_back({"ODedTxt" + index, std::string()});
        record.push_back({"ODedR" + index, std::string()});
        record.push_back({"ODedNum" + index, std::int16_t{0}});
        record.push_back({"ODedNumCC" + index, std::int16_t{0}});
    }
}

} // namespace

PrintRecord salPackagePrintRecord(PackageFamily family, PackagePeriod period, const PackageInput& in,
                                  const PackageResult& r, const std::string& taxpayerName) {
    const bool netToGross = family == PackageFamily::NetToGross;
    const double otherExpensesTotal = in.otherExpensesTotal();
    // Judged on the rounded figure, so a cost that would show as 0 prints no sentence.
    const bool onceOff = shownAmount(r.onceOffCost) > 0;
    // NetMonSal holds the entered starting figure of either family: the net required, or the
    // package amount when working from gross to net.
    PrintRecord record{
        {"MonAnn", std::string(familyName(family)) + " Salary Package Calculation : " + periodName(period)},
        {"TPName", taxpayerName},
        {"TPAge", in.age},
        {"MonAnnSal",
         std::string(period == PackagePeriod::Annual ? "Net annual salary required" : "Net monthly salary required")},
        {"NetMonSal", shownAmount(netToGross ? in.netRequired : in.packageAmount)},
        {"CompCar", shownAmount(in.carValue)},
        {"CompCarCC", shownAmount(in.carCost)},
        {"TravAll", shownAmount(in.travelAllowance)},
        {"TravAllCC", shownAmount(in.travelAllowanceCC)},
        {"MedAidCont", shownAmount(in.medicalAidOwn)},
        {"MedAidContCC", shownAmount(in.employerMedical)},
        {"PMems", in.principalMembers},
        {"AddBens", in.additionalBeneficiaries},
        {"TaxFreeMedPrint", r.taxFreeMedical},
        {"OtherTaxFB", shownAmount(in.otherFringeBenefits)},
        {"OtherTaxFBCC", shownAmount(in.otherFringeBenefitsCC)},
        {"PenDeduct", shownAmount(r.pension)},
        {"PenDeductCC", shownAmount(r.employerPension)},
        {"ProvDeduct", shownAmount(r.provident)},
        {"ProvDeductCC", shownAmount(r.employerProvident)},
        {"RADirective", std::string(in.raDirective == RaDirective::No ? "No" : "Yes")},
        {"RADeduct", shownAmount(r.raAllowed)},
        {"MedDeduct", shownAmount(in.medicalDeductions)},
        {"UIFCont", shownAmount(r.uifEmployee)},
        {"UIFContCC", shownAmount(r.uifEmployer)},
        {"SkillLevy", shownAmount(r.skillsLevy)},
        {"TaxDeduct", shownAmount(r.tax)},
        {"OEXPTXT", std::string(otherExpensesTotal > 0 ? "Other Expenses :" : "")},
    };
    for (int row = 0; row < otherExpenseRows; ++row) {
        const OtherExpense& expense = in.otherExpenses[static_cast<std::size_t>(row)];
        // A row whose own amount is 0 is blanked even if it has a description or a cost to the
        // company.
        appendOtherExpenseRow(record, row, expense, otherExpensesTotal > 0 && expense.amount > 0);
    }
    // The counterpart of NetMonSal: the answer of the calculation, which is the gross salary for
    // one family and the take-home pay for the other.
    record.push_back({"GSal", shownAmount(netToGross ? r.grossSalary : r.takeHome)});
    record.push_back({"TotCostComp", shownAmount(r.totalCost)});
    // The two PlusCompCar fields make one bracketed sentence, opened in the first and closed in
    // the second, so both must depend on the same flag.
    record.push_back(
        {"PlusCompCar1", onceOff ? "(plus a 'once-off' cost of R " + plainNumberText(r.onceOffCost) : std::string()});
    record.push_back({"PlusCompCar2", std::string(onceOff ? "for the company car and this does not include fuel, "
                                                            "maintenance etc)."
                                                          : "")});
    return record;
}

std::string salPackageReportFile(PackageFamily family) {
    return family == PackageFamily::NetToGross ? "Quorvel.rpt" : "Stelvar.rpt";
}

std::string salPackagePreviewTitle(PackageFamily family, PackagePeriod period) {
    return std::string(familyName(family)) + "2008 " + periodName(period) +
           " - To export printout click on the suitcase button or goto Palimor Help";
}

} // namespace quorvel
