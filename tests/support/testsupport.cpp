#include "support/testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>

namespace quorvel::test {

void RecordingMessageSink::show(QWidget*, Icon icon, const QString& title, const QString& text) {
    // Also notes whether an override cursor was active when the message came.
    messages.append({icon, title, text, QGuiApplication::overrideCursor() != nullptr});
}

bool RecordingMessageSink::ask(QWidget*, const QString& title, const QString& text) {
    messages.append({Icon::None, title, text, QGuiApplication::overrideCursor() != nullptr});
    return answer;
}

QString RecordingFileChooser::saveFileName(QWidget*, const QString& caption, const QString& suggestedPath,
                                           const QStringList& filters, QString* chosenFilter) {
    questions.append({caption, filters, QGuiApplication::overrideCursor() != nullptr, suggestedPath});
    // Reports the first offered filter as chosen; a null pointer or empty list leaves the caller's
    // value untouched.
    if (chosenFilter != nullptr && !filters.isEmpty()) {
        *chosenFilter = filters.front();
    }
    return answer;
}

} // namespace quorvel::test

namespace quorvel::test {

bool RecordingPrintService::printRecord(QWidget*, const PrintJob& job, int destination) {
    requests.append(
        {job.table, job.record, job.templateFile, job.previewTitle, destination, job.language, job.working});
    // Printing succeeds for every request, whatever its destination.
    return true;
}

void RecordingPrintService::setUpPrinter(QWidget*) {
    ++printerSetups;
}

} // namespace quorvel::test

namespace quorvel::test {

TestContext::TestContext(const QString& folder)
    : settings(state, messages)
    , context{state, messages, printing, settings, QCoreApplication::applicationDirPath(), folder} {
    const QString appFolder = QCoreApplication::applicationDirPath();
    const QString settingsCopy = QDir(folder).filePath(QStringLiteral("Settings.mdb"));
    // QFile::copy refuses to overwrite, so a copy left by an earlier context in the same folder
    // must go first.
    QFile::remove(settingsCopy);
    QFile::copy(appFolder + QStringLiteral("/Settings.mdb"), settingsCopy);
    // The copy inherits the source's permissions; this keeps it writable even when the source is
    // read-only.
    QFile::setPermissions(settingsCopy, QFile::ReadOwner | QFile::WriteOwner);
    state.settingsDbPath = settingsCopy.toStdString();
    state.printDbPath = QDir(folder).filePath(QStringLiteral("Crysprin.mdb")).toStdString();
}

} // namespace quorvel::test
