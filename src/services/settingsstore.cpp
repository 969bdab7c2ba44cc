/*
 * Keeps the package settings in the first record of table Setup in an SQLite file. The readSetup
 * overloads all go through read and the writeSetup overloads through write; both first make sure
 * the file exists, creating it with the delivered values if need be, and then open a connection
 * for that one operation. Problems are shown to the user here through the message sink, so a
 * caller gets just true or false and need not report them again. A failed read still fills the
 * caller's structure with usable values, while a failed write is rolled back.
 */
#include "services/settingsstore.h"

#include "calc/sharedstate.h"
#include "services/sqliteconnection.h"
#include "widgets/messagesink.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryFile>
#include <QVariant>

#include <string>

namespace quorvel {
namespace {

QString latin1(const char* text) {
    return QString::fromLatin1(text);
}

// SQLite's primary result codes that deserve their own wording.
constexpr int sqliteBusy = 5;
constexpr int sqliteLocked = 6;
constexpr int sqliteCorrupt = 11;
constexpr int sqliteNotADatabase = 26;

// Names the failure the way a user can act on it, with the engine's own words after it.
QString describeSqlError(const QSqlError& error) {
    // Prefers the engine's own text and falls back on the general one when the engine gives none.
    const QString detail = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    // SQLite puts the primary code in the low byte of an extended one: 261, a form of busy, gives
    // 261 & 0xff = 5. A code that is empty or no number becomes 0 and takes the default branch.
    switch (error.nativeErrorCode().toInt() & 0xff) {
    case sqliteBusy:
    case sqliteLocked:
        return QStringLiteral("the file is locked by another program (%1)").arg(detail);
    case sqliteCorrupt:
    case sqliteNotADatabase:
        return QStringLiteral("the file is damaged or is not a settings database (%1)").arg(detail);
    default:
        return detail.isEmpty() ? QStringLiteral("the database engine gives no reason") : detail;
    }
}

// The value as SQLite holds it: a number, text, binary data or nothing.
StoredValue storedValueOf(const QVariant& value) {
    // Tested before the type, because a null value from the database can still carry one.
    if (value.isNull()) {
        return {};
    }
    switch (value.metaType().id()) {
    case QMetaType::QByteArray:
        return {StoredValue::Type::Blob, 0.0, value.toByteArray().toStdString()};
    case QMetaType::QString:
        return {StoredValue::Type::Text, 0.0, value.toString().toStdString()};
    // Integers end up here as well and are held as double.
    default:
        return {StoredValue::Type::Number, value.toDouble(), {}};
    }
}

// What keeps table Setup from being read for `names`, if anything.
std::optional<QString> setupTableProblem(const QSqlDatabase& db, const QStringList& names) {
    // Run before the real statement by both read and write, so that a missing table or field is
    // named in the message instead of showing up as a general SQL error.
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'Setup'"))) {
        return describeSqlError(query.lastError());
    }
    if (!query.next()) {
        return QStringLiteral("table Setup is missing");
    }
    const QSqlRecord record = db.record(QStringLiteral("Setup"));
    for (const QString& name : names) {
        if (record.indexOf(name) < 0) {
            return QStringLiteral("field %1 is missing from table Setup").arg(name);
        }
    }
    return std::nullopt;
}

// Columns, placeholders and bound values are all made by walking allSetupFields. The INSERT names
// no columns, so this shared order is what puts each value in its own column; two fields A and B
// would give "A REAL, B REAL" and "?, ?".
std::optional<QString> buildDeliveredSetup(const QSqlDatabase& db) {
    QSqlQuery query(db);
    QStringList columns;
    QStringList placeholders;
    for (const SetupField field : allSetupFields) {
        columns << latin1(storedName(field)) + QStringLiteral(" REAL");
        placeholders << QStringLiteral("?");
    }
    if (!query.exec(QStringLiteral("CREATE TABLE Setup (%1)").arg(columns.join(QStringLiteral(", "))))) {
        return query.lastError().text();
    }
    if (!query.prepare(QStringLiteral("INSERT INTO Setup VALUES (%1)").arg(placeholders.join(QStringLiteral(", "))))) {
        return query.lastError().text();
    }
    for (const SetupField field : allSetupFields) {
        query.addBindValue(valueOf(deliveredPackageSetup, field));
    }
    if (!query.exec()) {
        return query.lastError().text();
    }
    return std::nullopt;
}

// Builds the delivered database under a temporary name beside `path` and moves it into place
// only if `path` is still free, so an existing file is never overwritten.
std::optional<QString> createDeliveredDatabase(const QString& path) {
    const QFileInfo target(path);
    if (!target.absoluteDir().exists()) {
        return QStringLiteral("its folder does not exist");
    }
    // Made in the target's own folder, so that the later rename stays within one file system.
    QTemporaryFile scratch(target.absoluteFilePath() + QStringLiteral(".XXXXXX"));
    if (!scratch.open()) {
        return QStringLiteral("a new file cannot be made in its folder (%1)").arg(scratch.errorString());
    }
    // The file stays on disk for SQLite to fill. Until automatic removal is switched off below,
    // each early return also deletes it.
    scratch.close();
    std::optional<QString> problem;
    {
        // The block destroys the connection before the rename, as Windows may refuse to move a
        // file that is still open.
        const SqliteConnection connection(scratch.fileName(), SqliteAccess::Create);
        problem = connection.openError() ? describeSqlError(*connection.openError())
                                         : buildDeliveredSetup(connection.database());
    }
    if (problem) {
        return problem;
    }
    const QString scratchName = scratch.fileName();
    // The scratch object gives up its file here, so a failed rename has to remove it by hand.
    scratch.setAutoRemove(false);
    // QFile::rename does not replace an existing file. If another program has put one there in the
    // meantime, that file stays and this call reports a failure.
    if (!QFile::rename(scratchName, target.absoluteFilePath())) {
        QFile::remove(scratchName);
        return QStringLiteral("the new file cannot be put in place");
    }
    return std::nullopt;
}

} // namespace

