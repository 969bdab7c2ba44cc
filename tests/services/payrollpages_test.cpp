/*
 * Checks the payroll pages by rendering them and reading the printed words and amounts back. Small
 * builders supply an employer, employees, months and a two-month employee year; figures go in as
 * whole cents and are compared as printed text. Single pages are tested as HTML reduced to plain
 * text, and page breaks through the PDF writers, whose output is split into pages again. The
 * expected totals are worked out by hand, so an error shared by the calculation and the page would
 * still show.
 */
#include "batch/calcspec.h"
#include "batch/stafflist.h"
#include "calc/payrollyear.h"
#include "calc/taxyear.h"
#include "services/payrollpages.h"
#include "services/staffpdf.h"
#include "support/moneytext.h"
#include "support/printfixture.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

#include <algorithm>
#include <string>

using namespace quorvel;

namespace {

// Dates are written day first, as 16/07/2007 shows.
int day(const char* text) {
    return parseDayNumber(text).value();
}

// The index counts months of the tax year from 0: index 4 prints as July 2007 and 5 as August
// 2007, which puts March at 0. The id is a separate number and is not derived from it.
batch::BookPeriod month(int id, int index) {
    return batch::BookPeriod{id, batch::taxYearMonth(index), "monthly", true};
}

// The line break in the address makes it two printed lines; the reference numbers differ from one
// another so that a swapped pair would be noticed.
batch::BookEmployer employer() {
    return {"Karoo Hardware (Pty) Ltd", "12 Voortrekker Road\nBeaufort West", "7123456789", "U123456789", "L123456789"};
}

// Everyone shares the same personal details, so tests tell employees apart by number and name. The
// first six digits of the id number, 750101, agree with the date of birth. Bank details stay unset
// unless a test adds them.
batch::BookEmployee employee(const char* number, const char* name) {
    batch::BookEmployee person;
    person.number = number;
    person.name = name;
    person.idNumber = "7501015800087";
    person.taxNumber = "0123456789";
    person.dateOfBirth = day("01/01/1975");
    return person;
}

// Lets Qt lay out the HTML and then collapses each run of white space to one blank, so
// neighbouring table cells read as one line, such as "4102 PAYE 0.00 4141".
QString plainTextOf(const QString& html) {
    QTextDocument page;
    page.setHtml(html);
    return page.toPlainText().simplified();
}

using quorvel::test::amountsIn;

// The figures a page prints after `label`, in order.
QStringList amountsAfter(const QString& html, const QString& label) {
    const QString text = plainTextOf(html);
    const qsizetype at = text.indexOf(label);
    // A missing label yields a list holding "no" and the label, so a failed comparison names the
    // caption that was not found.
    return at < 0 ? QStringList{QStringLiteral("no ") + label} : amountsIn(text.mid(at + label.size()));
}

// Takes the first amount after the label's first occurrence. It gives an empty string when the
// label is there but no amount follows.
QString amountBeside(const QString& html, const QString& label) {
    const QStringList after = amountsAfter(html, label);
    return after.isEmpty() ? QString() : after.first();
}

// The extracted text separates pages by form feeds. Empty pieces, such as one after a final form
// feed, are dropped and do not count as pages.
QStringList pdfPages(const QString& pdf) {
    QStringList pages = test::pdfText(pdf).split(QLatin1Char('\f'));
    pages.removeAll(QString());
    for (QString& page : pages) {
        page = page.simplified();
    }
    return pages;
}

// Two months of a starter: July from the 16th and August.
EmployeeYear starterYear(const PayFigures& july, const PayFigures& august) {
    // The year carries the number E007 whoever it is printed for; the employee on a certificate
    // comes from the page, not from here.
    return EmployeeYear{"E007",
                        {EmployeePeriod{5, day("16/07/2007"), day("31/07/2007"), july},
                         EmployeePeriod{6, day("01/08/2007"), day("31/08/2007"), august}}};
}

} // namespace

