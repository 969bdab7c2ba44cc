#include "package/costchart.h"

#include "core/rounding.h"

#include <QChart>
#include <QLegend>
#include <QLegendMarker>
#include <QPieSeries>
#include <QPieSlice>

namespace quorvel {
namespace {

// Below this share a slice's own label would crowd its neighbours; the legend and the table carry it.
constexpr double smallestLabelledShare = 4.0;

QString amountText(double amount) {
    return QStringLiteral("R ") + QString::fromStdString(formatAmount(amount));
}

} // namespace

QString shareText(double amount, double total) {
    return QString::number(sharePercent(amount, total), 'f', 1) + QStringLiteral(" %");
}

CostChart::CostChart(QWidget* owner)
    : ChartWindow(owner, QStringLiteral("costChart"),
                  {QStringLiteral("Part"), QStringLiteral("Amount"), QStringLiteral("Share")},
                  QStringLiteral("Parts of the total cost to company"))
    , m_series(new QPieSeries) {
    m_series->setHoleSize(0.45);
    m_series->setPieSize(0.8);
    chart()->addSeries(m_series);
    chart()->legend()->setAlignment(Qt::AlignRight);
    clear();
    resize(760, 640);
}

void CostChart::clear() {
    m_series->clear();
    chart()->setTitle(QString());
    clearRows(QStringLiteral("Calculate to see where the total cost to company goes."));
}

void CostChart::showParts(const std::vector<CostPart>& parts, double totalCost) {
    clear();
    if (parts.empty()) {
        return;
    }
    QList<QStringList> rows;
    QStringList legend;
    for (const CostPart& part : parts) {
        const QString caption = QString::fromStdString(part.caption);
        const QString amount = amountText(part.amount);
        const QString share = shareText(part.amount, totalCost);
        rows.append({caption, amount, share});
        // A pie cannot draw a part below 0; the table still lists it.
        if (part.amount > 0) {
            QPieSlice* slice = m_series->append(share, part.amount);
            slice->setLabelVisible(sharePercent(part.amount, totalCost) >= smallestLabelledShare);
            legend.append(caption + QStringLiteral("  ") + amount + QStringLiteral("  (") + share + QLatin1Char(')'));
        }
    }
    // The slices carry only their share beside the donut; the legend names each part and its amount.
    const QList<QLegendMarker*> markers = chart()->legend()->markers(m_series);
    for (int index = 0; index < markers.size() && index < legend.size(); ++index) {
        markers[index]->setLabel(legend[index]);
    }
    chart()->setTitle(QStringLiteral("Where the total cost to company of ") + amountText(totalCost) +
                      QStringLiteral(" goes"));
    setRows(rows, QStringLiteral("Total cost to company ") + amountText(totalCost));
}

} // namespace quorvel
