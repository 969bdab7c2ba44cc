/*
 * Presents a payroll staff list as an editable Qt table with undo, and moves it to and from CSV
 * files. The editing calls capture what they need by value and push a step; the step runs one of
 * the apply functions, which change m_list and send the model's signals. load() and reset()
 * replace the list outside the undo stack, so they clear it. Loading and saving record the file's
 * path and stamp, which changedOnDisk() and exportResults() use later. The file operations that
 * return text give an empty string for success and the problem otherwise.
 */
#include "services/stafflistmodel.h"

#include "calc/rounding.h"

#include "batch/numbertext.h"
#include "batch/payperiod.h"
#include "calc/rounding.h"
#include "calc/taxyear.h"

#include <QBrush>
#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QTextDocument>
#include <QUndoCommand>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvel {
namespace {

// Larger than any list a payroll keeps; a file beyond it is not a staff list.
constexpr qint64 largestFile = qint64{256} << 20;

const QColor refusedColour(255, 221, 221);
const QColor defaultColour(128, 128, 128);

QString fromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Trims both ends, so a cell holding only spaces is stored as empty, and an empty input cell then
// shows its default.
std::string toUtf8(const QString& text) {
    return text.trimmed().toUtf8().toStdString();
}

// Written as every output of the program is: put in place when complete, never over an input, a
// folder, a read-only file or another user's file; a pipe or a device written as it is.
QString writeFile(const QString& path, const std::string& text, const batch::OutputRules& rules = {}) {
    batch::OutputFile file(QFile::encodeName(path).toStdString(), rules);
    std::size_t done = 0;
    // One write() may take only part of the text, so the loop goes on from `done`: of 10 bytes
    // with 4 taken, the next call offers the last 6. A call interrupted by a signal is repeated.
    // With no descriptor the loop is skipped and publish() below decides the result.
    while (file.fd() >= 0 && done < text.size()) {
        const ssize_t count = ::write(file.fd(), text.data() + done, text.size() - done);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            return path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
        }
        done += static_cast<std::size_t>(count);
    }
    if (!file.publish()) {
        return path + QStringLiteral(": ") + fromUtf8(file.failure());
    }
    return {};
}

// A step of the undo stack made of what it does and what undoes it.
class Step final : public QUndoCommand {
public:
    // Both functions may run many times as the user goes back and forth, so they must hold their
    // values themselves and not refer to locals of the caller.
    Step(const QString& text, std::function<void()> redo, std::function<void()> undo)
        : QUndoCommand(text)
        , m_redo(std::move(redo))
        , m_undo(std::move(undo)) {}
    void redo() override { m_redo(); }
    void undo() override { m_undo(); }

private:
    std::function<void()> m_redo;
    std::function<void()> m_undo;
};

// Callers must test `error`, not the returned bytes, since an empty file also gives no bytes.
// `error` is left alone on success and so has to be empty on entry.
QByteArray readWhole(const QString& path, QString& error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = path + QStringLiteral(": ") + file.errorString();
        return {};
    }
    // Checked before reading, so an oversized file is never taken into memory. The limit is 256 *
    // 1048576 = 268435456 bytes, and a file of exactly that size still passes.
    if (file.size() > largestFile) {
        error = path + QStringLiteral(": too large for a staff list");
        return {};
    }
    return file.readAll();
}

// What the file at `path` is now: which file, how long, when last written.
std::optional<FileStamp> stampOf(const QString& path) {
    struct stat status {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &status) != 0) {
        return std::nullopt;
    }
    // Device and inode tell which file it is, whatever path led to it. The time is held in
    // nanoseconds, so 5 s and 20 ns become 5000000020, and two writes within one second can still
    // differ.
    return FileStamp{{status.st_dev, status.st_ino},
                     static_cast<std::int64_t>(status.st_size),
                     static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec};
}

} // namespace

QString refusalText(const batch::RowError& error) {
    return fromUtf8(error.field.empty() ? error.message : error.field + ": " + error.message);
}

QString moneyText(std::int64_t cents) {
    QString text = fromUtf8(batch::centsText(cents));
    // Thousands apart by a space, as the calculators' result fields show them.
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    // A minus sign counts as position 0, so the loop stops short of it and puts no space between
    // sign and digits.
    const qsizetype first = text.startsWith(QLatin1Char('-')) ? 1 : 0;
    // Works from the point leftwards, so an inserted space does not shift the places still to
    // come. For 1234567.89 the point is at 7: spaces go in at 4 and then 1, giving 1 234 567.89.
    // For -123456.00 only position 4 is used, giving -123 456.00.
    for (qsizetype at = point - 3; at > first; at -= 3) {
        text.insert(at, QLatin1Char(' '));
    }
    return text;
}

