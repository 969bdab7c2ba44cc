/*
 * Checks how the program finds its resources and databases, using temporary folders laid out like
 * a build or an install. The helpers write and read small files whose text tells a delivered copy
 * from a user's own. In a build folder everything stays beside the program; in an install the
 * databases are copied to the user folder on the first call and left alone on the next.
 */
#include "services/datafolders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace quorvel;

namespace {

// Creates the parent folders first, since opening a file does not. A failed QVERIFY marks the test
// as failed but returns from this helper alone.
void writeFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// An unreadable or missing file gives the same empty result as an empty one.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class DataFoldersTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aBuildFolderKeepsEverythingBesideTheProgram() {
        QTemporaryDir dir;
        writeFile(dir.filePath(QStringLiteral("bin/Annual.rpt")), "template");
        const DataFolders folders =
            locateDataFolders(dir.filePath(QStringLiteral("bin")), dir.filePath(QStringLiteral("user")), true);
        QCOMPARE(folders.resources, dir.filePath(QStringLiteral("bin")));
        QCOMPARE(folders.databases, folders.resources);
        QVERIFY(folders.copied.isEmpty());
        // Nothing is copied in this layout, so the user folder must not even be created.
        QVERIFY(!QDir(dir.filePath(QStringLiteral("user"))).exists());
    }

    // Whether or not the program could write its delivered files (root can), it leaves them alone.
    void anInstallCopiesTheDatabasesOnceAndKeepsTheUsersFigures_data() {
        QTest::addColumn<bool>("resourcesWritable");
        QTest::newRow("read-only share folder") << false;
        QTest::newRow("writable share folder") << true;
    }

    void anInstallCopiesTheDatabasesOnceAndKeepsTheUsersFigures() {
        QFETCH(bool, resourcesWritable);
        QTemporaryDir dir;
        const QString share = dir.filePath(QStringLiteral("usr/share/quorvel"));
        writeFile(share + QStringLiteral("/Annual.rpt"), "template");
        writeFile(share + QStringLiteral("/Crysprin.mdb"), "delivered print");
        writeFile(share + QStringLiteral("/Settings.mdb"), "delivered settings");
        // Copying a file carries its permissions along, so a read-only delivered file would become
        // a read-only user copy unless locateDataFolders corrects it.
        QFile::setPermissions(share + QStringLiteral("/Settings.mdb"), QFile::ReadOwner | QFile::ReadOther);
        const QString user = dir.filePath(QStringLiteral("home/.local/share/Quorvel"));

        const DataFolders first = locateDataFolders(dir.filePath(QStringLiteral("usr/bin")), user, resourcesWritable);
        QCOMPARE(first.resources, share);
        QCOMPARE(first.databases, user);
        QCOMPARE(first.copied, (QStringList{QStringLiteral("Crysprin.mdb"), QStringLiteral("Settings.mdb")}));
        QVERIFY(first.problem.isEmpty());
        QVERIFY2(QFileInfo(user + QStringLiteral("/Settings.mdb")).permissions() & QFile::WriteOwner,
                 "the user's copy must be writable");

        // Stands for the user's changes between two starts; the second call has to find this file
        // and leave it.
        writeFile(user + QStringLiteral("/Settings.mdb"), "the user's own settings");
        const DataFolders second = locateDataFolders(dir.filePath(QStringLiteral("usr/bin")), user, resourcesWritable);
        QVERIFY(second.copied.isEmpty());
        QCOMPARE(readFile(user + QStringLiteral("/Settings.mdb")), QByteArray("the user's own settings"));
        QCOMPARE(readFile(share + QStringLiteral("/Settings.mdb")), QByteArray("delivered settings"));
    }

    void aMissingDeliveredDatabaseIsReported() {
        QTemporaryDir dir;
        writeFile(dir.filePath(QStringLiteral("share/quorvel/Crysprin.mdb")), "delivered print");
        const DataFolders folders =
            locateDataFolders(dir.filePath(QStringLiteral("bin")), dir.filePath(QStringLiteral("user")), false);
        // One missing database does not stop the other from being copied, so copied and problem
        // can both be filled.
        QCOMPARE(folders.copied, QStringList{QStringLiteral("Crysprin.mdb")});
        QVERIFY(folders.problem.contains(QStringLiteral("Settings.mdb")));
    }

    void writabilityIsCheckedByWriting() {
        QTemporaryDir dir;
        QVERIFY(folderIsWritable(dir.path()));
        QVERIFY(!folderIsWritable(dir.filePath(QStringLiteral("no/such/folder"))));
    }
};

QTEST_GUILESS_MAIN(DataFoldersTest)
#include "datafolders_test.moc"
