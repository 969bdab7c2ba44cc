#pragma once

#include "batch/outputfile.h"
#include "batch/stafflist.h"

#include <QAbstractTableModel>
#include <QString>
#include <QUndoStack>

#include <cstdint>
#include <functional>
#include <optional>

namespace quorvel {

// A file as it was when read or written, to tell whether another program has changed it since.
struct FileStamp {
    batch::FileIdentity identity;
    std::int64_t size = 0;
    std::int64_t modified = 0; // nanoseconds
    bool operator==(const FileStamp&) const = default;
};

// The staff list as a table: the name, every input, every output and the reason a row is refused.
// Only the name and the inputs are edited; each edit computes its row again.
class StaffListModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    // Sorting takes this role: numbers as numbers, names as text.
    static constexpr int sortRole = Qt::UserRole;

    explicit StaffListModel(batch::CalcSpec calculator, QObject* parent = nullptr);

    const batch::StaffList& list() const { return m_list; }
    // Every edit, added, deleted and pasted row, import and change of pay period, to undo and redo.
    QUndoStack& undoStack() { return m_undo; }
    // An empty list of another calculator.
    void reset(batch::CalcSpec calculator);

    // The whole file as a list of `calculator`, or an error naming it and the row; on an error
    // nothing changes.
    QString load(const QString& path, batch::CalcSpec calculator);
    // Written to a temporary file and renamed over `path`: never half-written. Empty on success,
    // else what went wrong, naming the file. The pay period goes beside it, over a file there only
    // when that is a period file (or empty), or, on the user's word, `replaceBeside`, any regular
    // file; else nothing is written.
    QString saveInputs(const QString& path, bool replaceBeside = false);
    // Why saving to `path` would have to replace a file beside it that is no pay period, naming that
    // file; empty when nothing stands in the way. `askable` tells a regular file the user may choose
    // to replace from one that is never replaced (a pipe, a folder, a dangling link).
    QString periodBesideConflict(const QString& path, bool& askable) const;
    // The results; never over the list's own file, whatever name is given.
    QString exportResults(const QString& path) const;
    // Whether the file the list was read from (or last saved to) has been changed by another program.
    bool changedOnDisk() const;
    // Rows with no name and no input, which a file cannot keep, and their removal.
    std::size_t emptyRows() const;
    void removeEmptyRows();

    // Rows from another staff file of the same calculator, added at the end as one step to undo;
    // an error naming the file and the row, and nothing added, when it cannot be read.
    QString importRows(const QString& path);
    // Rows typed or copied elsewhere, a line a row and cells apart by tabs (as a spreadsheet copies
    // them) or commas, in the table's column order from the name on; added after `at` - 1. Returns
    // how many rows were added.
    int pasteRows(int at, const QString& text);
    // The pay period of the whole list, as one step to undo; each row is computed again.
    void setPayPeriod(std::optional<batch::PayPeriod> period);

    bool modified() const { return !m_undo.isClean(); }
    QString path() const { return m_path; }

    int nameColumn() const { return 0; }
    int inputColumn(std::size_t input) const { return 1 + static_cast<int>(input); }
    int outputColumn(std::size_t output) const;
    // The payslip's net pay, for a calculator that pays; -1 for the others.
    int netPayColumn() const;
    int reasonColumn() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    bool insertRows(int row, int count, const QModelIndex& parent = {}) override;
    bool removeRows(int row, int count, const QModelIndex& parent = {}) override;

Q_SIGNALS:
    // The rows' figures, so the totals, or whether the list is saved, changed.
    void changed();

private:
    void setModified(bool modified);
    // The changes themselves, as the undo stack's steps make and unmake them.
    void applyText(int row, int column, const std::string& text);
    void applyInsert(int at, const std::vector<batch::StaffRow>& rows);
    std::vector<batch::StaffRow> applyRemove(int at, int count);
    void applyPeriod(const std::optional<batch::PayPeriod>& period);
    void push(const QString& text, std::function<void()> redo, std::function<void()> undo);
    static std::optional<batch::PayPeriod> readPeriodBeside(const QString& path);
    QString writePeriodBeside(const QString& path, bool replaceBeside) const;

    batch::StaffList m_list;
    QString m_path;
    QUndoStack m_undo;
    std::optional<FileStamp> m_stamp; // of the file at m_path when last read or written
};

// The reason a row gives no figures, as shown.
QString refusalText(const batch::RowError& error);
// An amount of money in cents as the table shows it: "12 345.67".
QString moneyText(std::int64_t cents);

} // namespace quorvel
