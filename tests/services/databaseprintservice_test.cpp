#include "services/databaseprintservice.h"
#include "standinpreview.h"
#include "support/printfixture.h"
#include "support/testsupport.h"

#include "widgets/waitcursor.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QWidget>

using quorvel::DatabasePrintService;
using quorvel::MessageSink;
using quorvel::PrintLanguage;
using quorvel::ReportRunner;
using quorvel::test::PrintFixture;

namespace {

const QString annualTitle = QStringLiteral("Annual - To export printout click on the suitcase button or goto Help");

enum class Fault { MissingDatabase, DamagedDatabase, LockedDatabase, MissingTable, MissingTemplate, UnwritableFile };

// The service over a private copy of the delivered files, on a machine without printers.
struct Service {
    // The constructor hands references to members declared above service, so their order in the
    // struct must stay as it is.
    Service()
        : service(fixture.databasePath(), fixture.folder(), messages, files, quorvel::test::makeStandInPreview) {
        // The empty list makes a direct print take the path without a printer on any machine,
        // which is where the file question comes from.
        service.printer().setPrinterLookup([] { return QList<QPrinterInfo>(); });
    }
    // Uses the name "Changed" so that the stored row and the PDF text both reveal whether this
    // record went through.
    bool print(int destination, const QString& templateFile = QStringLiteral("Annual.rpt")) {
        return service.printRecord(&window,
                                   {QStringLiteral("IRP5Ann"),
                                    quorvel::test::annualRecord("Changed", PrintLanguage::Afrikaans), templateFile,
                                    annualTitle, PrintLanguage::Afrikaans},
                                   destination);
    }
    // Absolute path of a name in the fixture folder; the name may contain a subfolder that does
    // not exist, which the unwritable row relies on.
    QString path(const QString& name) const { return QDir(fixture.folder()).filePath(name); }

    // Declared first and so destroyed last, after the service that works on its files.
    PrintFixture fixture;
    quorvel::test::RecordingMessageSink messages;
    quorvel::test::RecordingFileChooser files;
    DatabasePrintService service;
    QWidget window;
};

} // namespace

// Lets the Fault column travel through QVariant, as addColumn and QFETCH require.
Q_DECLARE_METATYPE(Fault)

class PrintServiceTest final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void writesTheRecordAndOpensThePreview();
    void reportsEachFailureAndKeepsTheRecord_data();
    void reportsEachFailureAndKeepsTheRecord();
    void printingAfterAPreviewKeepsThePreviewTitle();
    void printerSetupChoosesTheDirectPrintsPrinter();
    void directPrintWithoutPrinterOffersAPdfFile_data();
    void directPrintWithoutPrinterOffersAPdfFile();
};

void PrintServiceTest::writesTheRecordAndOpensThePreview() {
    Service s;
    QVERIFY(s.fixture.isValid());

    // A template name starting with a backslash must resolve to the same path as the bare name,
    // which the runner's file name shows below.
    QVERIFY(s.print(ReportRunner::toPreview, QStringLiteral("\\Annual.rpt")));

    QVERIFY(s.messages.messages.isEmpty());
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    QCOMPARE(s.fixture.rows(QStringLiteral("IRP5Ann")).value(0).value(QStringLiteral("Employee")).toString(),
             QStringLiteral("Vir : Changed"));
    const ReportRunner& runner = s.service.reportRunner();
    QCOMPARE(runner.reportFileName(), QDir(s.fixture.folder()).filePath(QStringLiteral("Annual.rpt")));
    QCOMPARE(runner.destination(), ReportRunner::toPreview);
    QVERIFY(runner.preview());
    QCOMPARE(runner.preview()->windowTitle(), annualTitle);
    QCOMPARE(runner.preview()->parentWidget(), &s.window);
}

void PrintServiceTest::reportsEachFailureAndKeepsTheRecord_data() {
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<int>("destination");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("problem");
    QTest::newRow("missing database") << Fault::MissingDatabase << 0 << QStringLiteral("Crysprin.mdb")
                                      << QStringLiteral("cannot be found");
    QTest::newRow("damaged database") << Fault::DamagedDatabase << 0 << QStringLiteral("Crysprin.mdb")
                                      << QStringLiteral("is damaged");
    QTest::newRow("locked database") << Fault::LockedDatabase << 0 << QStringLiteral("Crysprin.mdb")
                                     << QStringLiteral("is locked");
    QTest::newRow("missing table") << Fault::MissingTable << 0 << QStringLiteral("Crysprin.mdb")
                                   << QStringLiteral("has no table \"IRP5Ann\"");
    QTest::newRow("missing template") << Fault::MissingTemplate << 0 << QStringLiteral("Annual.rpt")
                                      << QStringLiteral("cannot be found");
    // This failure needs destination 1, as the PDF path comes from the file question of a direct
    // print.
    QTest::newRow("unwritable PDF file") << Fault::UnwritableFile << 1 << QStringLiteral("missing/report.pdf")
                                         << QStringLiteral("its folder does not exist");
}

