/*
 * Overwrites, reads and upgrades the one-record tables of an SQLite file. Each of the three
 * operations checks that the file exists, opens its own connection and begins a transaction before
 * it looks at a table. A failure at any step returns a sentence for the user, and the
 * Transaction's destructor undoes what was done so far. Writing and reading share the table lookup
 * and the one-record check, while upgrading compares two files and fills in what the kept one
 * lacks. Names are matched without regard to case and quoted where they are put into SQL text.
 */
#include "services/printdatabase.h"

#include "services/sqliteconnection.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>

#include <utility>
#include <variant>
#include <vector>

namespace quorvel {
namespace {

// SQLite's primary result codes that deserve their own wording.
constexpr int sqliteBusy = 5;
constexpr int sqliteLocked = 6;
constexpr int sqliteReadOnly = 8;
constexpr int sqliteCorrupt = 11;
constexpr int sqliteCantOpen = 14;
constexpr int sqliteNotADatabase = 26;

QString shownPath(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// `problem` is a verb phrase without a full stop, such as "cannot be found", that completes the
// sentence. Both arguments go into one arg() call, so a "%2" inside a path is not taken for a
// placeholder.
QString databaseProblem(const QString& path, const QString& problem) {
    return QStringLiteral("The print database \"%1\" %2.").arg(shownPath(path), problem);
}

QString tableProblem(const QString& path, const QString& table, const QString& problem) {
    return QStringLiteral("The table \"%1\" of the print database \"%2\" %3.").arg(table, shownPath(path), problem);
}

// Names the failure the way a user can act on it, with the engine's own words after it.
QString describeSqlError(const QString& path, const QSqlError& error) {
    // SQLite's extended codes carry the primary code in their low byte, so 517 & 0xff gives 5 and
    // is worded as a lock. An error without a numeric code gives 0 and falls to the default
    // wording.
    const int primaryCode = error.nativeErrorCode().toInt() & 0xff;
    QString problem;
    switch (primaryCode) {
    case sqliteBusy:
    case sqliteLocked:
        problem = QStringLiteral("is locked by another program");
        break;
    case sqliteCorrupt:
    case sqliteNotADatabase:
        problem = QStringLiteral("is damaged or is not a print database");
        break;
    case sqliteReadOnly:
        problem = QStringLiteral("cannot be written to");
        break;
    case sqliteCantOpen:
        problem = QStringLiteral("could not be opened");
        break;
    default:
        problem = QStringLiteral("could not be used");
        break;
    }
    // The engine's own message is preferred; the combined text stands in when the driver gives
    // none, and the brackets are left out when both are empty.
    const QString detail = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    if (!detail.isEmpty()) {
        problem += QStringLiteral(" (%1)").arg(detail);
    }
    return databaseProblem(path, problem);
}

// A quote inside the name is doubled, as SQL requires: a"b becomes "a""b". Names cannot be bound
// as parameters in these statements, so each one put into SQL text has to pass through here.
QString quotedIdentifier(const QString& name) {
    QString escaped = name;
    escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

// Rolls back unless committed, so no half-written record is ever left.
class Transaction final {
public:
    // Declare it after the connection it works on: locals are destroyed in reverse order, so the
    // rollback then runs while the connection is still open.
    explicit Transaction(QSqlDatabase db)
        : m_db(std::move(db)) {}
    ~Transaction() {
        // A begin that failed leaves nothing to undo. A commit that failed leaves m_finished
        // false, so the rollback is still tried.
        if (m_begun && !m_finished) {
            QSqlQuery rollback(m_db);
            rollback.exec(QStringLiteral("ROLLBACK"));
        }
    }
    // A copy would carry the same flags and roll back a second time, perhaps before the original
    // has committed.
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    std::optional<QSqlError> begin(const QString& statement) { return run(statement, m_begun); }
    std::optional<QSqlError> commit() { return run(QStringLiteral("COMMIT"), m_finished); }

private:
    // `done` is the caller's flag, m_begun or m_finished, and is set only when the statement
    // succeeded; the destructor decides from these two alone.
    std::optional<QSqlError> run(const QString& statement, bool& done) {
        QSqlQuery query(m_db);
        if (!query.exec(statement)) {
            return query.lastError();
        }
        done = true;
        return std::nullopt;
    }

    QSqlDatabase m_db;
    bool m_begun = false;
    bool m_finished = false;
};

// Only the distinction boundValue needs: SQLite's integer, real and numeric affinities all count
// as Number.
enum class Affinity { Text, Number, Other };

// SQLite's own rules for a declared column type.
Affinity affinityOf(const QString& declaredType) {
    // The order of the tests matters, as the first match wins: INT is looked for before CHAR and
    // TEXT. VARCHAR(20) gives Text, DOUBLE matches none of the words and ends as Number, and a
    // column declared without a type gives Other.
    const QString type = declaredType.toUpper();
    if (type.contains(QLatin1String("INT"))) {
        return Affinity::Number;
    }
    if (type.contains(QLatin1String("CHAR")) || type.contains(QLatin1String("CLOB")) ||
        type.contains(QLatin1String("TEXT"))) {
        return Affinity::Text;
    }
    if (type.isEmpty() || type.contains(QLatin1String("BLOB"))) {
        return Affinity::Other;
    }
    return Affinity::Number;
}

struct Column {
    QString name;
    Affinity affinity = Affinity::Other;
};

struct TableShape {
    QString name;                   // as the database spells it
    QHash<QString, Column> columns; // keyed by lower-case name: field names match regardless of case
};

// Either `shape` is set or `error` says why not; callers test `shape`.
struct TableLookup {
    std::optional<TableShape> shape;
    QString error;
};

TableLookup lookUpTable(const QSqlDatabase& db, const QString& path, const QString& table) {
    QSqlQuery find(db);
    // Preparing reads the schema, so a locked or damaged file already shows here.
    if (!find.prepare(
            QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"))) {
        return {std::nullopt, describeSqlError(path, find.lastError())};
    }
    find.addBindValue(table);
    if (!find.exec()) {
        return {std::nullopt, describeSqlError(path, find.lastError())};
    }
    if (!find.next()) {
        return {std::nullopt, databaseProblem(path, QStringLiteral("has no table \"%1\"").arg(table))};
    }
    // From here on the stored spelling is used, not the caller's, so messages and later statements
    // name the table as the database does.
    TableShape shape;
    shape.name = find.value(0).toString();

    QSqlQuery columns(db);
    if (!columns.prepare(QStringLiteral("SELECT name, type FROM pragma_table_info(?)"))) {
        return {std::nullopt, describeSqlError(path, columns.lastError())};
    }
    columns.addBindValue(shape.name);
    if (!columns.exec()) {
        return {std::nullopt, describeSqlError(path, columns.lastError())};
    }
    while (columns.next()) {
        const Column column{columns.value(0).toString(), affinityOf(columns.value(1).toString())};
        // The key is lower case but the Column keeps its own spelling, so updateRecord can look up
        // any casing and still write the real name.
        shape.columns.insert(column.name.toLower(), column);
    }
    return {shape, QString()};
}

// The table must hold exactly the one record that prints overwrite.
std::optional<QString> checkSingleRecord(const QSqlDatabase& db, const QString& path, const TableShape& shape) {
    // updateRecord has no WHERE clause and readRecord takes the first row, so both rely on this
    // check having passed in the same transaction.
    QSqlQuery count(db);
    if (!count.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(quotedIdentifier(shape.name))) || !count.next()) {
        return describeSqlError(path, count.lastError());
    }
    const qlonglong records = count.value(0).toLongLong();
    if (records == 0) {
        return tableProblem(path, shape.name, QStringLiteral("holds no record"));
    }
    if (records > 1) {
        return tableProblem(path, shape.name, QStringLiteral("holds %1 records instead of one").arg(records));
    }
    return std::nullopt;
}

struct BoundValue {
    QVariant value;
    QString error;
};

// Converts a value as the field's kind requires: a number into a text field becomes its
// plain digits; text into a number field is refused rather than stored as text.
BoundValue boundValue(const PrintValue& value, Affinity affinity) {
    // The answer has either a value or an error, never both. Text is refused for a Number column
    // even when it consists of digits, such as "12". Columns of affinity Other take each value in
    // its own type.
    return std::visit(
        [affinity](const auto& v) -> BoundValue {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::string>) {
                const QString text = QString::fromStdString(v);
                if (affinity == Affinity::Number) {
                    return {QVariant(), QStringLiteral("takes a number, not the text \"%1\"").arg(text)};
                }
                return {QVariant(text), QString()};
            } else if constexpr (std::is_same_v<T, double>) {
                if (affinity == Affinity::Text) {
                    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 is written as
                    // 0.3, not 0.30000000000000004.
                    return {QVariant(QString::number(v, 'g', 15)), QString()};
                }
                return {QVariant(v), QString()};
            } else {
                if (affinity == Affinity::Text) {
                    return {QVariant(QString::number(v)), QString()};
                }
                return {QVariant(static_cast<int>(v)), QString()};
            }
        },
        value);
}

// Every field is looked up and converted before the UPDATE is prepared, so one unknown field or
// unsuitable value stops the whole record. The assignments and the values grow together, which
// keeps the nth question mark matched to the nth value.
std::optional<QString> updateRecord(const QSqlDatabase& db, const QString& path, const TableShape& shape,
                                    const PrintRecord& record) {
    QStringList assignments;
    QVariantList values;
    for (const PrintField& field : record) {
        const QString fieldName = QString::fromStdString(field.name);
        const auto column = shape.columns.constFind(fieldName.toLower());
        if (column == shape.columns.cend()) {
            return tableProblem(path, shape.name, QStringLiteral("has no field \"%1\"").arg(fieldName));
        }
        BoundValue bound = boundValue(field.value, column->affinity);
        if (!bound.error.isEmpty()) {
            // The conversion's error continues this sentence: has a field "Pay" that takes a
            // number, not the text "abc".
            return tableProblem(path, shape.name,
                                QStringLiteral("has a field \"%1\" that %2").arg(column->name, bound.error));
        }
        assignments.append(quotedIdentifier(column->name) + QStringLiteral(" = ?"));
        values.append(std::move(bound.value));
    }
    // An empty record counts as written: an UPDATE with nothing after SET would be a syntax error.
    if (assignments.isEmpty()) {
        return std::nullopt;
    }
    QSqlQuery update(db);
    if (!update.prepare(QStringLiteral("UPDATE %1 SET %2")
                            .arg(quotedIdentifier(shape.name), assignments.join(QStringLiteral(", "))))) {
        return describeSqlError(path, update.lastError());
    }
    for (const QVariant& value : std::as_const(values)) {
        update.addBindValue(value);
    }
    if (!update.exec()) {
        return describeSqlError(path, update.lastError());
    }
    return std::nullopt;
}

// Runs before the file is opened, so an absent path or a folder gets its own wording instead of
// the engine's.
std::optional<QString> missingFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) {
        return databaseProblem(path, QStringLiteral("cannot be found"));
    }
    if (!info.isFile()) {
        return databaseProblem(path, QStringLiteral("is not a file"));
    }
    return std::nullopt;
}

} // namespace

