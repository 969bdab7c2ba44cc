#pragma once

#include "calc/printrecord.h"

#include <QSqlRecord>
#include <QString>

#include <optional>

namespace quorvel {

// The outcome of reading a print table: its one record, or what went wrong, worded for the user.
struct PrintTableRead {
    std::optional<QSqlRecord> record;
    QString error;
};

// The print database: one table per calculator, each holding exactly one record that every
// print overwrites. The file is opened for one write or one read and closed straight after.
class PrintDatabase final {
public:
    explicit PrintDatabase(QString path);

    const QString& path() const { return m_path; }

    // Assigns the fields, in the given order, to the one record of `table`, all or nothing.
    // Returns what went wrong (naming the file and the problem), or nothing when written.
    [[nodiscard]] std::optional<QString> writeRecord(const QString& table, const PrintRecord& record) const;

    // Reads the one record of `table` without writing to the file.
    [[nodiscard]] PrintTableRead readRecord(const QString& table) const;

    // Brings a database kept from an earlier version up to `delivered`: each table or column it
    // lacks is added, with the delivered record's values; its own records are kept, and the
    // delivered file is only read. All or nothing; returns what went wrong, or nothing.
    [[nodiscard]] std::optional<QString> upgradeFrom(const QString& delivered) const;

private:
    QString m_path;
};

} // namespace quorvel
