/*
 * Checks what a staff list prints, from CSV text to finished pages: the calculators' own
 * printouts, the PDF that gathers them, payslips and the totals page. A test loads a small CSV
 * into a StaffList through listOf, hands the list to a PDF writer or an HTML builder, and reads
 * the result back as HTML or plain text. Expected amounts come either from the list's own figures,
 * looked up by output name, or from sums worked by hand and written into the data rows. Tests that
 * fill report templates also need a PrintFixture, whose folder supplies them; payslips and totals
 * are built without one.
 */
#include "batch/calcspec.h"
#include "batch/stafflist.h"
#include "calc/rounding.h"
#include "calc/taxyear.h"
#include "services/printdatabase.h"
#include "services/reporttemplate.h"
#include "services/stafflistmodel.h"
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

// Builds a list for one calculator, chosen by its name in the catalogue, and fills it from CSV
// text whose first line names the columns. The file name passed to loadCsv is just a label, since
// the text is already in memory.
batch::StaffList listOf(const std::string& calculator, const std::string& csv) {
    const std::vector<batch::CalcSpec> all = batch::allCalculators(deliveredPackageSetup);
    batch::StaffList list(
        *std::find_if(all.begin(), all.end(), [&](const batch::CalcSpec& c) { return c.name == calculator; }));
    // A load error is logged and the list is still returned, so a broken CSV shows up as a warning
    // followed by a failed check in the calling test. Read the warning first when a row count or
    // an amount is unexpectedly wrong.
    const auto error = list.loadCsv(csv, "test.csv");
    if (error) {
        qWarning("%s", error->message.c_str());
    }
    return list;
}

// Looks a figure up by output name. The calculator's outputs and a row's values run in parallel,
// so the position of the name in the first is the index into the second: the third output name
// belongs to values[2].
double output(const batch::StaffList& list, std::size_t row, const std::string& name) {
    const auto& outputs = list.calculator().outputs;
    const auto at = std::find(outputs.begin(), outputs.end(), name) - outputs.begin();
    // An unknown name gives the index outputs.size(), one past the last figure, and at() then
    // throws instead of reading a neighbouring value. A row number beyond the list throws in the
    // same way.
    return list.rows().at(row).figures.values.at(static_cast<std::size_t>(at));
}

// Finds the first field that has both this name and a number in it. A field of that name holding
// another type is passed over, so a tax printed as text comes back as nullopt and fails the
// caller's check.
std::optional<double> amountField(const PrintRecord& record, const std::string& name) {
    for (const PrintField& field : record) {
        if (field.name == name && std::holds_alternative<double>(field.value)) {
            return std::get<double>(field.value);
        }
    }
    return std::nullopt;
}

// The delivered sample list plus one row that the monthly calculator refuses. The row is appended
// as raw text, so the sample has to end with a line break and its columns must agree with these
// nine values; a change to the sample's columns means a change here.
QString sampleWithRefusedRow() {
    QFile sample(QStringLiteral(QV_SAMPLE_LIST));
    sample.open(QIODevice::ReadOnly);
    return QString::fromUtf8(sample.readAll()) + QStringLiteral("Refused Rossouw,40,12.5,0,0,0,0,0,0\n");
}

// Lets Qt lay out the HTML and takes the text from it, so that tags and entities drop out and a
// check sees words as they stand on the page.
QString plainTextOf(const QString& html) {
    QTextDocument page;
    page.setHtml(html);
    return page.toPlainText();
}

using quorvel::test::amountsIn;

// The amounts a page prints, in their order.
QStringList amountsOn(const QString& html) {
    return amountsIn(plainTextOf(html));
}

// The amount a page prints beside `label`: the first figure after it.
QString amountBeside(const QString& html, const QString& label) {
    // The first occurrence of the label counts. A label that is also part of an earlier caption on
    // the page would pick up that caption's amount, so callers pass wording that comes first where
    // they mean it.
    const QString text = plainTextOf(html);
    const qsizetype at = text.indexOf(label);
    if (at < 0) {
        // A missing label returns a text instead of an empty string, so the failed QCOMPARE says
        // which caption was not found. An empty result means the label is there but no amount
        // follows it.
        return QStringLiteral("no ") + label;
    }
    const QStringList after = amountsIn(text.mid(at + label.size()));
    return after.isEmpty() ? QString() : after.first();
}

} // namespace

