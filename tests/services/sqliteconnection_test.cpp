// The one way both databases open their files: the access asked for and no more, no file made by
// mistake, a lock reported as a lock, and no connection left behind.
#include "services/sqliteconnection.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace quorvel {
namespace {

constexpr int sqliteBusy = 5;

// A database at `path` with one table holding one row.
bool makeDatabase(const QString& path) {
    // The connection closes when the function returns, so a test can then open the file in
    // whatever way it wants to try. The query is declared second and so goes first.
    const SqliteConnection connection(path, SqliteAccess::Create);
    QSqlQuery query(connection.database());
    return !connection.openError() && query.exec(QStringLiteral("CREATE TABLE Setup (Value REAL)")) &&
           query.exec(QStringLiteral("INSERT INTO Setup VALUES (1)"));
}

// An open that succeeded does not show whether writing is allowed, so an UPDATE is tried. It also
// fails where there is no table Setup.
bool canWrite(const SqliteConnection& connection) {
    QSqlQuery query(connection.database());
    return query.exec(QStringLiteral("UPDATE Setup SET Value = 2"));
}

} // namespace

class SqliteConnectionTest final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void opensAsAsked_data();
    void opensAsAsked();
    void twoOpenAtOnceStayApart();
    void aLockIsReportedAsBusy();
};

void SqliteConnectionTest::opensAsAsked_data() {
    QTest::addColumn<SqliteAccess>("access");
    QTest::addColumn<bool>("fileThere");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<bool>("writes");
    QTest::addColumn<bool>("fileAfter");
    QTest::newRow("read-only, missing file") << SqliteAccess::ReadOnly << false << false << false << false;
    QTest::newRow("read-write, missing file") << SqliteAccess::ReadWrite << false << false << false << false;
    // The new file opens but holds no table, so the trial UPDATE fails: writes is false although
    // the access allows writing.
    QTest::newRow("create, missing file") << SqliteAccess::Create << false << true << false << true;
    QTest::newRow("read-only") << SqliteAccess::ReadOnly << true << true << false << true;
    QTest::newRow("read-write") << SqliteAccess::ReadWrite << true << true << true << true;
    // Create must keep a database that is already there: the UPDATE finds its table.
    QTest::newRow("create over a database") << SqliteAccess::Create << true << true << true << true;
}

void SqliteConnectionTest::opensAsAsked() {
    QFETCH(SqliteAccess, access);
    QFETCH(bool, fileThere);
    QFETCH(bool, opens);
    QFETCH(bool, writes);
    QFETCH(bool, fileAfter);
    const QTemporaryDir folder;
    // A space and a hash in the name: the file is named by a URI.
    const QString path = folder.filePath(QStringLiteral("set up #1.db"));
    QVERIFY(!fileThere || makeDatabase(path));
    {
        // The inner block ends the connection before the file and the list of connection names are
        // looked at; within it the name would still be there.
        const SqliteConnection connection(path, access);
        QCOMPARE(!connection.openError(), opens);
        QCOMPARE(connection.database().isOpen(), opens);
        if (opens) {
            QCOMPARE(canWrite(connection), writes);
        }
    }
    QCOMPARE(QFile::exists(path), fileAfter);
    QVERIFY2(QSqlDatabase::connectionNames().isEmpty(), qPrintable(QSqlDatabase::connectionNames().join(u' ')));
}

void SqliteConnectionTest::twoOpenAtOnceStayApart() {
    const QTemporaryDir folder;
    const QString first = folder.filePath(QStringLiteral("first.db"));
    const QString second = folder.filePath(QStringLiteral("second.db"));
    QVERIFY(makeDatabase(first));
    QVERIFY(makeDatabase(second));
    {
        const SqliteConnection reading(first, SqliteAccess::ReadOnly);
        const SqliteConnection writing(second, SqliteAccess::ReadWrite);
        QVERIFY(!reading.openError());
        QVERIFY(!writing.openError());
        // Qt knows connections by name, and adding a second under a name in use would replace the
        // first.
        QVERIFY(reading.database().connectionName() != writing.database().connectionName());
        QVERIFY(canWrite(writing));
        QVERIFY(!canWrite(reading));
        QCOMPARE(QSqlDatabase::connectionNames().size(), 2);
    }
    QVERIFY(QSqlDatabase::connectionNames().isEmpty());
}

void SqliteConnectionTest::aLockIsReportedAsBusy() {
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("locked.db"));
    QVERIFY(makeDatabase(path));
    // The holder stays outside the block below, so its lock lasts for the whole life of the
    // waiting connection.
    const SqliteConnection holder(path, SqliteAccess::ReadWrite);
    QSqlQuery lock(holder.database());
    QVERIFY(lock.exec(QStringLiteral("BEGIN EXCLUSIVE")));
    {
        const SqliteConnection waiting(path, SqliteAccess::ReadWrite);
        // SQLite opens a locked file without complaint; the lock is met by the first statement
        // that needs the file.
        QVERIFY(!waiting.openError());
        QSqlQuery query(waiting.database());
        QVERIFY(!query.exec(QStringLiteral("UPDATE Setup SET Value = 3")));
        // The messages of both databases word a lock from this code.
        QCOMPARE(query.lastError().nativeErrorCode().toInt() & 0xff, sqliteBusy);
    }
    QVERIFY(lock.exec(QStringLiteral("ROLLBACK")));
}

} // namespace quorvel

QTEST_GUILESS_MAIN(quorvel::SqliteConnectionTest)
#include "sqliteconnection_test.moc"