// Keeps references, so the state and the message sink must outlive the store.
SettingsStore::SettingsStore(const SharedState& state, MessageSink& messages)
    : m_state(state)
    , m_messages(messages) {}

QString SettingsStore::databasePath() const {
    // Read from the shared state at each call, so a changed path takes effect with the next
    // operation.
    return QString::fromStdString(m_state.settingsDbPath);
}

// False does not mean that setup is unusable. If nothing could be read it holds the delivered
// values; if single values were bad it holds what the check made of the record, with the good
// values kept.
bool SettingsStore::readSetup(PackageSetup& setup) {
    const std::optional<CheckedSetup> checked = read(allSetupFields);
    setup = checked ? checked->values : deliveredPackageSetup;
    return checked && checked->bad.empty();
}

bool SettingsStore::readSetup(PackageSetup& setup, std::array<bool, setupFieldCount>& unusable) {
    const std::optional<CheckedSetup> checked = read(allSetupFields);
    setup = checked ? checked->values : deliveredPackageSetup;
    // Marks all fields when nothing could be read and clears all otherwise, so flags left from an
    // earlier call do not survive.
    unusable.fill(!checked);
    if (checked) {
        for (const BadSetupValue& bad : checked->bad) {
            // The field's enum value is the index, so the values of SetupField must stay below
            // setupFieldCount.
            unusable[static_cast<std::size_t>(bad.field)] = true;
        }
    }
    return checked && checked->bad.empty();
}

// Asks for the period fields alone, so a bad value in another field of the record causes no
// warning here.
bool SettingsStore::readSetup(PeriodSetup& setup) {
    const std::optional<CheckedSetup> checked = read(periodSetupFields);
    const PackageSetup& values = checked ? checked->values : deliveredPackageSetup;
    // Filled by position: this order must match the order of the members of PeriodSetup.
    setup = {values.employeeUIF, values.employerUIF, values.skillLevy, values.uifLimit};
    return checked && checked->bad.empty();
}

bool SettingsStore::writeSetup(const PackageSetup& s) {
    Fields fields;
    for (const SetupField field : allSetupFields) {
        fields.push_back({field, valueOf(s, field)});
    }
    return write(fields);
}