StaffListModel::StaffListModel(batch::CalcSpec calculator, QObject* parent)
    : QAbstractTableModel(parent)
    , m_list(std::move(calculator)) {
    // Undone back to the saved state, the list is saved again.
    connect(&m_undo, &QUndoStack::cleanChanged, this, &StaffListModel::changed);
}

// Starts an empty, unnamed list for `calculator`. With no stamp held, changedOnDisk() answers
// false until a file is loaded or saved.
void StaffListModel::reset(batch::CalcSpec calculator) {
    beginResetModel();
    m_list = batch::StaffList(std::move(calculator));
    m_path.clear();
    m_stamp.reset();
    endResetModel();
    // Old steps hold row and column numbers of the list just replaced, so running one against the
    // new list would change the wrong cells.
    m_undo.clear();
    setModified(false);
}

// The change has already been made when this returns, because QUndoStack::push() calls redo()
// itself. Callers must not apply it a second time. The stack owns the step.
void StaffListModel::push(const QString& text, std::function<void()> redo, std::function<void()> undo) {
    // The stack does the step at once; its redo is the change itself.
    m_undo.push(new Step(text, std::move(redo), std::move(undo)));
}

// Sets one cell for both redo and undo. Inputs start at column 1, after the name, hence the column
// - 1.
void StaffListModel::applyText(int row, int column, const std::string& text) {
    const auto at = static_cast<std::size_t>(row);
    if (column == nameColumn()) {
        m_list.setName(at, text);
    } else {
        m_list.setText(at, static_cast<std::size_t>(column - 1), text);
    }
    Q_EMIT headerDataChanged(Qt::Vertical, row, row); // the days of a part month
    // The whole row is announced, not just the edited cell, because the results, net pay and
    // refusal shown in it depend on the inputs.
    Q_EMIT dataChanged(index(row, 0), index(row, reasonColumn()));
    Q_EMIT changed();
}

// `rows` must not be empty: the last row given to beginInsertRows() is at + size - 1, so two rows
// at 3 announce 3 to 4, while none would announce a range that ends before it starts.
void StaffListModel::applyInsert(int at, const std::vector<batch::StaffRow>& rows) {
    beginInsertRows({}, at, at + static_cast<int>(rows.size()) - 1);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Each row goes one place below the one before it, which keeps their order.
        m_list.insertRow(static_cast<std::size_t>(at) + i, rows[i]);
    }
    endInsertRows();
    Q_EMIT changed();
}

std::vector<batch::StaffRow> StaffListModel::applyRemove(int at, int count) {
    const auto first = m_list.rows().begin() + at;
    // Copied before the removal, which would leave the iterators into the list's rows invalid.
    std::vector<batch::StaffRow> taken(first, first + count);
    beginRemoveRows({}, at, at + count - 1);
    m_list.removeRows(static_cast<std::size_t>(at), static_cast<std::size_t>(count));
    endRemoveRows();
    Q_EMIT changed();
    return taken;
}

// The period bears on every row, so all cells and all row headers are announced. An empty list has
// no last row to name, so it sends only changed().
void StaffListModel::applyPeriod(const std::optional<batch::PayPeriod>& period) {
    m_list.setPayPeriod(period);
    if (rowCount() > 0) {
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, reasonColumn()));
        Q_EMIT headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
    }
    Q_EMIT changed();
}

void StaffListModel::setPayPeriod(std::optional<batch::PayPeriod> period) {
    const std::optional<batch::PayPeriod> before = m_list.payPeriod();
    // Choosing the period already set adds no undo step and does not mark the list as changed.
    if (before == period) {
        return;
    }
    push(
        QStringLiteral("Pay period"), [this, period] { applyPeriod(period); }, [this, before] { applyPeriod(before); });
}

