/*
 * Runs a SettingsStore against a private copy of Settings.mdb and checks what it reads, writes,
 * reports and leaves untouched on disk. init() builds a new folder, copy and store before a test,
 * and cleanup() checks that no database connection is left and takes them down. The tests reach
 * the store by readSetup() and writeSetup() alone, while runSql() and ExclusiveLock change or lock
 * the same file from outside. What the store tells the user lands in m_messages, so a test can
 * count the messages, look at icon and text, and compare file hashes taken before and after.
 */
#include "services/settingsstore.h"
#include "calc/sharedstate.h"

#include "support/testsupport.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

#include <limits>

namespace quorvel {
namespace {

// Flattens the setup so that QCOMPARE can take a whole one at once. The expected lists in the
// tests rely on this order: employee UIF, employer UIF, levy, limit.
QList<double> valuesOf(const PeriodSetup& s) {
    return {s.employeeUIF, s.employerUIF, s.skillLevy, s.uifLimit};
}

// Positions 2, 3, 4 and 7, counted from 0, are the fields a PeriodSetup holds too; a period write
// may change these four and no others.
QList<double> valuesOf(const PackageSetup& s) {
    return {s.pensionCont, s.employerPenCont, s.employeeUIF,      s.employerUIF,
            s.skillLevy,   s.provCont,        s.employerProvCont, s.uifLimit};
}

QByteArray fileHash(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Changes the test's copy of the database behind the store's back.
bool runSql(const QString& path, const QString& sql, const QVariantList& bound = {}) {
    const QString name = QStringLiteral("settingsstore-test");
    bool ok = false;
    {
        // The handle and the query live in an inner block because removeDatabase() needs both
        // gone; otherwise Qt warns that the connection is still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        QSqlQuery query(db);
        ok = db.open() && query.prepare(sql);
        for (const QVariant& value : bound) {
            query.addBindValue(value);
        }
        ok = ok && query.exec();
        query.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

// Another program's connection holding the file with an exclusive transaction while it lives.
class ExclusiveLock final {
public:
    explicit ExclusiveLock(const QString& path) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        // BEGIN EXCLUSIVE takes the lock at once, where a plain BEGIN would wait for the first
        // statement. The transaction belongs to the connection, so it outlasts the temporary
        // query.
        m_held = db.open() && QSqlQuery(db).exec(QStringLiteral("BEGIN EXCLUSIVE"));
    }
    ~ExclusiveLock() {
        {
            // false asks for the connection as it is, without trying to open it again if the
            // constructor failed to.
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    ExclusiveLock(const ExclusiveLock&) = delete;
    ExclusiveLock& operator=(const ExclusiveLock&) = delete;

    bool held() const { return m_held; }

private:
    // Set before the constructor body runs, which needs it. It differs from the name in runSql(),
    // since addDatabase() replaces a connection of the same name.
    QString m_name = QStringLiteral("settingsstore-test-lock");
    bool m_held = false;
};

} // namespace

class SettingsStoreTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init() before and cleanup() after each test function, and again for each row
    // of a _data() table, so a damaged file does not reach the next row.
    void init();
    void cleanup();

    void readsTheDeliveredValues();
    void periodWriteLeavesThePensionAndProvidentFields();
    void packageWriteStoresAllEight();
    void storesAZeroLimitAsZero();
    void periodReadDoesNotNeedThePackageFields();
    void missingFileIsCreatedAgainAndReported();
    void writeToAMissingFileCreatesItFirst();
    void missingFolderIsReportedAndNothingCreated();
    void unusableStoreIsReportedAndLeftAlone_data();
    void unusableStoreIsReportedAndLeftAlone();
    void readOnlyFileRefusesTheWrite();
    void badValueIsReportedAndOnlyItsFieldReplaced_data();
    void badValueIsReportedAndOnlyItsFieldReplaced();
    void valueAFieldWouldRefuseIsNotWritten();
    void lockedFileIsReportedAfterAboutASecond();

private:
    QString m_path;
    std::unique_ptr<QTemporaryDir> m_dir;
    // missingFolderIsReportedAndNothingCreated() changes the path in here after the store is built
    // and expects the store to follow.
    SharedState m_state;
    test::RecordingMessageSink m_messages;
    // Declared last, so it is destroyed before the state and the sink it was built with.
    std::unique_ptr<SettingsStore> m_store;
};

void SettingsStoreTest::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_path = m_dir->filePath(QStringLiteral("Settings.mdb"));
    QVERIFY(QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/Settings.mdb"), m_path));
    // QFile::copy() carries the permissions over, so a read-only original would otherwise make the
    // write tests fail.
    QVERIFY(QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner));
    m_state.settingsDbPath = m_path.toStdString();
    m_messages.messages.clear();
    m_store = std::make_unique<SettingsStore>(m_state, m_messages);
}

void SettingsStoreTest::cleanup() {
    // Checked while the store still exists: it must close its connection after a call, not merely
    // in its destructor.
    QVERIFY2(QSqlDatabase::connectionNames().isEmpty(), "the store keeps no connection open");
    m_store.reset();
    m_dir.reset();
}

void SettingsStoreTest::readsTheDeliveredValues() {
    PackageSetup package;
    QVERIFY(m_store->readSetup(package));
    QCOMPARE(valuesOf(package), valuesOf(deliveredPackageSetup));
    PeriodSetup period;
    QVERIFY(m_store->readSetup(period));
    QCOMPARE(valuesOf(period), (QList<double>{1, 1, 1, 11662}));
    QCOMPARE(m_messages.messages.size(), 0);
}

void SettingsStoreTest::periodWriteLeavesThePensionAndProvidentFields() {
    QVERIFY(m_store->writeSetup(PackageSetup{7.5, 10, 1, 1, 1, 2.25, 3.125, 11662}));
    QVERIFY(m_store->writeSetup(PeriodSetup{2.5, 3.25, 1.125, 15000}));

    // A package window opened afterwards sees the period window's values beside its own.
    PackageSetup package;
    QVERIFY(m_store->readSetup(package));
    // Positions 2 to 4 and the limit at 7 come from the period write; 7.5, 10, 2.25 and 3.125
    // survive from the package write.
    QCOMPARE(valuesOf(package), (QList<double>{7.5, 10, 2.5, 3.25, 1.125, 2.25, 3.125, 15000}));
    QCOMPARE(m_messages.messages.size(), 0);
}

void SettingsStoreTest::packageWriteStoresAllEight() {
    const PackageSetup written{1.5, 2.5, 0.75, 0.875, 1.25, 3.5, 4.125, 999999};
    QVERIFY(m_store->writeSetup(written));
    PackageSetup read;
    QVERIFY(m_store->readSetup(read));
    QCOMPARE(valuesOf(read), valuesOf(written));
    PeriodSetup period;
    QVERIFY(m_store->readSetup(period));
    QCOMPARE(valuesOf(period), (QList<double>{0.75, 0.875, 1.25, 999999}));
}

void SettingsStoreTest::storesAZeroLimitAsZero() {
    QVERIFY(m_store->writeSetup(PeriodSetup{0, 0, 0, 0}));
    // Starting at 9 shows that the read fills the fields. A stored 0 is a value of its own and
    // must not turn into the delivered limit of 11662.
    PeriodSetup period{9, 9, 9, 9};
    QVERIFY(m_store->readSetup(period));
    QCOMPARE(valuesOf(period), (QList<double>{0, 0, 0, 0}));
}

void SettingsStoreTest::periodReadDoesNotNeedThePackageFields() {
    // With this column gone, a period read or write that named all eight fields would fail.
    QVERIFY(runSql(m_path, QStringLiteral("ALTER TABLE Setup DROP COLUMN PensionCont")));
    PeriodSetup period;
    QVERIFY(m_store->readSetup(period));
    QVERIFY(m_store->writeSetup(PeriodSetup{2, 2, 2, 2}));
    QCOMPARE(m_messages.messages.size(), 0);
}

void SettingsStoreTest::missingFileIsCreatedAgainAndReported() {
    QVERIFY(QFile::remove(m_path));
    PackageSetup package{9, 9, 9, 9, 9, 9, 9, 9};
    QVERIFY(m_store->readSetup(package));
    QCOMPARE(valuesOf(package), valuesOf(deliveredPackageSetup));
    QVERIFY(QFile::exists(m_path));
    QCOMPARE(m_messages.messages.size(), 1);
    const auto& message = m_messages.messages.front();
    QCOMPARE(message.icon, MessageSink::Icon::Information);
    QCOMPARE(message.title, applicationTitle());
    QVERIFY2(message.text.contains(m_path), qPrintable(message.text));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{QStringLiteral("Settings.mdb")});

    // Created once: the next read finds it.
    QVERIFY(m_store->readSetup(package));
    QCOMPARE(m_messages.messages.size(), 1);
}

void SettingsStoreTest::writeToAMissingFileCreatesItFirst() {
    QVERIFY(QFile::remove(m_path));
    QVERIFY(m_store->writeSetup(PeriodSetup{2, 3, 4, 5000}));
    PackageSetup package;
    QVERIFY(m_store->readSetup(package));
    // The file is first made with the delivered values, whose pension and provident rates are 0,
    // then the four period fields are set. The one message is about the missing file.
    QCOMPARE(valuesOf(package), (QList<double>{0, 0, 2, 3, 4, 0, 0, 5000}));
    QCOMPARE(m_messages.messages.size(), 1);
}

void SettingsStoreTest::missingFolderIsReportedAndNothingCreated() {
    const QString folder = m_dir->filePath(QStringLiteral("gone"));
    m_state.settingsDbPath = QDir(folder).filePath(QStringLiteral("Settings.mdb")).toStdString();
    PeriodSetup period{9, 9, 9, 9};
    QVERIFY(!m_store->readSetup(period));
    // A failed read still fills the setup, with the delivered values, so the 9s are gone.
    QCOMPARE(valuesOf(period), valuesOf(deliveredPeriodSetup));
    QVERIFY(!m_store->writeSetup(period));
    QCOMPARE(m_messages.messages.size(), 2);
    QCOMPARE(m_messages.messages[0].icon, MessageSink::Icon::Error);
    QVERIFY(m_messages.messages[0].text.contains(folder));
    QVERIFY(!QFileInfo::exists(folder));
}

void SettingsStoreTest::unusableStoreIsReportedAndLeftAlone_data() {
    QTest::addColumn<QString>("damage"); // SQL to run, or text to write over the whole file
    QTest::addColumn<bool>("sql");
    QTest::addColumn<QString>("problem");

    // The text is 48 characters repeated 200 times, 9600 bytes, so the file is refused for its
    // content. An empty file would not do: SQLite takes that for a new database.
    QTest::newRow("not a database") << QStringLiteral("These are not the settings you are looking for. ").repeated(200)
                                    << false << QStringLiteral("damaged");
    QTest::newRow("no table") << QStringLiteral("DROP TABLE Setup") << true << QStringLiteral("table Setup is missing");
    QTest::newRow("no record") << QStringLiteral("DELETE FROM Setup") << true
                               << QStringLiteral("table Setup holds no record");
    QTest::newRow("no field") << QStringLiteral("ALTER TABLE Setup DROP COLUMN SkillLevy") << true
                              << QStringLiteral("field SkillLevy is missing");
}

void SettingsStoreTest::unusableStoreIsReportedAndLeftAlone() {
    QFETCH(QString, damage);
    QFETCH(bool, sql);
    QFETCH(QString, problem);
    if (sql) {
        QVERIFY(runSql(m_path, damage));
    } else {
        QFile file(m_path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(damage.toUtf8());
    }
    // Hashed after the damage: the store must leave the file as it found it and not mend it.
    const QByteArray before = fileHash(m_path);

    PeriodSetup period{9, 9, 9, 9};
    QVERIFY(!m_store->readSetup(period));
    QCOMPARE(valuesOf(period), valuesOf(deliveredPeriodSetup));
    PackageSetup package{9, 9, 9, 9, 9, 9, 9, 9};
    QVERIFY(!m_store->readSetup(package));
    QCOMPARE(valuesOf(package), valuesOf(deliveredPackageSetup));
    QCOMPARE(m_messages.messages.size(), 2);
    const auto& readMessage = m_messages.messages.front();
    QCOMPARE(readMessage.icon, MessageSink::Icon::Warning);
    QCOMPARE(readMessage.title, applicationTitle());
    QVERIFY2(readMessage.text.contains(m_path), qPrintable(readMessage.text));
    QVERIFY2(readMessage.text.contains(problem), qPrintable(readMessage.text));
    QCOMPARE(fileHash(m_path), before);

    // Cleared so that the write's message is counted alone; it must be an Error where the reads
    // gave a Warning.
    m_messages.messages.clear();
    const PeriodSetup written{2, 3, 4, 5000};
    QVERIFY(!m_store->writeSetup(written));
    QCOMPARE(m_messages.messages.size(), 1);
    const auto& writeMessage = m_messages.messages.front();
    QCOMPARE(writeMessage.icon, MessageSink::Icon::Error);
    QVERIFY2(writeMessage.text.contains(m_path), qPrintable(writeMessage.text));
    QVERIFY2(writeMessage.text.contains(problem), qPrintable(writeMessage.text));
    QCOMPARE(fileHash(m_path), before);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{QStringLiteral("Settings.mdb")});
}

void SettingsStoreTest::readOnlyFileRefusesTheWrite() {
    if (::geteuid() == 0) {
        QSKIP("file permissions do not bind the superuser");
    }
    QVERIFY(QFile::setPermissions(m_path, QFile::ReadOwner));
    const QByteArray before = fileHash(m_path);
    QVERIFY(!m_store->writeSetup(PeriodSetup{2, 3, 4, 5000}));
    QCOMPARE(m_messages.messages.size(), 1);
    QCOMPARE(m_messages.messages.front().icon, MessageSink::Icon::Error);
    QCOMPARE(fileHash(m_path), before);
    PeriodSetup period;
    QVERIFY(m_store->readSetup(period));
    QCOMPARE(valuesOf(period), valuesOf(deliveredPeriodSetup));
}

void SettingsStoreTest::badValueIsReportedAndOnlyItsFieldReplaced_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("named"); // how the message names the value; empty when it is used

