#pragma once

#include "batch/stafflist.h"
#include "calc/printrecord.h"
#include "services/preferences.h"

#include <QSqlRecord>
#include <QString>

#include <cstddef>
#include <functional>
#include <optional>

namespace quorvel {

// How printing a whole staff list went.
struct StaffPdfOutcome {
    enum class Status { Written, Cancelled, Failed };
    Status status = Status::Failed;
    std::size_t printed = 0; // one printout per computed row
    std::size_t refused = 0; // rows the calculator refused, left out
    QString error;           // why it failed, naming the file or template
};

// Told after each printout how many of how many are done; answers false to cancel.
using StaffPdfProgress = std::function<bool(std::size_t done, std::size_t total)>;

// One PDF of the whole list: every computed row's printout through the calculator's own report
// template (found in `reportFolder`), each on its own page, then a page of totals. Written to a
// temporary file and renamed over `pdfPath` at the end, so a cancel or a failure leaves no file and
// an existing file untouched.
// With `rows`, only those rows are printed and totalled.
StaffPdfOutcome writeStaffPdf(const batch::StaffList& list, PrintLanguage language, const QString& reportFolder,
                              const QString& pdfPath, const StaffPdfProgress& progress = {},
                              const batch::RowChoice& rows = std::nullopt);

// One payslip a page for each computed row (or each of `rows`), in row order, written as safely as
// writeStaffPdf writes; `printed` counts the payslips.
StaffPdfOutcome writePayslipsPdf(const batch::StaffList& list, PrintLanguage language, const EmployerDetails& employer,
                                 const QString& pdfPath, const StaffPdfProgress& progress = {},
                                 const batch::RowChoice& rows = std::nullopt);

// A payslip's page: the employer, the employee, the pay period, earnings, deductions, net pay and
// the employer's own contributions.
QString payslipHtml(const batch::Payslip& slip, const QString& employee, const EmployerDetails& employer,
                    const std::optional<batch::PayPeriod>& period, PrintLanguage language);

// The record as the print database gives it back after the calculator's Print wrote it, without
// going through the file: texts as text, amounts as numbers, ages as whole numbers.
QSqlRecord printSqlRecord(const PrintRecord& record);

// The last page: the counts, the sum of every money column and, for a period calculator, what the
// employer pays over.
QString staffTotalsHtml(const batch::StaffList& list, PrintLanguage language,
                        const batch::RowChoice& rows = std::nullopt);

} // namespace quorvel