// Adds the employees of another file below the present rows as one undo step. Only its rows are
// taken: this list's path, stamp and pay period stay as they are.
QString StaffListModel::importRows(const QString& path) {
    QString error;
    const QByteArray bytes = readWhole(path, error);
    if (!error.isEmpty()) {
        return error;
    }
    // Read into a separate list with the same calculator, so a file that fails to load leaves the
    // shown list untouched.
    batch::StaffList imported(m_list.calculator());
    if (const auto failed = imported.loadCsv(
            std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), path.toUtf8().toStdString())) {
        return fromUtf8(failed->message);
    }
    if (imported.size() == 0) {
        return path + QStringLiteral(": no employees to import");
    }
    const std::vector<batch::StaffRow> rows = imported.rows();
    // The place is fixed now and shared by redo and undo. Steps are undone in reverse order, so by
    // the time this one is undone its rows are again at `at`.
    const int at = rowCount();
    const int count = static_cast<int>(rows.size());
    push(
        QStringLiteral("Import %1").arg(QFileInfo(path).fileName()), [this, at, rows] { applyInsert(at, rows); },
        [this, at, count] { applyRemove(at, count); });
    return {};
}

// Inserts one row for each line that is not blank and returns how many were added; 0 means nothing
// was pushed. The values are taken as text without being checked here.
int StaffListModel::pasteRows(int at, const QString& text) {
    // \r\n stands first in the pattern so that a Windows line end counts as one break and not two.
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\\r\\n|\\r|\\n")), Qt::SkipEmptyParts);
    std::vector<batch::StaffRow> rows;
    const std::size_t inputs = m_list.calculator().inputs.size();
    for (const QString& line : lines) {
        if (line.trimmed().isEmpty()) {
            continue;
        }
        // The separator is chosen line by line: a line with a tab is split at tabs, and its commas
        // stay inside the cells.
        const QStringList cells = line.split(line.contains(QLatin1Char('\t')) ? QLatin1Char('\t') : QLatin1Char(','));
        batch::StaffRow row;
        row.texts.resize(inputs);
        row.name = toUtf8(cells.value(0));
        // Short lines leave the remaining inputs empty, and cells beyond the last input are
        // dropped. With two inputs, the cells Ann, 100 give the name Ann and the texts 100 and
        // empty.
        for (std::size_t i = 0; i < inputs && static_cast<qsizetype>(i) + 1 < cells.size(); ++i) {
            row.texts[i] = toUtf8(cells[static_cast<qsizetype>(i) + 1]);
        }
        rows.push_back(std::move(row));
    }
    if (rows.empty()) {
        return 0;
    }
    // Clamped before the lambdas capture it, so undo removes rows from the very place where redo
    // put them.
    at = std::clamp(at, 0, rowCount());
    const int count = static_cast<int>(rows.size());
    push(
        count == 1 ? QStringLiteral("Paste a row") : QStringLiteral("Paste %1 rows").arg(count),
        [this, at, rows] { applyInsert(at, rows); }, [this, at, count] { applyRemove(at, count); });
    return count;
}

std::optional<batch::PayPeriod> StaffListModel::readPeriodBeside(const QString& path) {
    std::string problem;
    return batch::readPeriodBeside(QFile::encodeName(path).toStdString(), problem);
}

namespace {

QString periodPathOf(const QString& path) {
    return QFile::decodeName(batch::periodFileOf(QFile::encodeName(path).toStdString()).c_str());
}

} // namespace

// Tells what stands in the way of writing the period file beside `path`, or nothing when it may be
// written. `askable` is true only when the user may be offered to replace that file.
QString StaffListModel::periodBesideConflict(const QString& path, bool& askable) const {
    askable = false;
    if (!m_list.payPeriod()) {
        return {}; // nothing is written beside the list, and only a period file of ours is removed
    }
    const QString periodPath = periodPathOf(path);
    const std::string problem = batch::periodFileProblem(QFile::encodeName(periodPath).toStdString());
    if (problem.empty()) {
        return {};
    }
    // Only a file of the user's own, which the user could replace anyway, is the user's to give up.
    const QByteArray encoded = QFile::encodeName(periodPath);
    struct stat status {};
    // All the conditions must hold: a regular file, its owner's write bit set, writable now, and
    // owned by the effective user. The write bit is tested besides access() because access()
    // grants root a file marked read-only.
    askable = ::stat(encoded.constData(), &status) == 0 && S_ISREG(status.st_mode) && (status.st_mode & S_IWUSR) != 0 &&
              ::access(encoded.constData(), W_OK) == 0 && status.st_uid == ::geteuid();
    return periodPath + QStringLiteral(": ") + fromUtf8(problem);
}