    // An empty named marks a value within the rules, which the read must return as stored.
    const auto row = [](const char* name, const char* field, const QVariant& stored, const char* named) {
        QTest::newRow(name) << QString::fromLatin1(field) << stored << QString::fromUtf8(named);
    };
    row("text", "EmployeeUIF", QStringLiteral("abc"), "holds the text \"abc\", not a number");
    // A conversion that stops at the first letter would give 5; the whole text must be refused
    // instead.
    row("number then text", "EmployeeUIF", QStringLiteral("5abc"), "holds the text \"5abc\"");
    // The length is given because the first byte is zero, where a C string would end.
    row("blob", "SkillLevy", QByteArray("\x00\xff", 2), "holds binary data (2 bytes)");
    row("negative", "EmployerUIF", -50.0, "holds -50, not a percentage from 0 to 100 with at most 3 decimals");
    row("over 100", "EmployeeUIF", 250.0, "holds 250, not a percentage");
    row("four decimals", "EmployeeUIF", 1.0005, "holds 1.0005, not a percentage");
    row("huge", "UIFLimit", 1e300, "holds 1e+300, not a whole number of rand from 0 to 999 999");
    row("infinite", "EmployeeUIF", std::numeric_limits<double>::infinity(), "holds inf");
    row("limit with cents", "UIFLimit", 11662.5, "holds 11662.5");
    // SQLite keeps no NaN: it stores an empty field instead.
    row("NaN", "SkillLevy", std::numeric_limits<double>::quiet_NaN(), "is empty");
    row("package field only", "PensionCont", 101.0, "holds 101");
    row("largest percentage", "SkillLevy", 100.0, "");
    row("largest limit", "UIFLimit", 999999.0, "");
}

void SettingsStoreTest::badValueIsReportedAndOnlyItsFieldReplaced() {
    QFETCH(QString, field);
    QFETCH(QVariant, stored);
    QFETCH(QString, named);
    const PackageSetup written{1.5, 2.5, 0.75, 0.875, 1.25, 3.5, 4.125, 15000};
    QVERIFY(m_store->writeSetup(written));
    // A column name cannot be bound in SQL, so it goes in by arg(); the value is bound and keeps
    // its type.
    QVERIFY(runSql(m_path, QStringLiteral("UPDATE Setup SET %1 = ?").arg(field), {stored}));
    const QByteArray before = fileHash(m_path);

    const bool bad = !named.isEmpty();
    PackageSetup expected = written;
    for (const SetupField each : allSetupFields) {
        if (QString::fromLatin1(storedName(each)) == field) {
            // For the row "over 100", EmployeeUIF is written as 0.75 and overwritten with 250, so
            // the delivered 1 is expected in its place and the other seven stay as written.
            valueOf(expected, each) = bad ? valueOf(deliveredPackageSetup, each) : stored.toDouble();
        }
    }
    PackageSetup package;
    QCOMPARE(m_store->readSetup(package), !bad);
    QCOMPARE(valuesOf(package), valuesOf(expected));
    QCOMPARE(m_messages.messages.size(), bad ? 1 : 0);
    if (bad) {
        const auto& message = m_messages.messages.front();
        QCOMPARE(message.icon, MessageSink::Icon::Warning);
        for (const QString& part : {m_path, QStringLiteral("field ") + field, named}) {
            QVERIFY2(message.text.contains(part), qPrintable(message.text));
        }
    }

    // A period window is told only of its own four fields.
    m_messages.messages.clear();
    PeriodSetup period;
    // PensionCont is the one field in the table that a period setup lacks, so its bad value costs
    // the period read neither its result nor a message.
    const bool periodField = field != QStringLiteral("PensionCont");
    QCOMPARE(m_store->readSetup(period), !(bad && periodField));
    QCOMPARE(valuesOf(period),
             (QList<double>{expected.employeeUIF, expected.employerUIF, expected.skillLevy, expected.uifLimit}));
    QCOMPARE(m_messages.messages.size(), bad && periodField ? 1 : 0);
    // A bad value is replaced in memory only; the file keeps it.
    QCOMPARE(fileHash(m_path), before);
}

void SettingsStoreTest::valueAFieldWouldRefuseIsNotWritten() {
    const QByteArray before = fileHash(m_path);
    QVERIFY(!m_store->writeSetup(PeriodSetup{250, 1, 1, 11662}));
    // The infinity is the eighth figure, uifLimit. One bad field stops the whole write, so the
    // seven valid ones are not stored either.
    QVERIFY(!m_store->writeSetup(PackageSetup{0, 0, 1, 1, 1, 0, 0, std::numeric_limits<double>::infinity()}));
    QCOMPARE(m_messages.messages.size(), 2);
    QCOMPARE(m_messages.messages[0].icon, MessageSink::Icon::Error);
    QVERIFY2(m_messages.messages[0].text.contains(QStringLiteral("field EmployeeUIF holds 250")),
             qPrintable(m_messages.messages[0].text));
    QVERIFY2(m_messages.messages[1].text.contains(QStringLiteral("field UIFLimit holds inf")),
             qPrintable(m_messages.messages[1].text));
    QCOMPARE(fileHash(m_path), before);
}

void SettingsStoreTest::lockedFileIsReportedAfterAboutASecond() {
    const PeriodSetup written{2, 3, 4, 5000};
    QVERIFY(m_store->writeSetup(written));
    const QByteArray before = fileHash(m_path);
    {
        const ExclusiveLock lock(m_path);
        QVERIFY(lock.held());
        QElapsedTimer clock;
        clock.start();
        PeriodSetup period{9, 9, 9, 9};
        QVERIFY(!m_store->readSetup(period));
        // restart() gives the time so far and starts again from zero, so the write is timed alone.
        const qint64 readWait = clock.restart();
        QVERIFY(!m_store->writeSetup(PeriodSetup{7, 7, 7, 7}));
        const qint64 writeWait = clock.elapsed();
        QCOMPARE(valuesOf(period), valuesOf(deliveredPeriodSetup));
        for (const qint64 wait : {readWait, writeWait}) {
            // At least 800 ms shows that the store waited for the lock, and under 3000 ms that it
            // did not sit out the 5 seconds Qt's SQLite driver waits by default.
            QVERIFY2(wait >= 800 && wait < 3000, qPrintable(QString::number(wait)));
        }
        QCOMPARE(m_messages.messages.size(), 2);
        QCOMPARE(m_messages.messages[0].icon, MessageSink::Icon::Warning);
        QCOMPARE(m_messages.messages[1].icon, MessageSink::Icon::Error);
        for (const auto& message : m_messages.messages) {
            QVERIFY2(message.text.contains(m_path), qPrintable(message.text));
            QVERIFY2(message.text.contains(QStringLiteral("locked by another program")), qPrintable(message.text));
        }
    }
    // Taken only after the lock is gone: on POSIX systems, closing any descriptor of a file drops
    // the locks the process holds on it, and fileHash() opens and closes this one.
    QCOMPARE(fileHash(m_path), before);
    PeriodSetup period;
    QVERIFY(m_store->readSetup(period));
    QCOMPARE(valuesOf(period), valuesOf(written));
}

} // namespace quorvel

QTEST_GUILESS_MAIN(quorvel::SettingsStoreTest)
#include "settingsstore_test.moc"