void PrintServiceTest::reportsEachFailureAndKeepsTheRecord() {
    QFETCH(Fault, fault);
    QFETCH(int, destination);
    QFETCH(QString, file);
    QFETCH(QString, problem);
    Service s;
    QVERIFY(s.fixture.isValid());
    const QString database = s.fixture.databasePath();
    // Read before anything is broken; the checks after the print need the untouched row to compare
    // with.
    const QList<QVariantMap> before = s.fixture.rows(QStringLiteral("IRP5Ann"));
    QByteArray damagedBytes;

    const QString lockName = QStringLiteral("service-lock");
    std::optional<QSqlDatabase> holder;
    switch (fault) {
    case Fault::MissingDatabase:
        QVERIFY(QFile::remove(database));
        break;
    case Fault::DamagedDatabase: {
        QFile damaged(database);
        QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Keeping these 4800 bytes allows an exact comparison later, so even a partial rewrite of
        // the damaged file would be noticed.
        damagedBytes = QByteArray("This is not a database. ").repeated(200);
        damaged.write(damagedBytes);
        break;
    }
    case Fault::LockedDatabase: {
        holder = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), lockName);
        holder->setDatabaseName(database);
        QVERIFY(holder->open());
        QSqlQuery lock(*holder);
        // An exclusive transaction on a second connection keeps the service from writing; it
        // outlives this query object and ends with the rollback after the print.
        QVERIFY(lock.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        break;
    }
    case Fault::MissingTable:
        QVERIFY(s.fixture.execute(QStringLiteral("DROP TABLE IRP5Ann")));
        break;
    case Fault::MissingTemplate:
        QVERIFY(QFile::remove(QDir(s.fixture.folder()).filePath(QStringLiteral("Annual.rpt"))));
        break;
    case Fault::UnwritableFile:
        // The folder "missing" is never created, so the recorded answer is a path at which no file
        // can be opened.
        s.files.answer = s.path(QStringLiteral("missing/report.pdf"));
        break;
    }

    QVERIFY(!s.print(destination));

    // Has to happen before the rows are read again, and the handle must be gone before
    // removeDatabase or Qt reports the connection as still in use.
    if (holder) {
        QSqlQuery(*holder).exec(QStringLiteral("ROLLBACK"));
        holder->close();
        holder.reset();
        QSqlDatabase::removeDatabase(lockName);
    }
    QCOMPARE(s.messages.messages.size(), 1);
    const auto& message = s.messages.messages.front();
    QCOMPARE(message.icon, MessageSink::Icon::Error);
    QCOMPARE(message.title, DatabasePrintService::errorTitle());
    // The error must appear after the wait cursor is lifted, so that the user does not have to
    // answer a message box under an hourglass.
    QVERIFY(!message.underHourglass);
    QVERIFY2(message.text.contains(problem), qPrintable(message.text));
    if (!file.isEmpty()) {
        QVERIFY2(message.text.contains(QDir(s.fixture.folder()).filePath(file)), qPrintable(message.text));
    }
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    QVERIFY(!s.service.reportRunner().preview());

    // What should remain depends on how far the print got before failing, so the expected state
    // differs by fault.
    switch (fault) {
    case Fault::MissingDatabase:
        // Guards against the database being created anew, which SQLite does by default when it
        // opens a path without a file.
        QVERIFY(!QFile::exists(database));
        break;
    case Fault::DamagedDatabase: {
        QFile damaged(database);
        QVERIFY(damaged.open(QIODevice::ReadOnly));
        QCOMPARE(damaged.readAll(), damagedBytes);
        break;
    }
    case Fault::MissingTable:
        QVERIFY(s.fixture.rows(QStringLiteral("IRP5Ann")).isEmpty());
        break;
    case Fault::LockedDatabase:
    case Fault::MissingTemplate:
        QCOMPARE(s.fixture.rows(QStringLiteral("IRP5Ann")), before);
        break;
    case Fault::UnwritableFile: // found only once the report runs
        QVERIFY(s.fixture.rows(QStringLiteral("IRP5Ann")) != before);
        break;
    }
}

// The second print succeeds here because the chooser supplies a PDF path. Its title "Another
// title" must not replace the one set for the preview, while the destination does change.
void PrintServiceTest::printingAfterAPreviewKeepsThePreviewTitle() {
    Service s;
    QVERIFY(s.fixture.isValid());
    QVERIFY(s.print(ReportRunner::toPreview));
    s.service.reportRunner().preview()->close();

    s.files.answer = s.path(QStringLiteral("direct.pdf"));
    QVERIFY(
        s.service.printRecord(&s.window,
                              {QStringLiteral("IRP5Ann"), quorvel::test::annualRecord("Later", PrintLanguage::English),
                               QStringLiteral("Annual.rpt"), QStringLiteral("Another title")},
                              ReportRunner::toPrinter));

    QCOMPARE(s.service.reportRunner().windowTitle(), annualTitle);
    QCOMPARE(s.service.reportRunner().destination(), ReportRunner::toPrinter);
}