// Qt Test calls each private slot as a test, and runs a slot once per row of the slot with the
// same name plus _data; the names in QFETCH must match the column names there. The temporary
// folder is shared by the tests that write a PDF, which therefore use different file names. The
// cancel test makes a folder of its own because it checks exactly which files are left.
class StaffPdfTest final : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private Q_SLOTS:
    // Each calculator's printout carries the row's own figures and name, in the chosen language,
    // and reads the same from memory as after a trip through the print database.
    void printoutsMatchTheRowAndTheDatabase_data() {
        QTest::addColumn<QString>("calculator");
        QTest::addColumn<QString>("csv");
        QTest::addColumn<QString>("taxField");
        QTest::addColumn<QString>("taxOutput");
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("title");
        // A row names the same tax twice: once as the field in the print record, once as the
        // calculator's output. The two vocabularies differ, for example PAYENum on the annual
        // printout against paye in the figures. The language travels through the table as an int
        // and is cast back in the test.
        const auto add = [](const char* name, const char* calc, const char* csv, const char* field, const char* out,
                            PrintLanguage language, const char* title) {
            QTest::newRow(name) << QString::fromLatin1(calc) << QString::fromLatin1(csv) << QString::fromLatin1(field)
                                << QString::fromLatin1(out) << static_cast<int>(language) << QString::fromUtf8(title);
        };
        add("annual", "annual", "name,age,salary,commissions,medical,startDate\nAnna,70,180000,5000,900,01/06/2007\n",
            "PAYENum", "paye", PrintLanguage::English, "Annual Check");
        // Start and end dates inside one month give a part period, and the Afrikaans title shows
        // that the language reaches the template as well as the figures.
        add("monthly af", "monthly",
            "name,age,salary,travelAllowance,startDate,endDate\nBen,40,21000,3000,01/03/2007,15/03/2007\n", "TotalNum",
            "periodTax", PrintLanguage::Afrikaans, "Maandelikse Inkomste");
        add("weekly", "weekly", "name,age,salary,bonus,normalWeekDays,thisWeekDays\nCara,30,4500.5,800,5,3\n",
            "TotalNum", "periodTax", PrintLanguage::English, "Weekly Check");
        add("weekly af", "weekly", "name,age,salary,normalWeekDays,thisWeekDays\nCara,30,4500.5,5,3\n", "TotalNum",
            "periodTax", PrintLanguage::Afrikaans, "Weeklikse Inkomste");
        add("daily", "daily", "name,age,salary,commissions\nDan,66,900.25,100\n", "TotalNum", "periodTax",
            PrintLanguage::English, "Daily Check");
        // The period column picks the wording of the title: monthly here ends it in Monthly,
        // annual in the next row ends it in Annual.
        add("net to gross", "net-to-gross",
            "name,age,period,netRequired,carValue,carCost,otherExpenses0\nEve,45,monthly,15000,180000,200000,350\n",
            "TaxDeduct", "tax", PrintLanguage::English, "Quorvel Salary Package Calculation : Monthly");
        add("gross to net", "gross-to-net", "name,age,period,packageAmount\nFay,35,annual,400000\n", "TaxDeduct", "tax",
            PrintLanguage::English, "Stelvar Salary Package Calculation : Annual");
    }

    void printoutsMatchTheRowAndTheDatabase() {
        QFETCH(QString, calculator);
        QFETCH(QString, csv);
        QFETCH(QString, taxField);
        QFETCH(QString, taxOutput);
        QFETCH(int, language);
        QFETCH(QString, title);
        const auto printLanguage = static_cast<PrintLanguage>(language);
        const batch::StaffList list = listOf(calculator.toStdString(), csv.toStdString());
        QCOMPARE(list.size(), std::size_t{1});
        // A refused row has no figures to print, so the inputs must have been accepted before the
        // printout is asked for.
        QVERIFY(!list.rows()[0].figures.error);
        const std::optional<batch::Printout> printout = list.printout(0, printLanguage);
        QVERIFY(printout);
        const std::optional<double> tax = amountField(printout->record, taxField.toStdString());
        QVERIFY(tax);
        // Both sides go through shownAmount, so they are compared in the form that function gives
        // them and not as raw doubles.
        QCOMPARE(shownAmount(*tax), shownAmount(output(list, 0, taxOutput.toStdString())));

        const test::PrintFixture fixture;
        QVERIFY(fixture.isValid());
        // The printout names its own template file and table. Both are looked up in the fixture,
        // so a calculator pointing at the wrong template fails here or at the title check below.
        const ReportTemplate::Loaded loaded =
            ReportTemplate::load(QDir(fixture.folder()).filePath(QString::fromStdString(printout->templateFile)));
        QVERIFY2(loaded.report, qPrintable(loaded.error));
        const PrintDatabase database(fixture.databasePath());
        const QString table = QString::fromStdString(printout->table);
        // writeRecord returns an error text, so an empty optional means success. readRecord below
        // works the other way round: there the record is the optional that must be filled.
        const std::optional<QString> written = database.writeRecord(table, printout->record);
        QVERIFY2(!written, qPrintable(written.value_or(QString())));
        const PrintTableRead read = database.readRecord(table);
        QVERIFY2(read.record, qPrintable(read.error));
        // The same template is filled twice, once straight from the record and once from what the
        // database gave back. Comparing the complete HTML catches a field that is lost, rounded or
        // changed in type on the way through the table.
        const QString fromMemory = loaded.report->toHtml(printSqlRecord(printout->record), printLanguage);
        QCOMPARE(fromMemory, loaded.report->toHtml(*read.record, printLanguage));
        // The page is HTML source here, not plain text, so the title has to be escaped in the same
        // way before it is searched for.
        QVERIFY2(fromMemory.contains(title.toHtmlEscaped()), qPrintable(fromMemory));
        QVERIFY(fromMemory.contains(QString::fromStdString(list.rows()[0].name)));
    }

    // One page per computed row with the employee's name and tax, refused rows left out, then the totals.
    void pdfHasAPagePerEmployeeAndTheTotals() {
        const batch::StaffList list = listOf("monthly", sampleWithRefusedRow().toStdString());
        QCOMPARE(list.totals().refused, std::size_t{1});
        const test::PrintFixture fixture;
        const QString pdf = m_dir.filePath(QStringLiteral("staff.pdf"));
        std::size_t calls = 0;
        const StaffPdfOutcome outcome = writeStaffPdf(list, PrintLanguage::English, fixture.folder(), pdf,
                                                      [&calls](std::size_t done, std::size_t total) {
                                                          ++calls;
                                                          return done <= total;
                                                      });
        QVERIFY2(outcome.status == StaffPdfOutcome::Status::Written, qPrintable(outcome.error));
        QCOMPARE(outcome.printed, std::size_t{6});
        QCOMPARE(outcome.refused, std::size_t{1});
        QCOMPARE(calls, std::size_t{6});

        // The extracted text separates pages with form feeds. A form feed after the last page
        // would leave an empty entry at the end, so empty entries are dropped before counting. Six
        // employees and one totals page make seven.
        QStringList pages = test::pdfText(pdf).split(QLatin1Char('\f'));
        pages.removeAll(QString());
        QCOMPARE(pages.size(), 7);
        std::size_t page = 0;
        for (std::size_t row = 0; row < list.size(); ++row) {
            const batch::StaffRow& staff = list.rows()[row];
            if (staff.figures.error) {
                continue;
            }
            // The page index moves on for computed rows and stands still for refused ones, which
            // have no page. If the refused row were row 3, row 4 would be expected on page index
            // 3.
            const QString& text = pages.at(static_cast<qsizetype>(page++));
            QVERIFY2(text.contains(QStringLiteral("Monthly Check")), qPrintable(text));
            QVERIFY2(text.contains(QString::fromStdString(staff.name)), qPrintable(text));
            // The amount is formatted here as it should appear on paper, with two decimals,
            // because the PDF can only be searched for text.
            const std::string tax = formatAmount(output(list, row, "periodTax"), 2);
            QVERIFY2(text.contains(QString::fromStdString(tax)), qPrintable(text + QString::fromStdString(tax)));
        }
        const QString all = pages.join(QLatin1Char('\n'));
        QVERIFY(!all.contains(QStringLiteral("Refused Rossouw")));
        const QString& totals = pages.last();
        QVERIFY2(totals.contains(QStringLiteral("Payroll totals")), qPrintable(totals));
        QVERIFY2(totals.contains(QStringLiteral("Total paid over")), qPrintable(totals));
        // The amount paid over is taken from the list's totals in cents and turned into text by
        // moneyText, so this checks that the page shows the list's total, not how that total is
        // worked out.
        QVERIFY2(totals.contains(moneyText(list.totals().payOverCents())), qPrintable(totals));
        QVERIFY2(totals.contains(QStringLiteral("refused rows left out: 1")), qPrintable(totals));
    }

    // Printed together, each printout ends with the chart its calculator's own Print draws, in the
    // print's language, with the row's own figures; a calculator without one prints none.
    void printoutsCarryTheirCalculatorsChart_data() {
        QTest::addColumn<QString>("calculator");
        QTest::addColumn<QString>("csv");
        QTest::addColumn<int>("language");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("part");
        QTest::addColumn<QString>("outputCaption");
        // The expected labels are searched for one by one. The output and caption form a further,
        // optional check on one line of the chart's table; rows that leave them empty check labels
        // only.
        const auto add = [](const char* name, const char* calc, const char* csv, PrintLanguage language,
                            const QStringList& expected, const char* output, const char* caption) {
            QTest::newRow(name) << QString::fromLatin1(calc) << QString::fromLatin1(csv) << static_cast<int>(language)
                                << expected << QString::fromLatin1(output) << QString::fromLatin1(caption);
        };
        // The annual chart is about rates, so it is recognised by its two rate captions in
        // Afrikaans, while the two package charts below are recognised by their total.
        add("annual af", "annual", "name,age,salary\nAnna,40,180000\n", PrintLanguage::Afrikaans,
            {QStringLiteral("Gemiddelde koers"), QStringLiteral("Marginale koers")}, "", "");
        add("gross to net", "gross-to-net", "name,age,period,packageAmount\nFay,35,annual,400000\n",
            PrintLanguage::English, {QStringLiteral("Total cost to company")}, "takeHome", "Take-home pay");
        add("net to gross", "net-to-gross", "name,age,period,netRequired\nEve,45,monthly,15000\n",
            PrintLanguage::English, {QStringLiteral("Total cost to company")}, "tax", "Tax");
        // An empty list of labels stands for a calculator without a chart, and makes the test look
        // for the absence of chart captions instead.
        add("monthly has none", "monthly", "name,age,salary\nBen,40,21000\n", PrintLanguage::English, {}, "", "");
    }

    void printoutsCarryTheirCalculatorsChart() {
        QFETCH(QString, calculator);
        QFETCH(QString, csv);
        QFETCH(int, language);
        QFETCH(QStringList, expected);
        QFETCH(QString, part);
        QFETCH(QString, outputCaption);
        const batch::StaffList list = listOf(calculator.toStdString(), csv.toStdString());
        const test::PrintFixture fixture;
        // The calculator's name goes into the file name, so data rows for different calculators do
        // not write over each other's PDF.
        const QString pdf = m_dir.filePath(calculator + QStringLiteral("-chart.pdf"));
        const StaffPdfOutcome outcome =
            writeStaffPdf(list, static_cast<PrintLanguage>(language), fixture.folder(), pdf);
        QVERIFY2(outcome.status == StaffPdfOutcome::Status::Written, qPrintable(outcome.error));
        QStringList pages = test::pdfText(pdf).split(QLatin1Char('\f'));
        pages.removeLast(); // the totals
        const QString printout = pages.join(QLatin1Char('\n'));
        for (const QString& label : expected) {
            QVERIFY2(printout.contains(label), qPrintable(label + QStringLiteral(" in ") + printout));
        }
        // With nothing expected, the loop above has checked nothing, so this branch does the work
        // for a calculator without a chart: wording from the charts must not turn up in its
        // printout.
        if (expected.isEmpty()) {
            QVERIFY(!printout.contains(QStringLiteral("Average rate")));
            QVERIFY(!printout.contains(QStringLiteral("Total cost to company ")));
        }
        if (!part.isEmpty()) {
            // The chart's table line for the part: its caption, then the row's own amount.
            const QString amount = QString::fromStdString(formatAmount(output(list, 0, part.toStdString()), 2));
            // Matches the caption, the currency sign R, the row's amount and a percentage, in that
            // order on the line, such as a caption followed by R 1 234.50 and 12.3 %. The gaps are
            // \s+ because text taken from a PDF has no fixed spacing. The caption and amount are
            // escaped so that the decimal point matches a point and not just any character.
            const QRegularExpression line(QRegularExpression::escape(outputCaption) + QStringLiteral("\\s+R\\s+") +
                                          QRegularExpression::escape(amount) + QStringLiteral("\\s+[0-9.]+ ?%"));
            QVERIFY2(printout.contains(line), qPrintable(line.pattern() + QStringLiteral(" in ") + printout));
        }
    }

    // A cancel or a failure leaves no file, not even a temporary one, and an existing file as it was.
    void cancelOrFailureLeavesNoFile_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("existing");
        QTest::addColumn<bool>("templates");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("error");
        // The three switches after the target say whether a file is already there, whether the
        // templates can be found, and whether a cancel is expected. The cancel is tried with and
        // without an earlier file, as one must leave an empty folder and the other an untouched
        // file.
        QTest::newRow("cancelled") << QStringLiteral("out.pdf") << false << true << true << QString();
        QTest::newRow("cancelled over a file") << QStringLiteral("out.pdf") << true << true << true << QString();
        QTest::newRow("no template") << QStringLiteral("out.pdf") << true << false << false
                                     << QStringLiteral("Monthly.rpt\" cannot be found");
        // The folder missing is not created by the test, so the writer has nowhere to put its file
        // and must say so.
        QTest::newRow("no folder") << QStringLiteral("missing/out.pdf") << false << true << false
                                   << QStringLiteral("its folder does not exist");
    }

    void cancelOrFailureLeavesNoFile() {
        QFETCH(QString, target);
        QFETCH(bool, existing);
        QFETCH(bool, templates);
        QFETCH(bool, cancel);
        QFETCH(QString, error);
        // A fresh folder per row, holding nothing but what this test puts in it; otherwise the
        // listing at the end would prove nothing.
        const QTemporaryDir dir;
        const QString pdf = QDir(dir.path()).filePath(target);
        if (existing) {
            QFile file(pdf);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // A recognisable short content, so that the check at the end can tell an untouched
            // file from one that was truncated, replaced or written again.
            file.write("%PDF-1.4 an earlier print");
        }
        const test::PrintFixture fixture;
        const batch::StaffList list = listOf("monthly", sampleWithRefusedRow().toStdString());
        const StaffPdfOutcome outcome =
            writeStaffPdf(list, PrintLanguage::English, templates ? fixture.folder() : dir.path(), pdf,
                          [](std::size_t done, std::size_t) { return done < 2; });
        QCOMPARE(outcome.status, cancel ? StaffPdfOutcome::Status::Cancelled : StaffPdfOutcome::Status::Failed);
        QVERIFY2(outcome.error.contains(error), qPrintable(outcome.error));
        const QStringList left = QDir(dir.path()).entryList(QDir::Files);
        // The whole folder listing is compared, so a partly written file under a different name
        // fails the test just as a new out.pdf would.
        QCOMPARE(left, existing ? QStringList{QStringLiteral("out.pdf")} : QStringList{});
        if (existing) {
            QFile file(pdf);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), QByteArray("%PDF-1.4 an earlier print"));
        }
    }

    // A totals page captions every line from the catalogue and adds up only money that is paid: no
    // input names, no sum of limits, no figure twice.
    void totalsPageAddsOnlyMoneyPaid_data() {
        QTest::addColumn<QString>("calculator");
        QTest::addColumn<QString>("csv");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("absent");
        // The sums can be followed by eye: 20 000 + 9 000 = 29 000.00 and 150 + 0 = 150.00. The
        // absent list holds input and output names that should have been replaced by captions, and
        // limits, which mean nothing when added over employees.
        QTest::addRow("net to gross") << QStringLiteral("net-to-gross")
                                      << QStringLiteral("name,age,netRequired,otherExpenses0,raRequested\n"
                                                        "A,40,20000,150,500\nB,35,9000,0,0\n")
                                      << QStringList{QStringLiteral("Net salary required 29 000.00"),
                                                     QStringLiteral("Other expenses, line 1 150.00"),
                                                     QStringLiteral("Gross salary"), QStringLiteral("Skills levy"),
                                                     QStringLiteral("Total cost to company")}
                                      << QStringList{QStringLiteral("netRequired"), QStringLiteral("otherExpenses0"),
                                                     QStringLiteral("skillsLevy"),  QStringLiteral("grossSalary"),
                                                     QStringLiteral("raLimitA"),    QStringLiteral("R/A limit"),
                                                     QStringLiteral("R/A base")};
        QTest::addRow("gross to net") << QStringLiteral("gross-to-net")
                                      << QStringLiteral("name,age,packageAmount\nA,40,300000\n")
                                      << QStringList{QStringLiteral("Total package 300 000.00"),
                                                     QStringLiteral("Net salary (take-home)")}
                                      << QStringList{QStringLiteral("packageAmount"), QStringLiteral("takeHome"),
                                                     QStringLiteral("raLimitC"), QStringLiteral("R/A limit")};
        // The odd allowance of 1 001 makes the taxable part recognisable: 60 % of it is 600.60,
        // with cents that no other input on this row has.
        QTest::addRow("monthly") << QStringLiteral("monthly")
                                 << QStringLiteral("name,age,salary,travelAllowance\nA,40,10000,1001\n")
                                 << QStringList{QStringLiteral("Taxable travel allowance 600.60"),
                                                QStringLiteral("Net pay")}
                                 << QStringList{QStringLiteral("as printed")};
    }

    void totalsPageAddsOnlyMoneyPaid() {
        QFETCH(QString, calculator);
        QFETCH(QString, csv);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, absent);
        const batch::StaffList list = listOf(calculator.toStdString(), csv.toStdString());
        QTextDocument page;
        page.setHtml(staffTotalsHtml(list, PrintLanguage::English));
        // Caption and amount are separate pieces of the page's text. simplified() turns the line
        // breaks and runs of spaces between them into one space, which lets a single string such
        // as "Net pay" plus an amount be searched for.
        const QString text = page.toPlainText().simplified();
        for (const QString& words : shown) {
            QVERIFY2(text.contains(words), qPrintable(words + QStringLiteral(" not in ") + text));
        }
        for (const QString& words : absent) {
            QVERIFY2(!text.contains(words), qPrintable(words + QStringLiteral(" in ") + text));
        }
    }

    // Each payslip states the period its own figures were worked on, a part month with its days; a
    // blank row gets none, and the totals page adds up the slips' net pay.
    void payslipsStateEachRowsPeriod_data() {
        QTest::addColumn<int>("language");
        // Months count from the start of the tax year, where March is 0, so 4 is July.
        QTest::addColumn<int>("month"); // of the list, -1 for none
        QTest::addColumn<QStringList>("periods");
        QTest::addRow("July list") << static_cast<int>(PrintLanguage::English) << 4
                                   << QStringList{QStringLiteral("July 2007"),
                                                  QStringLiteral("16/07/2007 - 31/07/2007 (16 of 31 days worked)")};
        // With no period set on the list, the row without dates falls back to March 2007, while
        // the row with its own dates keeps them. In the July list the first row follows the list
        // instead.
        QTest::addRow("no list period") << static_cast<int>(PrintLanguage::English) << -1
                                        << QStringList{
                                               QStringLiteral("March 2007"),
                                               QStringLiteral("16/07/2007 - 31/07/2007 (16 of 31 days worked)")};
        QTest::addRow("Afrikaans") << static_cast<int>(PrintLanguage::Afrikaans) << 4
                                   << QStringList{QStringLiteral("Julie 2007"),
                                                  QStringLiteral("16/07/2007 - 31/07/2007 (16 van 31 dae gewerk)")};
    }

    void payslipsStateEachRowsPeriod() {
        QFETCH(int, language);
        QFETCH(int, month);
        QFETCH(QStringList, periods);
        // The first row leaves both dates empty and so takes its period from the list; the second
        // gives 16 to 31 July, which is 16 days with both ends counted.
        batch::StaffList list = listOf("monthly", "name,age,salary,startDate,endDate\n"
                                                  "Whole Month,40,10000,,\n"
                                                  "Sean O'Neill,40,5000,16/07/2007,31/07/2007\n");
        // The blank goes between the two employees, not at the end, so skipping it must not shift
        // or stop the slips after it. Three rows then give two pages.
        list.insertRows(1, 1); // a blank row, added by mistake
        if (month >= 0) {
            list.setPayPeriod(batch::taxYearMonth(month));
        }
        const QString pdf = m_dir.filePath(QStringLiteral("slips.pdf"));
        const StaffPdfOutcome outcome =
            writePayslipsPdf(list, static_cast<PrintLanguage>(language), EmployerDetails{}, pdf);
        QVERIFY2(outcome.status == StaffPdfOutcome::Status::Written, qPrintable(outcome.error));
        QCOMPARE(outcome.printed, std::size_t{2});
        QStringList pages = test::pdfText(pdf).split(QLatin1Char('\f'));
        pages.removeAll(QString());
        QCOMPARE(pages.size(), 2);
        for (int i = 0; i < 2; ++i) {
            const QString page = pages[i].simplified();
            QVERIFY2(page.contains(periods[i]), qPrintable(periods[i] + QStringLiteral(" not in ") + page));
        }
        // Net pay by hand: 10 000 - 1 198.75 - 100.00 and 5 000 - 578.39 - 50.00.
        QVERIFY(pages[0].simplified().contains(QStringLiteral("8 701.25")));
        QVERIFY(pages[1].simplified().contains(QStringLiteral("4 371.61")));
        QTextDocument totals;
        totals.setHtml(staffTotalsHtml(list, static_cast<PrintLanguage>(language)));
        // 8 701.25 + 4 371.61 = 13 072.86, the same cents as on the two slips. The sum is of the
        // printed amounts, and the blank row adds nothing to it.
        QVERIFY2(totals.toPlainText().contains(QStringLiteral("13 072.86")), qPrintable(totals.toPlainText()));
        QVERIFY(totals.toPlainText().contains(
            QString::fromStdString(batch::netPayCaption().in(static_cast<PrintLanguage>(language)))));
    }

    // The totals page and a payslip speak the print language from the calculators' own captions,
    // never the file's input names, and state the pay period.
    void pagesUseCaptionsInTheirLanguage_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("slipWords");
        // Expected words are written as one string and split at the bar, which keeps a caption
        // with spaces or brackets in one piece.
        QTest::addRow("English")
            << static_cast<int>(PrintLanguage::English)
            << QString::fromUtf8("Calculator: Monthly|Pay period: July 2007|Remuneration/salary|"
                                 "PAYE (tax deduction)|UIF contribution employer|Total paid over")
                   .split(QLatin1Char('|'))
            << QString::fromUtf8("Payslip|Earnings|Deductions|Net pay|July 2007").split(QLatin1Char('|'));
        QTest::addRow("Afrikaans") << static_cast<int>(PrintLanguage::Afrikaans)
                                   << QString::fromUtf8("Sakrekenaar: Maandeliks|Betaaltydperk: Julie 2007|"
                                                        "Besoldiging/salaris|LBS (belastingaftrekking)|"
                                                        "WVF-bydrae werkgewer|Totaal oorbetaal")
                                          .split(QLatin1Char('|'))
                                   << QString::fromUtf8(
                                          "Betaalstrokie|Verdienste|Aftrekkings|Netto betaling|Julie 2007")
                                          .split(QLatin1Char('|'));
    }

    void pagesUseCaptionsInTheirLanguage() {
        QFETCH(int, language);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, slipWords);
        batch::StaffList list = listOf("monthly", sampleWithRefusedRow().toStdString());
        list.setPayPeriod(batch::taxYearMonth(4));
        const auto print = static_cast<PrintLanguage>(language);
        QTextDocument page;
        page.setHtml(staffTotalsHtml(list, print));
        const QString text = page.toPlainText();
        for (const QString& words : expected) {
            QVERIFY2(text.contains(words), qPrintable(words + QStringLiteral(" not in ") + text));
        }
        // These are names from the calculators' and the file's vocabulary. The search minds
        // capitals, so the caption Monthly is allowed while the calculator's name monthly is not.
        for (const char* name : {"periodTax", "taxableTravelShown", "raContributions", "monthly"}) {
            QVERIFY2(!text.contains(QString::fromLatin1(name)), name);
        }
        // Setting new HTML replaces the totals page in the same document. The slip gets its period
        // from rowPeriod, so July appears on it because the list's period was set above.
        page.setHtml(payslipHtml(*list.payslip(0), QStringLiteral("Thandi Mokoena"), EmployerDetails{},
                                 list.rowPeriod(list.rows()[0]), print));
        const QString slip = page.toPlainText();
        for (const QString& words : slipWords) {
            QVERIFY2(slip.contains(words), qPrintable(words));
        }
    }
    // A payslip on paper carries each amount worked by hand from the inputs, in its place: earnings,
    // their total, deductions, their total, net pay, then the employer's own contributions.
    void payslipPrintsTheAmountsWorkedByHand_data() {
        QTest::addColumn<QString>("calculator");
        QTest::addColumn<QString>("csv");
        QTest::addColumn<QString>("amounts");
        QTest::addColumn<QString>("net");
        // 21 200 a month: tax (58 125 + 35 % of 4 400 − 7 740) ÷ 12, UIF 1 % of the ceiling 11 662,
        // levy 1 % of 21 200; medical aid paid from the salary.
        QTest::addRow("month") << "monthly"
                               << "name,age,salary,commissions,travelAllowance,pensionContributions,"
                                  "raContributions,medicalAid\nAnna,40,20000,1500,2000,1000,500,800\n"
                               << "20 000.00|1 500.00|0.00|2 000.00|23 500.00|4 327.08|116.62|1 000.00|500.00|"
                                  "800.00|6 743.70|16 756.30|116.62|212.00"
                               << "16 756.30";
        // A week of 3 001.12 at the employee's 1 %, the employer's 2 % and a 0.5 % levy.
        QTest::addRow("week") << "weekly"
                              << "name,age,salary,commissions,employeeUIF,employerUIF,skillLevy\n"
                                 "Ben,30,3000.55,0.57,1,2,0.5\n"
                              << "3 000.55|0.57|0.00|0.00|3 001.12|449.99|26.91|0.00|0.00|0.00|476.90|2 524.22|"
                                 "53.82|15.01"
                              << "2 524.22";
    }

    void payslipPrintsTheAmountsWorkedByHand() {
        QFETCH(QString, calculator);
        QFETCH(QString, csv);
        QFETCH(QString, amounts);
        QFETCH(QString, net);
        const batch::StaffList list = listOf(calculator.toStdString(), csv.toStdString());
        QCOMPARE(list.size(), std::size_t{1});
        const std::optional<batch::Payslip> slip = list.payslip(0);
        QVERIFY(slip);
        // No period and no employer details are passed, which keeps the page down to the slip's
        // own amounts.
        const QString html =
            payslipHtml(*slip, QStringLiteral("Employee"), EmployerDetails{}, std::nullopt, PrintLanguage::English);
        // All amounts are joined in page order and compared as one string, so a missing, extra or
        // swapped figure fails, zeros included. The next check ties the net amount to its caption,
        // which the order alone does not show.
        QCOMPARE(amountsOn(html).join(QLatin1Char('|')), amounts);
        QCOMPARE(amountBeside(html, QStringLiteral("Net pay")), net);
    }

    // The totals page of a week's list carries the rows' shown figures added by hand, and what the
    // employer pays over: Ben (above) and Dan, 4 100.30 + 0.57 at the delivered rates.
    void totalsPagePrintsTheAmountsAddedByHand() {
        // Dan's last three cells are empty and so fall back to the delivered rates, 1 % each here,
        // while Ben has rates of his own. The totals therefore mix rates: employer UIF is 53.82 +
        // 26.91 = 80.73, and the levy is 15.01 + 41.01 = 56.02.
        batch::StaffList list = listOf("weekly", "name,age,salary,commissions,employeeUIF,employerUIF,skillLevy\n"
                                                 "Ben,30,3000.55,0.57,1,2,0.5\nDan,35,4100.30,0.57,,,\n");
        // Day 123 to day 129 of the tax year, seven days with both ends counted.
        list.setPayPeriod(batch::PayPeriod{taxYearFirstDay + 123, taxYearFirstDay + 129});
        const QString html = staffTotalsHtml(list, PrintLanguage::English);
        // The first entry spells out std::pair, from which the element type of the list is
        // deduced; the plain braces after it could not supply that type themselves.
        for (const auto& [caption, amount] : {std::pair{"Remuneration/salary", "7 100.85"},
                                              {"Commissions", "1.14"},
                                              {"PAYE (tax deduction)", "1 206.89"},
                                              {"UIF contribution employee", "53.82"},
                                              {"UIF contribution employer", "80.73"},
                                              {"Skills levy", "56.02"},
                                              {"Net pay", "5 841.28"}}) {
            QCOMPARE(amountBeside(html, QString::fromUtf8(caption)), QString::fromLatin1(amount));
        }
        // What the employer pays over is tax, both UIF parts and the levy: 1 206.89 + 53.82 +
        // 80.73 + 56.02 = 1 397.46. Net pay goes to the employees and stays out of it.
        QCOMPARE(amountBeside(html, QStringLiteral("Total paid over")), QStringLiteral("1 397.46"));
    }
};

// Generates main() for the test class. The class is declared in a .cpp file, so the moc file
// included below has to come after it.
QTEST_MAIN(StaffPdfTest)
#include "staffpdf_test.moc"
