/*
 * Checks writing, reading and upgrading of the print database. Each test builds its own
 * PrintFixture, points a PrintDatabase at the fixture's path, and mostly looks at the result
 * through the fixture's own row query, so the write under test is not judged by its own reading
 * code. Failures come back as values: writeRecord and upgradeFrom return an empty optional on
 * success and a message otherwise, and readRecord returns a record or an error. The table-driven
 * tests take their cases from the function of the same name ending in _data, which Qt Test runs
 * first. There is no main here; runPrintDatabaseTests is the way in.
 */
#include "services/printdatabase.h"
#include "support/printfixture.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <variant>

using quorvel::PrintDatabase;
using quorvel::PrintLanguage;
using quorvel::PrintRecord;
using quorvel::test::PrintFixture;

// Lets the enum travel through a test data column, which Qt Test stores by meta type. The macro
// has to stand at global scope, outside any namespace.
Q_DECLARE_METATYPE(PrintLanguage)

class PrintDatabaseTest final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void writesTheAnnualRecordFieldByField_data();
    void writesTheAnnualRecordFieldByField();
    void printingTwiceLeavesOneRecord();
    void readsTheRecordBack();
    void failsWithoutTouchingTheRecord_data();
    void failsWithoutTouchingTheRecord();
    void reportsALockedDatabase();
    void reportsAMissingTable();
    void neverCreatesAMissingFile();
    void writesNumbersIntoTextFieldsAsPlainDigits();
    void upgradesADatabaseFromAnEarlierVersion();
};

void PrintDatabaseTest::writesTheAnnualRecordFieldByField_data() {
    QTest::addColumn<PrintLanguage>("language");
    QTest::addColumn<QString>("title");
    QTest::newRow("English") << PrintLanguage::English << QStringLiteral("Annual Check");
    QTest::newRow("Afrikaans") << PrintLanguage::Afrikaans << QStringLiteral("Jaarlikse Inkomste");
}

void PrintDatabaseTest::writesTheAnnualRecordFieldByField() {
    QFETCH(PrintLanguage, language);
    QFETCH(QString, title);
    const PrintFixture fixture;
    QVERIFY(fixture.isValid());
    // The same record is the input and, in the loop below, the expectation, so only what the
    // database does to it can make the two differ.
    const PrintRecord record = quorvel::test::annualRecord("Thandi Mokoena", language);

    const auto error = PrintDatabase(fixture.databasePath()).writeRecord(QStringLiteral("IRP5Ann"), record);
    QVERIFY2(!error, qPrintable(error.value_or(QString())));

    const QList<QVariantMap> rows = fixture.rows(QStringLiteral("IRP5Ann"));
    QCOMPARE(rows.size(), 1);
    const QVariantMap& row = rows.front();
    // The title is checked against a literal from the data row. The loop below compares with the
    // record itself and would agree even if the record had been built in the wrong language.
    QCOMPARE(row.value(QStringLiteral("TypeAM")).toString(), title);
    for (const quorvel::PrintField& field : record) {
        const QString name = QString::fromStdString(field.name);
        const QVariant stored = row.value(name);
        // The field's own type decides how the stored value is compared. The last branch takes
        // whatever is neither text nor double as a 16-bit integer; a further alternative in the
        // variant would make std::get throw there.
        if (const auto* text = std::get_if<std::string>(&field.value)) {
            QCOMPARE(stored.toString(), QString::fromStdString(*text));
        } else if (const auto* amount = std::get_if<double>(&field.value)) {
            QCOMPARE(stored.toDouble(), *amount);
            // SQLite keeps a type with each value, and a number stored as text would still convert
            // back to the same double. Only the storage class tells the two apart.
            QCOMPARE(fixture.storageClass(QStringLiteral("IRP5Ann"), name), QStringLiteral("real"));
        } else {
            QCOMPARE(stored.toInt(), static_cast<int>(std::get<std::int16_t>(field.value)));
            QCOMPARE(fixture.storageClass(QStringLiteral("IRP5Ann"), name), QStringLiteral("integer"));
        }
    }
}