// Updates these four columns; the other fields of the record keep their stored values.
bool SettingsStore::writeSetup(const PeriodSetup& s) {
    return write({{SetupField::EmployeeUIF, s.employeeUIF},
                  {SetupField::EmployerUIF, s.employerUIF},
                  {SetupField::SkillLevy, s.skillLevy},
                  {SetupField::UIFLimit, s.uifLimit}});
}

bool SettingsStore::ensureDatabaseExists() {
    const QString path = databasePath();
    // Looks at existence alone. A damaged file passes and is reported when it is opened or read,
    // and it is not replaced.
    if (QFileInfo::exists(path)) {
        return true;
    }
    // The reason is woven into a message shown here, so read and write return without a message of
    // their own when this fails.
    if (const std::optional<QString> problem = createDeliveredDatabase(path)) {
        m_messages.show(nullptr, MessageSink::Icon::Error, applicationTitle(),
                        QStringLiteral("The settings file \"%1\" is missing and could not be created again: %2. "
                                       "The delivered settings are used until the window is closed.")
                            .arg(QDir::toNativeSeparators(path), *problem));
        return false;
    }
    // Told to the user even though it succeeded, because settings stored earlier are no longer in
    // use.
    m_messages.show(nullptr, MessageSink::Icon::Information, applicationTitle(),
                    QStringLiteral("The settings file \"%1\" was missing. It has been created again with the "
                                   "delivered settings.")
                        .arg(QDir::toNativeSeparators(path)));
    return true;
}

std::optional<CheckedSetup> SettingsStore::read(std::span<const SetupField> fields) {
    if (!ensureDatabaseExists()) {
        return std::nullopt;
    }
    // Opened read-only, so reading cannot alter the stored values, not even bad ones.
    const SqliteConnection connection(databasePath(), SqliteAccess::ReadOnly);
    if (connection.openError()) {
        reportReadFailure(
            QStringLiteral("the file cannot be opened (%1)").arg(describeSqlError(*connection.openError())));
        return std::nullopt;
    }
    // The SELECT lists the names in the order of fields, and the loop below relies on it to match
    // result column i with fields[i].
    QStringList names;
    for (const SetupField field : fields) {
        names << latin1(storedName(field));
    }
    const QSqlDatabase db = connection.database();
    if (const std::optional<QString> problem = setupTableProblem(db, names)) {
        reportReadFailure(*problem);
        return std::nullopt;
    }
    QSqlQuery query(db);
    query.setForwardOnly(true);
    // The field names are this program's own, never typed text.
    if (!query.exec(
            QStringLiteral("SELECT %1 FROM Setup ORDER BY rowid LIMIT 1").arg(names.join(QStringLiteral(", "))))) {
        reportReadFailure(describeSqlError(query.lastError()));
        return std::nullopt;
    }
    // No row can mean an error or an empty table; the error state of the query tells the two
    // apart.
    if (!query.next()) {
        reportReadFailure(query.lastError().isValid() ? describeSqlError(query.lastError())
                                                      : QStringLiteral("table Setup holds no record"));
        return std::nullopt;
    }
    CheckedSetup checked;
    const std::string file = QDir::toNativeSeparators(databasePath()).toStdString();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // Values are checked one by one, so a bad one does not cost the others.
        checked.take(fields[i], storedValueOf(query.value(static_cast<int>(i))), file);
    }
    // Bad values are gathered first and shown in a single message instead of one window for each.
    if (!checked.bad.empty()) {
        reportBadValues(checked.bad);
    }
    return checked;
}

