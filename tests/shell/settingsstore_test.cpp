/*
 * Runs SettingsStore against a scratch copy of the delivered Settings.mdb and checks what it
 * returns, what it stores and which messages it sends. Before a test runs, a fresh folder, file
 * copy, message recorder and store are set up, and the path reaches the store through the shared
 * state. Tests then write and read through the store, or first damage, remove or lock the file,
 * and compare values, message counts and file hashes. Values go through flat lists, so their order
 * matters throughout.
 */
#include "shell/settingsstore.h"
#include "shell/sharedstate.h"

#include "support/testsupport.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace quorvel {
namespace {

// Employee rate, employer rate, levy, limit: the literal lists in the tests rely on this order.
QList<double> valuesOf(const PeriodSetup& s) {
    return {s.employeeUIF, s.employerUIF, s.skillLevy, s.uifLimit};
}

// Counting from zero, positions 2, 3, 4 and 7 are the four values PeriodSetup also has; the rest
// belong to the package alone. The order matches the brace initialisers in the tests.
QList<double> valuesOf(const PackageSetup& s) {
    return {s.pensionCont, s.employerPenCont, s.employeeUIF,      s.employerUIF,
            s.skillLevy,   s.provCont,        s.employerProvCont, s.uifLimit};
}

QByteArray fileHash(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // A file that cannot be opened gives an empty array instead of a hash.
        return {};
    }
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Changes the test's copy of the database behind the store's back.
bool runSql(const QString& path, const QString& sql) {
    const QString name = QStringLiteral("settingsstore-test");
    bool ok = false;
    {
        // The handle must be gone before removeDatabase() is called, or Qt warns that the
        // connection is still in use. The inner block ends its life in time.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        // The statement runs only if the file opened, and the temporary query is destroyed before
        // close().
        ok = db.open() && QSqlQuery(db).exec(sql);
        db.close();
    }
    // Unregistering the name also matters to cleanup(), which expects no connection to be left in
    // the process.
    QSqlDatabase::removeDatabase(name);
    return ok;
}

} // namespace

// QtTest calls init() and cleanup() around each test, and around each data row, on this one
// object. Members therefore carry over unless init() replaces or clears them.
class SettingsStoreTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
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

private:
    QString m_path;
    std::unique_ptr<QTemporaryDir> m_dir;
    SharedState m_state;
    test::RecordingMessageSink m_messages;
    // Declared last, so it is destroyed before the state and the message sink it was built with.
    std::unique_ptr<SettingsStore> m_store;
};

void SettingsStoreTest::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_path = m_dir->filePath(QStringLiteral("Settings.mdb"));
    // The delivered file has to lie beside the test executable. QFile::copy() does not overwrite,
    // which is no obstacle in a new folder.
    QVERIFY(QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/Settings.mdb"), m_path));
    // A copy takes over the permissions of its source, so a read-only delivered file would
    // otherwise make the write tests fail.
    QVERIFY(QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner));
    m_state.settingsDbPath = m_path.toStdString();
    m_messages.messages.clear();
    m_store = std::make_unique<SettingsStore>(m_state, m_messages);
}

void SettingsStoreTest::cleanup() {
    // A failed check returns here and skips the resets below; the next init() replaces both
    // objects anyway.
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
    // Plain numbers rather than a constant, so these four are pinned independently of
    // deliveredPackageSetup.
    QCOMPARE(valuesOf(period), (QList<double>{1, 1, 1, 11662}));
    QCOMPARE(m_messages.messages.size(), 0);
}

void SettingsStoreTest::periodWriteLeavesThePensionAndProvidentFields() {
    QVERIFY(m_store->writeSetup(PackageSetup{7.5, 10, 1, 1, 1, 2.25, 3.125, 11662}));
    // Overwrites only the shared values: the rates 1, 1, 1 become 2.5, 3.25, 1.125 and the limit
    // 11662 becomes 15000. The values 7.5, 10, 2.25 and 3.125 must survive.
    QVERIFY(m_store->writeSetup(PeriodSetup{2.5, 3.25, 1.125, 15000}));

    // A package window opened afterwards sees the period window's values beside its own.
    PackageSetup package;
    QVERIFY(m_store->readSetup(package));
    QCOMPARE(valuesOf(package), (QList<double>{7.5, 10, 2.5, 3.25, 1.125, 2.25, 3.125, 15000}));
    QCOMPARE(m_messages.messages.size(), 0);
}