QString StaffListModel::writePeriodBeside(const QString& path, bool replaceBeside) const {
    const QString periodPath = periodPathOf(path);
    if (const std::optional<batch::PayPeriod>& period = m_list.payPeriod()) {
        // Through the one writer, which keeps to a file it may replace: a period file, unless the
        // user chose to replace what is there.
        batch::OutputRules rules;
        if (!replaceBeside) {
            // The rule is handed to the writer, so what stands there is also judged at the time of
            // writing and not only by the earlier check in periodBesideConflict().
            rules.mayReplace = batch::periodFileContentProblem;
        }
        return writeFile(periodPath, batch::periodFileText(*period), rules);
    }
    // A list without a period leaves no old one to be found when it is opened again; only a file
    // that is a period of ours goes.
    if (QFileInfo(periodPath).isFile() && readPeriodBeside(path)) {
        QFile::remove(periodPath);
    }
    return {};
}

// Everything is read and checked in `loaded` first; the shown list is replaced only once both the
// staff file and its period file are accepted, so every error return leaves the model as it was.
QString StaffListModel::load(const QString& path, batch::CalcSpec calculator) {
    QString error;
    const QByteArray bytes = readWhole(path, error);
    if (!error.isEmpty()) {
        return error;
    }
    batch::StaffList loaded(std::move(calculator));
    if (const auto failed = loaded.loadCsv(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                                           path.toUtf8().toStdString())) {
        return fromUtf8(failed->message);
    }
    // A period file that gives no period, or one the calculator refuses, would silently change what
    // every row is paid for.
    std::string problem;
    // The name comes from loaded.calculator() because `calculator` itself was moved from above.
    loaded.setPayPeriod(
        batch::readPeriodBeside(QFile::encodeName(path).toStdString(), problem, loaded.calculator().name));
    if (!problem.empty()) {
        return periodPathOf(path) + QStringLiteral(": ") + fromUtf8(problem);
    }
    beginResetModel();
    m_list = std::move(loaded);
    m_path = path;
    m_stamp = stampOf(path);
    endResetModel();
    // Cleared for the same reason as in reset(): the steps belong to the list that is gone.
    m_undo.clear();
    setModified(false);
    return {};
}

// Writes the staff file and then its period file, and makes `path` the list's own file.
QString StaffListModel::saveInputs(const QString& path, bool replaceBeside) {
    // Refused before the list is written, so a refusal leaves both files as they were.
    bool askable = false;
    if (const QString conflict = periodBesideConflict(path, askable);
        !conflict.isEmpty() && !(askable && replaceBeside)) {
        return conflict;
    }
    QString error = writeFile(path, m_list.inputsCsv());
    if (error.isEmpty()) {
        error = writePeriodBeside(path, replaceBeside);
    }
    // Path, stamp and clean mark move only after both writes succeed. The stamp is taken after
    // writing, so the program's own save is not later seen as a change from outside.
    if (error.isEmpty()) {
        m_path = path;
        m_stamp = stampOf(path);
        setModified(false);
    }
    return error;
}

QString StaffListModel::exportResults(const QString& path) const {
    // The results never replace the list's own file, by whatever name it is chosen.
    batch::OutputRules rules;
    // Compared by device and inode, so another path or a hard link to the same file is recognised
    // too. A list that has no file yet adds no such rule.
    if (const std::optional<FileStamp> list = stampOf(m_path)) {
        rules.inputs.push_back(list->identity);
    }
    return writeFile(path, m_list.resultsCsv(), rules);
}

// True only when the file is there and its identity, length or time differs from the stamp. A list
// never saved and a file since deleted both give false.
bool StaffListModel::changedOnDisk() const {
    if (!m_stamp) {
        return false;
    }
    const std::optional<FileStamp> now = stampOf(m_path);
    return now && *now != *m_stamp;
}

std::size_t StaffListModel::emptyRows() const {
    return static_cast<std::size_t>(std::count_if(m_list.rows().begin(), m_list.rows().end(), batch::blankRow));
}

void StaffListModel::removeEmptyRows() {
    // Goes from the bottom up, so a removal does not shift the rows still to be looked at. With
    // rows 2 and 4 blank, 4 goes first and 2 is still at 2. Each removal is an undo step of its
    // own.
    for (int row = rowCount() - 1; row >= 0; --row) {
        if (batch::blankRow(m_list.rows()[static_cast<std::size_t>(row)])) {
            removeRows(row, 1);
        }
    }
}

// The columns run name, inputs, outputs, net pay if the list is paid, then the reason. With 3
// inputs and 4 outputs, the outputs take 4 to 7, net pay 8 and the reason 9; without net pay the
// reason moves to 8.
int StaffListModel::outputColumn(std::size_t output) const {
    return 1 + static_cast<int>(m_list.calculator().inputs.size() + output);
}

