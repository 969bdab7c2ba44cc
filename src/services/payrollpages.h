#pragma once

#include "batch/outputfile.h"
#include "batch/payrollbook.h"
#include "calc/payrollyear.h"
#include "calc/printrecord.h"
#include "services/staffpdf.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace quorvel {

// The payroll year's pages, from the book's plain records and the year's figures. Each writer puts
// its pages in one PDF as writeStaffPdf does: never over a file that is not a PDF, an input or
// another's, and nothing in place when it fails.

// One period's monthly declaration: what the employer pays over for it.
struct DeclarationPage {
    batch::BookPeriod period;
    PaidOver amounts; // the period's rows summed by paidOverFor, or the declaration the book kept
};

// The employer with its reference numbers, the period, and PAYE, UIF, skills levy and the total to
// pay over, captioned as the totals page captions them.
QString declarationHtml(const batch::BookEmployer& employer, const DeclarationPage& page, PrintLanguage language);
StaffPdfOutcome writeDeclarationsPdf(const batch::BookEmployer& employer, const std::vector<DeclarationPage>& pages,
                                     PrintLanguage language, const QString& pdfPath,
                                     const batch::OutputRules& rules = {});

struct CertificatePage {
    batch::BookEmployee employee;
    Certificate certificate;
};

// An IRP5 or IT3(a) as the certificate's kind says: the employer, the employee, the period of
// employment in the tax year and every source code, whole-rand codes without cents, the tax codes
// to the cent.
QString certificateHtml(const batch::BookEmployer& employer, const CertificatePage& page, PrintLanguage language);
StaffPdfOutcome writeCertificatesPdf(const batch::BookEmployer& employer, const std::vector<CertificatePage>& pages,
                                     PrintLanguage language, const QString& pdfPath,
                                     const batch::OutputRules& rules = {});

// An amount of a whole-rand source code as the certificate writes it: "12 345", cents dropped.
QString wholeRandText(std::int64_t cents);

struct NetPayLine {
    batch::BookEmployee employee;
    std::int64_t netCents = 0;
};

// The list the employer pays the bank from: each employee's number, name, bank details where the
// book keeps them and net pay, then the total; a long list runs on over more sheets.
QString netPayListHtml(const batch::BookEmployer& employer, const batch::BookPeriod& period,
                       const std::vector<NetPayLine>& lines, PrintLanguage language);
StaffPdfOutcome writeNetPayPdf(const batch::BookEmployer& employer, const batch::BookPeriod& period,
                               const std::vector<NetPayLine>& lines, PrintLanguage language, const QString& pdfPath,
                               const batch::OutputRules& rules = {});

} // namespace quorvel
