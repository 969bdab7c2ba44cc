/*
 * Prints a report's HTML on a printer or into a PDF file and returns any failure as a message for
 * the user. ReportPrinter::print picks the destination: the PDF file already set, a file the user
 * names, or a real printer. Each route ends in printReportHtml, which lays the document out for
 * the very QPrinter it is painted on. The shared printer's page layout also shapes the PDF files
 * that print writes, so a change made in setUp reaches both.
 */
#include "services/reportprinter.h"

#include "services/reportdocument.h"
#include "widgets/filechooser.h"
#include "widgets/waitcursor.h"

#include <QDir>
#include <QFileInfo>
#include <QMarginsF>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QStandardPaths>
#include <QTextDocument>

#include <algorithm>

namespace quorvel {

QPageLayout reportPageLayout() {
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                       QPageLayout::Millimeter);
}

void setUpReportPage(QPrinter& printer) {
    printer.setPageLayout(reportPageLayout());
}

// The printer's page layout must be set before this call, since the page size is read from it in
// device pixels. On the standard page, A4 less 15 mm a side, that area is 180 by 267 mm.
void printReportHtml(const QString& html, QPrinter& printer) {
    // A set page size tells Qt the document is already paginated, so it adds neither margins nor
    // page numbers of its own.
    const std::unique_ptr<QTextDocument> document =
        newReportDocument(html, &printer, ChartPictures::Drawn, printer.pageRect(QPrinter::DevicePixel).size());
    document->print(&printer);
}

std::optional<QString> writeReportPdf(const QString& html, const QString& pdfPath, const QPageLayout& page) {
    const QString shown = QDir::toNativeSeparators(pdfPath);
    const QFileInfo target(pdfPath);
    // Checked before printing so that a missing folder gets a message of its own.
    if (!target.absoluteDir().exists()) {
        return QStringLiteral("The file \"%1\" cannot be written: its folder does not exist.").arg(shown);
    }
    // A printer of its own, so writing a file leaves the shared printer's format, file name and
    // layout alone.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdfPath);
    printer.setPageLayout(page);
    printReportHtml(html, printer);
    // Looked up anew after printing, because a QFileInfo may keep what it read earlier. An empty
    // file counts as a failure even when the printer reports no error.
    const QFileInfo written(pdfPath);
    if (printer.printerState() == QPrinter::Error || !written.exists() || written.size() == 0) {
        return QStringLiteral("The file \"%1\" could not be written.").arg(shown);
    }
    return std::nullopt;
}

ReportPrinter::ReportPrinter(FileChooser& files)
    : m_files(files)
    , m_printerLookup([] { return QPrinterInfo::availablePrinters(); })
    , m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    setUpReportPage(*m_printer);
}

// Defined here because the header only forward-declares QPrinter, and unique_ptr needs the
// complete type to delete it.
ReportPrinter::~ReportPrinter() = default;

void ReportPrinter::setUp(QWidget* parent) {
    const NormalCursor pointer;
    QPrintDialog dialog(m_printer.get(), parent);
    dialog.setWindowTitle(QStringLiteral("Printer Setup"));
    dialog.exec(); // Cancel and any failure of the dialog leave the printer as it was.
}

std::optional<QString> ReportPrinter::print(const QString& html, QWidget* parent) {
    if (m_printer->outputFormat() == QPrinter::PdfFormat) {
        // Printer Setup chose "print to file": every print of the run writes that file.
        if (!m_printer->outputFileName().isEmpty()) {
            return writeReportPdf(html, m_printer->outputFileName(), m_printer->pageLayout());
        }
        return printToChosenFile(html, parent);
    }
    // Asked for at each print, so printers added or removed during the run are noticed.
    const QList<QPrinterInfo> printers = m_printerLookup();
    if (printers.isEmpty()) {
        // A plain QPrinter would quietly turn into an unnamed PDF file and report success.
        return printToChosenFile(html, parent);
    }
    const bool known = std::any_of(printers.begin(), printers.end(), [this](const QPrinterInfo& info) {
        return info.printerName() == m_printer->printerName();
    });
    // Reached when the printer's name is not in the current list. The system default comes first,
    // then the first printer listed, which exists because an empty list has already returned. The
    // shared printer keeps the new name for later prints.
    if (!known) {
        const QPrinterInfo fallback = QPrinterInfo::defaultPrinter();
        m_printer->setPrinterName(fallback.isNull() ? printers.first().printerName() : fallback.printerName());
    }
    printReportHtml(html, *m_printer);
    if (m_printer->printerState() == QPrinter::Error) {
        return QStringLiteral("The report could not be sent to the printer \"%1\".").arg(m_printer->printerName());
    }
    return std::nullopt;
}

std::optional<QString> ReportPrinter::printToChosenFile(const QString& html, QWidget* parent) {
    const QString suggested = m_lastFile.isEmpty()
                                  ? QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                                        .filePath(QStringLiteral("report.pdf"))
                                  : m_lastFile;
    QString chosen;
    {
        // The inner scope ends this object once the dialog has closed, before the PDF is written.
        const NormalCursor pointer;
        chosen = m_files.saveFileName(parent, QStringLiteral("Print to File (PDF)"), suggested,
                                      {QStringLiteral("PDF document (*.pdf)")});
    }
    // A cancelled choice returns the same empty result as a successful print, and the last file
    // stays as it was.
    if (chosen.isEmpty()) {
        return std::nullopt;
    }
    // Only a name without a suffix is extended: "march" becomes "march.pdf", while "march.txt" is
    // kept.
    if (QFileInfo(chosen).suffix().isEmpty()) {
        chosen += QStringLiteral(".pdf");
    }
    // Remembered before writing, so after a failed write the next dialog suggests the same file
    // again.
    m_lastFile = chosen;
    return writeReportPdf(html, chosen, m_printer->pageLayout());
}

} // namespace quorvel