int StaffListModel::netPayColumn() const {
    // One past the last output, or -1, which no valid index has, so the comparisons in data() and
    // headerData() then simply fail to match.
    return m_list.paid() ? outputColumn(m_list.calculator().outputs.size()) : -1;
}

int StaffListModel::reasonColumn() const {
    return outputColumn(m_list.calculator().outputs.size()) + (m_list.paid() ? 1 : 0);
}

int StaffListModel::rowCount(const QModelIndex& parent) const {
    // A table's cells have no children, so a valid parent gives 0, as Qt expects of a table model.
    return parent.isValid() ? 0 : static_cast<int>(m_list.size());
}

int StaffListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : reasonColumn() + 1;
}

// The column tests below go from left to right and each relies on the ones before it, so their
// order matters.
QVariant StaffListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const batch::StaffRow& row = m_list.rows()[static_cast<std::size_t>(index.row())];
    const batch::CalcSpec& calc = m_list.calculator();
    const int column = index.column();
    // Answered before the column is looked at, so a refused row is coloured and carries its tip
    // across its full width.
    if (role == Qt::BackgroundRole) {
        return row.figures.error ? QVariant(QBrush(refusedColour)) : QVariant();
    }
    if (role == Qt::ToolTipRole) {
        // A tip is taken as markup when it looks like it; the refusal quotes the row's own text.
        return row.figures.error ? QVariant(Qt::convertFromPlainText(refusalText(*row.figures.error))) : QVariant();
    }
    if (column == nameColumn()) {
        return role == Qt::DisplayRole || role == Qt::EditRole || role == sortRole ? QVariant(fromUtf8(row.name))
                                                                                   : QVariant();
    }
    if (column < outputColumn(0)) {
        const auto input = static_cast<std::size_t>(column - 1);
        const std::string& text = row.texts[input];
        switch (role) {
        case Qt::EditRole:
            return fromUtf8(text);
        case Qt::DisplayRole:
            return fromUtf8(text.empty() ? m_list.shownDefault(input) : text);
        case Qt::ForegroundRole:
            // An empty cell shows the default it takes, greyed.
            return text.empty() ? QVariant(QBrush(defaultColour)) : QVariant();
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        case sortRole: {
            // Read straight from the held text: a sort asks for it at every comparison.
            const std::string shown = text.empty() ? m_list.shownDefault(input) : text;
            if (calc.inputs[input].kind == batch::InputKind::Date) {
                // Day numbers, so dates sort by month and year rather than by their first digits.
                const std::optional<int> day = parseDayNumber(shown);
                return day ? QVariant(*day) : QVariant(fromUtf8(shown));
            }
            const std::optional<double> number = batch::parseNumber(shown);
            // Text that cannot be read as a number is still given for sorting, as the text itself.
            return number ? QVariant(*number) : QVariant(fromUtf8(shown));
        }
        default:
            return {};
        }
    }
    // Must come before the test for outputs: net pay also lies left of the reason column, but has
    // no entry in figures.values.
    if (column == netPayColumn()) {
        if (!row.netCents) {
            return {};
        }
        switch (role) {
        case Qt::DisplayRole:
            return moneyText(*row.netCents);
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        case sortRole:
            return static_cast<qlonglong>(*row.netCents);
        default:
            return {};
        }
    }
    if (column < reasonColumn()) {
        // A refused row leaves its outputs blank, and figures.values is not read for it.
        if (row.figures.error) {
            return {};
        }
        const double value = row.figures.values[static_cast<std::size_t>(column - outputColumn(0))];
        switch (role) {
        case Qt::DisplayRole:
            return moneyText(shownCents(value));
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        case sortRole:
            // Sorted by the full value, so two amounts that look alike once rounded to cents can
            // still be put in order.
            return value;
        default:
            return {};
        }
    }
    if (role == Qt::DisplayRole || role == sortRole) {
        return row.figures.error ? refusalText(*row.figures.error) : QString();
    }
    return {};
}

