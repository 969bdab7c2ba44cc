/*
 * Plots the average and the marginal tax rate against annual taxable income, and gives the same
 * two rates as table rows for one income. drawRateChart adds its series and axes to the chart it
 * is handed and then fills them from taxRateCurve, so that chart has to be empty first. Both it
 * and rateChartTable take their wording from wordsIn. The window redraws through emptiedChart
 * whenever an income is shown or cleared, and keeps no income of its own.
 */
#include "periodtax/taxratechart.h"

#include "core/rounding.h"
#include "core/taxcurve.h"
#include "widgets/chartaxis.h"

#include <QCategoryAxis>
#include <QChart>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPen>
#include <QScatterSeries>
#include <QValueAxis>

#include <algorithm>

namespace quorvel {
namespace {

// Far enough past the top bracket's bound to show the last step and the average approaching it.
constexpr double smallestRange = 600000.0;
constexpr double highestRate = 50.0;

// The chart's own words in each print language.
struct RateWords {
    // wordsIn fills these fields by position and they are all plain strings, so a reordered field
    // still compiles but puts words in the wrong place.
    QString title;
    QString average;
    QString marginal;
    QString income;
    QString incomeAxis;
    QString rateAxis;
    QString figureColumn;
    QString valueColumn;
    QString captionBefore;
    QString captionAfter;
};

// Both sets are built on the first call and kept for the rest of the run, so callers may hold the
// reference. Any language other than Afrikaans gets English.
const RateWords& wordsIn(PrintLanguage language) {
    static const RateWords english{QStringLiteral("2008 tax table, before rebates"),
                                   QStringLiteral("Average rate"),
                                   QStringLiteral("Marginal rate (the next rand)"),
                                   QStringLiteral("Annual taxable income"),
                                   QStringLiteral("Annual taxable income"),
                                   QStringLiteral("Rate (%)"),
                                   QStringLiteral("Figure"),
                                   QStringLiteral("Value"),
                                   QStringLiteral("At an annual taxable income of "),
                                   QStringLiteral(", before rebates")};
    static const RateWords afrikaans{QStringLiteral("2008-belastingtabel, voor kortings"),
                                     QStringLiteral("Gemiddelde koers"),
                                     QStringLiteral("Marginale koers (die volgende rand)"),
                                     QStringLiteral("Belasbare inkomste"),
                                     QStringLiteral("Belasbare inkomste per jaar"),
                                     QStringLiteral("Koers (%)"),
                                     QStringLiteral("Syfer"),
                                     QStringLiteral("Waarde"),
                                     QStringLiteral("By 'n belasbare inkomste per jaar van "),
                                     QStringLiteral(", voor kortings")};
    return language == PrintLanguage::Afrikaans ? afrikaans : english;
}

// Takes a percentage, not a fraction: 18.5 gives "18.50 %".
QString rateText(double rate) {
    return QString::number(rate, 'f', 2) + QStringLiteral(" %");
}

QString incomeText(double income) {
    return QStringLiteral("R ") + QString::fromStdString(formatAmount(income));
}

// As many steps as the income axis has room for labels as wide as its widest, at the window's
// width and the page's: about 70 characters of labels in all.
int incomeSteps(double highest) {
    constexpr qsizetype roomInCharacters = 70;
    const qsizetype widest = incomeText(highest).size() - 3; // the widest label has no decimals
    // An axis of n steps carries n + 1 labels, hence the minus one. With a widest label of 9
    // characters, 70 / 9 gives 7 labels and so 6 steps; at 24 characters 70 / 24 gives 2 labels,
    // and the floor raises the single step to 2.
    return static_cast<int>(std::max<qsizetype>(roomInCharacters / widest - 1, 2));
}

QLineSeries* newLine(QChart& chart, const QString& name, const QPen& pen) {
    auto* series = new QLineSeries;
    series->setName(name);
    series->setPen(pen);
    chart.addSeries(series);
    return series;
}

} // namespace

void drawRateChart(QChart& chart, const RateChartFigures& figures, PrintLanguage language) {
    const RateWords& words = wordsIn(language);
    // A missing or negative income counts as 0 for the scale. Whether it is marked depends further
    // down on annualTaxable itself, so a calculated 0 is still marked.
    const double income = std::max(figures.annualTaxable.value_or(0.0), 0.0);
    // The extra quarter keeps the mark off the right edge: up to 480 000 the range stays at 600
    // 000, while 800 000 stretches it to 1 000 000.
    const double highest = std::max(smallestRange, income * 1.25);
    chart.setTitle(words.title);
    QLineSeries* average = newLine(chart, words.average, QPen(QColor(0x1f, 0x77, 0xb4), 2));
    QLineSeries* marginal = newLine(chart, words.marginal, QPen(QColor(0xd6, 0x5f, 0x00), 2));
    QLineSeries* incomeLine = newLine(chart, words.income, QPen(Qt::darkGray, 1.5, Qt::DashLine));
    auto* incomePoints = new QScatterSeries;
    incomePoints->setMarkerSize(9);
    incomePoints->setColor(Qt::black);
    chart.addSeries(incomePoints);
    // The legend has a marker for the dots only once their series is in the chart; left visible,
    // it would be an entry without a name.
    chart.legend()->markers(incomePoints).first()->setVisible(false);

    QCategoryAxis* incomes = newRandAxis(highest, incomeSteps(highest));
    incomes->setTitleText(words.incomeAxis);
    auto* rates = new QValueAxis;
    rates->setTitleText(words.rateAxis);
    rates->setRange(0.0, highestRate);
    // Six ticks over 0 to 50 fall on whole tens, which suits labels without decimals.
    rates->setTickCount(6);
    rates->setLabelFormat(QStringLiteral("%.0f"));
    chart.addAxis(incomes, Qt::AlignBottom);
    keepAxisLabelsWhole(chart, *incomes);
    chart.addAxis(rates, Qt::AlignLeft);
    // A series can be attached only to an axis the chart already has, so this follows both addAxis
    // calls.
    for (QAbstractSeries* series : chart.series()) {
        series->attachAxis(incomes);
        series->attachAxis(rates);
    }
    chart.legend()->setAlignment(Qt::AlignBottom);

    QList<QPointF> averagePoints;
    QList<QPointF> marginalPoints;
    // Sampled up to the axis's own end rather than to highest, so the curves span the axis that
    // was actually made.
    for (const TaxRatePoint& point : taxRateCurve(incomes->max())) {
        averagePoints.append({point.income, point.averageRate});
        marginalPoints.append({point.income, point.marginalRate});
    }
    average->replace(averagePoints);
    marginal->replace(marginalPoints);
    // Without an income the line and the dots stay empty, but the dashed line keeps its legend
    // entry.
    if (figures.annualTaxable) {
        incomeLine->replace({{income, 0.0}, {income, highestRate}});
        incomePoints->replace({{income, averageTaxRate(income)}, {income, marginalTaxRate(income)}});
    }
}

ChartTable rateChartTable(const RateChartFigures& figures, PrintLanguage language) {
    const RateWords& words = wordsIn(language);
    ChartTable table{{words.figureColumn, words.valueColumn}, {}, QString()};
    if (figures.annualTaxable) {
        const double income = std::max(*figures.annualTaxable, 0.0);
        const QString amount = incomeText(income);
        table.rows = {{words.income, amount},
                      {words.average, rateText(averageTaxRate(income))},
                      {words.marginal, rateText(marginalTaxRate(income))}};
        table.caption = words.captionBefore + amount + words.captionAfter;
    }
    return table;
}

TaxRateChart::TaxRateChart(QWidget* owner)
    : ChartWindow(owner, QStringLiteral("taxRateChart"), rateChartTable({}, PrintLanguage::English).columns,
                  QStringLiteral("Tax rates at the annual taxable income")) {
    clearIncome();
    resize(600, 520);
}

void TaxRateChart::clearIncome() {
    drawRateChart(emptiedChart(), {}, PrintLanguage::English);
    clearRows(QStringLiteral("Calculate to mark the annual taxable income."));
}

void TaxRateChart::showIncome(double annualTaxable) {
    const RateChartFigures figures{annualTaxable};
    drawRateChart(emptiedChart(), figures, PrintLanguage::English);
    const ChartTable table = rateChartTable(figures, PrintLanguage::English);
    setRows(table.rows, table.caption);
}

} // namespace quorvel
