/*
 * Keeps the contribution figures in a one-record SQLite table, using Qt's SQL classes. The public
 * read and write overloads only map a setup struct to field names and values; the shared read and
 * write do the work in a fixed order: make sure the file exists, open a Connection, check the
 * table, then run the statements. Helpers hand back an optional text in which an empty optional
 * means success, and the callers turn a text into a message for the user. Field order matters
 * throughout, because values travel between the table and the structs by position.
 */
#include "shell/settingsstore.h"

#include "shell/sharedstate.h"
#include "widgets/messagesink.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryFile>
#include <QUrl>
#include <QVariant>

#include <array>
#include <atomic>

namespace quorvel {
namespace {

// The fields of table Setup in the order of the table, which is also the order a package
// window assigns them in.
constexpr std::array<const char*, 8> setupFieldNames{"PensionCont",      "EmployerPenCont", "EmployeeUIF",
                                                     "EmployerUIF",      "SkillLevy",       "ProvCont",
                                                     "EmployerProvCont", "UIFLimit"};

QString latin1(const char* text) {
    return QString::fromLatin1(text);
}

QStringList namesOf(const char* const* first, const char* const* last) {
    QStringList list;
    for (; first != last; ++first) {
        list << latin1(*first);
    }
    return list;
}

// Built from setupFieldNames when the program starts. It has to stay above periodFields, which
// indexes into it: objects in one source file are initialised in the order they are written.
const QStringList packageFields = namesOf(setupFieldNames.begin(), setupFieldNames.end());
// EmployeeUIF, EmployerUIF, SkillLevy and UIFLimit: the period windows' four.
const QStringList periodFields = {packageFields[2], packageFields[3], packageFields[4], packageFields[7]};

enum class OpenMode { ReadOnly, ReadWrite, Create };

// One connection for one job: opened on construction, closed and removed on destruction. The
// database is named by a URI whose mode keeps SQLite from creating a file that is not there.
class Connection final {
public:
    // The counter gives each connection its own name, because addDatabase replaces an existing
    // connection of the same name. A failed open is not thrown but kept in m_error, so a caller
    // has to ask isOpen() before using database().
    Connection(const QString& path, OpenMode mode)
        : m_name(QStringLiteral("quorvel-settings-%1").arg(++s_counter)) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        QUrl uri = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
        uri.setQuery(mode == OpenMode::ReadOnly    ? QStringLiteral("mode=ro")
                     : mode == OpenMode::ReadWrite ? QStringLiteral("mode=rw")
                                                   : QStringLiteral("mode=rwc"));
        // Without QSQLITE_OPEN_URI the driver would take the whole "file:" text as a plain file
        // name, and the mode in its query would have no effect.
        db.setConnectOptions(mode == OpenMode::ReadOnly ? QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY")
                                                        : QStringLiteral("QSQLITE_OPEN_URI"));
        // Full encoding keeps characters of the path from being read as URI syntax: a "#" in a
        // folder name goes in as %23 and a space as %20.
        db.setDatabaseName(uri.toString(QUrl::FullyEncoded));
        if (!db.open()) {
            m_error = db.lastError().text();
        }
    }
    ~Connection() {
        {
            // The inner block ends this handle before removeDatabase runs, since Qt warns and
            // leaves queries unusable when a connection is removed while still in use. For the
            // same reason callers declare their queries and database copies after the Connection,
            // so that those are destroyed first. The false argument keeps the lookup from opening
            // a closed connection again.
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Judged from the text the constructor left behind, not by asking the connection again.
    bool isOpen() const { return m_error.isNull(); }
    const QString& error() const { return m_error; }
    QSqlDatabase database() const { return QSqlDatabase::database(m_name, false); }

private:
    static inline std::atomic<int> s_counter{0};
    QString m_name;
    QString m_error;
};

// What keeps table Setup from being read for `names`, if anything.
std::optional<QString> setupTableProblem(const QSqlDatabase& db, const QStringList& names) {
    QSqlQuery query(db);
    // SQLite reads the file's content only when the first statement needs it, so a file that is
    // not a database can open without error and fail here. That is why the message speaks of a
    // damaged file.
    if (!query.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'Setup'"))) {
        return QStringLiteral("the file is damaged or is not a settings database (%1)").arg(query.lastError().text());
    }
    if (!query.next()) {
        return QStringLiteral("table Setup is missing");
    }
    const QSqlRecord record = db.record(QStringLiteral("Setup"));
    // Only the fields asked for are checked, so a period window can still work with a table that
    // lacks, say, PensionCont.
    for (const QString& name : names) {
        if (record.indexOf(name) < 0) {
            return QStringLiteral("field %1 is missing from table Setup").arg(name);
        }
    }
    return std::nullopt;
}

// Makes the table and its single record from setupFieldNames: eight "REAL" columns and eight "?"
// marks. Nothing is returned on success, otherwise the database's error text.
std::optional<QString> buildDeliveredSetup(const QSqlDatabase& db) {
    QSqlQuery query(db);
    QStringList columns;
    QStringList placeholders;
    for (const char* name : setupFieldNames) {
        columns << latin1(name) + QStringLiteral(" REAL");
        placeholders << QStringLiteral("?");
    }
    if (!query.exec(QStringLiteral("CREATE TABLE Setup (%1)").arg(columns.join(QStringLiteral(", "))))) {
        return query.lastError().text();
    }
    if (!query.prepare(QStringLiteral("INSERT INTO Setup VALUES (%1)").arg(placeholders.join(QStringLiteral(", "))))) {
        return query.lastError().text();
    }
    const PackageSetup& d = deliveredPackageSetup;
    // The INSERT names no columns, so these values must stand in the order of setupFieldNames; two
    // swapped here would be stored under each other's name without an error.
    for (const double value : {d.pensionCont, d.employerPenCont, d.employeeUIF, d.employerUIF, d.skillLevy, d.provCont,
                               d.employerProvCont, d.uifLimit}) {
        query.addBindValue(value);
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
    // Placed in the target's own folder so that the later rename stays within one file system. Qt
    // replaces the XXXXXX with characters that make the name unique.
    QTemporaryFile scratch(target.absoluteFilePath() + QStringLiteral(".XXXXXX"));
    if (!scratch.open()) {
        return QStringLiteral("a new file cannot be made in its folder (%1)").arg(scratch.errorString());
    }
    // Closing leaves an empty file under the chosen name, which SQLite accepts as a new, empty
    // database.
    scratch.close();
    std::optional<QString> problem;
    {
        // The block closes the connection before the rename below; Windows does not let a file be
        // renamed while SQLite holds it open.
        const Connection connection(scratch.fileName(), OpenMode::Create);
        problem = connection.isOpen() ? buildDeliveredSetup(connection.database()) : connection.error();
    }
    // On this way out the temporary file still removes itself when scratch is destroyed.
    if (problem) {
        return problem;
    }
    const QString scratchName = scratch.fileName();
    // From here on the function answers for the file itself, so a failed rename has to delete it
    // explicitly.
    scratch.setAutoRemove(false);
    if (!QFile::rename(scratchName, target.absoluteFilePath())) {
        QFile::remove(scratchName);
        return QStringLiteral("the new file cannot be put in place");
    }
    return std::nullopt;
}

} // namespace

SettingsStore::SettingsStore(const SharedState& state, MessageSink& messages)
    : m_state(state)
    , m_messages(messages) {}

// Taken from the shared state at each call, so a changed path counts from the next read or write.
QString SettingsStore::databasePath() const {
    return QString::fromStdString(m_state.settingsDbPath);
}

bool SettingsStore::readSetup(PackageSetup& setup, QWidget* parent) {
    const std::optional<std::vector<double>> fields = read(packageFields, parent);
    if (!fields) {
        setup = deliveredPackageSetup;
        return false;
    }
    const std::vector<double>& f = *fields;
    // Filled by position: f[2] is EmployeeUIF because packageFields[2] is. A change to the order
    // of either the names or the struct needs the same change in the other.
    setup = {f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7]};
    return true;
}

// Works as the package overload does, but with four positions: f[3] is UIFLimit here, not
// EmployerUIF.
bool SettingsStore::readSetup(PeriodSetup& setup, QWidget* parent) {
    const std::optional<std::vector<double>> fields = read(periodFields, parent);
    if (!fields) {
        setup = deliveredPeriodSetup;
        return false;
    }
    const std::vector<double>& f = *fields;
    setup = {f[0], f[1], f[2], f[3]};
    return true;
}

// Each value goes with its column name, so unlike in readSetup the order of these lines does not
// matter.
bool SettingsStore::writeSetup(const PackageSetup& s, QWidget* parent) {
    return write({{"PensionCont", s.pensionCont},
                  {"EmployerPenCont", s.employerPenCont},
                  {"EmployeeUIF", s.employeeUIF},
                  {"EmployerUIF", s.employerUIF},
                  {"SkillLevy", s.skillLevy},
                  {"ProvCont", s.provCont},
                  {"EmployerProvCont", s.employerProvCont},
                  {"UIFLimit", s.uifLimit}},
                 parent);
}

// The UPDATE is built from these four names alone, so the pension and provident fields of the same
// record keep their values.
bool SettingsStore::writeSetup(const PeriodSetup& s, QWidget* parent) {
    return write({{"EmployeeUIF", s.employeeUIF},
                  {"EmployerUIF", s.employerUIF},
                  {"SkillLevy", s.skillLevy},
                  {"UIFLimit", s.uifLimit}},
                 parent);
}

bool SettingsStore::ensureDatabaseExists(QWidget* parent) {
    const QString path = databasePath();
    // Only the file's presence is tested. A damaged file passes here and is reported later by the
    // table check.
    if (QFileInfo::exists(path)) {
        return true;
    }
    if (const std::optional<QString> problem = createDeliveredDatabase(path)) {
        // Path and problem go in through one arg() call, so a "%2" inside the path is not mistaken
        // for a placeholder.
        m_messages.show(parent, MessageSink::Icon::Error, applicationTitle(),
                        QStringLiteral("The settings file \"%1\" is missing and could not be created again: %2. "
                                       "The delivered settings are used until the window is closed.")
                            .arg(QDir::toNativeSeparators(path), *problem));
        return false;
    }
    m_messages.show(parent, MessageSink::Icon::Information, applicationTitle(),
                    QStringLiteral("The settings file \"%1\" was missing. It has been created again with the "
                                   "delivered settings.")
                        .arg(QDir::toNativeSeparators(path)));
    return true;
}

std::optional<std::vector<double>> SettingsStore::read(const QStringList& names, QWidget* parent) {
    // The user has already been told at this point, so a second report would only repeat the
    // trouble.
    if (!ensureDatabaseExists(parent)) {
        return std::nullopt;
    }
    const Connection connection(databasePath(), OpenMode::ReadOnly);
    if (!connection.isOpen()) {
        reportReadFailure(QStringLiteral("the file cannot be opened (%1)").arg(connection.error()), parent);
        return std::nullopt;
    }
    const QSqlDatabase db = connection.database();
    if (const std::optional<QString> problem = setupTableProblem(db, names)) {
        reportReadFailure(*problem, parent);
        return std::nullopt;
    }
    QSqlQuery query(db);
    query.setForwardOnly(true);
    // The field names are this program's own, never typed text.
    if (!query.exec(
            QStringLiteral("SELECT %1 FROM Setup ORDER BY rowid LIMIT 1").arg(names.join(QStringLiteral(", "))))) {
        reportReadFailure(query.lastError().text(), parent);
        return std::nullopt;
    }
    if (!query.next()) {
        reportReadFailure(QStringLiteral("table Setup holds no record"), parent);
        return std::nullopt;
    }
    std::vector<double> values;
    // One bad field gives up the whole read, even when earlier values were fine, so stored and
    // delivered figures are never mixed in one setup. NULL is tested apart from the conversion, so
    // that an empty field gets its own message and cannot pass as 0.
    for (int i = 0; i < names.size(); ++i) {
        const QVariant value = query.value(i);
        bool isNumber = false;
        const double number = value.toDouble(&isNumber);
        if (value.isNull() || !isNumber) {
            reportReadFailure(value.isNull() ? QStringLiteral("field %1 is empty").arg(names[i])
                                             : QStringLiteral("field %1 does not hold a number").arg(names[i]),
                              parent);
            return std::nullopt;
        }
        values.push_back(number);
    }
    return values;
}

bool SettingsStore::write(const Fields& fields, QWidget* parent) {
    if (!ensureDatabaseExists(parent)) {
        return false;
    }
    const Connection connection(databasePath(), OpenMode::ReadWrite);
    if (!connection.isOpen()) {
        reportWriteFailure(QStringLiteral("the file cannot be opened (%1)").arg(connection.error()), parent);
        return false;
    }
    QSqlDatabase db = connection.database();
    QStringList names;
    QStringList assignments;
    // For a period setup this gives "EmployeeUIF = ?, EmployerUIF = ?, SkillLevy = ?, UIFLimit =
    // ?" once joined.
    for (const Field& field : fields) {
        names << latin1(field.name);
        assignments << latin1(field.name) + QStringLiteral(" = ?");
    }
    if (const std::optional<QString> problem = setupTableProblem(db, names)) {
        reportWriteFailure(*problem, parent);
        return false;
    }
    if (!db.transaction()) {
        reportWriteFailure(db.lastError().text(), parent);
        return false;
    }
    // Every failure after the transaction has begun leaves through here. The error text is an
    // argument, so it is fetched before the rollback can replace it.
    const auto fail = [&](const QString& problem) {
        db.rollback();
        reportWriteFailure(problem, parent);
        return false;
    };
    // Picked by the same ordering as in read, so the record updated is the one a later read
    // returns. The block around the query ends the SELECT before the UPDATE and the commit run.
    QVariant firstRecord;
    {
        QSqlQuery query(db);
        if (!query.exec(QStringLiteral("SELECT rowid FROM Setup ORDER BY rowid LIMIT 1"))) {
            return fail(query.lastError().text());
        }
        if (!query.next()) {
            return fail(QStringLiteral("table Setup holds no record"));
        }
        firstRecord = query.value(0);
    }
    {
        QSqlQuery query(db);
        // Field names are this program's own; the values go in as bound parameters.
        if (!query.prepare(
                QStringLiteral("UPDATE Setup SET %1 WHERE rowid = ?").arg(assignments.join(QStringLiteral(", "))))) {
            return fail(query.lastError().text());
        }
        // Bound in the order of the question marks: first the fields, then the rowid, which is the
        // fifth mark for a period setup and the ninth for a package setup.
        for (const Field& field : fields) {
            query.addBindValue(field.value);
        }
        query.addBindValue(firstRecord);
        if (!query.exec()) {
            return fail(query.lastError().text());
        }
        // An UPDATE that matches no row is not an SQL error, so the count has to be checked.
        if (query.numRowsAffected() != 1) {
            return fail(QStringLiteral("the record of table Setup could not be updated"));
        }
    }
    // A commit can still fail, for instance when another connection holds a lock on the file.
    if (!db.commit()) {
        return fail(db.lastError().text());
    }
    return true;
}

void SettingsStore::reportReadFailure(const QString& problem, QWidget* parent) const {
    m_messages.show(parent, MessageSink::Icon::Warning, applicationTitle(),
                    QStringLiteral("The settings in \"%1\" cannot be read: %2. The delivered settings are used until "
                                   "the window is closed.")
                        .arg(QDir::toNativeSeparators(databasePath()), problem));
}

// The closing words of the message rely on write calling this either before its transaction begins
// or after asking for a rollback.
void SettingsStore::reportWriteFailure(const QString& problem, QWidget* parent) const {
    m_messages.show(parent, MessageSink::Icon::Error, applicationTitle(),
                    QStringLiteral("The settings could not be stored in \"%1\": %2. The stored settings are unchanged.")
                        .arg(QDir::toNativeSeparators(databasePath()), problem));
}

} // namespace quorvel