QVariant StaffListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    const batch::CalcSpec& calc = m_list.calculator();
    if (role == Qt::ToolTipRole && orientation == Qt::Horizontal && section > nameColumn() &&
        section < outputColumn(0)) {
        // The caption heads the column; the file's header names the input.
        const auto input = static_cast<std::size_t>(section - 1);
        QString tip = QStringLiteral("In the file: %1").arg(fromUtf8(calc.inputs[input].name));
        if (m_list.moneyInput(input) && batch::findInput(calc, "startDate") < calc.inputs.size()) {
            tip += QStringLiteral("\nFor a part month: the amount earned in the days worked, not the month's rate.");
        }
        return tip;
    }
    if (role != Qt::DisplayRole) {
        return {};
    }
    if (orientation == Qt::Vertical) {
        // A part month's days beside its row, so its amounts are read as those of the days worked.
        const auto row = static_cast<std::size_t>(section);
        // The row number is checked against the list first, so a section past the end gets a plain
        // number and reads no row.
        const std::optional<batch::RowPeriod> period =
            row < m_list.size() ? m_list.rowPeriod(m_list.rows()[row]) : std::nullopt;
        // Row index 3 with 10 of 30 days worked is headed "4  (10 of 30 days)"; a full month, or a
        // row without a period, shows just 4.
        return period && period->partMonth() ? QStringLiteral("%1  (%2 of %3 days)")
                                                   .arg(section + 1)
                                                   .arg(period->daysWorked)
                                                   .arg(period->daysInMonth)
                                             : QString::number(section + 1);
    }
    if (section == nameColumn()) {
        return QStringLiteral("Name");
    }
    if (section < outputColumn(0)) {
        return fromUtf8(batch::inputCaption(calc, static_cast<std::size_t>(section - 1), PrintLanguage::English));
    }
    if (section == netPayColumn()) {
        return fromUtf8(batch::netPayCaption().english);
    }
    if (section < reasonColumn()) {
        return fromUtf8(
            batch::outputCaption(calc, static_cast<std::size_t>(section - outputColumn(0)), PrintLanguage::English));
    }
    return QStringLiteral("refused because");
}

Qt::ItemFlags StaffListModel::flags(const QModelIndex& index) const {
    const Qt::ItemFlags base = QAbstractTableModel::flags(index);
    // Only the name and the inputs can be edited; setData() turns down the columns to the right by
    // the same test.
    return index.isValid() && index.column() < outputColumn(0) ? base | Qt::ItemIsEditable : base;
}

bool StaffListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || index.column() >= outputColumn(0)) {
        return false;
    }
    const int row = index.row();
    const int column = index.column();
    const batch::StaffRow& staff = m_list.rows()[static_cast<std::size_t>(row)];
    const std::string before = column == nameColumn() ? staff.name : staff.texts[static_cast<std::size_t>(column - 1)];
    const std::string after = toUtf8(value.toString());
    // Compared after trimming, so leaving a cell unchanged, or adding only spaces at its ends,
    // succeeds without an undo step.
    if (before == after) {
        return true;
    }
    push(
        QStringLiteral("Edit %1").arg(headerData(column, Qt::Horizontal, Qt::DisplayRole).toString()),
        [this, row, column, after] { applyText(row, column, after); },
        [this, row, column, before] { applyText(row, column, before); });
    return true;
}

bool StaffListModel::insertRows(int row, int count, const QModelIndex& parent) {
    // `row` may equal rowCount(), which adds at the end.
    if (parent.isValid() || row < 0 || row > rowCount() || count < 1) {
        return false;
    }
    const std::vector<batch::StaffRow> rows(static_cast<std::size_t>(count));
    push(
        count == 1 ? QStringLiteral("Add a row") : QStringLiteral("Add %1 rows").arg(count),
        [this, row, rows] { applyInsert(row, rows); }, [this, row, count] { applyRemove(row, count); });
    return true;
}

bool StaffListModel::removeRows(int row, int count, const QModelIndex& parent) {
    // The whole range must lie inside the list: in a list of 5, removing 2 rows at 3 is allowed
    // and at 4 is refused.
    if (parent.isValid() || row < 0 || count < 1 || row + count > rowCount()) {
        return false;
    }
    // The rows as they are now come back on undo.
    const auto first = m_list.rows().begin() + row;
    const std::vector<batch::StaffRow> rows(first, first + count);
    push(
        count == 1 ? QStringLiteral("Delete a row") : QStringLiteral("Delete %1 rows").arg(count),
        [this, row, count] { applyRemove(row, count); }, [this, row, rows] { applyInsert(row, rows); });
    return true;
}

// Passing false marks the present place in the undo stack as the saved one. changed() is sent in
// either case, since the stack reports only a switch between clean and not clean and would stay
// silent if it was clean already.
void StaffListModel::setModified(bool modified) {
    if (!modified) {
        m_undo.setClean();
    }
    Q_EMIT changed();
}

} // namespace quorvel