// Only stores the path; whether the file exists is checked anew by each operation.
PrintDatabase::PrintDatabase(QString path)
    : m_path(std::move(path)) {}

namespace {

struct DeclaredColumn {
    QString name;
    QString type;
};

std::vector<DeclaredColumn> declaredColumns(const QSqlDatabase& db, const QString& table) {
    std::vector<DeclaredColumn> columns;
    QSqlQuery info(db);
    if (info.exec(QStringLiteral("PRAGMA table_info(%1)").arg(quotedIdentifier(table)))) {
        while (info.next()) {
            columns.push_back({info.value(1).toString(), info.value(2).toString()});
        }
    }
    return columns;
}

// A declared type is written back only when it is a plain word or two, never text from a file that
// could end the statement.
QString safeType(const QString& type) {
    // DOUBLE PRECISION passes unchanged, while VARCHAR(20) is rejected for its brackets. The empty
    // result means the column is declared without a type, which affinityOf later reads as Other.
    for (const QChar c : type) {
        if (!c.isLetterOrNumber() && c != QLatin1Char(' ') && c != QLatin1Char('_')) {
            return {};
        }
    }
    return type;
}

// The delivered table's one record, column by column, empty when it has none.
QHash<QString, QVariant> deliveredValues(const QSqlDatabase& db, const QString& table) {
    QHash<QString, QVariant> values;
    QSqlQuery select(db);
    // next() has to succeed before record() is called, since only then does the record carry the
    // row's values. Keys are lower case, so lookups must be too.
    if (select.exec(QStringLiteral("SELECT * FROM %1 LIMIT 1").arg(quotedIdentifier(table))) && select.next()) {
        const QSqlRecord record = select.record();
        for (int i = 0; i < record.count(); ++i) {
            values.insert(record.fieldName(i).toLower(), record.value(i));
        }
    }
    return values;
}

// Returns nothing on success. Statements without parameters pass an empty list.
std::optional<QSqlError> execBound(const QSqlDatabase& db, const QString& statement, const QVariantList& values) {
    QSqlQuery query(db);
    if (!query.prepare(statement)) {
        return query.lastError();
    }
    for (const QVariant& value : values) {
        query.addBindValue(value);
    }
    if (!query.exec()) {
        return query.lastError();
    }
    return std::nullopt;
}

// Creates the table and gives it its one record. Only names and types are carried over, not keys,
// defaults or other constraints. A column without a delivered value gets an invalid QVariant,
// bound as NULL, so even a delivered table without a record yields one row here, as
// checkSingleRecord demands.
std::optional<QSqlError> addTable(const QSqlDatabase& db, const QString& table,
                                  const std::vector<DeclaredColumn>& columns, const QHash<QString, QVariant>& values) {
    QStringList declarations;
    QStringList marks;
    QVariantList row;
    for (const DeclaredColumn& column : columns) {
        // trimmed() removes the space left behind when safeType returns nothing.
        declarations << (quotedIdentifier(column.name) + QLatin1Char(' ') + safeType(column.type)).trimmed();
        marks << QStringLiteral("?");
        row << values.value(column.name.toLower());
    }
    if (auto error = execBound(db,
                               QStringLiteral("CREATE TABLE %1 (%2)")
                                   .arg(quotedIdentifier(table), declarations.join(QStringLiteral(", "))),
                               {})) {
        return error;
    }
    // The INSERT names no columns, so it depends on `row` having the order of the CREATE
    // statement; the one loop above builds both. For Name and Pay it reads VALUES (?, ?).
    return execBound(
        db, QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(quotedIdentifier(table), marks.join(QStringLiteral(", "))),
        row);
}

// The new column starts as NULL in existing rows, then the UPDATE fills it in. Without a WHERE
// clause it reaches each row, and the other columns keep their values.
std::optional<QSqlError> addColumn(const QSqlDatabase& db, const QString& table, const DeclaredColumn& column,
                                   const QVariant& value) {
    if (auto error =
            execBound(db,
                      QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
                          .arg(quotedIdentifier(table),
                               (quotedIdentifier(column.name) + QLatin1Char(' ') + safeType(column.type)).trimmed()),
                      {})) {
        return error;
    }
    return execBound(db,
                     QStringLiteral("UPDATE %1 SET %2 = ?").arg(quotedIdentifier(table), quotedIdentifier(column.name)),
                     {value});
}

} // namespace

