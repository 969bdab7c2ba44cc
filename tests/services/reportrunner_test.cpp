/*
 * Runs printouts from template and print database through to HTML, PDF, preview and printer, and
 * reads the results back as a reader would see them. A record is written to the fixture's
 * database, setReportFileName picks the template, and render, renderToPdf or run then joins the
 * two, so both have to be in place before the runner is used. AnnualReport bundles that set-up for
 * the annual printout, while the tests that go through many templates build a runner for each. The
 * template parser is also tested by itself, on short texts and a record made by hand.
 */
#include "calc/periodtax.h"
#include "services/printdatabase.h"
#include "services/printworking.h"
#include "services/reportprinter.h"
#include "services/reportrunner.h"
#include "services/reporttemplate.h"
#include "standinpreview.h"
#include "support/printfixture.h"
#include "support/testsupport.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QSqlField>
#include <QTest>
#include <QWidget>

using quorvel::PrintDatabase;
using quorvel::PrintLanguage;
using quorvel::ReportPrinter;
using quorvel::ReportRunner;
using quorvel::ReportTemplate;
using quorvel::test::PrintFixture;

namespace {

const QString annualTitle = QStringLiteral("Annual - To export printout click on the suitcase button or goto Help");

// A runner over the fixture's files with the IRP5Ann record written for `name`, on a machine
// without printers.
struct AnnualReport {
    // The constructor cannot stop a test by itself, so it only notes in written whether the set-up
    // worked, and each test that uses it checks that first.
    explicit AnnualReport(const std::string& name, PrintLanguage language = PrintLanguage::English)
        : printer(files)
        , runner(fixture.databasePath(), messages, printer, files, quorvel::test::makeStandInPreview) {
        // writeRecord gives a value only when something went wrong, so the ! turns "no error" into
        // true. With an invalid fixture the && stops before the database is touched.
        written = fixture.isValid() &&
                  !PrintDatabase(fixture.databasePath())
                       .writeRecord(QStringLiteral("IRP5Ann"), quorvel::test::annualRecord(name, language));
        runner.setReportFileName(QDir(fixture.folder()).filePath(QStringLiteral("Annual.rpt")));
        printer.setPrinterLookup([] { return QList<QPrinterInfo>(); });
    }
    QString pdfPath() const { return QDir(fixture.folder()).filePath(QStringLiteral("report.pdf")); }

    // Members are built in this order and torn down in reverse. The printer is built from files,
    // and the runner from the fixture, messages, printer and files, so runner has to stay below
    // them all.
    PrintFixture fixture;
    quorvel::test::RecordingMessageSink messages;
    quorvel::test::RecordingFileChooser files;
    ReportPrinter printer;
    ReportRunner runner;
    bool written = false;
};

} // namespace

// The tests share no changing state: each makes its own fixture, runner or parsed text, so they
// can run alone or in any order.
class ReportRunnerTest final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rendersTheAnnualRecordToPdf_data();
    void rendersTheAnnualRecordToPdf();
    void printsNamesLiterally_data();
    void printsNamesLiterally();
    void everyTemplateLaysOutItsTable_data();
    void everyTemplateLaysOutItsTable();
    void refusesDamagedTemplates_data();
    void refusesDamagedTemplates();
    void blankRowsKeepTheirPlace();
    void previewOpensWithoutBlocking();
    void printsWithoutPrinterToAChosenPdfFile();
    void printoutsLineUpAndKeepToOneLanguage_data();
    void printoutsLineUpAndKeepToOneLanguage();
    void endsWithTheWorkingWhenGiven_data();
    void endsWithTheWorkingWhenGiven();
};

