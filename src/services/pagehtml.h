#pragma once

#include "calc/payrollyear.h"
#include "calc/printrecord.h"

#include <QString>

#include <cstdint>

namespace quorvel {

// The pieces the staff and payroll pages are made of, so every page words and lays out an amount
// the same way.

QString pageText(PrintLanguage language, const char* english, const char* afrikaans);
// "<html><body ...>": a page's opening in the pages' one font.
QString pageStart();
// A caption with its amount in rand and cents at the right, bold for a total.
QString amountRow(const QString& label, std::int64_t cents, bool bold = false);
// A caption with a text beside it; the text is the user's, shown as plain text.
QString detailRow(const QString& label, const QString& value);
QString payPeriodCaption(PrintLanguage language);
QString employeeCaption(PrintLanguage language);

// The employer as the pages head it; the texts are the user's.
struct EmployerLines {
    QString name;
    QString address; // lines apart by "\n"; none, no row
    QString payeReference;
    QString uifReference;
    QString sdlReference;
};
// Rows of a two-column table: the name, the address line by line and the three reference numbers.
QString employerRows(const EmployerLines& employer, PrintLanguage language);

// What the employer pays over: PAYE, UIF (employee and employer), skills levy and their total,
// under its heading, as the totals page and the monthly declaration both show it.
QString paidOverHtml(const PaidOver& amounts, PrintLanguage language);

} // namespace quorvel
