#include "vehicle/carchart.h"

#include "core/rounding.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QLegend>
#include <QStackedBarSeries>
#include <QValueAxis>

#include <algorithm>

namespace quorvel {
namespace {

QString amountText(double amount) {
    return QStringLiteral("R ") + QString::fromStdString(formatAmount(amount, 0));
}

// A long caption on two lines, so a bar's width never cuts it short.
QString axisCaption(QString caption) {
    constexpr int longest = 14;
    const qsizetype space = caption.lastIndexOf(QLatin1Char(' '));
    if (caption.size() > longest && space > 0) {
        caption.replace(space, 1, QStringLiteral("<br>"));
    }
    return caption;
}

} // namespace

CarChart::CarChart(QWidget* owner)
    : ChartWindow(owner, QStringLiteral("carChart"),
                  {QStringLiteral("Way of travelling"), QStringLiteral("Annual tax"), QString()},
                  QStringLiteral("Annual tax under each way of travelling"))
    , m_categories(new QBarCategoryAxis)
    , m_amounts(new QValueAxis) {
    chart()->setTitle(QStringLiteral("Annual tax under each way of travelling"));
    chart()->addAxis(m_categories, Qt::AlignBottom);
    chart()->addAxis(m_amounts, Qt::AlignLeft);
    m_amounts->setLabelFormat(QStringLiteral("%.0f"));
    m_amounts->setTitleText(QStringLiteral("Rand a year"));
    chart()->legend()->setAlignment(Qt::AlignBottom);
    clearRows(QStringLiteral("Enter the present taxable income to compare."));
    resize(600, 500);
}

void CarChart::showOptions(const std::array<CarOptionTax, 3>& options) {
    chart()->removeAllSeries();
    // Two sets stacked, each bar in one of them, so the cheapest can be drawn in its own colour.
    auto* series = new QStackedBarSeries;
    auto* others = new QBarSet(QStringLiteral("Annual tax"));
    auto* cheapest = new QBarSet(QStringLiteral("Cheapest"));
    QStringList categories;
    QList<QStringList> rows;
    double highest = 0.0;
    for (const CarOptionTax& option : options) {
        const QString caption = QString::fromLatin1(option.caption);
        const QString amount = amountText(option.tax);
        others->append(option.cheapest ? 0.0 : option.tax);
        cheapest->append(option.cheapest ? option.tax : 0.0);
        // Axis labels take rich text: the caption over its amount, so neither is cut short.
        categories << axisCaption(caption) + QStringLiteral("<br>") + amount +
                          (option.cheapest ? QStringLiteral("<br><b>cheapest</b>") : QString());
        rows.append({caption, amount, option.cheapest ? QStringLiteral("cheapest") : QString()});
        highest = std::max(highest, option.tax);
    }
    cheapest->setColor(QColor(0x2e, 0x8b, 0x57));
    others->setColor(QColor(0x46, 0x82, 0xb4));
    series->append(others);
    series->append(cheapest);
    chart()->addSeries(series);
    m_categories->setCategories(categories);
    m_amounts->setRange(0.0, highest > 0 ? highest * 1.1 : 1.0);
    m_amounts->applyNiceNumbers();
    series->attachAxis(m_categories);
    series->attachAxis(m_amounts);
    setRows(rows, QStringLiteral("The lowest tax is marked cheapest."));
}

} // namespace quorvel
