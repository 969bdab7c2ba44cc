#include "printing/databaseprintservice.h"

#include "widgets/messagesink.h"
#include "widgets/waitcursor.h"

#include <QDir>

#include <utility>

namespace quorvel {

DatabasePrintService::DatabasePrintService(QString printDbPath, QString appFolder, MessageSink& messages)
    : m_database(printDbPath)
    , m_appFolder(std::move(appFolder))
    , m_messages(messages)
    , m_runner(std::move(printDbPath), messages) {}

bool DatabasePrintService::printRecord(QWidget* parent, const QString& table, const PrintRecord& record,
                                       const QString& templateFile, const QString& previewTitle, int destination) {
    const std::optional<QString> error = writeAndRun(parent, table, record, templateFile, previewTitle, destination);
    if (error) {
        // The hourglass is gone by now, so the message is answered with the normal pointer.
        m_messages.show(parent, MessageSink::Icon::Error, errorTitle(), *error);
        return false;
    }
    return true;
}

std::optional<QString> DatabasePrintService::writeAndRun(QWidget* parent, const QString& table,
                                                         const PrintRecord& record, const QString& templateFile,
                                                         const QString& previewTitle, int destination) {
    const WaitCursor hourglass;
    // Names may be given as "\Annual.rpt"; the template always sits in the program's folder.
    QString fileName = templateFile;
    while (fileName.startsWith(QLatin1Char('\\')) || fileName.startsWith(QLatin1Char('/'))) {
        fileName.remove(0, 1);
    }
    m_runner.setReportFileName(QDir(m_appFolder).filePath(fileName));
    if (destination == ReportRunner::toPreview) {
        m_runner.setWindowTitle(previewTitle);
    }
    m_runner.setDestination(destination);
    // Whatever would stop the report is found before the record is overwritten.
    if (auto error = m_runner.checkReady(table)) {
        return error;
    }
    if (auto error = m_database.writeRecord(table, record)) {
        return error;
    }
    return m_runner.run(parent);
}

} // namespace quorvel