void PrintDatabaseTest::printingTwiceLeavesOneRecord() {
    const PrintFixture fixture;
    QVERIFY(fixture.isValid());
    const PrintDatabase database(fixture.databasePath());
    QVERIFY(
        !database.writeRecord(QStringLiteral("IRP5Ann"), quorvel::test::annualRecord("First", PrintLanguage::English)));
    QVERIFY(!database.writeRecord(QStringLiteral("IRP5Ann"),
                                  quorvel::test::annualRecord("Second", PrintLanguage::Afrikaans)));

    const QList<QVariantMap> rows = fixture.rows(QStringLiteral("IRP5Ann"));
    // One row after two writes means the second replaced the first instead of being added beside
    // it.
    QCOMPARE(rows.size(), 1);
    // The text carries the second call's name, so it is the later write that stays.
    QCOMPARE(rows.front().value(QStringLiteral("Employee")).toString(), QStringLiteral("Vir : Second"));
}

void PrintDatabaseTest::readsTheRecordBack() {
    const PrintFixture fixture;
    QVERIFY(fixture.isValid());
    const PrintDatabase database(fixture.databasePath());
    // The values are spelled as std::string and double so that each picks the intended alternative
    // of the field's variant.
    QVERIFY(!database.writeRecord(QStringLiteral("compcar"), {{"TPName", std::string("Sipho")}, {"FBCC1", 150000.0}}));

    // Table names match regardless of case, as the report engine's did.
    const quorvel::PrintTableRead read = database.readRecord(QStringLiteral("CompCar"));
    // The record is tested before it is dereferenced below; on failure the error text becomes the
    // test's message.
    QVERIFY2(read.record, qPrintable(read.error));
    QCOMPARE(read.record->value(QStringLiteral("TPName")).toString(), QStringLiteral("Sipho"));
    QCOMPARE(read.record->value(QStringLiteral("FBCC1")).toDouble(), 150000.0);
}

void PrintDatabaseTest::failsWithoutTouchingTheRecord_data() {
    // SQL run on the fixture before the write; an empty string leaves the database as it was set
    // up.
    QTest::addColumn<QString>("damage");
    // Name of the one extra field added after the valid ones.
    QTest::addColumn<QString>("fieldName");
    // When true the extra field holds the text "abc", otherwise the number 1.0.
    QTest::addColumn<bool>("textIntoAmount");
    QTest::addColumn<QString>("problem");
    // Whether the table still holds anything once the damage is done.
    QTest::addColumn<bool>("recordStays");

    QTest::newRow("missing field") << QString() << QStringLiteral("NoSuchField") << false
                                   << QStringLiteral("has no field \"NoSuchField\"") << true;
    // A field name is checked against the table, never pasted into the statement.
    QTest::newRow("field name with SQL") << QString() << QStringLiteral("SalNum\" = 1, \"TypeAM") << false
                                         << QStringLiteral("has no field") << true;
    // The field exists this time; only the type of its value is wrong, so the name check alone
    // cannot catch it.
    QTest::newRow("text into an amount") << QString() << QStringLiteral("SalNum") << true
                                         << QStringLiteral("takes a number") << true;
    // The field itself is fine here. The write has to fail because an emptied table has no row to
    // update.
    QTest::newRow("no record") << QStringLiteral("DELETE FROM IRP5Ann") << QStringLiteral("SalNum") << false
                               << QStringLiteral("holds no record") << false;
    // Copying the table into itself turns its one row into two, which is the count the message has
    // to give.
    QTest::newRow("two records") << QStringLiteral("INSERT INTO IRP5Ann SELECT * FROM IRP5Ann")
                                 << QStringLiteral("SalNum") << false
                                 << QStringLiteral("holds 2 records instead of one") << true;
}