void ReportRunnerTest::rendersTheAnnualRecordToPdf_data() {
    QTest::addColumn<PrintLanguage>("language");
    QTest::addColumn<QStringList>("expected");
    // Each piece is looked for separately, so the order of the pieces is not tested. Amounts must
    // appear as printed, grouped by spaces and with two decimals, as in 100 000.00.
    QTest::newRow("English") << PrintLanguage::English
                             << QStringList{QStringLiteral("Annual Check"),
                                            QStringLiteral("For : Thandi Mokoena"),
                                            QStringLiteral("Remuneration/salary"),
                                            QStringLiteral("100 000.00"),
                                            QStringLiteral("1 234.50"),
                                            QStringLiteral("10 260.00"),
                                            QStringLiteral("3 060.00"),
                                            QStringLiteral("7 200.00"),
                                            QStringLiteral("01/03/2007"),
                                            QStringLiteral("29/02/2008"),
                                            QStringLiteral("Age :"),
                                            QStringLiteral("40"),
                                            QStringLiteral("(E.& O.E.)")};
    QTest::newRow("Afrikaans") << PrintLanguage::Afrikaans
                               << QStringList{QStringLiteral("Jaarlikse Inkomste"),
                                              QStringLiteral("Vir : Thandi Mokoena"),
                                              QStringLiteral("Besoldiging"),
                                              QStringLiteral("SIBW"),
                                              QStringLiteral("LBS"),
                                              QStringLiteral("100 000.00"),
                                              QStringLiteral("(B.& F.W.)")};
}

void ReportRunnerTest::rendersTheAnnualRecordToPdf() {
    QFETCH(PrintLanguage, language);
    QFETCH(QStringList, expected);
    // Only the record is given the language here; the runner is not told, so the Afrikaans words
    // have to follow from the record.
    AnnualReport report("Thandi Mokoena", language);
    QVERIFY(report.written);

    const auto error = report.runner.renderToPdf(report.pdfPath());
    // QVERIFY2 may build its message even when the check passes, so value_or supplies an empty
    // text rather than reading an optional that holds no error.
    QVERIFY2(!error, qPrintable(error.value_or(QString())));
    const QString text = quorvel::test::pdfText(report.pdfPath());
    for (const QString& piece : expected) {
        QVERIFY2(text.contains(piece), qPrintable(piece + QStringLiteral(" is missing from:\n") + text));
    }
    // The page carries only the report: no page number of Qt's own at the foot.
    QVERIFY2(!text.contains(QRegularExpression(QStringLiteral("^\\s*1\\s*$"), QRegularExpression::MultilineOption)),
             qPrintable(text));
}

void ReportRunnerTest::printsNamesLiterally_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("markup") << QStringLiteral("<b>A & B</b>");
    // At its full 50 characters the name must still follow "For : " whole, with nothing cut or
    // broken off.
    QTest::newRow("fifty characters") << QStringLiteral("Nomvula Precious Dlamini-Van der Merwe Holdings 50");
}

void ReportRunnerTest::printsNamesLiterally() {
    QFETCH(QString, name);
    AnnualReport report(name.toStdString());
    QVERIFY(report.written);

    const ReportRunner::Rendered rendered = report.runner.render();
    QVERIFY2(rendered.error.isEmpty(), qPrintable(rendered.error));
    // The tag must not reach the HTML as markup, and the PDF must show it again as typed: escaping
    // too little fails here, escaping twice fails at the PDF check.
    QVERIFY(!rendered.html.contains(QStringLiteral("<b>A")));
    QVERIFY(!report.runner.renderToPdf(report.pdfPath()));
    QVERIFY2(quorvel::test::pdfText(report.pdfPath()).contains(QStringLiteral("For : ") + name),
             qPrintable(quorvel::test::pdfText(report.pdfPath())));
}

void ReportRunnerTest::everyTemplateLaysOutItsTable_data() {
    QTest::addColumn<QStringList>("templates");
    // The row's name is the table's name, read back through currentDataTag in the test, so it
    // cannot be reworded freely. A table printed by two templates lists both.
    QTest::newRow("IRP5Ann") << QStringList{QStringLiteral("Annual.rpt")};
    QTest::newRow("IRP5Mon") << QStringList{QStringLiteral("Monthly.rpt")};
    QTest::newRow("IRP5Week") << QStringList{QStringLiteral("Weekly.rpt")};
    QTest::newRow("IRP5Day") << QStringList{QStringLiteral("Daily.rpt")};
    QTest::newRow("SalPackage") << QStringList{QStringLiteral("Quorvel.rpt"), QStringLiteral("Stelvar.rpt")};
    QTest::newRow("compcar") << QStringList{QStringLiteral("compcar.rpt")};
    QTest::newRow("CarComparison") << QStringList{QStringLiteral("CarComp.rpt")};
    QTest::newRow("CompHouse") << QStringList{QStringLiteral("comphosE.rpt")};
    QTest::newRow("traveldeduction") << QStringList{QStringLiteral("caeprk.rpt"), QStringLiteral("caepnrk.rpt")};
}