// Walks the delivered tables: one the kept file lacks is added whole, and one it has is compared
// column by column. Columns present in both are left alone, even where type or value differ, so a
// second run finds nothing to add.
std::optional<QString> PrintDatabase::upgradeFrom(const QString& delivered) const {
    if (auto missing = missingFile(m_path)) {
        return missing;
    }
    const SqliteConnection source(delivered, SqliteAccess::ReadOnly);
    if (source.openError()) {
        return describeSqlError(delivered, *source.openError());
    }
    const SqliteConnection target(m_path, SqliteAccess::ReadWrite);
    if (target.openError()) {
        return describeSqlError(m_path, *target.openError());
    }
    const QSqlDatabase from = source.database();
    const QSqlDatabase db = target.database();
    Transaction transaction(db);
    // The write lock is taken before the tables are listed, so no other program can change them
    // between the comparison and the additions. SQLite's schema changes belong to the transaction
    // too, so a rollback also removes added tables and columns.
    if (auto error = transaction.begin(QStringLiteral("BEGIN IMMEDIATE"))) {
        return describeSqlError(m_path, *error);
    }
    QStringList present;
    for (const QString& table : db.tables()) {
        // SQLite treats Annual and ANNUAL as one table; comparing exact spellings would try to
        // create it again and fail.
        present << table.toLower();
    }
    for (const QString& table : from.tables()) {
        const std::vector<DeclaredColumn> columns = declaredColumns(from, table);
        const QHash<QString, QVariant> values = deliveredValues(from, table);
        if (!present.contains(table.toLower())) {
            if (auto error = addTable(db, table, columns, values)) {
                return describeSqlError(m_path, *error);
            }
            // A table just created already has all its columns, so the column comparison is
            // skipped.
            continue;
        }
        QStringList have;
        for (const DeclaredColumn& column : declaredColumns(db, table)) {
            have << column.name.toLower();
        }
        for (const DeclaredColumn& column : columns) {
            if (have.contains(column.name.toLower())) {
                continue;
            }
            if (auto error = addColumn(db, table, column, values.value(column.name.toLower()))) {
                return describeSqlError(m_path, *error);
            }
        }
    }
    if (auto error = transaction.commit()) {
        return describeSqlError(m_path, *error);
    }
    return std::nullopt;
}

