#include "services/databaseprintservice.h"

#include "widgets/messagesink.h"
#include "widgets/waitcursor.h"

#include <QDir>

#include <utility>

namespace quorvel {

DatabasePrintService::DatabasePrintService(QString printDbPath, QString appFolder, MessageSink& messages,
                                           FileChooser& files, ReportRunner::PreviewMaker makePreview)
    : m_database(printDbPath)
    , m_appFolder(std::move(appFolder))
    , m_messages(messages)
    , m_printer(files)
    , m_runner(std::move(printDbPath), messages, m_printer, files, std::move(makePreview)) {}

bool DatabasePrintService::printRecord(QWidget* parent, const PrintJob& job, int destination) {
    const std::optional<QString> error = writeAndRun(parent, job, destination);
    if (error) {
        // Answered with the normal pointer, whatever hourglass the calling window holds.
        const NormalCursor pointer;
        m_messages.show(parent, MessageSink::Icon::Error, errorTitle(), *error);
        return false;
    }
    return true;
}

void DatabasePrintService::setUpPrinter(QWidget* parent) {
    m_printer.setUp(parent);
}

std::optional<QString> DatabasePrintService::writeAndRun(QWidget* parent, const PrintJob& job, int destination) {
    const WaitCursor hourglass;
    // Names may be given as "\Annual.rpt"; the template always sits in the program's folder.
    QString fileName = job.templateFile;
    while (fileName.startsWith(QLatin1Char('\\')) || fileName.startsWith(QLatin1Char('/'))) {
        fileName.remove(0, 1);
    }
    m_runner.setReportFileName(QDir(m_appFolder).filePath(fileName));
    if (destination == ReportRunner::toPreview) {
        m_runner.setWindowTitle(job.previewTitle);
    }
    m_runner.setDestination(destination);
    m_runner.setLanguage(job.language);
    m_runner.setWorking(job.working, job.workingView);
    m_runner.setChart(job.chart);
    // Whatever would stop the report is found before the record is overwritten.
    if (auto error = m_runner.checkReady(job.table)) {
        return error;
    }
    if (auto error = m_database.writeRecord(job.table, job.record)) {
        return error;
    }
    return m_runner.run(parent);
}

} // namespace quorvel
