/*
 * Lays out three payroll documents as HTML and writes them as PDF: the monthly declaration, the
 * employee tax certificate and the net pay list for the bank. Each has a function that returns one
 * complete HTML page and a writer that hands writeHtmlPdf a page count and a callback making the
 * page for an index. Declarations and certificates take one page per entry, while the net pay list
 * is a single document however many employees it holds. The shared rows come from pagehtml, and
 * amounts stay in whole cents until they are formatted.
 */
#include "services/payrollpages.h"

#include "batch/payperiod.h"
#include "batch/stafflist.h"
#include "calc/rounding.h"
#include "calc/taxyear.h"
#include "services/pagehtml.h"
#include "services/stafflistmodel.h"

namespace quorvel {
namespace {

QString fromStd(const std::string& text) {
    return QString::fromStdString(text);
}

// Converts the book's employer into the EmployerLines that pagehtml expects. The qualified name
// picks the shared function rather than this overload; the pages below reach this one because they
// pass a BookEmployer.
QString employerRows(const batch::BookEmployer& employer, PrintLanguage language) {
    return quorvel::employerRows(EmployerLines{fromStd(employer.name), fromStd(employer.address),
                                               fromStd(employer.payeNumber), fromStd(employer.uifNumber),
                                               fromStd(employer.sdlNumber)},
                                 language);
}

QString nameCaption(PrintLanguage language) {
    return pageText(language, "Name", "Naam");
}

QString periodText(const batch::BookPeriod& period, PrintLanguage language) {
    return fromStd(batch::periodText(period.days, language));
}

// A day that is not known gives an empty text, so its row stays on the page with a blank value.
QString dayText(const std::optional<int>& day) {
    return day ? fromStd(formatDayNumber(*day)) : QString();
}

// The code itself decides how its amount reads: whole rand without decimals, or rand and cents.
QString codeAmountText(const SourceCode& code, std::int64_t cents) {
    return code.unit == CodeUnit::WholeRand ? wholeRandText(cents) : moneyText(cents);
}

} // namespace

// Relies on moneyText ending in a point and two decimals. The cents are dropped before formatting
// so that the three characters cut off are always ".00"; if moneyText's format changes, this would
// cut into the rand figure.
QString wholeRandText(std::int64_t cents) {
    QString text = moneyText(centsDropped(cents));
    text.chop(3); // ".00"
    return text;
}

// The employer and the pay period share one table, which is closed before paidOverHtml adds its
// own heading and table.
QString declarationHtml(const batch::BookEmployer& employer, const DeclarationPage& page, PrintLanguage language) {
    QString html = pageStart();
    html += QStringLiteral("<h2 align=\"center\">%1</h2>")
                .arg(pageText(language, "Monthly employer declaration", "Maandelikse werkgewerverklaring"));
    html += QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"2\">");
    html += employerRows(employer, language);
    html += detailRow(payPeriodCaption(language), periodText(page.period, language));
    html += QStringLiteral("</table>");
    html += paidOverHtml(page.amounts, language);
    return html + QStringLiteral("</body></html>");
}

StaffPdfOutcome writeDeclarationsPdf(const batch::BookEmployer& employer, const std::vector<DeclarationPage>& pages,
                                     PrintLanguage language, const QString& pdfPath, const batch::OutputRules& rules) {
    // The callback holds the arguments by reference, so it is good only while this call runs. Its
    // index goes unchecked into `pages`, which is why the count passed is exactly pages.size().
    return writeHtmlPdf(
        pages.size(), [&](std::size_t index) { return declarationHtml(employer, pages[index], language); }, pdfPath,
        rules);
}

QString certificateHtml(const batch::BookEmployer& employer, const CertificatePage& page, PrintLanguage language) {
    const Certificate& certificate = page.certificate;
    const batch::BookEmployee& employee = page.employee;
    // Any kind other than Irp5 is printed as an IT3(a), with the heading that says no PAYE was
    // deducted.
    const bool irp5 = certificate.kind == CertificateKind::Irp5;
    QString html = pageStart();
    html += QStringLiteral("<h2 align=\"center\">%1</h2><p align=\"center\">%2</p>")
                .arg(irp5 ? QStringLiteral("IRP5") : QStringLiteral("IT3(a)"),
                     irp5 ? pageText(language, "Employee tax certificate", "Werknemersbelastingsertifikaat")
                          : pageText(language, "Employee tax certificate: no PAYE deducted",
                                     "Werknemersbelastingsertifikaat: geen LBS afgetrek nie"));
    // The year is written out here while its first and last day come from the tax year constants,
    // so a move to another tax year has to change both.
    html += QStringLiteral("<p>%1: <b>2008</b> (%2 - %3)</p>")
                .arg(pageText(language, "Tax year", "Belastingjaar"), fromStd(formatDayNumber(taxYearFirstDay)),
                     fromStd(formatDayNumber(taxYearLastDay)));
    html += QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"2\">");
    html += employerRows(employer, language);
    // Closes the employer's table and opens a second one for the employee, so the rows that follow
    // belong under the new heading.
    html += QStringLiteral("</table><h3>%1</h3><table width=\"100%\" cellspacing=\"0\" cellpadding=\"2\">")
                .arg(employeeCaption(language));
    html += detailRow(nameCaption(language), fromStd(employee.name));
    html += detailRow(pageText(language, "Employee number", "Werknemernommer"), fromStd(employee.number));
    html += detailRow(pageText(language, "ID or passport number", "ID- of paspoortnommer"), fromStd(employee.idNumber));
    html += detailRow(pageText(language, "Income tax reference number", "Inkomstebelasting-verwysingsnommer"),
                      fromStd(employee.taxNumber));
    html += detailRow(pageText(language, "Date of birth", "Geboortedatum"), dayText(employee.dateOfBirth));
    // A missing first or last day leaves its side of the dash blank.
    html += detailRow(pageText(language, "Period of employment", "Tydperk van diens"),
                      dayText(certificate.firstDay) + QStringLiteral(" - ") + dayText(certificate.lastDay));
    html += QStringLiteral("</table>");
    html += QStringLiteral("<h3>%1</h3><table width=\"100%\" cellspacing=\"0\" cellpadding=\"2\">"
                           "<tr><td width=\"12%\"><b>%2</b></td><td width=\"63%\"><b>%3</b></td>"
                           "<td width=\"25%\" align=\"right\"><b>%4</b></td></tr>")
                .arg(pageText(language, "Income and deductions", "Inkomste en aftrekkings"),
                     pageText(language, "Code", "Kode"), pageText(language, "Description", "Beskrywing"),
                     pageText(language, "Amount (R)", "Bedrag (R)"));
    // The certificate's amounts run parallel to certificateCodes: cents[index] belongs to the code
    // at the same index, so the two must keep the same order and length. Codes with a zero amount
    // are listed too, which gives every certificate the same rows.
    for (std::size_t index = 0; index < certificateCodes.size(); ++index) {
        const SourceCode& code = certificateCodes[index];
        html += QStringLiteral("<tr><td>%1</td><td>%2</td><td align=\"right\">%3</td></tr>")
                    .arg(code.code)
                    .arg(QString::fromUtf8(code.holds(language)).toHtmlEscaped(),
                         codeAmountText(code, certificate.cents[index]));
    }
    html += QStringLiteral("</table>");
    return html + QStringLiteral("</body></html>");
}