void PrintDatabaseTest::failsWithoutTouchingTheRecord() {
    QFETCH(QString, damage);
    QFETCH(QString, fieldName);
    QFETCH(bool, textIntoAmount);
    QFETCH(QString, problem);
    QFETCH(bool, recordStays);
    const PrintFixture fixture;
    QVERIFY(fixture.isValid());
    if (!damage.isEmpty()) {
        QVERIFY(fixture.execute(damage));
    }
    // Taken after the damage and before the write, so the comparison at the end measures the write
    // alone.
    const QList<QVariantMap> before = fixture.rows(QStringLiteral("IRP5Ann"));

    // The bad field comes last, so fields before it would be written if nothing were rolled back.
    PrintRecord record = quorvel::test::annualRecord("Changed", PrintLanguage::Afrikaans);
    quorvel::PrintValue value = 1.0;
    if (textIntoAmount) {
        value = std::string("abc");
    }
    record.push_back({fieldName.toStdString(), value});
    const auto error = PrintDatabase(fixture.databasePath()).writeRecord(QStringLiteral("IRP5Ann"), record);

    QVERIFY(error);
    // A message has to give the problem, the database path and the table, so each is looked for
    // separately.
    QVERIFY2(error->contains(problem), qPrintable(*error));
    QVERIFY2(error->contains(fixture.databasePath()), qPrintable(*error));
    QVERIFY2(error->contains(QStringLiteral("IRP5Ann")), qPrintable(*error));
    QCOMPARE(fixture.rows(QStringLiteral("IRP5Ann")), before);
    // Checks the data row itself: without it, a table that was unexpectedly empty would compare
    // equal before and after and prove nothing.
    QCOMPARE(before.isEmpty(), !recordStays);
}

void PrintDatabaseTest::reportsALockedDatabase() {
    const PrintFixture fixture;
    QVERIFY(fixture.isValid());
    // Read before the lock is taken, since the exclusive lock would keep this query out as well.
    const QList<QVariantMap> before = fixture.rows(QStringLiteral("IRP5Ann"));
    const QString lockName = QStringLiteral("lock-holder");
    {
        // A connection name of its own keeps this handle apart from the default connection and
        // from any other in the process.
        QSqlDatabase holder = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), lockName);
        holder.setDatabaseName(fixture.databasePath());
        QVERIFY(holder.open());
        QSqlQuery lock(holder);
        // The transaction stays open until the ROLLBACK below, so both the write and the read that
        // follow meet the lock.
        QVERIFY(lock.exec(QStringLiteral("BEGIN EXCLUSIVE")));

        const PrintDatabase database(fixture.databasePath());
        const auto error = database.writeRecord(QStringLiteral("IRP5Ann"),
                                                quorvel::test::annualRecord("Changed", PrintLanguage::English));
        QVERIFY(error);
        QVERIFY2(error->contains(QStringLiteral("is locked")), qPrintable(*error));
        QVERIFY2(error->contains(fixture.databasePath()), qPrintable(*error));
        const quorvel::PrintTableRead read = database.readRecord(QStringLiteral("IRP5Ann"));
        QVERIFY(!read.record);
        QVERIFY2(read.error.contains(QStringLiteral("is locked")), qPrintable(read.error));

        // The lock has to go before the rows are read again at the end of the test.
        QVERIFY(lock.exec(QStringLiteral("ROLLBACK")));
        holder.close();
    }
    // The block above ends first so that the query and the connection handle are gone; Qt warns
    // when a connection is removed while still in use.
    QSqlDatabase::removeDatabase(lockName);
    QCOMPARE(fixture.rows(QStringLiteral("IRP5Ann")), before);
}

void PrintDatabaseTest::reportsAMissingTable() {
    const PrintFixture fixture;
    QVERIFY(fixture.isValid());
    QVERIFY(fixture.execute(QStringLiteral("DROP TABLE IRP5Ann")));
    const PrintDatabase database(fixture.databasePath());

    const auto error =
        database.writeRecord(QStringLiteral("IRP5Ann"), quorvel::test::annualRecord("Changed", PrintLanguage::English));
    QVERIFY(error);
    QVERIFY2(error->contains(QStringLiteral("has no table \"IRP5Ann\"")), qPrintable(*error));
    QVERIFY2(error->contains(fixture.databasePath()), qPrintable(*error));
}

void PrintDatabaseTest::neverCreatesAMissingFile() {
    const PrintFixture fixture;
    QVERIFY(fixture.isValid());
    const QString missing = fixture.folder() + QStringLiteral("/gone/Crysprin.mdb");
    const QString beside = fixture.folder() + QStringLiteral("/Other.mdb");

    // The first path lies in a folder that was never made, the second directly in the fixture's
    // folder. The second matters more: SQLite creates a missing file by default when its folder
    // exists.
    for (const QString& path : {missing, beside}) {
        const PrintDatabase database(path);
        const auto error =
            database.writeRecord(QStringLiteral("IRP5Ann"), quorvel::test::annualRecord("X", PrintLanguage::English));
        QVERIFY(error);
        QVERIFY2(error->contains(path) && error->contains(QStringLiteral("cannot be found")), qPrintable(*error));
        QVERIFY(!database.readRecord(QStringLiteral("IRP5Ann")).record);
        // Checked after both a write and a read, as either could have created the file on opening
        // it.
        QVERIFY(!QFile::exists(path));
    }
}

