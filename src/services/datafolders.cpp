/*
 * Settles where the program reads its delivered files and where it keeps the databases it writes.
 * locateDataFolders asks resourceFolderFor for the delivered files and, unless the databases can
 * be used right there, copies the missing ones to the user's folder. Its result feeds
 * upgradeKeptPrintDatabase, which therefore runs after it. Failures come back as text for the
 * caller to show.
 */
#include "services/datafolders.h"

#include "services/printdatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace quorvel {
namespace {

const QString printDatabaseFile = QStringLiteral("Crysprin.mdb");
// Built from printDatabaseFile, which must stay defined above it: globals in one source file are
// initialised in order.
const QStringList databaseFiles = {printDatabaseFile, QStringLiteral("Settings.mdb")};

} // namespace

// Annual.rpt beside the program marks a build folder. Otherwise a program in /opt/q/bin gets
// /opt/q/share/quorvel; cleanPath resolves the ".." and lets locateDataFolders compare the result
// as text.
QString resourceFolderFor(const QString& programFolder) {
    const QDir program(programFolder);
    if (QFileInfo::exists(program.filePath(QStringLiteral("Annual.rpt")))) {
        return QDir::cleanPath(programFolder);
    }
    return QDir::cleanPath(program.filePath(QStringLiteral("../share/quorvel")));
}

bool folderIsWritable(const QString& folder) {
    // Opening replaces the X's with a unique name, so no existing file is touched, and the probe
    // is deleted when it goes out of scope.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".quorvel-write-test-XXXXXX")));
    return probe.open();
}

DataFolders locateDataFolders(const QString& programFolder, const QString& userDataFolder, bool resourcesWritable) {
    DataFolders folders;
    folders.resources = resourceFolderFor(programFolder);
    // Only a build folder keeps its databases beside the program: an installed program never
    // changes its delivered files, not even when it could (run by root, or from a writable prefix).
    const bool buildFolder = folders.resources == QDir::cleanPath(programFolder);
    // A build folder that cannot be written falls through to the copying below, as for an
    // installed program.
    if (buildFolder && resourcesWritable) {
        folders.databases = folders.resources;
        return folders;
    }
    folders.databases = QDir::cleanPath(userDataFolder);
    if (!QDir().mkpath(folders.databases)) {
        folders.problem =
            QStringLiteral("The folder %1 could not be created.").arg(QDir::toNativeSeparators(folders.databases));
        return folders;
    }
    for (const QString& name : databaseFiles) {
        const QString target = QDir(folders.databases).filePath(name);
        if (QFileInfo::exists(target)) {
            continue; // the user's own figures are never replaced
        }
        const QString delivered = QDir(folders.resources).filePath(name);
        if (!QFile::copy(delivered, target)) {
            folders.problem = QStringLiteral("%1 could not be copied to %2.")
                                  .arg(QDir::toNativeSeparators(delivered), QDir::toNativeSeparators(target));
            // The other database is still tried after a failed copy.
            continue;
        }
        // An installed file is read-only; the user's copy must not be.
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        folders.copied.append(name);
    }
    return folders;
}

QString upgradeKeptPrintDatabase(const DataFolders& folders) {
    const QString kept = QDir(folders.databases).filePath(printDatabaseFile);
    const QString delivered = QDir(folders.resources).filePath(printDatabaseFile);
    // When both folders are the same, the kept and the delivered database are one file and there
    // is nothing to upgrade from.
    if (folders.databases.isEmpty() || QDir::cleanPath(folders.databases) == QDir::cleanPath(folders.resources) ||
        !QFileInfo::exists(kept) || !QFileInfo::exists(delivered)) {
        return {};
    }
    return PrintDatabase(kept).upgradeFrom(delivered).value_or(QString());
}

} // namespace quorvel
