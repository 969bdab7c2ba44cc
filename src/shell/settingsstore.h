#pragma once

#include "core/setupvalues.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class QWidget;

namespace quorvel {

struct SharedState;
class MessageSink;

// The contribution percentages and the UIF limit kept between runs, in the one record of table
// Setup in the settings database at SharedState::settingsDbPath. Each read and each write opens
// the database, does its one job and closes it again.
//
// A missing database is created again with the delivered values, and the user is told. Any other
// trouble (a damaged file, a missing table, record or field, an empty field) is reported naming
// the file and the problem: a read then gives the delivered values, and a write changes nothing.
// A file that is there is never replaced.
class SettingsStore final {
public:
    SettingsStore(const SharedState& state, MessageSink& messages);

    // Fill `setup` from the store; true when it came from the store, false when the delivered
    // values were used instead (the user has been told why).
    bool readSetup(PackageSetup& setup, QWidget* parent = nullptr);
    bool readSetup(PeriodSetup& setup, QWidget* parent = nullptr);

    // Store the window's own fields and no others; false (the user has been told why) when
    // nothing was stored.
    bool writeSetup(const PackageSetup& setup, QWidget* parent = nullptr);
    bool writeSetup(const PeriodSetup& setup, QWidget* parent = nullptr);

private:
    struct Field {
        const char* name;
        double value;
    };
    using Fields = std::vector<Field>;

    QString databasePath() const;
    // The values of `names` from the first record, in that order; nothing after a reported failure.
    std::optional<std::vector<double>> read(const QStringList& names, QWidget* parent);
    bool write(const Fields& fields, QWidget* parent);
    // Creates a missing database with the delivered values; false when it is still missing.
    bool ensureDatabaseExists(QWidget* parent);
    void reportReadFailure(const QString& problem, QWidget* parent) const;
    void reportWriteFailure(const QString& problem, QWidget* parent) const;

    const SharedState& m_state;
    MessageSink& m_messages;
};

} // namespace quorvel
