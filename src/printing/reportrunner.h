#pragma once

#include "printing/printdatabase.h"
#include "printing/reporttemplate.h"

#include <QList>
#include <QPointer>
#include <QPrinterInfo>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QPrinter;
class QWidget;

namespace quorvel {

class MessageSink;
class ReportPreview;

// Runs report templates over the print database. Like a report control it keeps the report
// file name, preview title and destination last set on it between runs.
class ReportRunner final {
public:
    static constexpr int toPreview = 0;
    static constexpr int toPrinter = 1;

    using PrinterLookup = std::function<QList<QPrinterInfo>()>;

    ReportRunner(QString printDbPath, MessageSink& messages);
    ~ReportRunner();
    ReportRunner(const ReportRunner&) = delete;
    ReportRunner& operator=(const ReportRunner&) = delete;

    void setReportFileName(const QString& path) { m_reportFileName = path; }
    const QString& reportFileName() const { return m_reportFileName; }
    void setWindowTitle(const QString& title) { m_windowTitle = title; }
    const QString& windowTitle() const { return m_windowTitle; }
    void setDestination(int destination) { m_destination = destination; }
    int destination() const { return m_destination; }

    // Which printers exist; replaceable so a test need not depend on the machine's printers.
    void setPrinterLookup(PrinterLookup lookup) { m_printerLookup = std::move(lookup); }

    // What would stop a run before anything is written: the template cannot be used, it
    // reads another table than `table`, the destination is unknown, or no printer exists.
    [[nodiscard]] std::optional<QString> checkReady(const QString& table) const;

    // Runs the report: a preview window over `parent` (destination 0), which does not block,
    // or the default printer (1). Returns what went wrong, or nothing.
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
    ReportPreview* preview() const;

    // Lays the HTML out on the printer's page as it is (no added margins or page numbers) and prints it.
    static void printHtml(const QString& html, QPrinter& printer);
    static std::optional<QString> writePdf(const QString& html, const QString& pdfPath);

private:
    std::optional<QString> printDirectly(const QString& html) const;
    void openPreview(const QString& html, QWidget* parent);

    PrintDatabase m_database;
    MessageSink& m_messages;
    QString m_reportFileName;
    QString m_windowTitle;
    int m_destination = toPreview;
    PrinterLookup m_printerLookup;
    QPointer<ReportPreview> m_preview;
    std::unique_ptr<ReportPreview> m_ownedPreview; // a preview opened without a parent window
};

// The standard page set-up of every printout: A4 with 15 mm margins.
void setUpReportPage(QPrinter& printer);

} // namespace quorvel