void ReportRunnerTest::everyTemplateLaysOutItsTable() {
    QFETCH(QStringList, templates);
    const QString table = QString::fromLatin1(QTest::currentDataTag());
    const PrintFixture fixture;
    QVERIFY(fixture.isValid());
    const quorvel::PrintTableRead read = PrintDatabase(fixture.databasePath()).readRecord(table);
    QVERIFY2(read.record, qPrintable(read.error));

    // Collects the fields shown by all of the table's templates together; with two, as for
    // SalPackage, a field may appear on just one of them.
    QSet<QString> shown;
    for (const QString& name : templates) {
        const ReportTemplate::Loaded loaded = ReportTemplate::load(QDir(fixture.folder()).filePath(name));
        QVERIFY2(loaded.report, qPrintable(loaded.error));
        QCOMPARE(loaded.report->table(), table);
        // One direction of the match: no template asks for a field the record lacks. The loop at
        // the end checks the other, that no field of the record is left out by all the templates.
        QCOMPARE(loaded.report->missingFields(*read.record), QStringList());
        for (const QString& field : loaded.report->fieldNames()) {
            shown.insert(field);
        }
        quorvel::test::RecordingMessageSink messages;
        quorvel::test::RecordingFileChooser files;
        ReportPrinter printer(files);
        ReportRunner runner(fixture.databasePath(), messages, printer, files, quorvel::test::makeStandInPreview);
        runner.setReportFileName(QDir(fixture.folder()).filePath(name));
        const QString pdf = QDir(fixture.folder()).filePath(name + QStringLiteral(".pdf"));
        QVERIFY(!runner.renderToPdf(pdf));
    }
    for (int i = 0; i < read.record->count(); ++i) {
        QVERIFY2(shown.contains(read.record->fieldName(i)), qPrintable(read.record->fieldName(i)));
    }
}

void ReportRunnerTest::refusesDamagedTemplates_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("problem");
    QTest::newRow("no table") << QStringLiteral("title = x\n") << QStringLiteral("names no table");
    QTest::newRow("unknown format") << QStringLiteral("table = IRP5Ann\nrow = @Sal | amout:SalNum\n")
                                    << QStringLiteral("line 2: \"amout\" is not a known format");
    QTest::newRow("unknown entry") << QStringLiteral("table = IRP5Ann\ncolumn = x\n")
                                   << QStringLiteral("line 2: \"column\" is not a known entry");
    QTest::newRow("row without value") << QStringLiteral("table = IRP5Ann\nrow = @Sal\n")
                                       << QStringLiteral("line 2: a row needs");
    QTest::newRow("bad field name") << QStringLiteral("table = IRP5Ann\nline = @Sal Num\n")
                                    << QStringLiteral("is not a field name");
    QTest::newRow("unknown language") << QStringLiteral("table = IRP5Mon\nheader [de] = | Erhalten\n")
                                      << QStringLiteral("line 2: \"de\" is not a known language");
}

void ReportRunnerTest::refusesDamagedTemplates() {
    QFETCH(QString, text);
    QFETCH(QString, problem);
    // parse takes the text and the name to use in errors, so no file is needed.
    const ReportTemplate::Loaded loaded = ReportTemplate::parse(text, QStringLiteral("Test.rpt"));
    QVERIFY(!loaded.report);
    QVERIFY2(loaded.error.contains(problem) && loaded.error.contains(QStringLiteral("Test.rpt")),
             qPrintable(loaded.error));
}

