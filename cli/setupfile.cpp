/*
 * Reads the pay settings from an SQLite file and gives a usable SetupSource in each case. The
 * result starts with the delivered values and is overwritten in one assignment at the very end, so
 * a failure on the way never leaves a mixture. A missing file leaves `problem` empty; one that
 * cannot be opened, queried or read in full sets it.
 */
#include "cli/setupfile.h"

#include <sqlite3.h>

#include <array>
#include <memory>

namespace quorvel::cli {
namespace {

struct DatabaseCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StatementFinaliser {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

std::string lastError(sqlite3* db) {
    return db != nullptr ? sqlite3_errmsg(db) : "out of memory";
}

} // namespace

SetupSource readSetupFile(const std::filesystem::path& file) {
    SetupSource source;
    std::error_code ignored;
    if (!std::filesystem::exists(file, ignored)) {
        return source;
    }
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    // Owned before the result is checked: SQLite usually hands back a handle even when opening
    // fails, and it must be closed and still gives the message.
    const std::unique_ptr<sqlite3, DatabaseCloser> db(raw);
    if (opened != SQLITE_OK) {
        source.problem = file.string() + ": " + lastError(db.get());
        return source;
    }
    // The first record, as the windows read it.
    const char* const query = "SELECT PensionCont, EmployerPenCont, EmployeeUIF, EmployerUIF, SkillLevy, ProvCont, "
                              "EmployerProvCont, UIFLimit FROM Setup ORDER BY rowid LIMIT 1";
    sqlite3_stmt* rawStatement = nullptr;
    if (sqlite3_prepare_v2(db.get(), query, -1, &rawStatement, nullptr) != SQLITE_OK) {
        source.problem = file.string() + ": " + lastError(db.get());
        return source;
    }
    // Declared after `db`, so it is finalised first; sqlite3_close refuses a connection with open
    // statements.
    const std::unique_ptr<sqlite3_stmt, StatementFinaliser> statement(rawStatement);
    if (sqlite3_step(statement.get()) != SQLITE_ROW) {
        source.problem = file.string() + ": table Setup holds no record";
        return source;
    }
    std::array<double, 8> values{};
    for (int column = 0; column < static_cast<int>(values.size()); ++column) {
        // sqlite3_column_double would turn a NULL into 0.0, which would pass for a real setting.
        if (sqlite3_column_type(statement.get(), column) == SQLITE_NULL) {
            source.problem =
                file.string() + ": field " + sqlite3_column_name(statement.get(), column) + " of table Setup is empty";
            return source;
        }
        values[static_cast<std::size_t>(column)] = sqlite3_column_double(statement.get(), column);
    }
    source.setup = {values[0], values[1], values[2], values[3], values[4], values[5], values[6], values[7]};
    return source;
}

} // namespace quorvel::cli
