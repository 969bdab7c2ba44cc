// The preview window of a report: it opens without blocking, exports in each format with the
// report's figures, and prints on the printer the run set up.
#include "services/databaseprintservice.h"
#include "services/printdatabase.h"
#include "services/reportchart.h"
#include "services/reportprinter.h"
#include "services/reportrunner.h"
#include "support/printfixture.h"
#include "support/testsupport.h"
#include "windows/common/reportpreview.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QTest>
#include <QWidget>

using namespace quorvel;

namespace {

const QString annualTitle = QStringLiteral("Annual - To export printout click on the suitcase button or goto Help");

// A runner with the real preview over the fixture's files, the IRP5Ann record written for `name`.
struct AnnualReport {
    // The initialiser list depends on the order of the fields below: fixture, messages, files and
    // printer must exist before runner, which is built from them.
    explicit AnnualReport(const std::string& name, PrintLanguage language = PrintLanguage::English)
        : printer(files)
        , runner(fixture.databasePath(), messages, printer, files, makeReportPreview) {
        // An empty result from writeRecord means success. The && leaves the database alone when
        // the fixture is not valid. The outcome is kept in a flag because a failed QVERIFY could
        // not end the test from inside a constructor.
        written = fixture.isValid() && !PrintDatabase(fixture.databasePath())
                                            .writeRecord(QStringLiteral("IRP5Ann"), test::annualRecord(name, language));
        runner.setReportFileName(QDir(fixture.folder()).filePath(QStringLiteral("Annual.rpt")));
        runner.setLanguage(language);
        // An empty printer list keeps the result independent of the printers installed on the
        // machine.
        printer.setPrinterLookup([] { return QList<QPrinterInfo>(); });
    }
    // Returns null if the run failed or left no ReportPreview behind. Title and destination have
    // to be set before run, which opens the preview with them and with window as its parent.
    ReportPreview* open() {
        runner.setWindowTitle(annualTitle);
        runner.setDestination(ReportRunner::toPreview);
        const auto error = runner.run(&window);
        return error ? nullptr : qobject_cast<ReportPreview*>(runner.preview());
    }
    QString path(const QString& name) const { return QDir(fixture.folder()).filePath(name); }