void ReportRunnerTest::blankRowsKeepTheirPlace() {
    const ReportTemplate::Loaded loaded =
        ReportTemplate::parse(QStringLiteral("table = SalPackage\nrow = @ODedTxt0 | @ODedR0 | amount:ODedNum0\n"
                                             "row = @ODedTxt1 | @ODedR1 | amount:ODedNum1\n"),
                              QStringLiteral("Test.rpt"));
    QVERIFY2(loaded.report, qPrintable(loaded.error));
    QSqlRecord record;
    const QStringList names{QStringLiteral("ODedTxt0"), QStringLiteral("ODedR0"), QStringLiteral("ODedNum0"),
                            QStringLiteral("ODedTxt1"), QStringLiteral("ODedR1"), QStringLiteral("ODedNum1")};
    // Row 0 has an amount but no description, so it prints blank.
    const QVariantList values{QString(), QStringLiteral("R"), 5.0, QStringLiteral("Levy"), QStringLiteral("R"), 100.0};
    // Each append puts its field at index i, so the value can be set at that same index; before
    // the append there would be no field there to take it.
    for (int i = 0; i < names.size(); ++i) {
        record.append(QSqlField(names[i]));
        record.setValue(i, values[i]);
    }

    const QString html = loaded.report->toHtml(record);
    // Both rows remain, one of them empty, so the rows after a blank one are not pulled up.
    QCOMPARE(html.count(QStringLiteral("<tr>")), 2);
    // The blank row shows neither its "R" nor its amount; the filled row shows both.
    QCOMPARE(html.count(QStringLiteral(".00")), 1);
    // Matching the cell's whole content, from > to <, keeps an R inside other text out of the
    // count. Of the two R values in the record just the Levy row's remains.
    QCOMPARE(html.count(QStringLiteral(">R<")), 1);
    QVERIFY(html.contains(QStringLiteral(">100.00<")));
}

void ReportRunnerTest::previewOpensWithoutBlocking() {
    AnnualReport report("<b>A & B</b>");
    QVERIFY(report.written);
    QWidget window;
    QWidget field(&window);
    report.runner.setWindowTitle(annualTitle);
    report.runner.setDestination(ReportRunner::toPreview);

    // That run comes back while the preview is still open is what shows it does not block; a modal
    // loop would hold this line until the preview closed.
    const auto error = report.runner.run(&field);
    QVERIFY2(!error, qPrintable(error.value_or(QString())));
    // QPointer becomes null when the widget is destroyed, which the closing check below relies on;
    // a plain pointer would dangle.
    QPointer<QWidget> preview = report.runner.preview();
    QVERIFY(preview);
    QVERIFY(preview->isVisible());
    QVERIFY(!preview->isModal());
    QCOMPARE(preview->windowTitle(), annualTitle);
    // Over the asking window, not the field inside it.
    QCOMPARE(preview->parentWidget(), &window);
    QVERIFY(preview->property("html").toString().contains(QStringLiteral("&lt;b&gt;A &amp; B&lt;/b&gt;")));
    QCOMPARE(report.runner.previews(), QList<QWidget*>{preview.data()});

    // A second run opens a second preview; the first stays open.
    QVERIFY(!report.runner.run(&field));
    QCOMPARE(report.runner.previews().size(), 2);
    QVERIFY(report.runner.preview() != preview);
    preview->close();
    // The widget may be deleted later than close(), by the event loop, so this keeps processing
    // events until the pointer clears.
    QTRY_VERIFY(!preview);
    // The closed preview also has to leave the runner's list, or the list would hold a destroyed
    // widget.
    QCOMPARE(report.runner.previews().size(), 1);
}

void ReportRunnerTest::printsWithoutPrinterToAChosenPdfFile() {
    AnnualReport report("Thandi");
    QVERIFY(report.written);
    report.runner.setDestination(ReportRunner::toPrinter);
    // The lookup finds no printer, so the job asks for a file, and the recording chooser answers
    // with this path. It is set before run because the question comes during it.
    report.files.answer = report.pdfPath();

    // Having no printer does not count as not being ready: nullopt means nothing stands in the
    // way.
    QCOMPARE(report.runner.checkReady(QStringLiteral("IRP5Ann")), std::nullopt);
    const auto error = report.runner.run(nullptr);

    QVERIFY2(!error, qPrintable(error.value_or(QString())));
    QCOMPARE(report.files.questions.size(), 1);
    QVERIFY(quorvel::test::pdfText(report.pdfPath()).contains(QStringLiteral("For : Thandi")));
    // The destinations exclude each other: printing leaves no preview behind.
    QVERIFY(!report.runner.preview());
}

