#pragma once

#include <QString>
#include <QStringList>

namespace quorvel {

// Where the program finds its files. Report templates and help are read where they were
// delivered; the two databases are written, so they must live in a folder the user may write.
struct DataFolders {
    QString resources;  // report templates, help/, and the delivered databases
    QString databases;  // Crysprin.mdb and Settings.mdb as the program uses them
    QStringList copied; // databases copied from the delivered ones at this start
    QString problem;    // why a delivered database could not be copied, empty when all is well
};

// From a build folder the files lie beside the program and, when that folder can be written, the
// databases are used there. An installed program finds its files in ../share/quorvel and keeps
// its databases in `userDataFolder`, copied from the delivered files when they are not there yet.
DataFolders locateDataFolders(const QString& programFolder, const QString& userDataFolder, bool resourcesWritable);

// A print database kept in the user's folder from an earlier version gains the tables and columns
// this version prints (its records kept, the delivered file untouched). Empty when all is well,
// else why it could not.
QString upgradeKeptPrintDatabase(const DataFolders& folders);

// The folder where the delivered files of a program in `programFolder` lie.
QString resourceFolderFor(const QString& programFolder);

// True when a file can be created in `folder` (checked by doing it, since permission bits do
// not tell the whole story).
bool folderIsWritable(const QString& folder);

} // namespace quorvel