bool SettingsStore::write(const Fields& fields) {
    if (!ensureDatabaseExists()) {
        return false;
    }
    const SqliteConnection connection(databasePath(), SqliteAccess::ReadWrite);
    if (connection.openError()) {
        reportWriteFailure(
            QStringLiteral("the file cannot be opened (%1)").arg(describeSqlError(*connection.openError())));
        return false;
    }
    // All values are checked before the transaction begins, so one that is refused stops the whole
    // write and no part of it is stored.
    for (const Field& field : fields) {
        if (const std::optional<std::string> problem =
                storedValueProblem(field.field, {StoredValue::Type::Number, field.value, {}})) {
            reportWriteFailure(
                QStringLiteral("field %1 %2").arg(latin1(storedName(field.field)), QString::fromStdString(*problem)));
            return false;
        }
    }
    QSqlDatabase db = connection.database();
    QStringList names;
    QStringList assignments;
    for (const Field& field : fields) {
        names << latin1(storedName(field.field));
        assignments << latin1(storedName(field.field)) + QStringLiteral(" = ?");
    }
    if (const std::optional<QString> problem = setupTableProblem(db, names)) {
        reportWriteFailure(*problem);
        return false;
    }
    if (!db.transaction()) {
        reportWriteFailure(describeSqlError(db.lastError()));
        return false;
    }
    // Rolls back before it reports, since the message tells the user that the stored settings are
    // unchanged. It returns false so that a caller can leave with its result.
    const auto fail = [&](const QString& problem) {
        db.rollback();
        reportWriteFailure(problem);
        return false;
    };
    QVariant firstRecord;
    {
        // This query and the next each have a block of their own, so both are finished before the
        // commit.
        QSqlQuery query(db);
        if (!query.exec(QStringLiteral("SELECT rowid FROM Setup ORDER BY rowid LIMIT 1"))) {
            return fail(describeSqlError(query.lastError()));
        }
        if (!query.next()) {
            return fail(query.lastError().isValid() ? describeSqlError(query.lastError())
                                                    : QStringLiteral("table Setup holds no record"));
        }
        // The rowid ties the update to the very record that read uses, even if the table holds
        // more than one.
        firstRecord = query.value(0);
    }
    {
        QSqlQuery query(db);
        // Field names are this program's own; the values go in as bound parameters.
        if (!query.prepare(
                QStringLiteral("UPDATE Setup SET %1 WHERE rowid = ?").arg(assignments.join(QStringLiteral(", "))))) {
            return fail(describeSqlError(query.lastError()));
        }
        // Bound in the order of the assignments, with the rowid last for the "?" of the WHERE
        // clause; the four period fields make five bound values.
        for (const Field& field : fields) {
            query.addBindValue(field.value);
        }
        query.addBindValue(firstRecord);
        if (!query.exec()) {
            return fail(describeSqlError(query.lastError()));
        }
        // An UPDATE that matches no row is no error to SQLite, so the row count is what shows that
        // the record was not changed.
        if (query.numRowsAffected() != 1) {
            return fail(QStringLiteral("the record of table Setup could not be updated"));
        }
    }
    // A commit can still fail, for instance on a lock, and is then rolled back and reported like
    // the earlier steps.
    if (!db.commit()) {
        return fail(describeSqlError(db.lastError()));
    }
    return true;
}

// Covers failures in which no value could be used; single bad values go to reportBadValues.
void SettingsStore::reportReadFailure(const QString& problem) const {
    m_messages.show(nullptr, MessageSink::Icon::Warning, applicationTitle(),
                    QStringLiteral("The settings in \"%1\" cannot be read: %2. The delivered settings are used until "
                                   "the window is closed.")
                        .arg(QDir::toNativeSeparators(databasePath()), problem));
}

void SettingsStore::reportBadValues(const std::vector<BadSetupValue>& bad) const {
    QStringList lines;
    for (const BadSetupValue& value : bad) {
        // One line for each bad field, with the delivered value looked up by the same field.
        lines << QStringLiteral("The %1; the delivered value %2 is used instead.")
                     .arg(QString::fromStdString(value.message),
                          QString::number(valueOf(deliveredPackageSetup, value.field)));
    }
    lines << QStringLiteral("The stored values are left as they are until the Setup frame is confirmed.");
    m_messages.show(nullptr, MessageSink::Icon::Warning, applicationTitle(), lines.join(QLatin1Char('\n')));
}

void SettingsStore::reportWriteFailure(const QString& problem) const {
    m_messages.show(nullptr, MessageSink::Icon::Error, applicationTitle(),
                    QStringLiteral("The settings could not be stored in \"%1\": %2. The stored settings are unchanged.")
                        .arg(QDir::toNativeSeparators(databasePath()), problem));
}

} // namespace quorvel
