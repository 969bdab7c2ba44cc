#pragma once

#include "batch/outputfile.h"
#include "batch/stafflist.h"
#include "calc/payrollyear.h"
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

// Why a list with no computed row (every row refused, or none at all) gives no PDF: an empty one
// would replace a good file with a blank page.
QString nothingToPrintText();

// Told after each printout how many of how many are done; answers false to cancel.
using StaffPdfProgress = std::function<bool(std::size_t done, std::size_t total)>;

// One PDF of the whole list: every computed row's printout through the calculator's own report
// template (found in `reportFolder`), each on its own page, then a page of totals. Written as
// batch::OutputFile writes (put in place at the end, a pipe or device in place, inputs and others'
// files refused, `rules` kept), so a cancel or a failure leaves an existing file untouched.
// With `rows`, only those rows are printed and totalled.
StaffPdfOutcome writeStaffPdf(const batch::StaffList& list, PrintLanguage language, const QString& reportFolder,
                              const QString& pdfPath, const StaffPdfProgress& progress = {},
                              const batch::OutputRules& rules = {}, const batch::RowChoice& rows = std::nullopt);

// Hands every row, computed, to the function it is given, in order; the error of a file that
// cannot be read to its end, or nothing.
using StaffRowFeed =
    std::function<std::optional<batch::StaffLoadError>(const std::function<void(const batch::StaffRow&)>& take)>;

// The same for rows that are not kept but read as they are printed, so a list of any length takes
// the same memory: `calculator` is an empty list of their calculator, holding their pay period. A
// feed's error fails the PDF. `refused` is told each refused row with its number from 1. With
// `rows`, only those rows (counted from 1) are printed and totalled, and a range past the last row
// fails the PDF.
StaffPdfOutcome writeStaffPdf(const batch::StaffList& calculator, const StaffRowFeed& feed, PrintLanguage language,
                              const QString& reportFolder, const QString& pdfPath,
                              const std::function<void(std::size_t number, const batch::StaffRow&)>& refused,
                              const batch::OutputRules& rules,
                              const std::optional<batch::RowRanges>& rows = std::nullopt);

// A PDF of pages made as they are written, `page(0)` to `page(count - 1)`, each starting a new
// sheet (a long one runs on over more), written as writeStaffPdf writes; `printed` counts them.
// No page gives no PDF.
StaffPdfOutcome writeHtmlPdf(std::size_t count, const std::function<QString(std::size_t)>& page, const QString& pdfPath,
                             const batch::OutputRules& rules = {});

// One payslip a page for each computed row (or each of `rows`), in row order, written as
// writeStaffPdf writes; `printed` counts the payslips.
StaffPdfOutcome writePayslipsPdf(const batch::StaffList& list, PrintLanguage language, const EmployerDetails& employer,
                                 const QString& pdfPath, const StaffPdfProgress& progress = {},
                                 const batch::RowChoice& rows = std::nullopt, const batch::OutputRules& rules = {});

// The same for rows read as they are printed, as the streaming writeStaffPdf reads them.
StaffPdfOutcome writePayslipsPdf(const batch::StaffList& calculator, const StaffRowFeed& feed, PrintLanguage language,
                                 const EmployerDetails& employer, const QString& pdfPath,
                                 const std::function<void(std::size_t number, const batch::StaffRow&)>& refused,
                                 const batch::OutputRules& rules,
                                 const std::optional<batch::RowRanges>& rows = std::nullopt);

// A payslip's page: the employer, the employee, the period its figures were worked on (with the
// days worked for a part month), earnings, deductions, net pay and the employer's own contributions.
// With `yearToDate`, the sums of the tax year's periods up to and including this one follow.
QString payslipHtml(const batch::Payslip& slip, const QString& employee, const EmployerDetails& employer,
                    const std::optional<batch::RowPeriod>& period, PrintLanguage language,
                    const std::optional<PayFigures>& yearToDate = std::nullopt);
// The period as a payslip states it: "July 2007", "16/07/2007 - 31/07/2007 (16 of 31 days worked)".
QString rowPeriodText(const batch::RowPeriod& period, PrintLanguage language);

// The record as the print database gives it back after the calculator's Print wrote it, without
// going through the file: texts as text, amounts as numbers, ages as whole numbers.
QSqlRecord printSqlRecord(const PrintRecord& record);

// The last page: the counts, the sum of every money column and, for a period calculator, what the
// employer pays over.
QString staffTotalsHtml(const batch::StaffList& list, PrintLanguage language,
                        const batch::RowChoice& rows = std::nullopt);
// The same for rows summed into `totals` (by `list`'s calculator, under its pay period) as they came.
QString staffTotalsHtml(const batch::StaffList& list, const batch::StaffTotals& totals, PrintLanguage language,
                        const batch::RowChoice& rows = std::nullopt);

} // namespace quorvel