namespace {

// One printout: a template run over a record in one language.
struct Printout {
    const char* name;
    const char* templateFile;
    PrintLanguage language;
    // Columns of amounts the printout has, each with its "R" before it.
    int amountColumns;
    QStringList expected;
    QStringList foreign; // words of the other language that must not appear
};

// Shared by the Afrikaans printouts and searched for as plain, case-sensitive substrings. Near
// words of the other language do not trip it: "Totaal" does not contain "Total", nor "pensioen"
// "pension".
const QStringList englishWords{QStringLiteral("Received"),  QStringLiteral("Taxable"), QStringLiteral("For :"),
                               QStringLiteral("Age :"),     QStringLiteral("Total"),   QStringLiteral("pension"),
                               QStringLiteral("(E.& O.E.)")};

// Called once to name the rows and again in each run, which picks its printout by index, so it
// must return the same list in the same order every time.
QList<Printout> printouts() {
    const auto af = PrintLanguage::Afrikaans;
    const auto en = PrintLanguage::English;
    return {
        {"Annual", "Annual.rpt", en, 1, {QStringLiteral("For : Thandi")}, {QStringLiteral("Vir :")}},
        {"Annual Afrikaans",
         "Annual.rpt",
         af,
         1,
         {QStringLiteral("Vir : Thandi"), QStringLiteral("LBS")},
         englishWords},
        {"Monthly",
         "Monthly.rpt",
         en,
         2,
         {QStringLiteral("For : Thandi"), QStringLiteral("Received"), QStringLiteral("Taxable")},
         {QStringLiteral("Ontvang"), QStringLiteral("Belasbaar")}},
        {"Monthly Afrikaans",
         "Monthly.rpt",
         af,
         2,
         {QStringLiteral("Vir : Thandi"), QStringLiteral("Ontvang"), QStringLiteral("Belasbaar")},
         englishWords},
        {"Weekly Afrikaans", "Weekly.rpt", af, 1, {QStringLiteral("Vir : Thandi")}, englishWords},
        {"Daily Afrikaans", "Daily.rpt", af, 1, {QStringLiteral("Vir : Thandi")}, englishWords},
        {"Quorvel", "Quorvel.rpt", en, 2, {QStringLiteral("Taxpayer : Thandi"), QStringLiteral("Levy")}, {}},
        {"Stelvar", "Stelvar.rpt", en, 2, {QStringLiteral("Taxpayer : Thandi"), QStringLiteral("Levy")}, {}},
        {"Company car", "compcar.rpt", en, 1, {QStringLiteral("Employee : Thandi")}, {}},
        {"Company house", "comphosE.rpt", en, 1, {QStringLiteral("Employee : Thandi")}, {}},
        {"Car comparison", "CarComp.rpt", en, 1, {QStringLiteral("Employee : Thandi")}, {}},
        {"Car allowance, actual cost", "caeprk.rpt", en, 1, {QStringLiteral("Employee : Thandi")}, {}},
        {"Car allowance, deemed cost", "caepnrk.rpt", en, 1, {QStringLiteral("Employee : Thandi")}, {}},
    };
}

// Writes a record for the printout: the period records as their windows write them, in the
// printout's language; the others are the delivered record with a name and, for the salary
// packages, two other expenses around a blank row.
bool writeRecordFor(const Printout& printout, const PrintFixture& fixture, const QString& table) {
    // These figures feed the monthly, weekly and daily records; the annual one takes its own from
    // annualRecord.
    quorvel::PeriodTaxInput input;
    input.age = 40;
    input.salary = 10000;
    input.bonus = 5000;
    input.travelAllowance = 1001;
    const quorvel::PeriodTaxResult result{600.6, 2448.75, 112.01, 112.01, 156.01};
    const PrintDatabase database(fixture.databasePath());
    const std::string name = "Thandi";
    constexpr int march1 = 39142; // 01/03/2007 and 31/03/2007 as date serials
    constexpr int march31 = 39172;
    if (table == QLatin1String("IRP5Ann")) {
        return !database.writeRecord(table, quorvel::test::annualRecord(name, printout.language));
    }
    if (table == QLatin1String("IRP5Mon")) {
        return !database.writeRecord(
            table, quorvel::monthlyPrintRecord(input, result, march1, march31, name, printout.language));
    }
    if (table == QLatin1String("IRP5Week")) {
        return !database.writeRecord(
            table, quorvel::weeklyPrintRecord(input, result, quorvel::PeriodParameters{}, name, printout.language));
    }
    if (table == QLatin1String("IRP5Day")) {
        return !database.writeRecord(table, quorvel::dailyPrintRecord(input, result, name, printout.language));
    }
    // The tables that get this far keep their delivered record, changed in place. SQL cannot bind
    // a table name as a value, so it is put into the text as a quoted identifier.
    bool written = fixture.execute(QStringLiteral("UPDATE \"%1\" SET TPName = 'Thandi'").arg(table));
    if (table == QLatin1String("SalPackage")) {
        // Rows 0 and 2 are filled and row 1 is emptied between them. 1234.56 and 99999.99 differ
        // in length, so a column that was not right-aligned would end at two places. The && keeps
        // an earlier failure from being lost.
        written = written && fixture.execute(QStringLiteral(
                                 "UPDATE SalPackage SET OEXPTXT = 'Other Expenses :', ODedTxt0 = 'Levy', "
                                 "ODedR0 = 'R', ODedNum0 = 1234.56, ODedNumCC0 = 1234.56, ODedTxt1 = '', ODedR1 = '', "
                                 "ODedNum1 = 0, ODedNumCC1 = 0, ODedTxt2 = 'Union', ODedR2 = 'R', ODedNum2 = 99999.99, "
                                 "ODedNumCC2 = 99999.99, NetMonSal = 25000, GSal = 31234.5, TotCostComp = 40321.25"));
    }
    return written;
}

} // namespace

