#pragma once

#include "calc/checkmessage.h"
#include "calc/printrecord.h"
#include "calc/taxtable.h"
#include "calc/taxyear.h"
#include "calc/trace.h"

#include <cstdint>
#include <optional>
#include <string>

namespace quorvel {

struct AnnualInput {
    std::int16_t age = 0;
    double salary = 0.0;
    double commissions = 0.0;
    double bonus = 0.0;
    double travelAllowance = 0.0;
    double medical = 0.0;
    double pension = 0.0;
    double ra = 0.0;
    int startDate = taxYearFirstDay;
    int endDate = taxYearLastDay;
};

struct AnnualResult {
    double site = 0.0;
    double paye = 0.0;
    double total = 0.0;
    double annualTaxable = 0.0; // the income the table taxes, annualised, with the bonus
};

// Tax on a year's or part-year's remuneration, split into SITE and PAYE. Below 65 the
// stored medical amount is set to 0, as the window's stored input is. First bounds the amounts in
// place (calc/inputlimits.h), moves both dates into the tax year and an end before the start to it.
AnnualResult calculateAnnualTax(AnnualInput& input, TaxState& tax, Trace* trace = nullptr);

// The end date field takes no day before the start date: what the window and a batch row refuse.
std::optional<CheckMessage> annualDateCheck(int startDate, int endDate);

// The print table the annual calculator writes and the report template that prints it.
inline constexpr char annualPrintTable[] = "IRP5Ann";
inline constexpr char annualReportFile[] = "Annual.rpt";

// The IRP5Ann record, field by field in the order it is written.
PrintRecord annualPrintRecord(const AnnualInput& input, const AnnualResult& result, const std::string& employeeName,
                              PrintLanguage language);

inline constexpr int siteCeilingBelow65 = 3060;

} // namespace quorvel