void SettingsStoreTest::packageWriteStoresAllEight() {
    // All eight values differ, so two fields swapped on the way in or out would show.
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
    // Starting from nines proves that the zeros come from the file and not from an untouched
    // struct. The same trick is used in the tests below.
    PeriodSetup period{9, 9, 9, 9};
    QVERIFY(m_store->readSetup(period));
    QCOMPARE(valuesOf(period), (QList<double>{0, 0, 0, 0}));
}

void SettingsStoreTest::periodReadDoesNotNeedThePackageFields() {
    // PensionCont belongs to the package only, so neither reading nor writing the period values
    // may depend on that column.
    QVERIFY(runSql(m_path, QStringLiteral("ALTER TABLE Setup DROP COLUMN PensionCont")));
    PeriodSetup period;
    QVERIFY(m_store->readSetup(period));
    QVERIFY(m_store->writeSetup(PeriodSetup{2, 2, 2, 2}));
    QCOMPARE(m_messages.messages.size(), 0);
}

void SettingsStoreTest::missingFileIsCreatedAgainAndReported() {
    QVERIFY(QFile::remove(m_path));
    PackageSetup package{9, 9, 9, 9, 9, 9, 9, 9};
    // The read counts as successful although the file was gone, because it is created again with
    // the delivered values. The user gets an information message, not an error.
    QVERIFY(m_store->readSetup(package));
    QCOMPARE(valuesOf(package), valuesOf(deliveredPackageSetup));
    QVERIFY(QFile::exists(m_path));
    QCOMPARE(m_messages.messages.size(), 1);
    const auto& message = m_messages.messages.front();
    QCOMPARE(message.icon, MessageSink::Icon::Information);
    QCOMPARE(message.title, applicationTitle());
    QVERIFY2(message.text.contains(m_path), qPrintable(message.text));
    // Nothing but the settings file may remain in the listing, so creating it must leave no
    // working files there.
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
    // The zeros are the delivered pension and provident values of the recreated file; 2, 3, 4 and
    // 5000 come from the write. The single message reports the creation.
    QCOMPARE(valuesOf(package), (QList<double>{0, 0, 2, 3, 4, 0, 0, 5000}));
    QCOMPARE(m_messages.messages.size(), 1);
}

void SettingsStoreTest::missingFolderIsReportedAndNothingCreated() {
    const QString folder = m_dir->filePath(QStringLiteral("gone"));
    // The path changes after the store was built, so this test also relies on the store looking it
    // up in the shared state at each call.
    m_state.settingsDbPath = QDir(folder).filePath(QStringLiteral("Settings.mdb")).toStdString();
    PeriodSetup period{9, 9, 9, 9};
    QVERIFY(!m_store->readSetup(period));
    // A failed read replaces the nines with the delivered values, so the caller still has usable
    // figures.
    QCOMPARE(valuesOf(period), valuesOf(deliveredPeriodSetup));
    QVERIFY(!m_store->writeSetup(period));
    // One message for the read and one for the write.
    QCOMPARE(m_messages.messages.size(), 2);
    QCOMPARE(m_messages.messages[0].icon, MessageSink::Icon::Error);
    QVERIFY(m_messages.messages[0].text.contains(folder));
    QVERIFY(!QFileInfo::exists(folder));
}