void ReportRunnerTest::printoutsLineUpAndKeepToOneLanguage_data() {
    QTest::addColumn<int>("index");
    const QList<Printout> all = printouts();
    for (int i = 0; i < all.size(); ++i) {
        // The row carries just the index, so Printout need not be a metatype; its name labels the
        // run in the test output.
        QTest::newRow(all[i].name) << i;
    }
}

// Looked at as a reader would: the name stands apart from its caption, every two-decimal amount
// lies right-aligned in its column whatever block it is in, and an Afrikaans page has no English.
void ReportRunnerTest::printoutsLineUpAndKeepToOneLanguage() {
    QFETCH(int, index);
    const Printout printout = printouts().at(index);
    const PrintFixture fixture;
    QVERIFY(fixture.isValid());
    const QString templatePath = QDir(fixture.folder()).filePath(QString::fromLatin1(printout.templateFile));
    const ReportTemplate::Loaded loaded = ReportTemplate::load(templatePath);
    QVERIFY2(loaded.report, qPrintable(loaded.error));
    // The template says which table it prints, so it is loaded first, and the record has to be in
    // that table before the runner renders.
    QVERIFY(writeRecordFor(printout, fixture, loaded.report->table()));
    quorvel::test::RecordingMessageSink messages;
    quorvel::test::RecordingFileChooser files;
    ReportPrinter printer(files);
    ReportRunner runner(fixture.databasePath(), messages, printer, files, quorvel::test::makeStandInPreview);
    runner.setReportFileName(templatePath);
    runner.setLanguage(printout.language);
    const QString pdf = QDir(fixture.folder()).filePath(QStringLiteral("printout.pdf"));

    const auto error = runner.renderToPdf(pdf);

    QVERIFY2(!error, qPrintable(error.value_or(QString())));
    const QString text = quorvel::test::pdfText(pdf);
    for (const QString& piece : printout.expected) {
        QVERIFY2(text.contains(piece), qPrintable(piece + QStringLiteral(" is missing from:\n") + text));
    }
    for (const QString& piece : printout.foreign) {
        QVERIFY2(!text.contains(piece), qPrintable(piece + QStringLiteral(" is out of place in:\n") + text));
    }
    // Two-decimal amounts (the last group of "1 234.56") and the "R" signs end at one place per column.
    static const QRegularExpression amountEnd(QStringLiteral("^\\d+\\.\\d\\d$"));
    // The sets hold right edges rounded to whole units, so their sizes are the numbers of
    // different places. Ends at 411.9 and 412.1 both count as 412, while an amount in a block
    // shifted by several units adds a second place.
    QSet<int> amountEdges;
    QSet<int> signEdges;
    for (const quorvel::test::PdfWord& word : quorvel::test::pdfWords(pdf)) {
        if (amountEnd.match(word.text).hasMatch()) {
            amountEdges.insert(qRound(word.right));
        } else if (word.text == QLatin1String("R")) {
            signEdges.insert(qRound(word.right));
        }
    }
    // Without this, a page with no R at all would pass the sign check, since an empty set is
    // within any limit.
    QVERIFY(!signEdges.isEmpty());
    // amountColumns is an upper limit: for Monthly, with 2, a third place where amounts or signs
    // end fails the test.
    QVERIFY2(
        amountEdges.size() <= printout.amountColumns && signEdges.size() <= printout.amountColumns,
        qPrintable(
            QStringLiteral("amounts end at %1 places and signs at %2").arg(amountEdges.size()).arg(signEdges.size())));
}

