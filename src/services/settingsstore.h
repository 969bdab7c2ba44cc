#pragma once

#include "calc/setupvalues.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <span>
#include <vector>

namespace quorvel {

struct SharedState;
class MessageSink;

// The contribution percentages and the UIF limit kept between runs, in the one record of table
// Setup in the settings database at SharedState::settingsDbPath. Each read and each write opens
// the database, does its one job and closes it again.
//
// A missing database is created again with the delivered values, and the user is told. Any other
// trouble (a damaged file, a file another program holds locked, a missing table, record or field)
// is reported naming the file and the problem: a read then gives the delivered values, and a write
// changes nothing. A field whose value the Setup frame would refuse (empty, text, out of range, too
// many decimals) is reported with its value and read as its delivered value, the other fields as
// stored. A file that is there is never replaced, and no value a field would refuse is written.
// Every message goes to the message sink with no window of its own: the sink's owner places it.
class SettingsStore final {
public:
    SettingsStore(const SharedState& state, MessageSink& messages);

    // Fill `setup` from the store; true when it all came from the store, false when delivered
    // values stand in for some or all of it (the user has been told why).
    bool readSetup(PackageSetup& setup);
    bool readSetup(PeriodSetup& setup);
    // As readSetup, and says which fields hold no stored value that can be used (every one when
    // the store cannot be read, as when another program holds it locked), so a caller can refuse
    // to compute with the delivered values in their place.
    bool readSetup(PackageSetup& setup, std::array<bool, setupFieldCount>& unusable);

    // Store the window's own fields and no others; false (the user has been told why) when
    // nothing was stored.
    bool writeSetup(const PackageSetup& setup);
    bool writeSetup(const PeriodSetup& setup);

private:
    struct Field {
        SetupField field;
        double value;
    };
    using Fields = std::vector<Field>;

    QString databasePath() const;
    // `fields` of the first record, each checked (a bad one reported and replaced by its delivered
    // value); nothing after a reported failure to read the record at all.
    std::optional<CheckedSetup> read(std::span<const SetupField> fields);
    bool write(const Fields& fields);
    // Creates a missing database with the delivered values; false when it is still missing.
    bool ensureDatabaseExists();
    void reportReadFailure(const QString& problem) const;
    void reportBadValues(const std::vector<BadSetupValue>& bad) const;
    void reportWriteFailure(const QString& problem) const;

    const SharedState& m_state;
    MessageSink& m_messages;
};

} // namespace quorvel
