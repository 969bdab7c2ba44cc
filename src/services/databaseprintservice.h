#pragma once

#include "services/printdatabase.h"
#include "services/printservice.h"
#include "services/reportprinter.h"
#include "services/reportrunner.h"

#include <QString>

namespace quorvel {

class FileChooser;
class MessageSink;

// Prints by writing the calculator's record into the print database and running its template
// from the program's folder, under the hourglass, to a preview or to the one printer of the run.
// Every failure is shown as an error message naming the file and the problem; the calling window
// and its values are left as they were.
class DatabasePrintService final : public PrintService {
public:
    DatabasePrintService(QString printDbPath, QString appFolder, MessageSink& messages, FileChooser& files,
                         ReportRunner::PreviewMaker makePreview);

    bool printRecord(QWidget* parent, const PrintJob& job, int destination) override;
    void setUpPrinter(QWidget* parent) override;

    ReportPrinter& printer() { return m_printer; }
    ReportRunner& reportRunner() { return m_runner; }
    const PrintDatabase& database() const { return m_database; }

    // The title of the messages that report a failed print.
    static QString errorTitle() { return QStringLiteral("Print Error"); }

private:
    std::optional<QString> writeAndRun(QWidget* parent, const PrintJob& job, int destination);

    PrintDatabase m_database;
    QString m_appFolder;
    MessageSink& m_messages;
    ReportPrinter m_printer; // before the runner: its previews print on it until they are gone
    ReportRunner m_runner;
};

} // namespace quorvel
