/*
 * Opens a SQLite file through Qt under a connection name of its own and takes that connection down
 * when the object goes.
 */
#include "services/sqliteconnection.h"

#include "batch/sqlitewait.h"

#include <QFileInfo>
#include <QUrl>

#include <atomic>

namespace quorvel {
namespace {

// The atomic counter keeps two threads from getting the same name, which addDatabase() would take
// as a request to replace the earlier connection.
QString uniqueName() {
    static std::atomic<int> counter{0};
    return QStringLiteral("quorvel-sqlite-%1").arg(++counter);
}

QString uriMode(SqliteAccess access) {
    switch (access) {
    case SqliteAccess::ReadOnly:
        return QStringLiteral("mode=ro");
    case SqliteAccess::ReadWrite:
        return QStringLiteral("mode=rw");
    case SqliteAccess::Create:
        break;
    }
    return QStringLiteral("mode=rwc");
}

} // namespace

SqliteConnection::SqliteConnection(const QString& path, SqliteAccess access)
    : m_name(uniqueName()) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    QString options = QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(sqliteBusyTimeoutMs);
    if (access == SqliteAccess::ReadOnly) {
        options += QStringLiteral(";QSQLITE_OPEN_READONLY");
    }
    db.setConnectOptions(options);
    // Encoding keeps a ? or # in the path from being read as the start of the query or fragment.
    QUrl uri = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    uri.setQuery(uriMode(access));
    db.setDatabaseName(uri.toString(QUrl::FullyEncoded));
    if (!db.open()) {
        m_openError = db.lastError();
    }
}

SqliteConnection::~SqliteConnection() {
    {
        // This handle must be gone before removeDatabase() runs, as Qt warns of a connection still
        // in use while a copy lives.
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

} // namespace quorvel