void PrintDatabaseTest::writesNumbersIntoTextFieldsAsPlainDigits() {
    const PrintFixture fixture;
    QVERIFY(fixture.isValid());
    // The weekly record's Afrikaans day count is written as a number into a text field.
    const auto error = PrintDatabase(fixture.databasePath())
                           .writeRecord(QStringLiteral("IRP5Week"),
                                        {{"EDateNum", 7.0}, {"SDateNum", std::int16_t{5}}, {"TypeAM", 600.6}});
    QVERIFY2(!error, qPrintable(error.value_or(QString())));
    // value(0) gives an empty map when there is no row, so the comparisons fail instead of reading
    // past the end of the list.
    const QVariantMap row = fixture.rows(QStringLiteral("IRP5Week")).value(0);
    // SQLite turns a real 7.0 into "7.0" when it goes into a text column, so the plain "7" has to
    // be formed before the value is stored.
    QCOMPARE(row.value(QStringLiteral("EDateNum")).toString(), QStringLiteral("7"));
    QCOMPARE(row.value(QStringLiteral("SDateNum")).toString(), QStringLiteral("5"));
    // Plain digits does not mean whole numbers: a fraction keeps its decimals.
    QCOMPARE(row.value(QStringLiteral("TypeAM")).toString(), QStringLiteral("600.6"));
}

// A user's database from an earlier version: a table and a column it lacks are added with the
// delivered values, its own record stays, the delivered file is only read, and printing then works.
void PrintDatabaseTest::upgradesADatabaseFromAnEarlierVersion() {
    const PrintFixture fixture;
    QVERIFY(fixture.isValid());
    const QString delivered = QDir(quorvel::test::programFolder()).filePath(QStringLiteral("Crysprin.mdb"));
    QFile deliveredFile(delivered);
    QVERIFY(deliveredFile.open(QIODevice::ReadOnly));
    // The bytes are kept to show at the end that two upgrades left the delivered file unchanged.
    const QByteArray deliveredBytes = deliveredFile.readAll();
    deliveredFile.close();

    // Three changes make the older database: a whole table gone, a column gone, and a record of
    // the user's own that the upgrade must not overwrite.
    QVERIFY(fixture.execute(QStringLiteral("DROP TABLE IRP5Week")));
    QVERIFY(fixture.execute(QStringLiteral("ALTER TABLE IRP5Ann DROP COLUMN EOE")));
    QVERIFY(fixture.execute(QStringLiteral("UPDATE IRP5Ann SET Employee = 'Lerato Molefe'")));

    const PrintDatabase database(fixture.databasePath());
    for (int run = 0; run < 2; ++run) { // a second start finds nothing to add
        const auto error = database.upgradeFrom(delivered);
        QVERIFY2(!error, qPrintable(error.value_or(QString())));
    }
    const QList<QVariantMap> annual = fixture.rows(QStringLiteral("IRP5Ann"));
    // Still one row, so the delivered record was not added beside the user's.
    QCOMPARE(annual.size(), 1);
    QCOMPARE(annual.front().value(QStringLiteral("Employee")).toString(), QStringLiteral("Lerato Molefe"));
    // The restored column holds the delivered text in the user's own row, not an empty value.
    QCOMPARE(annual.front().value(QStringLiteral("EOE")).toString(), QStringLiteral("(E.& O.E.)"));
    // The restored table has to come with its record, because a write fails on a table that holds
    // none.
    QCOMPARE(fixture.rows(QStringLiteral("IRP5Week")).size(), 1);
    QVERIFY(!database.writeRecord(QStringLiteral("IRP5Ann"),
                                  quorvel::test::annualRecord("Kagiso Smit", PrintLanguage::English)));

    QVERIFY(deliveredFile.open(QIODevice::ReadOnly));
    QCOMPARE(deliveredFile.readAll(), deliveredBytes);
}

// Runs the class with the caller's arguments and returns Qt Test's result, which is 0 when every
// test passed.
int runPrintDatabaseTests(int argc, char** argv) {
    PrintDatabaseTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "printdatabase_test.moc"
