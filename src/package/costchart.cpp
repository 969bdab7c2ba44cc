/*
 * Turns the cost parts of a package into a donut with a legend and into the rows and caption of a
 * table. Both are built from one CostChartFigures, so chart and table work from the same amounts
 * and total. The free functions need no window; CostChart ties them together by emptying its
 * chart, drawing into it and then setting the rows.
 */
#include "package/costchart.h"

#include "core/rounding.h"
#include "widgets/pielabels.h"

#include <QChart>
#include <QLegend>
#include <QLegendMarker>
#include <QPieSeries>
#include <QPieSlice>

#include <array>

namespace quorvel {
namespace {

// Below this share a slice's own label would crowd its neighbours; the legend and the table carry it.
constexpr double smallestLabelledShare = 4.0;

// Neighbouring parts in clearly different colours: a theme colours a pie's slices in shades of one.
const std::array<QColor, 14> partColours{QColor(0x1f, 0x77, 0xb4), QColor(0xff, 0x7f, 0x0e), QColor(0x2c, 0xa0, 0x2c),
                                         QColor(0xd6, 0x27, 0x28), QColor(0x94, 0x67, 0xbd), QColor(0x8c, 0x56, 0x4b),
                                         QColor(0xe3, 0x77, 0xc2), QColor(0x7f, 0x7f, 0x7f), QColor(0xbc, 0xbd, 0x22),
                                         QColor(0x17, 0xbe, 0xcf), QColor(0xae, 0xc7, 0xe8), QColor(0xff, 0xbb, 0x78),
                                         QColor(0x98, 0xdf, 0x8a), QColor(0xff, 0x98, 0x96)};

QString amountText(double amount) {
    return QStringLiteral("R ") + QString::fromStdString(formatAmount(amount));
}

} // namespace

QString shareText(double amount, double total) {
    return QString::number(sharePercent(amount, total), 'f', 1) + QStringLiteral(" %");
}

// Keeps the parts in the order given, zero and negative amounts included; leaving those out is
// decided when drawing.
CostChartFigures costChartFigures(const std::vector<CostPart>& parts, double totalCost) {
    CostChartFigures figures;
    for (const CostPart& part : parts) {
        figures.parts.append({QString::fromStdString(part.caption), part.amount});
    }
    figures.totalCost = totalCost;
    return figures;
}

void drawCostChart(QChart& chart, const CostChartFigures& figures) {
    if (figures.parts.isEmpty()) {
        return;
    }
    // addSeries hands the series to the chart, which then owns and deletes it. The legend has
    // markers for it only after that call.
    auto* series = new QPieSeries;
    series->setHoleSize(0.45);
    series->setPieSize(0.8);
    chart.addSeries(series);
    chart.legend()->setAlignment(Qt::AlignRight);
    QStringList legend;
    for (const CostChartFigures::Part& part : figures.parts) {
        // A pie cannot draw a part below 0; the table still lists it.
        if (part.amount > 0) {
            // The share is measured against `totalCost`, while the pie sizes a slice against the
            // sum of the slices drawn; the two differ once a part below 0 is left out.
            const QString share = shareText(part.amount, figures.totalCost);
            QPieSlice* slice = series->append(share, part.amount);
            slice->setLabelVisible(sharePercent(part.amount, figures.totalCost) >= smallestLabelledShare);
            // `legend.size()` equals the number of slices drawn so far, so a part left out uses up
            // no colour; a fifteenth slice starts again at the first.
            slice->setColor(partColours[static_cast<std::size_t>(legend.size()) % partColours.size()]);
            slice->setBorderColor(Qt::white);
            legend.append(part.caption + QStringLiteral("  ") + amountText(part.amount) + QStringLiteral("  (") +
                          share + QLatin1Char(')'));
        }
    }
    // The slices carry only their share beside the donut; the legend names each part and its amount.
    const QList<QLegendMarker*> markers = chart.legend()->markers(series);
    // Texts were gathered in slice order, so marker and text pair up by index.
    for (int index = 0; index < markers.size() && index < legend.size(); ++index) {
        markers[index]->setLabel(legend[index]);
    }
    chart.setTitle(QStringLiteral("Where the total cost to company of ") + amountText(figures.totalCost) +
                   QStringLiteral(" goes"));
    keepSliceLabelsWhole(chart, *series, 0.8);
}

ChartTable costChartTable(const CostChartFigures& figures) {
    ChartTable table{{QStringLiteral("Part"), QStringLiteral("Amount"), QStringLiteral("Share")},
                     {},
                     QStringLiteral("Total cost to company ") + amountText(figures.totalCost)};
    for (const CostChartFigures::Part& part : figures.parts) {
        table.rows.append({part.caption, amountText(part.amount), shareText(part.amount, figures.totalCost)});
    }
    return table;
}

// Empty figures still yield the column headings, which keeps their wording in costChartTable
// alone.
CostChart::CostChart(QWidget* owner)
    : ChartWindow(owner, QStringLiteral("costChart"), costChartTable({}).columns,
                  QStringLiteral("Parts of the total cost to company")) {
    clear();
    resize(760, 640);
}

void CostChart::clear() {
    emptiedChart();
    clearRows(QStringLiteral("Calculate to see where the total cost to company goes."));
}

// Clearing first means an empty list leaves the prompt standing and not the figures of the
// previous calculation.
void CostChart::showParts(const std::vector<CostPart>& parts, double totalCost) {
    clear();
    if (parts.empty()) {
        return;
    }
    const CostChartFigures figures = costChartFigures(parts, totalCost);
    drawCostChart(emptiedChart(), figures);
    const ChartTable table = costChartTable(figures);
    setRows(table.rows, table.caption);
}

} // namespace quorvel
