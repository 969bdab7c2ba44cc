/*
 * Shows a report's HTML as pages and sends the same HTML to the printer or into a file. The
 * preview paints on a QPrinter of its own, while printing goes through the shared ReportPrinter.
 * The export path runs from the file dialog through withSuffix() to exportTo(), which picks a
 * writer by suffix. Export and print answer with an error text or with nothing, and the toolbar
 * actions show that text as a message.
 */
#include "windows/common/reportpreview.h"

#include "services/reportdocument.h"
#include "services/reportprinter.h"
#include "widgets/filechooser.h"
#include "widgets/messagesink.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>
#include <QStyle>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace quorvel {
namespace {

const QString pdfFilter = QStringLiteral("PDF document (*.pdf)");
const QString odtFilter = QStringLiteral("OpenDocument text (*.odt)");
const QString htmlFilter = QStringLiteral("Web page (*.html *.htm)");

// Returns nothing on success and a message for the user on failure. The format is passed by name,
// so the writer does not have to derive it from the path.
std::optional<QString> writeDocument(const QString& html, const QString& path, const QByteArray& format) {
    // Neither format can hold a chart's vector picture; the table of its figures goes instead.
    const std::unique_ptr<QTextDocument> document = newReportDocument(html, nullptr, ChartPictures::LeftOut);
    QTextDocumentWriter writer(path, format);
    if (!writer.write(document.get())) {
        return QStringLiteral("The file \"%1\" could not be written.").arg(QDir::toNativeSeparators(path));
    }
    return std::nullopt;
}

// A name typed without a suffix gets the one of the chosen file type.
QString withSuffix(const QString& path, const QString& filter) {
    // QFileInfo takes what follows the last dot as the suffix. "payslip" with the web page type
    // becomes "payslip.html", while "payslip.v2" already has the suffix "v2", stays as typed and
    // is then refused by exportTo().
    if (!QFileInfo(path).suffix().isEmpty()) {
        return path;
    }
    if (filter == odtFilter) {
        return path + QStringLiteral(".odt");
    }
    if (filter == htmlFilter) {
        return path + QStringLiteral(".html");
    }
    // The PDF type ends here, and so does a filter text that matches neither of the two above.
    return path + QStringLiteral(".pdf");
}

} // namespace

ReportPreview::ReportPreview(QString html, const QString& title, ReportPrinter& printer, MessageSink& messages,
                             FileChooser& files, QWidget* parent)
    : QDialog(parent)
    , m_html(std::move(html))
    , m_reportPrinter(printer)
    , m_messages(messages)
    , m_files(files)
    , m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(title);
    setModal(false);
    // The preview breaks its pages by this layout, so it has to match the printer of the run. It
    // is copied once, when the window is built.
    m_printer->setPageLayout(printer.printer().pageLayout());

    auto* layout = new QVBoxLayout(this);
    auto* toolBar = new QToolBar(this);
    m_view = new QPrintPreviewWidget(m_printer.get(), this);
    // The widget emits this whenever it needs its pages generated, so the report is rendered from
    // the HTML again each time and m_html must stay available.
    connect(m_view, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter* page) { printReportHtml(m_html, *page); });

    QAction* printAction = toolBar->addAction(style()->standardIcon(QStyle::SP_FileIcon), QStringLiteral("&Print"));
    printAction->setObjectName(QStringLiteral("actPrint"));
    connect(printAction, &QAction::triggered, this, &ReportPreview::printReport);

    QAction* exportAction =
        toolBar->addAction(style()->standardIcon(QStyle::SP_DialogSaveButton), QStringLiteral("&Export"));
    exportAction->setObjectName(QStringLiteral("actExport"));
    exportAction->setToolTip(QStringLiteral("Export the report as PDF, OpenDocument text or a web page"));
    connect(exportAction, &QAction::triggered, this, &ReportPreview::exportWithDialog);

    toolBar->addSeparator();
    QAction* zoomIn = toolBar->addAction(QStringLiteral("Zoom &in"));
    connect(zoomIn, &QAction::triggered, m_view, [this] { m_view->zoomIn(); });
    QAction* zoomOut = toolBar->addAction(QStringLiteral("Zoom &out"));
    connect(zoomOut, &QAction::triggered, m_view, [this] { m_view->zoomOut(); });
    QAction* fitWidth = toolBar->addAction(QStringLiteral("&Fit width"));
    connect(fitWidth, &QAction::triggered, m_view, &QPrintPreviewWidget::fitToWidth);
    toolBar->addSeparator();
    QAction* closeAction = toolBar->addAction(QStringLiteral("&Close"));
    connect(closeAction, &QAction::triggered, this, &QDialog::close);

    layout->addWidget(toolBar);
    layout->addWidget(m_view, 1);
    fitToScreen();
}

