#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

#include <optional>

namespace quorvel {

enum class SqliteAccess {
    ReadOnly,
    ReadWrite,
    Create, // makes the file when it is not there
};

// One named connection to the SQLite file at `path` for one job, opened on construction, closed
// and removed on destruction however the job ends. The file is named by a URI whose mode keeps
// SQLite from creating a file that is not there (unless asked to), and a lock another program holds
// is waited for sqliteBusyTimeoutMs before the work fails as locked.
class SqliteConnection final {
public:
    SqliteConnection(const QString& path, SqliteAccess access);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    // Why the file could not be opened; nothing when it is open.
    const std::optional<QSqlError>& openError() const { return m_openError; }
    QSqlDatabase database() const { return QSqlDatabase::database(m_name, false); }

private:
    QString m_name;
    std::optional<QSqlError> m_openError;
};

} // namespace quorvel
