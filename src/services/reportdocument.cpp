#include "services/reportdocument.h"

#include "widgets/chartwindow.h"

#include <QAbstractTextDocumentLayout>
#include <QChart>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QLegend>
#include <QPaintDevice>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextObjectInterface>
#include <QTextTable>

#include <algorithm>
#include <cmath>
#include <optional>

namespace quorvel {
namespace {

const QString chartScheme = QStringLiteral("quorvel-chart:");
constexpr int chartObjectType = QTextFormat::UserObject + 1;
// In pixels of a 96 dpi screen, as the HTML's own sizes: most of the width of the page.
constexpr int chartWidth = 680;
constexpr int chartHeight = 300;
constexpr qreal htmlDpi = 96.0;

// The HTML's sizes are in pixels of a 96 dpi screen; the layout measures in the device's pixels.
qreal deviceScale(const QTextDocument& document) {
    const QPaintDevice* device = document.documentLayout()->paintDevice();
    return device != nullptr ? device->logicalDpiY() / htmlDpi : 1.0;
}

QString cellsHtml(const QStringList& cells, const QString& tag) {
    QString html = QStringLiteral("<tr>");
    for (qsizetype column = 0; column < cells.size(); ++column) {
        // Figures keep a clear gap from the column before them.
        html += QStringLiteral("<%1 align=\"%2\" style=\"padding-left: %3px;\">%4</%1>")
                    .arg(tag, column == 0 ? QStringLiteral("left") : QStringLiteral("right"))
                    .arg(column == 0 ? 0 : 12)
                    .arg(cells[column].toHtmlEscaped());
    }
    return html + QStringLiteral("</tr>");
}

QString chartHtml(const ReportChart& chart) {
    const ChartTable table = reportChartTable(chart);
    QString html = QStringLiteral("<p align=\"center\" style=\"margin-top: 12px;\"><img src=\"%1%2\" width=\"%3\" "
                                  "height=\"%4\"></p>")
                       .arg(chartScheme, encodeReportChart(chart))
                       .arg(chartWidth)
                       .arg(chartHeight);
    if (!table.caption.isEmpty()) {
        html += QStringLiteral("<p style=\"font-size: 9pt;\">%1</p>").arg(table.caption.toHtmlEscaped());
    }
    html += QStringLiteral("<table cellspacing=\"0\" cellpadding=\"2\" style=\"font-size: 9pt;\">");
    html += cellsHtml(table.columns, QStringLiteral("th"));
    for (const QStringList& row : table.rows) {
        html += cellsHtml(row, QStringLiteral("td"));
    }
    return html + QStringLiteral("</table>");
}

// Builds the chart afresh on a scene of its own and renders the scene into the object's place:
// on a printer or PDF the painter records lines, shapes and text, not an image.
void paintChart(QPainter& painter, const QRectF& target, const ReportChart& report, const QSizeF& size) {
    QGraphicsScene scene;
    auto* chart = new QChart;
    scene.addItem(chart); // the scene owns it
    setChartLook(*chart);
    drawReportChart(*chart, report);
    // Laid out once drawn, for the final texts. The chart keeps a share of its width for the plot,
    // so where the legend is cut short the chart is laid out larger and drawn smaller.
    QSizeF laidOut = size;
    for (int attempt = 0; attempt < 3; ++attempt) {
        chart->setGeometry(QRectF(QPointF(0, 0), laidOut));
        chart->layout()->activate();
        const qreal wanted = chart->legend()->effectiveSizeHint(Qt::PreferredSize).width();
        const qreal given = chart->legend()->geometry().width();
        if (!chart->legend()->isVisible() || given <= 0.0 || given >= wanted) {
            break;
        }
        laidOut *= wanted / given * 1.02;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    scene.render(&painter, target, QRectF(QPointF(0, 0), laidOut), Qt::IgnoreAspectRatio);
    painter.restore();
}

class ChartObject final : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    using QObject::QObject;

    QSizeF intrinsicSize(QTextDocument* document, int, const QTextFormat& format) override {
        return htmlSize(format) * deviceScale(*document);
    }

    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int, const QTextFormat& format) override {
        const std::optional<ReportChart> chart =
            decodeReportChart(format.toImageFormat().name().mid(chartScheme.size()));
        if (chart) {
            paintChart(*painter, rect, *chart, htmlSize(format));
        }
    }

private:
    static QSizeF htmlSize(const QTextFormat& format) {
        const QTextImageFormat image = format.toImageFormat();
        return {image.width(), image.height()};
    }
};

// Where the HTML importer left an image for each chart it stands in for, last first.
QList<int> chartPositions(const QTextDocument& document) {
    QList<int> positions;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextCharFormat format = fragment.fragment().charFormat();
            if (format.isImageFormat() && format.toImageFormat().name().startsWith(chartScheme)) {
                // One character each, though neighbours of the same format share a fragment.
                for (int offset = 0; offset < fragment.fragment().length(); ++offset) {
                    positions.append(fragment.fragment().position() + offset);
                }
            }
        }
    }
    std::reverse(positions.begin(), positions.end());
    return positions;
}

