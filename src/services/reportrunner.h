#pragma once

#include "calc/printrecord.h"
#include "calc/trace.h"
#include "services/printdatabase.h"
#include "services/reportchart.h"
#include "services/reporttemplate.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QWidget;

namespace quorvel {

class FileChooser;
class MessageSink;
class ReportPrinter;

// Runs report templates over the print database. Like a report control it keeps the report
// file name, preview title, destination and language last set on it between runs.
class ReportRunner final {
public:
    static constexpr int toPreview = 0;
    static constexpr int toPrinter = 1;

    // Makes the preview window of a rendered report over `owner`, not yet shown. The windows give
    // it: a service opens no window of its own making.
    using PreviewMaker = std::function<QWidget*(const QString& html, const QString& title, ReportPrinter& printer,
                                                MessageSink& messages, FileChooser& files, QWidget* owner)>;

    ReportRunner(QString printDbPath, MessageSink& messages, ReportPrinter& printer, FileChooser& files,
                 PreviewMaker makePreview);
    ~ReportRunner();
    ReportRunner(const ReportRunner&) = delete;
    ReportRunner& operator=(const ReportRunner&) = delete;

    void setReportFileName(const QString& path) { m_reportFileName = path; }
    const QString& reportFileName() const { return m_reportFileName; }
    void setWindowTitle(const QString& title) { m_windowTitle = title; }
    const QString& windowTitle() const { return m_windowTitle; }
    void setDestination(int destination) { m_destination = destination; }
    int destination() const { return m_destination; }
    // The language of the template's own captions; the record carries its labels itself.
    void setLanguage(PrintLanguage language) { m_language = language; }
    PrintLanguage language() const { return m_language; }
    // The steps of a calculation that end the report, after the template's page; none to leave it as it is.
    // `view` says whether they are the working or every step, for the heading over them.
    void setWorking(std::vector<TraceStep> steps, TraceView view = TraceView::Working) {
        m_working = std::move(steps);
        m_workingView = view;
    }
    const std::vector<TraceStep>& working() const { return m_working; }
    // The chart the report ends with, if any.
    void setChart(std::optional<ReportChart> chart) { m_chart = std::move(chart); }

    // What would stop a run before anything is written: the template cannot be used, it reads
    // another table than `table`, or the destination is unknown.
    [[nodiscard]] std::optional<QString> checkReady(const QString& table) const;

    // Runs the report: a preview window (destination 0), which does not block, or the printer (1),
    // asking for a PDF file over `parent` where there is no printer. Returns what went wrong, or nothing.
    [[nodiscard]] std::optional<QString> run(QWidget* parent);

    // The report as HTML, read from the template and the print database.
    struct Rendered {
        QString html;
        QString error;
    };
    [[nodiscard]] Rendered render() const;

    // Writes the report to a PDF file without any window.
    [[nodiscard]] std::optional<QString> renderToPdf(const QString& pdfPath) const;

    // The preview window the last run opened, while it is open.
    QWidget* preview() const;
    // Every preview still open; each is its own window and closes by its own close button, or
    // with the main window it stands over.
    QList<QWidget*> previews() const;

private:
    void openPreview(const QString& html, QWidget* parent);

    PrintDatabase m_database;
    MessageSink& m_messages;
    ReportPrinter& m_printer;
    FileChooser& m_files;
    PreviewMaker m_makePreview;
    QString m_reportFileName;
    QString m_windowTitle;
    int m_destination = toPreview;
    PrintLanguage m_language = PrintLanguage::English;
    std::vector<TraceStep> m_working;
    TraceView m_workingView = TraceView::Working;
    std::optional<ReportChart> m_chart;
    QList<QPointer<QWidget>> m_previews;
};

} // namespace quorvel
