#pragma once

#include <QList>
#include <QPageLayout>
#include <QPrinterInfo>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QPrinter;
class QWidget;

namespace quorvel {

class FileChooser;

// The standard page set-up of every printout: A4 with 15 mm margins.
void setUpReportPage(QPrinter& printer);
QPageLayout reportPageLayout();

// Lays the HTML out on the printer's page as it is (no added margins or page numbers) and prints it.
void printReportHtml(const QString& html, QPrinter& printer);
// Writes the HTML to a PDF file on pages laid out as `page`.
[[nodiscard]] std::optional<QString> writeReportPdf(const QString& html, const QString& pdfPath,
                                                    const QPageLayout& page = reportPageLayout());

// The printer of the run, owned once and shared by direct prints and the previews' Print: what
// Printer Setup chose (a printer or a PDF file), else the system's default printer. Where there
// is no printer at all, a print goes to a PDF file the user names, as Printer Setup would offer.
class ReportPrinter final {
public:
    using PrinterLookup = std::function<QList<QPrinterInfo>()>;

    explicit ReportPrinter(FileChooser& files);
    ~ReportPrinter();
    ReportPrinter(const ReportPrinter&) = delete;
    ReportPrinter& operator=(const ReportPrinter&) = delete;

    // What Printer Setup changes; a test may set it as the dialog would.
    QPrinter& printer() { return *m_printer; }
    const QPrinter& printer() const { return *m_printer; }

    // Which printers exist; replaceable so a test need not depend on the machine's printers.
    void setPrinterLookup(PrinterLookup lookup) { m_printerLookup = std::move(lookup); }

    // Printer Setup: the print dialog over the shared printer. Cancel leaves the printer as it was.
    void setUp(QWidget* parent);

    // Prints the HTML; where there is no printer, asks for a PDF file over `parent` first. Returns
    // what went wrong, or nothing when printed or when the user cancelled the choice of file.
    [[nodiscard]] std::optional<QString> print(const QString& html, QWidget* parent);

private:
    std::optional<QString> printToChosenFile(const QString& html, QWidget* parent);

    FileChooser& m_files;
    PrinterLookup m_printerLookup;
    std::unique_ptr<QPrinter> m_printer;
    QString m_lastFile;
};

} // namespace quorvel