// The bottom of the first table after `block`: the chart's figures.
std::optional<qreal> figuresBottom(const QTextDocument& document, const QTextBlock& block) {
    for (QTextBlock next = block.next(); next.isValid(); next = next.next()) {
        if (QTextTable* table = QTextCursor(next).currentTable()) {
            return document.documentLayout()->frameBoundingRect(table).bottom();
        }
    }
    return std::nullopt;
}

void keepChartsWithTheirFigures(QTextDocument& document, const QList<int>& charts) {
    const qreal pageHeight = document.pageSize().height();
    // First to last, as a break moves everything after it.
    for (auto position = charts.crbegin(); position != charts.crend(); ++position) {
        const QTextBlock block = document.findBlock(*position);
        const qreal top = document.documentLayout()->blockBoundingRect(block).top();
        const std::optional<qreal> bottom = figuresBottom(document, block);
        if (bottom && std::floor(top / pageHeight) != std::floor((*bottom - 1.0) / pageHeight)) {
            QTextBlockFormat format = block.blockFormat();
            format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            QTextCursor(block).setBlockFormat(format);
        }
    }
}

// Where the text of a stretch of blocks lies on the paginated document: from its first line's top
// to its last line's bottom.
struct Span {
    qreal top = 0.0;
    qreal bottom = 0.0;
};

void takeLines(const QTextDocument& document, const QTextBlock& block, std::optional<Span>& span) {
    const QPointF origin = document.documentLayout()->blockBoundingRect(block).topLeft();
    const QTextLayout* layout = block.layout();
    for (int index = 0; layout != nullptr && index < layout->lineCount(); ++index) {
        const QRectF line = layout->lineAt(index).rect().translated(origin);
        span = span ? Span{std::min(span->top, line.top()), std::max(span->bottom, line.bottom())}
                    : Span{line.top(), line.bottom()};
    }
}

std::optional<Span> rowSpan(const QTextDocument& document, const QTextTable& table, int row) {
    std::optional<Span> span;
    for (int column = 0; column < table.columns(); ++column) {
        const QTextTableCell cell = table.cellAt(row, column);
        const QTextBlock last = cell.lastCursorPosition().block();
        for (QTextBlock block = cell.firstCursorPosition().block(); block.isValid(); block = block.next()) {
            takeLines(document, block, span);
            if (block == last) {
                break;
            }
        }
    }
    return span;
}

int pageOf(qreal y, qreal pageHeight) {
    return static_cast<int>(std::floor(y / pageHeight));
}

// Whether the span's text is on more than one page.
bool crossesPages(const Span& span, qreal pageHeight) {
    return pageOf(span.top, pageHeight) != pageOf(span.bottom - 1.0, pageHeight);
}

qreal pageBodyHeight(const QTextDocument& document) {
    const QTextFrameFormat root = document.rootFrame()->frameFormat();
    return document.pageSize().height() - root.topMargin() - root.bottomMargin();
}

void breakBefore(const QTextBlock& block) {
    QTextBlockFormat format = block.blockFormat();
    format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    QTextCursor(block).setBlockFormat(format);
}

// A heading starts a new page rather than stand at the foot of one without the table under it: the
// whole table where it fits on a page, else its first rows.
void keepHeadingWithTable(QTextDocument& document, const QTextBlock& heading, const QTextTable& table) {
    constexpr int firstRows = 3;
    const qreal pageHeight = document.pageSize().height();
    std::optional<Span> headingSpan;
    takeLines(document, heading, headingSpan);
    const std::optional<Span> whole = rowSpan(document, table, table.rows() - 1);
    if (!headingSpan || !whole) {
        return;
    }
    const bool fits = whole->bottom - headingSpan->top <= pageBodyHeight(document);
    const std::optional<Span> kept = fits ? whole : rowSpan(document, table, std::min(firstRows, table.rows()) - 1);
    if (kept && crossesPages(Span{headingSpan->top, kept->bottom}, pageHeight)) {
        breakBefore(heading);
    }
}