// The steps run in one transaction, so the table that was looked up and counted is the one that is
// updated. Any early return leaves the rollback to the destructor.
std::optional<QString> PrintDatabase::writeRecord(const QString& table, const PrintRecord& record) const {
    if (auto missing = missingFile(m_path)) {
        return missing;
    }
    const SqliteConnection connection(m_path, SqliteAccess::ReadWrite);
    if (connection.openError()) {
        return describeSqlError(m_path, *connection.openError());
    }
    const QSqlDatabase db = connection.database();
    Transaction transaction(db);
    // Takes the write lock up front, so a busy file is reported before anything is assigned.
    if (auto error = transaction.begin(QStringLiteral("BEGIN IMMEDIATE"))) {
        return describeSqlError(m_path, *error);
    }
    const TableLookup lookup = lookUpTable(db, m_path, table);
    if (!lookup.shape) {
        return lookup.error;
    }
    if (auto error = checkSingleRecord(db, m_path, *lookup.shape)) {
        return error;
    }
    if (auto error = updateRecord(db, m_path, *lookup.shape, record)) {
        return error;
    }
    if (auto error = transaction.commit()) {
        return describeSqlError(m_path, *error);
    }
    return std::nullopt;
}

PrintTableRead PrintDatabase::readRecord(const QString& table) const {
    if (auto missing = missingFile(m_path)) {
        return {std::nullopt, *missing};
    }
    const SqliteConnection connection(m_path, SqliteAccess::ReadOnly);
    if (connection.openError()) {
        return {std::nullopt, describeSqlError(m_path, *connection.openError())};
    }
    const QSqlDatabase db = connection.database();
    Transaction transaction(db);
    // A plain BEGIN asks for no write lock, which suits a read-only connection, and lets the count
    // and the SELECT see the same state. It is never committed: the destructor's rollback ends it,
    // with no changes to lose.
    if (auto error = transaction.begin(QStringLiteral("BEGIN"))) {
        return {std::nullopt, describeSqlError(m_path, *error)};
    }
    const TableLookup lookup = lookUpTable(db, m_path, table);
    if (!lookup.shape) {
        return {std::nullopt, lookup.error};
    }
    if (auto error = checkSingleRecord(db, m_path, *lookup.shape)) {
        return {std::nullopt, *error};
    }
    QSqlQuery select(db);
    if (!select.exec(QStringLiteral("SELECT * FROM %1").arg(quotedIdentifier(lookup.shape->name))) || !select.next()) {
        return {std::nullopt, describeSqlError(m_path, select.lastError())};
    }
    // The record holds its own copy of the values, so it stays usable after the query and the
    // connection are gone.
    return {select.record(), QString()};
}

} // namespace quorvel