void ReportPreview::fitToScreen() {
    // Opened over the main window, on its screen; placed there, centred and kept whole, when shown.
    const QScreen* screen = parentWidget() != nullptr ? parentWidget()->screen() : this->screen();
    // The available geometry leaves out areas such as a taskbar.
    const QRect available = screen->availableGeometry();
    // The frame is not known until the window shows: leave room for a title bar and borders.
    constexpr int frameWidth = 16;
    constexpr int frameHeight = 48;
    // With 1366 by 728 available, the height becomes 728 - 48 = 680, while the width stays at 760
    // because 1366 - 16 = 1350 is larger.
    resize(std::min(760, available.width() - frameWidth), std::min(900, available.height() - frameHeight));
}

// Left to itself, the order would be wrong: members are destroyed before the QObject base deletes
// the child widgets. Deleting the view here also takes it off the parent's list, so it is not
// deleted twice.
ReportPreview::~ReportPreview() {
    // The view paints on m_printer; it must go first.
    delete m_view;
}

std::optional<QString> ReportPreview::exportTo(const QString& path) const {
    // Lower case first, so "REPORT.PDF" is accepted too. The path is used as given; a missing
    // suffix has to be added by the caller, or the refusal at the end applies.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("pdf")) {
        return writeReportPdf(m_html, path);
    }
    if (suffix == QLatin1String("odt")) {
        // Qt's writer knows OpenDocument as "odf", although the file ends in .odt.
        return writeDocument(m_html, path, QByteArrayLiteral("odf"));
    }
    if (suffix == QLatin1String("html") || suffix == QLatin1String("htm")) {
        return writeDocument(m_html, path, QByteArrayLiteral("html"));
    }
    return QStringLiteral("The report cannot be saved as \"%1\": choose a name ending in .pdf, .odt or .html.")
        .arg(QDir::toNativeSeparators(path));
}

void ReportPreview::exportWithDialog() {
    // Starts as PDF and is passed by pointer, so that the dialog can hand back the type chosen;
    // withSuffix() depends on it.
    QString filter = pdfFilter;
    const QString chosen = m_files.saveFileName(this, QStringLiteral("Export report"), QString(),
                                                {pdfFilter, odtFilter, htmlFilter}, &filter);
    // An empty name is taken as a cancelled dialog: nothing is written and no message appears.
    if (chosen.isEmpty()) {
        return;
    }
    if (const auto error = exportTo(withSuffix(chosen, filter))) {
        m_messages.show(this, MessageSink::Icon::Error, QStringLiteral("Export Error"), *error);
    }
}

void ReportPreview::printReport() {
    // Goes through the printer of the run; m_printer serves the pages on screen.
    if (const auto error = m_reportPrinter.print(m_html, this)) {
        m_messages.show(this, MessageSink::Icon::Error, QStringLiteral("Print Error"), *error);
    }
}

// The owner becomes the Qt parent and deletes the preview along with itself. With a null owner,
// the deletion falls to the caller.
QWidget* makeReportPreview(const QString& html, const QString& title, ReportPrinter& printer, MessageSink& messages,
                           FileChooser& files, QWidget* owner) {
    return new ReportPreview(html, title, printer, messages, files, owner);
}

} // namespace quorvel