// A row that would be cut by the foot of a page starts the next one: the row before it is given the
// rest of the page as room below its text, or the table as a whole moves when it is its first row.
void keepRowsWhole(QTextDocument& document, QTextTable& table) {
    const qreal pageHeight = document.pageSize().height();
    for (int row = 0; row < table.rows(); ++row) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            const std::optional<Span> span = rowSpan(document, table, row);
            if (!span || !crossesPages(*span, pageHeight) || span->bottom - span->top > pageBodyHeight(document)) {
                break;
            }
            if (row == 0) {
                QTextTableFormat format = table.format();
                format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
                table.setFormat(format);
                continue;
            }
            // A row that would begin past the foot of the page begins at the top of the next one. The
            // row's text stands its top padding below where the row begins.
            const qreal footOfPage = (pageOf(span->top, pageHeight) + 1) * pageHeight;
            const qreal padding = table.format().cellPadding();
            const qreal room = (footOfPage - span->top + 1.0) / deviceScale(document) + padding;
            for (int column = 0; column < table.columns(); ++column) {
                QTextTableCell above = table.cellAt(row - 1, column);
                QTextTableCellFormat format = above.format().toTableCellFormat();
                const qreal bottom =
                    format.hasProperty(QTextFormat::TableCellBottomPadding) ? format.bottomPadding() : padding;
                format.setBottomPadding(bottom + room);
                above.setFormat(format);
            }
        }
    }
}

// The block that stands right before `table`, passing over the empty one the HTML importer leaves.
QTextBlock blockBefore(const QTextDocument& document, const QTextTable& table) {
    QTextBlock block = document.findBlock(table.firstPosition() - 1);
    while (block.isValid() && block.text().trimmed().isEmpty() && block.position() > 0) {
        block = block.previous();
    }
    return block;
}

void keepTablesTogether(QTextDocument& document) {
    // First to last, as a break moves everything after it.
    for (QTextFrame* frame : document.rootFrame()->childFrames()) {
        auto* table = qobject_cast<QTextTable*>(frame);
        if (table == nullptr || table->rows() == 0) {
            continue;
        }
        const QTextBlock before = blockBefore(document, *table);
        if (before.isValid() && before.blockFormat().headingLevel() > 0) {
            keepHeadingWithTable(document, before, *table);
        }
        keepRowsWhole(document, *table);
    }
}

} // namespace

QString withReportChart(const QString& html, const ReportChart& chart) {
    const qsizetype end = html.lastIndexOf(QStringLiteral("</body>"), -1, Qt::CaseInsensitive);
    QString combined = html;
    combined.insert(end < 0 ? html.size() : end, chartHtml(chart));
    return combined;
}

std::unique_ptr<QTextDocument> newReportDocument(const QString& html, QPaintDevice* device, ChartPictures pictures,
                                                 const QSizeF& pageSize) {
    auto document = std::make_unique<QTextDocument>();
    // Laying out on the printer itself keeps fonts true to size.
    document->documentLayout()->setPaintDevice(device);
    document->setHtml(html);
    const QList<int> charts = chartPositions(*document);
    if (pageSize.isValid()) {
        document->setPageSize(pageSize);
    }
    if (charts.isEmpty()) {
        if (pageSize.isValid()) {
            keepTablesTogether(*document);
        }
        return document;
    }
    if (pictures == ChartPictures::Drawn) {
        document->documentLayout()->registerHandler(chartObjectType, new ChartObject(document.get()));
    }
    QTextCursor cursor(document.get());
    for (const int position : charts) {
        cursor.setPosition(position);
        cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
        if (pictures == ChartPictures::Drawn) {
            QTextCharFormat format = cursor.charFormat();
            format.setObjectType(chartObjectType);
            cursor.setCharFormat(format);
        } else {
            cursor.removeSelectedText();
        }
    }
    if (pictures == ChartPictures::Drawn && pageSize.isValid()) {
        keepChartsWithTheirFigures(*document, charts);
    }
    if (pageSize.isValid()) {
        keepTablesTogether(*document);
    }
    return document;
}

} // namespace quorvel

#include "reportdocument.moc"
