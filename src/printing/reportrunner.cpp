/*
 * Turns a report template and the record stored in the print database into HTML, and sends that to
 * a preview window, a printer or a PDF file. The file name, title and destination set on the
 * runner beforehand steer checkReady and run; a new record is written between those two calls,
 * since render reads it back from the database. Printing and PDF output share setUpReportPage
 * followed by printHtml. Failures travel back as text for the caller to show, and an empty
 * optional means none was found.
 */
#include "printing/reportrunner.h"

#include "printing/reportpreview.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFileInfo>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QTextDocument>

#include <utility>

namespace quorvel {
namespace {

QString unknownDestination(int destination) {
    return QStringLiteral("The report destination %1 is unknown; use 0 for the preview window or 1 for the printer.")
        .arg(destination);
}

QString noPrinterMessage() {
    return QStringLiteral("No printer is installed, so nothing was printed. Install a printer, or use "
                          "\"View/Export report\" to see the report and save it as a file.");
}

} // namespace

// Has to run before printHtml, which takes its page size from the printer. Margins of 15 mm leave
// 180 by 267 mm of the A4 sheet.
void setUpReportPage(QPrinter& printer) {
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
}

ReportRunner::ReportRunner(QString printDbPath, MessageSink& messages)
    : m_database(std::move(printDbPath))
    , m_messages(messages)
    , m_printerLookup([] { return QPrinterInfo::availablePrinters(); }) {}

ReportRunner::~ReportRunner() {
    // A preview that outlives the runner would call back into it.
    if (m_preview && m_preview.data() != m_ownedPreview.get()) {
        // Destroying a child widget also takes it off its parent. The owned preview is left out
        // above because its unique_ptr deletes it.
        delete m_preview.data();
    }
}

// Does not touch the database, so an unreadable record or a missing field shows up only in render.
// Table names match whatever their case, and printers are looked up only for the printer
// destination, so a machine without one can still preview.
std::optional<QString> ReportRunner::checkReady(const QString& table) const {
    if (m_destination != toPreview && m_destination != toPrinter) {
        return unknownDestination(m_destination);
    }
    const ReportTemplate::Loaded loaded = ReportTemplate::load(m_reportFileName);
    if (!loaded.report) {
        return loaded.error;
    }
    if (loaded.report->table().compare(table, Qt::CaseInsensitive) != 0) {
        return QStringLiteral("The report template \"%1\" prints table \"%2\", not \"%3\".")
            .arg(QDir::toNativeSeparators(m_reportFileName), loaded.report->table(), table);
    }
    if (m_destination == toPrinter && m_printerLookup().isEmpty()) {
        return noPrinterMessage();
    }
    return std::nullopt;
}

// Loads the template afresh and takes the table name from it. Callers test only error, so each
// failure needs a text there.
ReportRunner::Rendered ReportRunner::render() const {
    const ReportTemplate::Loaded loaded = ReportTemplate::load(m_reportFileName);
    if (!loaded.report) {
        return {QString(), loaded.error};
    }
    const PrintTableRead read = m_database.readRecord(loaded.report->table());
    if (!read.record) {
        return {QString(), read.error};
    }
    const QStringList missing = loaded.report->missingFields(*read.record);
    if (!missing.isEmpty()) {
        return {QString(), QStringLiteral("The report template \"%1\" shows fields that table \"%2\" of the print "
                                          "database \"%3\" does not have: %4.")
                               .arg(QDir::toNativeSeparators(m_reportFileName), loaded.report->table(),
                                    QDir::toNativeSeparators(m_database.path()), missing.join(QStringLiteral(", ")))};
    }
    return {loaded.report->toHtml(*read.record), QString()};
}

std::optional<QString> ReportRunner::run(QWidget* parent) {
    if (m_destination != toPreview && m_destination != toPrinter) {
        return unknownDestination(m_destination);
    }
    const Rendered rendered = render();
    if (!rendered.error.isEmpty()) {
        return rendered.error;
    }
    if (m_destination == toPrinter) {
        return printDirectly(rendered.html);
    }
    openPreview(rendered.html, parent);
    return std::nullopt;
}

std::optional<QString> ReportRunner::renderToPdf(const QString& pdfPath) const {
    const Rendered rendered = render();
    if (!rendered.error.isEmpty()) {
        return rendered.error;
    }
    return writePdf(rendered.html, pdfPath);
}

ReportPreview* ReportRunner::preview() const {
    return m_preview.data();
}

void ReportRunner::printHtml(const QString& html, QPrinter& printer) {
    QTextDocument document;
    // Laying out on the printer itself keeps fonts true to size; a set page size tells Qt the
    // document is already paginated, so it adds neither margins nor page numbers of its own.
    document.documentLayout()->setPaintDevice(&printer);
    document.setHtml(html);
    // Measured in the printer's own pixels: at 600 dots an inch, a width of 180 mm comes to about
    // 4252.
    document.setPageSize(printer.pageRect(QPrinter::DevicePixel).size());
    document.print(&printer);
}

std::optional<QString> ReportRunner::writePdf(const QString& html, const QString& pdfPath) {
    const QString shown = QDir::toNativeSeparators(pdfPath);
    const QFileInfo target(pdfPath);
    if (!target.absoluteDir().exists()) {
        return QStringLiteral("The file \"%1\" cannot be written: its folder does not exist.").arg(shown);
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdfPath);
    setUpReportPage(printer);
    printHtml(html, printer);
    // QFileInfo may cache what it has read, so the outcome is looked up with a new one;
    // QTextDocument::print returns no result to test.
    const QFileInfo written(pdfPath);
    if (printer.printerState() == QPrinter::Error || !written.exists() || written.size() == 0) {
        return QStringLiteral("The file \"%1\" could not be written.").arg(shown);
    }
    return std::nullopt;
}

// Looks for printers itself, because the preview's print action leads here after a check that did
// not ask for one.
std::optional<QString> ReportRunner::printDirectly(const QString& html) const {
    const QList<QPrinterInfo> printers = m_printerLookup();
    if (printers.isEmpty()) {
        // A plain QPrinter would quietly turn into an unnamed PDF file and report success.
        return noPrinterMessage();
    }
    QPrinterInfo target = QPrinterInfo::defaultPrinter();
    // Printers can be installed with none set as the default; the first one found then serves.
    if (target.isNull()) {
        target = printers.first();
    }
    QPrinter printer(target, QPrinter::HighResolution);
    setUpReportPage(printer);
    printHtml(html, printer);
    if (printer.printerState() == QPrinter::Error) {
        return QStringLiteral("The report could not be sent to the printer \"%1\".").arg(target.printerName());
    }
    return std::nullopt;
}

void ReportRunner::openPreview(const QString& html, QWidget* parent) {
    // The lambda holds its own copy of the HTML, so the preview prints what it shows even after
    // the database record has been overwritten.
    auto print = [this, html] { return printDirectly(html); };
    if (parent == nullptr) {
        // Replaces, and so destroys, the preview an earlier run without a parent opened.
        m_ownedPreview = std::make_unique<ReportPreview>(html, m_windowTitle, m_messages, print);
        m_preview = m_ownedPreview.get();
    } else {
        // Owned by the calculator window; it goes when closed, so previews do not pile up.
        auto* preview = new ReportPreview(html, m_windowTitle, m_messages, print, parent);
        // Closing then deletes the window instead of hiding it, and the QPointer turns null, so
        // preview() returns null.
        preview->setAttribute(Qt::WA_DeleteOnClose);
        m_preview = preview;
    }
    m_preview->show();
}

} // namespace quorvel