    test::PrintFixture fixture;
    test::RecordingMessageSink messages;
    test::RecordingFileChooser files;
    ReportPrinter printer;
    ReportRunner runner;
    // Declared after runner and so destroyed before it: a preview still open goes with its parent
    // window while the runner is alive.
    QWidget window;
    bool written = false;
};

// PDF text has to be extracted, while other files are read raw as UTF-8, so a web page is seen
// with its tags and entities. A file that cannot be opened gives an empty string.
QString fileText(const QString& path) {
    if (path.endsWith(QLatin1String(".pdf"))) {
        return test::pdfText(path);
    }
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

class ReportPreviewTest final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void opensWithoutBlockingAndExports_data();
    void opensWithoutBlockingAndExports();
    void chartExportsKeepTheFigures_data();
    void chartExportsKeepTheFigures();
    void printsOnTheSamePrinter();
};

void ReportPreviewTest::opensWithoutBlockingAndExports_data() {
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("expected");
    QTest::newRow("PDF") << QStringLiteral("out.pdf") << QStringLiteral("100 000.00");
    QTest::newRow("OpenDocument") << QStringLiteral("out.odt") << QString();
    // The name is typed with markup characters and must come out as entities; otherwise a browser
    // would show a bold name instead of the text as entered.
    QTest::newRow("web page") << QStringLiteral("out.html") << QStringLiteral("&lt;b&gt;A &amp; B&lt;/b&gt;");
}

void ReportPreviewTest::opensWithoutBlockingAndExports() {
    QFETCH(QString, fileName);
    QFETCH(QString, expected);
    AnnualReport report("<b>A & B</b>");
    QVERIFY(report.written);

    ReportPreview* preview = report.open();
    QVERIFY(preview);
    QVERIFY(preview->isVisible());
    // A modal window would hold the user in the preview; this one leaves the main window usable.
    QVERIFY(!preview->isModal());
    QCOMPARE(preview->windowTitle(), annualTitle);
    QCOMPARE(preview->parentWidget(), &report.window);
    QVERIFY(preview->findChild<QAction*>(QStringLiteral("actExport")));

    const QString path = report.path(fileName);
    const auto exportError = preview->exportTo(path);
    // exportTo returns the error text, or nothing on success; value_or keeps the failure message
    // valid in both cases.
    QVERIFY2(!exportError, qPrintable(exportError.value_or(QString())));
    QVERIFY(QFileInfo(path).size() > 0);
    QVERIFY(fileText(path).contains(expected));
    // The format follows from the file extension, so an unknown one must give an error.
    QVERIFY(preview->exportTo(report.path(QStringLiteral("out.xyz"))));
    preview->close();
    // The preview may be deleted only on a later pass of the event loop, so the check is repeated
    // until the runner has let go of it.
    QTRY_VERIFY(!report.runner.preview());
}

void ReportPreviewTest::chartExportsKeepTheFigures_data() {
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QStringList>("expected");
    // The picture's own words only where the picture goes; the table's everywhere.
    QTest::newRow("PDF") << "out.pdf"
                         << QStringList{QStringLiteral("2008-belastingtabel, voor kortings"),
                                        QStringLiteral("Gemiddelde koers"), QStringLiteral("25.21 %")};
    QTest::newRow("web page") << "out.html"
                              << QStringList{QStringLiteral("Gemiddelde koers"), QStringLiteral("25.21 %"),
                                             QStringLiteral("Belasbare inkomste")};
}

void ReportPreviewTest::chartExportsKeepTheFigures() {
    QFETCH(QString, fileName);
    QFETCH(QStringList, expected);
    AnnualReport report("Thandi", PrintLanguage::Afrikaans);
    QVERIFY(report.written);
    // The chart is handed over before open, because the run builds the preview's content.
    report.runner.setChart(ReportChart{RateChartFigures{300000.0}, PrintLanguage::Afrikaans});
    ReportPreview* preview = report.open();
    QVERIFY(preview);

    const QString path = report.path(fileName);
    QVERIFY(!preview->exportTo(path));
    const QString text = fileText(path);
    if (!fileName.endsWith(QLatin1String(".pdf"))) {
        // A web page carries the figures as a table only: neither an image nor the picture's title
        // may appear in it.
        QVERIFY2(!text.contains(QLatin1String("<img")), qPrintable(text));
        QVERIFY(!text.contains(QLatin1String("2008-belastingtabel")));
    }
    for (const QString& wanted : expected) {
        QVERIFY2(text.contains(wanted), qPrintable(wanted));
    }
    preview->close();
}

void ReportPreviewTest::printsOnTheSamePrinter() {
    test::PrintFixture fixture;
    QVERIFY(fixture.isValid());
    test::RecordingMessageSink messages;
    test::RecordingFileChooser files;
    DatabasePrintService service(fixture.databasePath(), fixture.folder(), messages, files, makeReportPreview);
    service.printer().setPrinterLookup([] { return QList<QPrinterInfo>(); });
    const QString chosen = QDir(fixture.folder()).filePath(QStringLiteral("setup.pdf"));
    service.printer().printer().setOutputFormat(QPrinter::PdfFormat);
    // The output is sent to a PDF file on the service's own printer. The preview is told nothing
    // about this file, so finding the report there proves that it prints on the same printer.
    service.printer().printer().setOutputFileName(chosen);
    QWidget window;
    QVERIFY(service.printRecord(&window,
                                {QStringLiteral("IRP5Ann"), test::annualRecord("Changed", PrintLanguage::Afrikaans),
                                 QStringLiteral("Annual.rpt"), annualTitle, PrintLanguage::Afrikaans},
                                ReportRunner::toPreview));

    // Triggering the action does what a click on the preview's print button does, without needing
    // the button itself.
    service.reportRunner().preview()->findChild<QAction*>(QStringLiteral("actPrint"))->trigger();

    QVERIFY(test::pdfText(chosen).contains(QStringLiteral("Vir : Changed")));
    // The output file is already set, so printing must neither ask for a file name nor show a
    // message.
    QCOMPARE(files.questions.size(), 0);
    QCOMPARE(messages.messages.size(), 0);
}

QTEST_MAIN(ReportPreviewTest)
#include "reportpreview_test.moc"
