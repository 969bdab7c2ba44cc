/*
 * Reads one record of stored setup values from an SQLite file and decides which of them rows may
 * use. The file is looked at with stat before SQLite touches it; then one query is opened,
 * prepared and stepped, and a failure at any of these steps goes through fail, which rules out
 * every field. Once a record is read, its columns are checked one by one and only the rejected
 * fields are ruled out. A missing file is no error and leaves the delivered values in force.
 */
#include "batch/setupfile.h"

#include "batch/sqlitewait.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <sys/stat.h>

namespace quorvel::batch {
namespace {

// sqlite3_close refuses to close while a statement is still open, so the statement's owner must be
// declared after the database's and so be destroyed first.
struct DatabaseCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StatementFinaliser {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

// The message belongs to the connection, so it is copied into a string while the handle is still
// open.
std::string lastError(sqlite3* db) {
    return db != nullptr ? sqlite3_errmsg(db) : "out of memory";
}

// Extended result codes keep the primary code in their low byte: SQLITE_BUSY_RECOVERY is 261, and
// 261 & 0xff is 5, SQLITE_BUSY.
bool isLock(int result) {
    const int primary = result & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

StoredValue storedValueOf(sqlite3_stmt* statement, int column) {
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return {StoredValue::Type::Number, sqlite3_column_double(statement, column), {}};
    case SQLITE_BLOB: {
        // SQLite gives a null pointer for a blob of no bytes, and a string cannot be built from
        // null.
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, column));
        return {StoredValue::Type::Blob, 0.0,
                std::string(bytes != nullptr ? bytes : "",
                            static_cast<std::size_t>(sqlite3_column_bytes(statement, column)))};
    }
    default: {
        // The text is fetched before its length, because fetching may convert it to UTF-8 and the
        // length must count that form.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        return {StoredValue::Type::Text, 0.0,
                std::string(text != nullptr ? text : "",
                            static_cast<std::size_t>(sqlite3_column_bytes(statement, column)))};
    }
    }
}

// A lock or a file that cannot be read leaves every field unusable: the user's values are unknown,
// and the delivered ones could differ from them.
void fail(SetupSource& source, const std::string& shownFile, int result, const std::string& problem) {
    const std::string why =
        isLock(result) ? "the settings file is locked by another program (" : "the settings file cannot be read (";
    source.errors.push_back(
        {std::nullopt, shownFile + ": " + why + problem + "); rows that leave out a Setup input are refused"});
    // The setup still holds the delivered values at this point; these marks alone tell a caller
    // not to use them.
    source.unusable.fill(true);
}

} // namespace

SetupSource readSetupFile(const std::filesystem::path& file) {
    SetupSource source;
    struct stat status {};
    // Only ENOENT counts as a missing file. Other failures, such as a folder that may not be
    // searched, refuse the values.
    const bool found = ::stat(file.c_str(), &status) == 0;
    if (!found && errno == ENOENT) {
        return source;
    }
    const std::string shownFile = printableValue(file.string(), 4096);
    if (!found) {
        fail(source, shownFile, SQLITE_CANTOPEN, std::strerror(errno));
        return source;
    }
    // A pipe would hold the program until something writes to it, and a folder is no database.
    if (!S_ISREG(status.st_mode)) {
        fail(source, shownFile, SQLITE_CANTOPEN, "it is not a regular file");
        return source;
    }
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    // A failed open can still return a handle, so it is owned before the result is checked;
    // lastError also reads from it.
    const std::unique_ptr<sqlite3, DatabaseCloser> db(raw);
    if (opened != SQLITE_OK) {
        fail(source, shownFile, opened, lastError(db.get()));
        return source;
    }
    // Set before the query is prepared, since preparing already reads the schema and can meet a
    // lock.
    sqlite3_busy_timeout(db.get(), sqliteBusyTimeoutMs);
    // The first record, as the windows read it; its columns in the order of allSetupFields.
    std::string query = "SELECT ";
    for (const SetupField field : allSetupFields) {
        query += storedName(field);
        query += field == allSetupFields.back() ? " " : ", ";
    }
    query += "FROM Setup ORDER BY rowid LIMIT 1";
    sqlite3_stmt* rawStatement = nullptr;
    const int prepared = sqlite3_prepare_v2(db.get(), query.c_str(), -1, &rawStatement, nullptr);
    const std::unique_ptr<sqlite3_stmt, StatementFinaliser> statement(rawStatement);
    if (prepared != SQLITE_OK) {
        fail(source, shownFile, prepared, lastError(db.get()));
        return source;
    }
    const int stepped = sqlite3_step(statement.get());
    if (stepped != SQLITE_ROW) {
        fail(source, shownFile, stepped,
             stepped == SQLITE_DONE ? std::string("table Setup holds no record") : lastError(db.get()));
        return source;
    }
    // Column n of the query is allSetupFields[n], so the query and this loop must walk the same
    // array.
    CheckedSetup checked;
    for (std::size_t column = 0; column < setupFieldCount; ++column) {
        checked.take(allSetupFields[column], storedValueOf(statement.get(), static_cast<int>(column)), file.string());
    }
    source.setup = checked.values;
    for (const BadSetupValue& bad : checked.bad) {
        source.errors.push_back({bad.field, "the " + bad.message + "; rows that leave this input out are refused"});
        source.unusable[static_cast<std::size_t>(bad.field)] = true;
    }
    return source;
}

} // namespace quorvel::batch
