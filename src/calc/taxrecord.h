#pragma once

#include "calc/printrecord.h"

#include <cstdint>
#include <string>

namespace quorvel {

// The printouts of the annual, monthly, weekly and daily calculators share their captions; each
// caption is written here once, in English and Afrikaans.

std::string inLanguage(PrintLanguage language, const char* english, const char* afrikaans);

struct TaxRecordIncome {
    std::int16_t age = 0;
    double salary = 0.0;
    double commissions = 0.0;
};

struct TaxRecordDeductions {
    double bonus = 0.0;
    double medical = 0.0;
    double pension = 0.0;
    double ra = 0.0;
};

// The title, the employee, the age, the salary and the commissions every tax record starts with.
PrintRecord taxRecordHead(const char* englishTitle, const char* afrikaansTitle, const std::string& employeeName,
                          const TaxRecordIncome& income, PrintLanguage language);

// The bonus and the three deductions.
void appendTaxDeductions(PrintRecord& record, const TaxRecordDeductions& deductions, PrintLanguage language);

// The start and end dates of the period the tax is for.
void appendTaxDates(PrintRecord& record, int startDay, int endDay, PrintLanguage language);

// The "errors and omissions excepted" line every tax record ends with.
PrintField errorsAndOmissions(PrintLanguage language);

} // namespace quorvel