class PayrollPagesTest final : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private Q_SLOTS:
    // QtTest runs this once before the other tests, so number texts do not follow the machine's
    // locale.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    // The declaration states the employer's reference numbers and the period, and its total is
    // PAYE + UIF (both shares) + skills levy, worked by hand, in both languages.
    void declarationPaysOverTheSumOfItsLines_data() {
        // The language is passed as an int and cast back on use, which saves registering the enum
        // as a metatype.
        QTest::addColumn<int>("language");
        QTest::addColumn<QStringList>("captions"); // heading, PAYE, UIF, SDL, total
        QTest::addColumn<QString>("period");
        QTest::addRow("English") << static_cast<int>(PrintLanguage::English)
                                 << QStringList{QStringLiteral("Monthly employer declaration"),
                                                QStringLiteral("PAYE (tax deductions)"),
                                                QStringLiteral("UIF (employee and employer)"),
                                                QStringLiteral("Skills levy"), QStringLiteral("Total paid over")}
                                 << QStringLiteral("July 2007");
        QTest::addRow("Afrikaans") << static_cast<int>(PrintLanguage::Afrikaans)
                                   << QStringList{QStringLiteral("Maandelikse werkgewerverklaring"),
                                                  QStringLiteral("LBS (belastingaftrekkings)"),
                                                  QStringLiteral("WVF (werknemer en werkgewer)"),
                                                  QStringLiteral("Vaardigheidsheffing"),
                                                  QStringLiteral("Totaal oorbetaal")}
                                   << QStringLiteral("Julie 2007");
    }

    void declarationPaysOverTheSumOfItsLines() {
        QFETCH(int, language);
        QFETCH(QStringList, captions);
        QFETCH(QString, period);
        PayFigures figures;
        figures.paye = 1234567;
        figures.uifEmployee = 58312;
        figures.uifEmployer = 58312;
        figures.sdl = 210005;
        // Both UIF shares become one line here: 58312 + 58312 = 116624 cents, printed as 1 166.24.
        const DeclarationPage page{month(5, 4), paidOverFor(figures)};
        const QString html = declarationHtml(employer(), page, static_cast<PrintLanguage>(language));
        const QString text = plainTextOf(html);
        // The address is checked by its second line, since the text has its line breaks reduced to
        // blanks.
        for (const QString& words :
             {captions[0], period, QStringLiteral("Karoo Hardware (Pty) Ltd"), QStringLiteral("Beaufort West"),
              QStringLiteral("7123456789"), QStringLiteral("U123456789"), QStringLiteral("L123456789")}) {
            QVERIFY2(text.contains(words), qPrintable(words + QStringLiteral(" not in ") + text));
        }
        QCOMPARE(amountBeside(html, captions[1]), QStringLiteral("12 345.67"));
        QCOMPARE(amountBeside(html, captions[2]), QStringLiteral("1 166.24"));
        QCOMPARE(amountBeside(html, captions[3]), QStringLiteral("2 100.05"));
        // 12 345.67 + 1 166.24 + 2 100.05
        QCOMPARE(amountBeside(html, captions[4]), QStringLiteral("15 611.96"));
    }

    // One page a period, each with its own period and figures.
    void declarationsPdfHasAPageAPeriod() {
        PaidOver august;
        august.paye = 100;
        august.uif = 20;
        august.sdl = 3;
        // July has nothing to pay over and must still get its page, with zeros. August's 100, 20
        // and 3 cents add up to 1.23.
        const std::vector<DeclarationPage> pages{{month(5, 4), PaidOver{}}, {month(6, 5), august}};
        const QString pdf = m_dir.filePath(QStringLiteral("declarations.pdf"));
        const StaffPdfOutcome outcome = writeDeclarationsPdf(employer(), pages, PrintLanguage::English, pdf);
        QVERIFY2(outcome.status == StaffPdfOutcome::Status::Written, qPrintable(outcome.error));
        QCOMPARE(outcome.printed, std::size_t{2});
        const QStringList text = pdfPages(pdf);
        QCOMPARE(text.size(), 2);
        // Read column by column: the period, then PAYE, UIF, levy and the total.
        QVERIFY2(text[0].contains(QStringLiteral("July 2007")), qPrintable(text[0]));
        // Comparing the whole list also catches a missing or an extra amount on the page.
        QCOMPARE(amountsIn(text[0]), QString::fromLatin1("0.00 0.00 0.00 0.00").split(QLatin1Char(' ')));
        QVERIFY2(text[1].contains(QStringLiteral("August 2007")), qPrintable(text[1]));
        QCOMPARE(amountsIn(text[1]), QString::fromLatin1("1.00 0.20 0.03 1.23").split(QLatin1Char(' ')));
    }

    // A certificate's income and deduction codes drop their cents (the year's sum, not each month's),
    // the tax codes keep them, and 4149 is 4102 + 4141 + 4142; PAYE makes it an IRP5.
    void certificateShowsEachCodeInItsUnit() {
        PayFigures july;
        july.salary = 617299;
        july.commission = 25025;
        // Twice 450.50 is exactly 901, whereas dropping the cents month by month would give 900,
        // so this figure shows that the year is summed first.
        july.pension = 45050;
        july.paye = 123456;
        july.uifEmployee = 6172;
        july.uifEmployer = 6172;
        july.sdl = 6423;
        PayFigures august = july;
        // The gross code tells two ways of adding apart: 12 345.99 + 500.50 is 12 846.49, but the
        // page must show 12 845, the sum of the codes after each has lost its cents.
        august.salary = 617300; // the year: 12 345.99
        august.paye = 100000;
        august.uifEmployee = 11662;
        august.uifEmployer = 11662;
        august.sdl = 6423;
        const std::optional<Certificate> certificate = yearEndCertificate(starterYear(july, august));
        // Has to come before the certificate is dereferenced, because the result is optional.
        QVERIFY(certificate);
        const CertificatePage page{employee("E007", "Thandi Mokoena"), *certificate};
        const QString text = plainTextOf(certificateHtml(employer(), page, PrintLanguage::English));
        // Salary 12 345.99, commission 500.50, pension 901.00; 3699 = 12 345 + 500.
        // PAYE 1 234.56 + 1 000.00; UIF 123.44 + 233.24; levy 64.23 + 64.23;
        // 4149 = 2 234.56 + 356.68 + 128.46.
        const QString codes = QStringLiteral(
            "3601 Salary 12 345 3605 Annual payment (bonus) 0 3606 Commission 500 3701 Travel allowance 0 "
            "3699 Gross remuneration 12 845 4001 Pension fund contributions 901 4005 Medical aid contributions 0 "
            "4006 Retirement annuity contributions 0 4102 PAYE 2 234.56 4141 UIF (employee and employer) 356.68 "
            "4142 Skills levy 128.46 4149 Total of PAYE, UIF and skills levy 2 719.70");
        // Matching one unbroken string fixes the order of the codes as well, and requires codes
        // without an amount, such as 3605 and 3701, to be printed as 0 rather than left out.
        QVERIFY2(text.contains(codes), qPrintable(text));
        // The period of employment runs from the first period's start to the last period's end, so
        // it begins on the 16th, when this starter joined.
        for (const QString& words :
             {QStringLiteral("IRP5"), QStringLiteral("Period of employment 16/07/2007 - 31/08/2007"),
              QStringLiteral("Employee number E007"), QStringLiteral("Thandi Mokoena"),
              QStringLiteral("ID or passport number 7501015800087"),
              QStringLiteral("Income tax reference number 0123456789"), QStringLiteral("Date of birth 01/01/1975"),
              QStringLiteral("PAYE reference number 7123456789")}) {
            QVERIFY2(text.contains(words), qPrintable(words + QStringLiteral(" not in ") + text));
        }
        // A certificate is one kind or the other, so the second name may not appear anywhere on
        // it.
        QVERIFY(!text.contains(QStringLiteral("IT3(a)")));
    }

    // A whole-rand amount loses its cents towards zero and never shows "-0".
    void wholeRandDropsTheCents_data() {
        QTest::addColumn<qint64>("cents");
        QTest::addColumn<QString>("shown");
        // Ordinary rounding would give 12 346 here.
        QTest::addRow("cents dropped") << qint64{1234599} << QStringLiteral("12 345");
        QTest::addRow("one rand") << qint64{100} << QStringLiteral("1");
        QTest::addRow("millions") << qint64{100000050} << QStringLiteral("1 000 000");
        QTest::addRow("zero") << qint64{0} << QStringLiteral("0");
        // Cutting 50 cents off leaves nothing, and the sign has to go with it.
        QTest::addRow("under a rand below zero") << qint64{-50} << QStringLiteral("0");
        // Rounding down would give -1 235, so this row shows that the cut is towards zero on the
        // negative side too.
        QTest::addRow("below zero") << qint64{-123499} << QStringLiteral("-1 234");
    }

    void wholeRandDropsTheCents() {
        QFETCH(qint64, cents);
        QFETCH(QString, shown);
        QCOMPARE(wholeRandText(cents), shown);
    }

    // An employee with no PAYE gets an IT3(a), in either language, still with UIF to the cent.
    void certificateWithoutPayeIsAnIt3a_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<QStringList>("words");
        // Each expected text runs on into the next code, which proves that nothing, such as cents,
        // follows the amount: "6 000 3605" would not match "6 000.00 3605".
        QTest::addRow("English") << static_cast<int>(PrintLanguage::English)
                                 << QStringList{QStringLiteral("3601 Salary 6 000 3605"),
                                                QStringLiteral("4102 PAYE 0.00 4141"),
                                                QStringLiteral("4141 UIF (employee and employer) 120.00 4142")};
        QTest::addRow("Afrikaans") << static_cast<int>(PrintLanguage::Afrikaans)
                                   << QStringList{QStringLiteral("3601 Salaris 6 000 3605"),
                                                  QStringLiteral("4102 LBS 0.00 4141"),
                                                  QStringLiteral("4141 WVF (werknemer en werkgewer) 120.00 4142")};
    }

    void certificateWithoutPayeIsAnIt3a() {
        QFETCH(int, language);
        QFETCH(QStringList, words);
        PayFigures month;
        // Used for both months: 2 x 3 000.00 gives 6 000, and four UIF shares of 30.00 give
        // 120.00. PAYE stays at zero, which is what makes this an IT3(a).
        month.salary = 300000;
        month.uifEmployee = 3000;
        month.uifEmployer = 3000;
        const std::optional<Certificate> certificate = yearEndCertificate(starterYear(month, month));
        QVERIFY(certificate);
        QCOMPARE(certificate->kind, CertificateKind::It3a);
        const QString text =
            plainTextOf(certificateHtml(employer(), CertificatePage{employee("E008", "Sipho"), *certificate},
                                        static_cast<PrintLanguage>(language)));
        // The kind is the first thing printed, so a mention further down the page would not be
        // enough.
        QVERIFY2(text.startsWith(QStringLiteral("IT3(a)")), qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("IRP5")));
        for (const QString& line : words) {
            QVERIFY2(text.contains(line), qPrintable(line + QStringLiteral(" not in ") + text));
        }
    }

    // One certificate a page, each with its own employee and kind.
    void certificatesPdfHasOneAPage() {
        // Doubled over the two months, salary gives 40 000 in whole rand and PAYE 5 001.00 with
        // its cents, which is what the first page is searched for.
        PayFigures taxed;
        taxed.salary = 2000000;
        taxed.paye = 250050;
        PayFigures untaxed;
        untaxed.salary = 300000;
        const std::vector<CertificatePage> pages{
            {employee("E001", "Anna Botha"), *yearEndCertificate(starterYear(taxed, taxed))},
            {employee("E002", "Ben Dlamini"), *yearEndCertificate(starterYear(untaxed, untaxed))}};
        const QString pdf = m_dir.filePath(QStringLiteral("certificates.pdf"));
        const StaffPdfOutcome outcome = writeCertificatesPdf(employer(), pages, PrintLanguage::English, pdf);
        QVERIFY2(outcome.status == StaffPdfOutcome::Status::Written, qPrintable(outcome.error));
        QCOMPARE(outcome.printed, std::size_t{2});
        const QStringList text = pdfPages(pdf);
        QCOMPARE(text.size(), 2);
        QVERIFY2(text[0].contains(QStringLiteral("IRP5")) && text[0].contains(QStringLiteral("Anna Botha")) &&
                     text[0].contains(QStringLiteral("40 000")) && text[0].contains(QStringLiteral("5 001.00")),
                 qPrintable(text[0]));
        // Looking for the first employee's name as well shows that nothing carried over from the
        // page before.
        QVERIFY2(text[1].contains(QStringLiteral("IT3(a)")) && text[1].contains(QStringLiteral("Ben Dlamini")) &&
                     !text[1].contains(QStringLiteral("Anna Botha")),
                 qPrintable(text[1]));
    }

    // Given the year to date, a payslip lists its sums after the period's own figures, the period's
    // unchanged; UIF is the employee's share only.
    void payslipShowsTheYearToDate() {
        const std::vector<batch::CalcSpec> all = batch::allCalculators(deliveredPackageSetup);
        // The list needs a calculator to work with, and this picks the one named "monthly" out of
        // those delivered.
        batch::StaffList list(
            *std::find_if(all.begin(), all.end(), [](const batch::CalcSpec& c) { return c.name == "monthly"; }));
        // The CSV gives the salary in rand, while the sums below are in cents: 10000 here is 10
        // 000.00, but 3000000 there is 30 000.00. A result from loadCsv means an error, hence the
        // negation.
        QVERIFY(!list.loadCsv("name,age,salary\nAnna,40,10000\n", "test.csv"));
        const std::optional<batch::Payslip> slip = list.payslip(0);
        QVERIFY(slip);
        PayFigures sums;
        sums.salary = 3000000;
        sums.commission = 150000;
        sums.bonus = 1000000;
        sums.travelAllowance = 200000;
        sums.paye = 612345;
        sums.uifEmployee = 46648;
        // The employer's share and the skills levy are filled in to show that they stay off the
        // payslip: the UIF line must read 466.48, not the doubled 932.96.
        sums.uifEmployer = 46648;
        sums.sdl = 43500;
        sums.pension = 300000;
        sums.retirementAnnuity = 150000;
        sums.medicalAid = 240000;
        sums.netPay = 3001007;
        // The same slip is made without and with the sums, so that the two can be compared.
        const QString plain =
            payslipHtml(*slip, QStringLiteral("Anna"), EmployerDetails{}, std::nullopt, PrintLanguage::English);
        const QString withYear =
            payslipHtml(*slip, QStringLiteral("Anna"), EmployerDetails{}, std::nullopt, PrintLanguage::English, sums);
        // Leaving the sums out must drop the whole section, heading included.
        QVERIFY(!plainTextOf(plain).contains(QStringLiteral("Year to date")));
        // The period's figures come first as before: 10 000 less 1 198.75 tax and 100.00 UIF.
        QCOMPARE(amountsIn(plainTextOf(withYear)).mid(0, amountsIn(plainTextOf(plain)).size()),
                 amountsIn(plainTextOf(plain)));
        // The period's net pay is printed before the year's, so the first match is the one for the
        // month: 10 000 - 1 198.75 - 100.00.
        QCOMPARE(amountBeside(withYear, QStringLiteral("Net pay")), QStringLiteral("8 701.25"));
        // Earnings 30 000 + 1 500 + 10 000 + 2 000; net 43 500 - 6 123.45 - 466.48 - 3 000 - 1 500 - 2 400.
        QCOMPARE(amountsAfter(withYear, QStringLiteral("Year to date")),
                 (QStringList{QStringLiteral("43 500.00"), QStringLiteral("6 123.45"), QStringLiteral("466.48"),
                              QStringLiteral("3 000.00"), QStringLiteral("1 500.00"), QStringLiteral("2 400.00"),
                              QStringLiteral("30 010.07")}));
        // Keeps only the text after the heading; several captions also occur in the period's part,
        // and finding them there would prove nothing.
        const QString year = plainTextOf(withYear).section(QStringLiteral("Year to date"), 1);
        for (const char* caption : {"Total earnings", "PAYE", "UIF contribution employee", "Pension fund contributions",
                                    "Retirement annuity contributions", "Medical aid contributions", "Net pay"}) {
            QVERIFY2(year.contains(QString::fromLatin1(caption)), caption);
        }
        const QString afrikaans = plainTextOf(payslipHtml(*slip, QStringLiteral("Anna"), EmployerDetails{},
                                                          std::nullopt, PrintLanguage::Afrikaans, sums));
        QVERIFY2(afrikaans.contains(QStringLiteral("Jaar tot datum Totale verdienste 43 500.00 LBS 6 123.45")),
                 qPrintable(afrikaans));
    }

    // The net-pay list: each employee with the bank details the book keeps, and the total added by
    // hand; a list too long for a sheet runs on with its headings repeated.
    void netPayListAddsUpForTheBank() {
        // Only Anna has bank details. In the expected text the other rows go straight from name to
        // amount, so missing details must leave their cells blank rather than print a filler.
        batch::BookEmployee anna = employee("E001", "Anna Botha");
        anna.bank = batch::BankDetails{"First Bank", "250655", "62001234567"};
        const std::vector<NetPayLine> lines{
            {anna, 1675630}, {employee("E002", "Ben Dlamini"), 252422}, {employee("E010", "Cara Naidoo"), 5}};
        const QString html = netPayListHtml(employer(), month(5, 4), lines, PrintLanguage::English);
        const QString text = plainTextOf(html);
        QVERIFY2(text.contains(QStringLiteral("E001 Anna Botha First Bank 250655 62001234567 16 756.30 "
                                              "E002 Ben Dlamini 2 524.22 E010 Cara Naidoo 0.05")),
                 qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("July 2007")), qPrintable(text));
        // 16 756.30 + 2 524.22 + 0.05
        QCOMPARE(amountBeside(html, QStringLiteral("Total")), QStringLiteral("19 280.57"));

        // Meant to be too long for one sheet: 120 lines of 1.00 each, which also makes the final
        // total easy to check.
        std::vector<NetPayLine> many;
        for (int i = 1; i <= 120; ++i) {
            // The number is padded with zeros to three digits, giving N001 up to N120.
            many.push_back({employee(qPrintable(QStringLiteral("N%1").arg(i, 3, 10, QLatin1Char('0'))), "Staff"), 100});
        }
        const QString pdf = m_dir.filePath(QStringLiteral("netpay.pdf"));
        const StaffPdfOutcome outcome = writeNetPayPdf(employer(), month(5, 4), many, PrintLanguage::English, pdf);
        QVERIFY2(outcome.status == StaffPdfOutcome::Status::Written, qPrintable(outcome.error));
        const QStringList pages = pdfPages(pdf);
        // The check on repeated headings below would prove little if everything fitted on one
        // page.
        QVERIFY2(pages.size() > 1, qPrintable(pages.join(QLatin1Char('|'))));
        for (const QString& page : pages) {
            QVERIFY2(page.contains(QStringLiteral("Account number")), qPrintable(page));
        }
        // The last employee and the total belong on the final page, which shows that no lines were
        // lost at the page breaks.
        QVERIFY2(pages.last().contains(QStringLiteral("N120")) && pages.last().contains(QStringLiteral("Total")),
                 qPrintable(pages.last()));
        // 120 x 1.00: the closing figure covers the whole list, not just the lines on the last
        // page.
        QCOMPARE(amountsIn(pages.last()).last(), QStringLiteral("120.00"));
    }

    // The payroll PDFs keep the staff PDF's rules: a file that is not a PDF is not replaced, an
    // earlier PDF is, and nothing to print leaves no file.
    void payrollPdfsNeverReplaceWhatIsNotTheirs_data() {
        QTest::addColumn<QByteArray>("before"); // empty: no file
        QTest::addColumn<int>("pages");
        QTest::addColumn<bool>("written");
        // The target has the same name, out.pdf, in all rows, so it is the content that must keep
        // this letter from being replaced.
        QTest::addRow("a letter") << QByteArray("Dear Sir") << 1 << false;
        QTest::addRow("an earlier PDF") << QByteArray("%PDF-1.4 an earlier print") << 1 << true;
        // Even a file that may be replaced has to stay when there is no page to put in its place.
        QTest::addRow("nothing to print over a PDF") << QByteArray("%PDF-1.4 an earlier print") << 0 << false;
        QTest::addRow("nothing to print") << QByteArray() << 0 << false;
    }

    void payrollPdfsNeverReplaceWhatIsNotTheirs() {
        QFETCH(QByteArray, before);
        QFETCH(int, pages);
        QFETCH(bool, written);
        // A new folder for each row, so that the listing below shows nothing from other tests.
        const QTemporaryDir dir;
        const QString pdf = QDir(dir.path()).filePath(QStringLiteral("out.pdf"));
        if (!before.isEmpty()) {
            QFile file(pdf);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(before);
        }
        std::vector<DeclarationPage> declarations;
        if (pages > 0) {
            declarations.push_back({month(5, 4), PaidOver{}});
        }
        const StaffPdfOutcome outcome = writeDeclarationsPdf(employer(), declarations, PrintLanguage::English, pdf);
        QCOMPARE(outcome.status == StaffPdfOutcome::Status::Written, written);
        // The listing also reveals temporary files left beside the target. It is empty in one
        // case: no file before and nothing written.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
                 before.isEmpty() && !written ? QStringList{} : QStringList{QStringLiteral("out.pdf")});
        if (!written) {
            // Refusing to write must come with a reason, and any earlier file must keep its exact
            // bytes.
            QVERIFY(!outcome.error.isEmpty());
            if (!before.isEmpty()) {
                QFile file(pdf);
                QVERIFY(file.open(QIODevice::ReadOnly));
                QCOMPARE(file.readAll(), before);
            }
        } else {
            // The earlier file was a mere stub, so readable text with this heading proves that it
            // was really replaced.
            QVERIFY(pdfPages(pdf).join(QLatin1Char(' ')).contains(QStringLiteral("Monthly employer declaration")));
        }
    }
};

// Creates the application object before the tests run; laying out text and writing PDFs needs one
// for its fonts.
QTEST_MAIN(PayrollPagesTest)
#include "payrollpages_test.moc"
