/*
 * Shows the yearly tax of four ways of travelling as a bar chart with a table of the same figures.
 * The results are first copied into a CarChartFigures, from which both the drawing and the table
 * are made, so the two cannot disagree. The window starts with headings and a prompt, and each
 * call of showOptions draws and fills it anew.
 */
#include "vehicle/carchart.h"

#include "core/rounding.h"
#include "widgets/chartaxis.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QLegend>
#include <QStackedBarSeries>

#include <algorithm>

namespace quorvel {
namespace {

const QString chartTitle = QStringLiteral("Annual tax under each way of travelling");

QString amountText(double amount) {
    return QStringLiteral("R ") + QString::fromStdString(formatAmount(amount, 0));
}

// A long caption on short lines, so a bar's width never cuts it short.
QString axisCaption(const QString& caption) {
    constexpr qsizetype longest = 11;
    QStringList lines;
    for (const QString& word : caption.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // The 1 counts the joining space. "Company car with allowance" becomes three lines:
        // "Company car" is exactly 11 long, while "with" and then "allowance" would go over. A
        // single word longer than 11 stays whole on its own line.
        if (!lines.isEmpty() && lines.last().size() + 1 + word.size() <= longest) {
            lines.last() += QLatin1Char(' ') + word;
        } else {
            lines << word;
        }
    }
    return lines.join(QStringLiteral("<br>"));
}

QString comparedText(const CarChartFigures::Option& option) {
    // Tested first, so an option carrying both marks reads as the reference.
    if (option.reference) {
        return QStringLiteral("reference");
    }
    return option.cheapest ? QStringLiteral("cheapest") : QString();
}

} // namespace

CarChartFigures carChartFigures(const std::array<CarOptionTax, 4>& options) {
    CarChartFigures figures;
    for (const CarOptionTax& option : options) {
        figures.options.append({QString::fromLatin1(option.caption), option.tax, option.cheapest, option.reference});
    }
    return figures;
}

// Adds a series and two axes without removing earlier ones, so the chart passed in must hold none
// from a previous drawing.
void drawCarChart(QChart& chart, const CarChartFigures& figures) {
    chart.setTitle(chartTitle);
    // Sets stacked, each bar in one of them, so the reference and the cheapest have colours of their own.
    auto* series = new QStackedBarSeries;
    auto* reference = new QBarSet(QStringLiteral("No car (reference)"));
    auto* others = new QBarSet(QStringLiteral("Annual tax"));
    auto* cheapest = new QBarSet(QStringLiteral("Cheapest car arrangement"));
    QStringList categories;
    double highest = 0.0;
    for (const CarChartFigures::Option& option : figures.options) {
        // Every option adds a value to all three sets, zeros included, because a bar set is
        // matched to the categories by position. A cheapest car taxed at 30000 adds 0, 0 and
        // 30000.
        reference->append(option.reference ? option.tax : 0.0);
        others->append(option.cheapest || option.reference ? 0.0 : option.tax);
        cheapest->append(option.cheapest ? option.tax : 0.0);
        // Axis labels take rich text: the caption over its amount, so neither is cut short.
        categories << axisCaption(option.caption) + QStringLiteral("<br>") + amountText(option.tax) +
                          (comparedText(option).isEmpty() ? QString()
                                                          : QStringLiteral("<br><b>%1</b>").arg(comparedText(option)));
        highest = std::max(highest, option.tax);
    }
    cheapest->setColor(QColor(0x2e, 0x8b, 0x57));
    others->setColor(QColor(0x46, 0x82, 0xb4));
    reference->setColor(QColor(0xa9, 0xa9, 0xa9));
    series->append(reference);
    series->append(others);
    series->append(cheapest);
    chart.addSeries(series);
    auto* categoryAxis = new QBarCategoryAxis;
    // A category axis needs labels that differ from one another, so the options' captions have to
    // be distinct.
    categoryAxis->setCategories(categories);
    // A tenth of headroom above the tallest bar: a highest tax of 50000 asks for an axis up to
    // 55000.
    QCategoryAxis* amounts = newRandAxis(highest * 1.1, 5);
    amounts->setTitleText(QStringLiteral("Rand a year"));
    // The axes must belong to the chart before the series can be attached to them. The chart then
    // owns the axes and the series, so nothing is deleted here.
    chart.addAxis(categoryAxis, Qt::AlignBottom);
    chart.addAxis(amounts, Qt::AlignLeft);
    series->attachAxis(categoryAxis);
    series->attachAxis(amounts);
    chart.legend()->setAlignment(Qt::AlignBottom);
}

ChartTable carChartTable(const CarChartFigures& figures) {
    ChartTable table{{QStringLiteral("Way of travelling"), QStringLiteral("Annual tax"), QStringLiteral("Compared")},
                     {},
                     QStringLiteral("The car arrangement with the lowest tax is marked cheapest.")};
    for (const CarChartFigures::Option& option : figures.options) {
        table.rows.append({option.caption, amountText(option.tax), comparedText(option)});
    }
    return table;
}

CarChart::CarChart(QWidget* owner)
    : ChartWindow(owner, QStringLiteral("carChart"), carChartTable({}).columns, chartTitle) {
    emptiedChart().setTitle(chartTitle);
    clearRows(QStringLiteral("Enter the present taxable income to compare."));
    resize(600, 500);
}

void CarChart::showOptions(const std::array<CarOptionTax, 4>& options) {
    const CarChartFigures figures = carChartFigures(options);
    drawCarChart(emptiedChart(), figures);
    const ChartTable table = carChartTable(figures);
    setRows(table.rows, table.caption);
}

} // namespace quorvel