// Printer Setup's dialog works on the printer of the run: choosing "Print to File (PDF)" there
// sends every later direct print to that file, without asking again.
void PrintServiceTest::printerSetupChoosesTheDirectPrintsPrinter() {
    Service s;
    QVERIFY(s.fixture.isValid());
    const QString chosen = s.path(QStringLiteral("setup.pdf"));
    // Starts out as a failure text and is cleared only after the dialog was filled in, so a dialog
    // that never appears fails the test with this reason.
    QString problem = QStringLiteral("the dialog did not show");
    // Queued before setUpPrinter because that call blocks in the modal dialog; the timer then
    // fires inside the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            return;
        }
        // These are child widgets of Qt's own print dialog, found by object name, so a dialog
        // built differently yields null.
        auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
        auto* fileName = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
        if (printers == nullptr || fileName == nullptr) {
            problem = QStringLiteral("the dialog has no printer list or file name");
            // The dialog has to be closed even on this path, or setUpPrinter would not return and
            // the test would hang.
            dialog->reject();
            return;
        }
        printers->setCurrentIndex(printers->findText(QStringLiteral("Print to File (PDF)")));
        fileName->setText(chosen);
        problem.clear();
        dialog->accept();
    });

    s.service.setUpPrinter(&s.window);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QCOMPARE(s.service.printer().printer().outputFileName(), chosen);

    for (int run = 0; run < 2; ++run) {
        // Removing the file first means each run has to write it again; otherwise the second check
        // could pass on the first run's PDF.
        QFile::remove(chosen);
        QVERIFY(s.print(ReportRunner::toPrinter));
        QVERIFY2(quorvel::test::pdfText(chosen).contains(QStringLiteral("Vir : Changed")),
                 qPrintable(quorvel::test::pdfText(chosen)));
    }
    // The printer already has an output file, so neither run may fall back on asking for one.
    QCOMPARE(s.files.questions.size(), 0);
    QCOMPARE(s.messages.messages.size(), 0);
}

void PrintServiceTest::directPrintWithoutPrinterOffersAPdfFile_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("written");
    QTest::newRow("file chosen") << QStringLiteral("direct.pdf") << QStringLiteral("direct.pdf");
    // The user may type a name without a suffix: "direct" has to end up on disk as "direct.pdf".
    QTest::newRow("suffix added") << QStringLiteral("direct") << QStringLiteral("direct.pdf");
    // An empty answer stands for a cancelled question, and the empty second column for no file
    // written.
    QTest::newRow("cancelled") << QString() << QString();
}

void PrintServiceTest::directPrintWithoutPrinterOffersAPdfFile() {
    QFETCH(QString, answer);
    QFETCH(QString, written);
    Service s;
    QVERIFY(s.fixture.isValid());
    // An empty answer is passed on as it is, because joining it to the folder would give a
    // non-empty path and no longer mean cancelled.
    s.files.answer = answer.isEmpty() ? QString() : s.path(answer);

    {
        // As a calculator's print routine holds it.
        const quorvel::WaitCursor hourglass;
        // True is expected in the cancelled row as well: declining to choose a file is not an
        // error and brings no message.
        QVERIFY(s.print(ReportRunner::toPrinter));
    }

    QCOMPARE(s.files.questions.size(), 1);
    QCOMPARE(s.files.questions.front().caption, QStringLiteral("Print to File (PDF)"));
    QCOMPARE(s.files.questions.front().filters, QStringList{QStringLiteral("PDF document (*.pdf)")});
    // The caller above holds a wait cursor during the print, so the service must lift it while the
    // question is open.
    QVERIFY(!s.files.questions.front().underHourglass);
    QCOMPARE(s.messages.messages.size(), 0);
    // Checked after the block, when the caller's own wait cursor has ended too; a leftover here
    // would be one the service failed to balance.
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    // Listing the folder shows the exact name written, and also that a cancelled print leaves no
    // PDF at all.
    QCOMPARE(QDir(s.fixture.folder()).entryList({QStringLiteral("*.pdf")}),
             written.isEmpty() ? QStringList() : QStringList{written});
    if (!written.isEmpty()) {
        // The heading is in Afrikaans because print passes that language along with the record.
        QVERIFY(quorvel::test::pdfText(s.path(written)).contains(QStringLiteral("Jaarlikse Inkomste")));
    }
}

// Called by the main of this folder's tests, which has created the QApplication the widgets need.
int runPrintServiceTests(int argc, char** argv) {
    PrintServiceTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "databaseprintservice_test.moc"
