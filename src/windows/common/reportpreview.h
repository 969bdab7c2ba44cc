#pragma once

#include <QDialog>
#include <QString>

#include <memory>
#include <optional>

class QPrinter;
class QPrintPreviewWidget;

namespace quorvel {

class FileChooser;
class MessageSink;
class ReportPrinter;

// The preview window of a report: pages as they print, with zoom, print (to the printer of the
// run) and the export ("suitcase") button that saves the report as PDF, OpenDocument text or a web page.
class ReportPreview final : public QDialog {
    Q_OBJECT
public:
    ReportPreview(QString html, const QString& title, ReportPrinter& printer, MessageSink& messages, FileChooser& files,
                  QWidget* parent = nullptr);
    ~ReportPreview() override;

    // Saves the report in the format its suffix names (.pdf, .odt, .html or .htm).
    [[nodiscard]] std::optional<QString> exportTo(const QString& path) const;

private:
    // A page's height where the screen has it, never taller or wider than the screen.
    void fitToScreen();
    void exportWithDialog();
    void printReport();

    QString m_html;
    ReportPrinter& m_reportPrinter;
    MessageSink& m_messages;
    FileChooser& m_files;
    std::unique_ptr<QPrinter> m_printer; // the preview's own page, laid out as the run's printer
    QPrintPreviewWidget* m_view = nullptr;
};

// A new preview of the report over `owner`, as the report runner makes them.
QWidget* makeReportPreview(const QString& html, const QString& title, ReportPrinter& printer, MessageSink& messages,
                           FileChooser& files, QWidget* owner);

} // namespace quorvel
