#include "support/testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace quorvel::test {

void RecordingMessageSink::show(QWidget*, Icon icon, const QString& title, const QString& text) {
    messages.append({icon, title, text});
}

} // namespace quorvel::test

namespace quorvel::test {

bool RecordingPrintService::printRecord(QWidget*, const QString& table, const PrintRecord& record,
                                        const QString& templateFile, const QString& previewTitle, int destination) {
    requests.append({table, record, templateFile, previewTitle, destination});
    return true;
}

} // namespace quorvel::test

namespace quorvel::test {

TestContext::TestContext(const QString& folder)
    : settings(state, messages)
    , context{state, messages, printing, settings, QCoreApplication::applicationDirPath(), folder} {
    const QString appFolder = QCoreApplication::applicationDirPath();
    const QString settingsCopy = QDir(folder).filePath(QStringLiteral("Settings.mdb"));
    QFile::remove(settingsCopy);
    QFile::copy(appFolder + QStringLiteral("/Settings.mdb"), settingsCopy);
    QFile::setPermissions(settingsCopy, QFile::ReadOwner | QFile::WriteOwner);
    state.settingsDbPath = settingsCopy.toStdString();
    state.printDbPath = QDir(folder).filePath(QStringLiteral("Crysprin.mdb")).toStdString();
}

} // namespace quorvel::test
