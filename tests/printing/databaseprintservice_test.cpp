/*
 * Drives the print service from a record to its outcome against files in a fixture folder, and
 * checks what the user and the database are left with. Service bundles the fixture, a message
 * recorder, the service under test and a parent window, and its print sends an annual record
 * through them. A successful print must show in the stored row, the preview and the restored
 * cursor. The failure test breaks one thing for each data row, prints, expects a single error
 * message, and then looks at what the failed print left behind.
 */
#include "printing/databaseprintservice.h"
#include "printing/printfixture.h"
#include "printing/reportpreview.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QWidget>

using quorvel::DatabasePrintService;
using quorvel::MessageSink;
using quorvel::PrintLanguage;
using quorvel::ReportRunner;
using quorvel::test::PrintFixture;

namespace {

const QString annualTitle = QStringLiteral("Annual - To export printout click on the suitcase button or goto Help");

enum class Fault { MissingDatabase, DamagedDatabase, LockedDatabase, MissingTable, MissingTemplate, NoPrinter };

// The order of the members matters: service is constructed from fixture and messages, so both are
// declared before it. Window comes last and is destroyed first, taking along the preview it
// parents while service still exists.
struct Service {
    Service()
        : service(fixture.databasePath(), fixture.folder(), messages) {
        // With an empty printer list the outcome of a direct print does not depend on what the
        // machine running the test has installed.
        service.reportRunner().setPrinterLookup([] { return QList<QPrinterInfo>(); });
    }
    // The employee is "Changed", so a test can tell from the stored row whether this record was
    // written.
    bool print(int destination, const QString& templateFile = QStringLiteral("Annual.rpt")) {
        return service.printRecord(&window, QStringLiteral("IRP5Ann"),
                                   quorvel::test::annualRecord("Changed", PrintLanguage::Afrikaans), templateFile,
                                   annualTitle, destination);
    }

    PrintFixture fixture;
    quorvel::test::RecordingMessageSink messages;
    DatabasePrintService service;
    QWidget window;
};

} // namespace

// QFETCH carries column values in a QVariant, which needs the enum known as a metatype.
Q_DECLARE_METATYPE(Fault)

class PrintServiceTest final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void writesTheRecordAndOpensThePreview();
    void reportsEachFailureAndKeepsTheRecord_data();
    void reportsEachFailureAndKeepsTheRecord();
    void printingAfterAPreviewKeepsThePreviewTitle();
};

void PrintServiceTest::writesTheRecordAndOpensThePreview() {
    Service s;
    QVERIFY(s.fixture.isValid());

    // The leading backslash is deliberate: the runner's file name is compared below with the plain
    // path in the fixture folder, so the service has to drop it.
    QVERIFY(s.print(ReportRunner::toPreview, QStringLiteral("\\Annual.rpt")));

    QVERIFY(s.messages.messages.isEmpty());
    // No override cursor may remain, or the whole application would stay on the hourglass after
    // printing.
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
    // The empty file column switches off the check that the message names a path.
    QTest::newRow("no printer") << Fault::NoPrinter << 1 << QString() << QStringLiteral("No printer is installed");
}

// Breaks the fixture, prints once, then undoes the lock if there was one, because the checks at
// the end read the database again.
void PrintServiceTest::reportsEachFailureAndKeepsTheRecord() {
    QFETCH(Fault, fault);
    QFETCH(int, destination);
    QFETCH(QString, file);
    QFETCH(QString, problem);
    Service s;
    QVERIFY(s.fixture.isValid());
    const QString database = s.fixture.databasePath();
    const QList<QVariantMap> before = s.fixture.rows(QStringLiteral("IRP5Ann"));
    QByteArray damagedBytes;

    const QString lockName = QStringLiteral("service-lock");
    // Filled by the locked row alone; being optional, the handle can be dropped before its
    // connection is removed by name.
    std::optional<QSqlDatabase> holder;
    switch (fault) {
    case Fault::MissingDatabase:
        QVERIFY(QFile::remove(database));
        break;
    case Fault::DamagedDatabase: {
        QFile damaged(database);
        QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The 24 characters repeated 200 times give 4800 bytes, kept so that the file can be
        // compared byte for byte after the print.
        damagedBytes = QByteArray("This is not a database. ").repeated(200);
        damaged.write(damagedBytes);
        break;
    }
    case Fault::LockedDatabase: {
        holder = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), lockName);
        holder->setDatabaseName(database);
        QVERIFY(holder->open());
        // The query object ends with this block, but the exclusive transaction belongs to the
        // connection and lasts until the rollback below.
        QSqlQuery lock(*holder);
        QVERIFY(lock.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        break;
    }
    case Fault::MissingTable:
        QVERIFY(s.fixture.execute(QStringLiteral("DROP TABLE IRP5Ann")));
        break;
    case Fault::MissingTemplate:
        QVERIFY(QFile::remove(QDir(s.fixture.folder()).filePath(QStringLiteral("Annual.rpt"))));
        break;
    case Fault::NoPrinter:
        break;
    }

    QVERIFY(!s.print(destination));

    // Qt wants no handle left on a connection when it is removed, hence the order: roll back,
    // close, reset, remove.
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
    QVERIFY2(message.text.contains(problem), qPrintable(message.text));
    if (!file.isEmpty()) {
        QVERIFY2(message.text.contains(QDir(s.fixture.folder()).filePath(file)), qPrintable(message.text));
    }
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    QVERIFY(!s.service.reportRunner().preview());

    switch (fault) {
    case Fault::MissingDatabase:
        // SQLite by default creates a file that it is asked to open, so this catches a print that
        // leaves a new empty database behind.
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
    case Fault::NoPrinter:
        // The print carried a different employee, so equal rows prove that the earlier record
        // survived the failure.
        QCOMPARE(s.fixture.rows(QStringLiteral("IRP5Ann")), before);
        break;
    }
}

// The first print sets the window title and the second, to the printer, passes another one. With
// no printer the second fails, yet the destination has moved on while the preview's title stays.
void PrintServiceTest::printingAfterAPreviewKeepsThePreviewTitle() {
    Service s;
    QVERIFY(s.fixture.isValid());
    QVERIFY(s.print(ReportRunner::toPreview));
    s.service.reportRunner().preview()->close();

    QVERIFY(!s.service.printRecord(
        &s.window, QStringLiteral("IRP5Ann"), quorvel::test::annualRecord("Later", PrintLanguage::English),
        QStringLiteral("Annual.rpt"), QStringLiteral("Another title"), ReportRunner::toPrinter));

    QCOMPARE(s.service.reportRunner().windowTitle(), annualTitle);
    QCOMPARE(s.service.reportRunner().destination(), ReportRunner::toPrinter);
}

// The caller must have created a QApplication already, since the tests construct widgets.
int runPrintServiceTests(int argc, char** argv) {
    PrintServiceTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "databaseprintservice_test.moc"