void ReportRunnerTest::endsWithTheWorkingWhenGiven_data() {
    QTest::addColumn<PrintLanguage>("language");
    QTest::addColumn<QString>("endOfPage");
    QTest::newRow("English") << PrintLanguage::English << QStringLiteral("(E.& O.E.)");
    QTest::newRow("Afrikaans") << PrintLanguage::Afrikaans << QStringLiteral("(B.& F.W.)");
}

void ReportRunnerTest::endsWithTheWorkingWhenGiven() {
    QFETCH(PrintLanguage, language);
    QFETCH(QString, endOfPage);
    AnnualReport report("Thandi Mokoena", language);
    QVERIFY(report.written);
    report.runner.setLanguage(language);
    // Rendered before any working is set, as the page to compare with: once for its unchanged
    // beginning, and once whole after the working is taken away.
    const ReportRunner::Rendered plain = report.runner.render();

    quorvel::Trace trace;
    trace.note("Rates <b>& bands</b>");
    // The formula is passed as text and its figure separately. They agree: 150 000 − 112 500 is 37
    // 500, 25 ÷ 100 of that is 9 375, and with 20 250 it makes 29 625.
    trace.add("Tax table", "20 250 + (150 000 − 112 500) × 25 ÷ 100", 29625);
    trace.add("Rebate", "7 740", 7740); // a formula that is only its figure is not repeated
    report.runner.setWorking(trace.steps());
    const ReportRunner::Rendered rendered = report.runner.render();
    // The new HTML must begin with all of the plain page up to its closing body tag, so the
    // working is added at the end and changes nothing above it.
    QVERIFY(rendered.html.startsWith(plain.html.left(plain.html.lastIndexOf(QStringLiteral("</body>")))));
    QVERIFY(rendered.html.contains(QStringLiteral("Rates &lt;b&gt;&amp; bands&lt;/b&gt;")));

    QVERIFY(!report.runner.renderToPdf(report.pdfPath()));
    // simplified turns line breaks and runs of spaces into single spaces, so the end of the page,
    // the heading and the first note can be sought as one string.
    const QString text = quorvel::test::pdfText(report.pdfPath()).simplified();
    // The working follows the page, under its heading, with each text as it was given.
    const qsizetype heading = text.indexOf(endOfPage + QLatin1Char(' ') + quorvel::workingHeading(language) +
                                           QStringLiteral(" Rates <b>& bands</b> "));
    // indexOf gives -1 when the text is missing, and a hit at 0 would mean that no page came
    // before it.
    QVERIFY2(heading > 0, qPrintable(text));
    // Searched only from here on, or a figure on the page itself could satisfy a check meant for
    // the working.
    const QString working = text.mid(heading);
    for (const QString& piece :
         {QStringLiteral("Tax table"), QStringLiteral("20 250 + (150 000 − 112 500) × 25 ÷ 100"),
          QStringLiteral("= 29 625.00"), QStringLiteral("Rebate"), QStringLiteral("= 7 740.00")}) {
        QVERIFY2(working.contains(piece), qPrintable(piece + QStringLiteral(" is missing from:\n") + working));
    }
    // The result "= 7 740.00" accounts for the one match; printing the formula "7 740" as well
    // would make it two.
    QCOMPARE(working.count(QStringLiteral("7 740")), 1);

    // An empty list takes the working away again, so the runner can be used for a plain printout
    // afterwards, identical to the first.
    report.runner.setWorking({});
    QCOMPARE(report.runner.render().html, plain.html);
}

int runReportRunnerTests(int argc, char** argv) {
    // The preview test makes widgets, so the caller must already have created a QApplication;
    // qExec does not do it.
    ReportRunnerTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "reportrunner_test.moc"
