/*
 * Turns a template file and a record of the print database into an HTML page and sends it to a
 * preview window, the printer or a PDF file. run and renderToPdf both go through render, which
 * loads the template again on each call, so an edited template takes effect at the next run.
 * Failures come back as text and an empty optional means success. File name, destination,
 * language, chart and working stay set between runs, so a caller sets what differs before it runs.
 */
#include "services/reportrunner.h"

#include "services/printworking.h"
#include "services/reportdocument.h"
#include "services/reportprinter.h"

#include <QDir>
#include <QWidget>

#include <utility>

namespace quorvel {
namespace {

QString unknownDestination(int destination) {
    return QStringLiteral("The report destination %1 is unknown; use 0 for the preview window or 1 for the printer.")
        .arg(destination);
}

} // namespace

ReportRunner::ReportRunner(QString printDbPath, MessageSink& messages, ReportPrinter& printer, FileChooser& files,
                           PreviewMaker makePreview)
    : m_database(std::move(printDbPath))
    , m_messages(messages)
    , m_printer(printer)
    , m_files(files)
    , m_makePreview(std::move(makePreview)) {}

ReportRunner::~ReportRunner() {
    // An open preview prints through this runner's printer; it must not outlive them.
    for (const QPointer<QWidget>& preview : std::as_const(m_previews)) {
        // A preview that is already gone has left a null pointer here, and deleting null does
        // nothing.
        delete preview.data();
    }
}

// Passing this check does not promise a report: the record and its fields are first looked at in
// render.
std::optional<QString> ReportRunner::checkReady(const QString& table) const {
    if (m_destination != toPreview && m_destination != toPrinter) {
        return unknownDestination(m_destination);
    }
    const ReportTemplate::Loaded loaded = ReportTemplate::load(m_reportFileName);
    if (!loaded.report) {
        return loaded.error;
    }
    // Case is ignored, so a template with "table = irp5ann" is accepted for "IRP5Ann".
    if (loaded.report->table().compare(table, Qt::CaseInsensitive) != 0) {
        return QStringLiteral("The report template \"%1\" prints table \"%2\", not \"%3\".")
            .arg(QDir::toNativeSeparators(m_reportFileName), loaded.report->table(), table);
    }
    return std::nullopt;
}

ReportRunner::Rendered ReportRunner::render() const {
    const ReportTemplate::Loaded loaded = ReportTemplate::load(m_reportFileName);
    if (!loaded.report) {
        return {QString(), loaded.error};
    }
    const PrintTableRead read = m_database.readRecord(loaded.report->table());
    if (!read.record) {
        return {QString(), read.error};
    }
    // Checked before the page is built, because cellText would print an absent field as empty text
    // and hide the mistake.
    const QStringList missing = loaded.report->missingFields(*read.record);
    if (!missing.isEmpty()) {
        return {QString(), QStringLiteral("The report template \"%1\" shows fields that table \"%2\" of the print "
                                          "database \"%3\" does not have: %4.")
                               .arg(QDir::toNativeSeparators(m_reportFileName), loaded.report->table(),
                                    QDir::toNativeSeparators(m_database.path()), missing.join(QStringLiteral(", ")))};
    }
    const QString page = loaded.report->toHtml(*read.record, m_language);
    // The chart belongs to the page; the working, when asked for, comes after it.
    return {withWorking(m_chart ? withReportChart(page, *m_chart) : page, m_working, m_language, m_workingView),
            QString()};
}

std::optional<QString> ReportRunner::run(QWidget* parent) {
    if (m_destination != toPreview && m_destination != toPrinter) {
        return unknownDestination(m_destination);
    }
    const Rendered rendered = render();
    // Success is told by the empty error text, not by the HTML.
    if (!rendered.error.isEmpty()) {
        return rendered.error;
    }
    if (m_destination == toPrinter) {
        return m_printer.print(rendered.html, parent);
    }
    openPreview(rendered.html, parent);
    return std::nullopt;
}

// Ignores the destination and the window title; the rest of the settings apply as in run.
std::optional<QString> ReportRunner::renderToPdf(const QString& pdfPath) const {
    const Rendered rendered = render();
    if (!rendered.error.isEmpty()) {
        return rendered.error;
    }
    return writeReportPdf(rendered.html, pdfPath);
}

QWidget* ReportRunner::preview() const {
    // New previews are appended, so the search runs backwards; once the newest is gone, the next
    // newest still open is returned.
    for (auto preview = m_previews.crbegin(); preview != m_previews.crend(); ++preview) {
        if (*preview) {
            return preview->data();
        }
    }
    return nullptr;
}

QList<QWidget*> ReportRunner::previews() const {
    QList<QWidget*> open;
    for (const QPointer<QWidget>& preview : m_previews) {
        if (preview) {
            open.append(preview.data());
        }
    }
    return open;
}

void ReportRunner::openPreview(const QString& html, QWidget* parent) {
    // Drops the entries of deleted windows, so the list does not grow with each run.
    m_previews.removeAll(nullptr);
    // A window of its own over the main window, not a part of the calculator: closing the
    // calculator or Initialise All leaves it open; it goes with its close button or the main window.
    QWidget* owner = parent != nullptr ? parent->window() : nullptr;
    // The maker must return a window, since it is used at once.
    QWidget* preview = m_makePreview(html, m_windowTitle, m_printer, m_messages, m_files, owner);
    // Closing deletes the window, which clears its QPointer; preview and previews rely on that to
    // leave it out.
    preview->setAttribute(Qt::WA_DeleteOnClose);
    m_previews.append(preview);
    preview->show();
}

} // namespace quorvel