void SettingsStoreTest::unusableStoreIsReportedAndLeftAlone_data() {
    QTest::addColumn<QString>("damage"); // SQL to run, or text to write over the whole file
    QTest::addColumn<bool>("sql");
    QTest::addColumn<QString>("problem");
    QTest::addColumn<bool>("writeFails");

    // 48 characters repeated 200 times make 9600 bytes of plain text without an SQLite header.
    QTest::newRow("not a database") << QStringLiteral("These are not the settings you are looking for. ").repeated(200)
                                    << false << QStringLiteral("damaged") << true;
    QTest::newRow("no table") << QStringLiteral("DROP TABLE Setup") << true << QStringLiteral("table Setup is missing")
                              << true;
    QTest::newRow("no record") << QStringLiteral("DELETE FROM Setup") << true
                               << QStringLiteral("table Setup holds no record") << true;
    // SkillLevy is needed by both setups, so the period read and the package read both fail on it.
    QTest::newRow("no field") << QStringLiteral("ALTER TABLE Setup DROP COLUMN SkillLevy") << true
                              << QStringLiteral("field SkillLevy is missing") << true;
    // A write puts a number into these again, which is what the user asked for.
    QTest::newRow("empty field") << QStringLiteral("UPDATE Setup SET UIFLimit = NULL") << true
                                 << QStringLiteral("field UIFLimit is empty") << false;
    // SQLite keeps text that does not convert to a number even in a numeric column, so the update
    // itself succeeds.
    QTest::newRow("text in field") << QStringLiteral("UPDATE Setup SET EmployeeUIF = 'one'") << true
                                   << QStringLiteral("field EmployeeUIF does not hold a number") << false;
}

void SettingsStoreTest::unusableStoreIsReportedAndLeftAlone() {
    QFETCH(QString, damage);
    QFETCH(bool, sql);
    QFETCH(QString, problem);
    QFETCH(bool, writeFails);
    if (sql) {
        QVERIFY(runSql(m_path, damage));
    } else {
        QFile file(m_path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(damage.toUtf8());
    }
    // The hash is taken after the block above has closed the file, so the buffered text is already
    // on disk.
    const QByteArray before = fileHash(m_path);

    PeriodSetup period{9, 9, 9, 9};
    QVERIFY(!m_store->readSetup(period));
    QCOMPARE(valuesOf(period), valuesOf(deliveredPeriodSetup));
    PackageSetup package{9, 9, 9, 9, 9, 9, 9, 9};
    QVERIFY(!m_store->readSetup(package));
    QCOMPARE(valuesOf(package), valuesOf(deliveredPackageSetup));
    // Each failed read reports once; the first message, checked below, belongs to the period read.
    QCOMPARE(m_messages.messages.size(), 2);
    const auto& readMessage = m_messages.messages.front();
    QCOMPARE(readMessage.icon, MessageSink::Icon::Warning);
    QCOMPARE(readMessage.title, applicationTitle());
    QVERIFY2(readMessage.text.contains(m_path), qPrintable(readMessage.text));
    QVERIFY2(readMessage.text.contains(problem), qPrintable(readMessage.text));
    // Reading must not repair or recreate a damaged file, so its bytes stay as they were.
    QCOMPARE(fileHash(m_path), before);

    // From here on the count covers the write alone.
    m_messages.messages.clear();
    const PeriodSetup written{2, 3, 4, 5000};
    // With UIFLimit NULL the write stores 5000 there, and with EmployeeUIF 'one' it stores 2, so
    // both rows succeed. The other rows have no table, record or field to write to.
    QCOMPARE(m_store->writeSetup(written), !writeFails);
    if (writeFails) {
        QCOMPARE(m_messages.messages.size(), 1);
        const auto& writeMessage = m_messages.messages.front();
        QCOMPARE(writeMessage.icon, MessageSink::Icon::Error);
        QVERIFY2(writeMessage.text.contains(m_path), qPrintable(writeMessage.text));
        QVERIFY2(writeMessage.text.contains(problem), qPrintable(writeMessage.text));
        QCOMPARE(fileHash(m_path), before);
    } else {
        QCOMPARE(m_messages.messages.size(), 0);
        // The same read that failed above now succeeds, which shows the write mended the field.
        QVERIFY(m_store->readSetup(period));
        QCOMPARE(valuesOf(period), valuesOf(written));
    }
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
    // Reading needs no write access, and the refused write has left the delivered values in place.
    QVERIFY(m_store->readSetup(period));
    QCOMPARE(valuesOf(period), valuesOf(deliveredPeriodSetup));
}

} // namespace quorvel

// No window is opened, so a core application is enough; init() needs it for applicationDirPath().
QTEST_GUILESS_MAIN(quorvel::SettingsStoreTest)
#include "settingsstore_test.moc"