StaffPdfOutcome writeCertificatesPdf(const batch::BookEmployer& employer, const std::vector<CertificatePage>& pages,
                                     PrintLanguage language, const QString& pdfPath, const batch::OutputRules& rules) {
    return writeHtmlPdf(
        pages.size(), [&](std::size_t index) { return certificateHtml(employer, pages[index], language); }, pdfPath,
        rules);
}

// Employees appear in the order of `lines`; nothing is sorted or left out here, so the count, the
// rows and the total all cover the same people.
QString netPayListHtml(const batch::BookEmployer& employer, const batch::BookPeriod& period,
                       const std::vector<NetPayLine>& lines, PrintLanguage language) {
    QString html = pageStart();
    html += QStringLiteral("<h2 align=\"center\">%1</h2>")
                .arg(pageText(language, "Net pay for the bank", "Netto betaling vir die bank"));
    html += QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"2\">");
    html += employerRows(employer, language);
    html += detailRow(payPeriodCaption(language), periodText(period, language));
    html += detailRow(pageText(language, "Employees", "Werknemers"), QString::number(lines.size()));
    html += QStringLiteral("</table><p></p>");
    // The heading row repeats on every sheet a long list runs over.
    html += QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"2\" border=\"0\"><thead><tr>");
    // Makes one heading cell, aligned left unless told otherwise; only the amount column asks for
    // the right, to stand above its figures.
    const auto heading = [](const QString& words, bool right = false) {
        return QStringLiteral("<th align=\"%1\">%2</th>")
            .arg(right ? QStringLiteral("right") : QStringLiteral("left"), words.toHtmlEscaped());
    };
    html += heading(pageText(language, "Number", "Nommer")) + heading(nameCaption(language)) +
            heading(pageText(language, "Bank", "Bank")) + heading(pageText(language, "Branch code", "Takkode")) +
            heading(pageText(language, "Account number", "Rekeningnommer")) +
            heading(QString::fromStdString(batch::netPayCaption().in(language)), true);
    html += QStringLiteral("</tr></thead>");
    std::int64_t total = 0;
    for (const NetPayLine& line : lines) {
        // An employee without bank details gets blank bank cells but keeps the row, and the pay
        // still counts in the total.
        const batch::BankDetails bank = line.employee.bank.value_or(batch::BankDetails{});
        // All six texts go in with one arg call, so a name or bank containing something like "%3"
        // is printed as typed. The employee's texts are escaped because they may hold "<" or "&".
        html += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td><td>%5</td>"
                               "<td align=\"right\">%6</td></tr>")
                    .arg(fromStd(line.employee.number).toHtmlEscaped(), fromStd(line.employee.name).toHtmlEscaped(),
                         fromStd(bank.bank).toHtmlEscaped(), fromStd(bank.branchCode).toHtmlEscaped(),
                         fromStd(bank.accountNumber).toHtmlEscaped(), moneyText(line.netCents));
        // Added up in whole cents, so the total agrees exactly with the rows: 150000 and 250050
        // give 400050, with no rounding in between.
        total += line.netCents;
    }
    // The caption spans the five columns before the amount; adding or removing a column in the
    // heading and rows means changing this number as well.
    html += QStringLiteral("<tr><td colspan=\"5\"><b>%1</b></td><td align=\"right\"><b>%2</b></td></tr>")
                .arg(pageText(language, "Total", "Totaal"), moneyText(total));
    html += QStringLiteral("</table>");
    return html + QStringLiteral("</body></html>");
}

StaffPdfOutcome writeNetPayPdf(const batch::BookEmployer& employer, const batch::BookPeriod& period,
                               const std::vector<NetPayLine>& lines, PrintLanguage language, const QString& pdfPath,
                               const batch::OutputRules& rules) {
    // The whole list is one page to writeHtmlPdf, so the callback ignores its index. An empty list
    // asks for no pages at all, instead of a sheet with only headings and a zero total.
    return writeHtmlPdf(
        lines.empty() ? 0 : 1, [&](std::size_t) { return netPayListHtml(employer, period, lines, language); }, pdfPath,
        rules);
}

} // namespace quorvel
