/*
 * Draws three charts, a ring of cost parts, bars of annual tax per way of travelling and curves of
 * tax rates, and builds a table to go with each. The draw functions only add series and axes to
 * the chart they are given, so it has to arrive empty. A chart and its table are built separately
 * from the same figures and agree because they share the text helpers, such as amountText,
 * shareText and comparedText. Nothing is kept between calls except the fixed words and colours.
 */
#include "services/chartdrawing.h"

#include "calc/rounding.h"
#include "calc/taxcurve.h"
#include "calc/costparts.h"
#include "widgets/chartaxis.h"
#include "widgets/pielabels.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPen>
#include <QPieSeries>
#include <QPieSlice>
#include <QScatterSeries>
#include <QStackedBarSeries>
#include <QValueAxis>

#include <algorithm>
#include <array>

namespace quorvel {
namespace {

// Rand as the charts show them: cents where the figures have them, whole rand on the car bars.
QString amountText(double amount, int decimals = 2) {
    return QStringLiteral("R ") + QString::fromStdString(formatAmount(amount, decimals));
}

// ---- cost

// Below this share a slice's own label would crowd its neighbours; the legend and the table carry it.
constexpr double smallestLabelledShare = 4.0;

// Neighbouring parts in clearly different colours: a theme colours a pie's slices in shades of one.
const std::array<QColor, 14> partColours{QColor(0x1f, 0x77, 0xb4), QColor(0xff, 0x7f, 0x0e), QColor(0x2c, 0xa0, 0x2c),
                                         QColor(0xd6, 0x27, 0x28), QColor(0x94, 0x67, 0xbd), QColor(0x8c, 0x56, 0x4b),
                                         QColor(0xe3, 0x77, 0xc2), QColor(0x7f, 0x7f, 0x7f), QColor(0xbc, 0xbd, 0x22),
                                         QColor(0x17, 0xbe, 0xcf), QColor(0xae, 0xc7, 0xe8), QColor(0xff, 0xbb, 0x78),
                                         QColor(0x98, 0xdf, 0x8a), QColor(0xff, 0x98, 0x96)};

// ---- car

// A long caption on short lines, so a bar's width never cuts it short.
QString axisCaption(const QString& caption) {
    // Counted in characters, with the joining space included. "Company car with fuel" becomes
    // "Company car" (7 + 1 + 3 = 11, which still fits) and "with fuel". A single word longer than
    // this stays whole on a line of its own.
    constexpr qsizetype longest = 11;
    QStringList lines;
    for (const QString& word : caption.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (!lines.isEmpty() && lines.last().size() + 1 + word.size() <= longest) {
            lines.last() += QLatin1Char(' ') + word;
        } else {
            lines << word;
        }
    }
    return lines.join(QStringLiteral("<br>"));
}

// The reference wins if an option carries both flags; an option with neither gives an empty text,
// which the callers show as no remark.
QString comparedText(const CarChartFigures::Option& option) {
    if (option.reference) {
        return QStringLiteral("reference");
    }
    return option.cheapest ? QStringLiteral("cheapest") : QString();
}

// ---- rates

// Far enough past the top bracket's bound to show the last step and the average approaching it.
constexpr double smallestRange = 600000.0;
// Ends both the rate axis and the dashed income line, in percent. The tick count in drawRateChart
// is matched to it, so the two change together.
constexpr double highestRate = 50.0;

// The chart's own words in each print language.
struct RateWords {
    // The initialisers in wordsIn follow this order. The compiler cannot notice two strings
    // swapped, so a new field needs its text at the same place in both languages.
    QString title;
    QString average;
    QString marginal;
    // Used in the legend and the table, while incomeAxis titles the axis; the two differ only in
    // Afrikaans.
    QString income;
    QString incomeAxis;
    QString rateAxis;
    QString figureColumn;
    QString valueColumn;
    QString captionBefore;
    QString captionAfter;
};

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

QString rateText(double rate) {
    return QString::number(rate, 'f', 2) + QStringLiteral(" %");
}

// As many steps as the income axis has room for labels as wide as its widest, at the window's
// width and the page's: about 70 characters of labels in all.
int incomeSteps(double highest) {
    constexpr qsizetype roomInCharacters = 70;
    const qsizetype widest = amountText(highest).size() - 3; // the widest label has no decimals
    // One label stands at each end, so there is one step fewer than there are labels: a widest
    // label of 11 characters allows 70 / 11 = 6 labels and 5 steps. Very wide amounts still get 2
    // steps.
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

QString shareText(double amount, double total) {
    return QString::number(sharePercent(amount, total), 'f', 1) + QStringLiteral(" %");
}

void drawCostChart(QChart& chart, const CostChartFigures& figures) {
    // Leaves the chart without series or title when there is nothing to divide.
    if (figures.parts.isEmpty()) {
        return;
    }
    auto* series = new QPieSeries;
    series->setHoleSize(0.45);
    series->setPieSize(0.8);
    chart.addSeries(series);
    chart.legend()->setAlignment(Qt::AlignRight);
    QStringList legend;
    for (const CostChartFigures::Part& part : figures.parts) {
        // A pie cannot draw a part below 0; the table still lists it.
        if (part.amount > 0) {
            // The share is measured against totalCost, whereas Qt sizes the slices by the sum of
            // the amounts appended. The printed percentages match the angles only when the parts
            // above 0 add up to the total.
            const QString share = shareText(part.amount, figures.totalCost);
            QPieSlice* slice = series->append(share, part.amount);
            slice->setLabelVisible(sharePercent(part.amount, figures.totalCost) >= smallestLabelledShare);
            // The legend's length is the number of slices finished so far, so a part left out uses
            // up no colour. Past 14 slices the colours start again: the fifteenth has index 14,
            // and 14 % 14 is 0.
            slice->setColor(partColours[static_cast<std::size_t>(legend.size()) % partColours.size()]);
            slice->setBorderColor(Qt::white);
            legend.append(part.caption + QStringLiteral("  ") + amountText(part.amount) + QStringLiteral("  (") +
                          share + QLatin1Char(')'));
        }
    }
    // The slices carry only their share beside the donut; the legend names each part and its amount.
    const QList<QLegendMarker*> markers = chart.legend()->markers(series);
    for (int index = 0; index < markers.size() && index < legend.size(); ++index) {
        markers[index]->setLabel(legend[index]);
    }
    chart.setTitle(QStringLiteral("Where the total cost to company of ") + amountText(figures.totalCost) +
                   QStringLiteral(" goes"));
    // The same 0.8 as in setPieSize above; change the two together.
    keepSliceLabelsWhole(chart, *series, 0.8);
}

// Lists the parts in the order given, including those of 0 or less. Without parts it still returns
// the headings and the total.
ChartTable costChartTable(const CostChartFigures& figures) {
    ChartTable table{{QStringLiteral("Part"), QStringLiteral("Amount"), QStringLiteral("Share")},
                     {},
                     QStringLiteral("Total cost to company ") + amountText(figures.totalCost)};
    for (const CostChartFigures::Part& part : figures.parts) {
        table.rows.append({part.caption, amountText(part.amount), shareText(part.amount, figures.totalCost)});
    }
    return table;
}

QString carChartTitle() {
    return QStringLiteral("Annual tax under each way of travelling");
}

void drawCarChart(QChart& chart, const CarChartFigures& figures) {
    chart.setTitle(carChartTitle());
    // Sets stacked, each bar in one of them, so the reference and the cheapest have colours of their own.
    auto* series = new QStackedBarSeries;
    auto* reference = new QBarSet(QStringLiteral("No car (reference)"));
    auto* others = new QBarSet(QStringLiteral("Annual tax"));
    auto* cheapest = new QBarSet(QStringLiteral("Cheapest car arrangement"));
    QStringList categories;
    double highest = 0.0;
    for (const CarChartFigures::Option& option : figures.options) {
        // Each option adds one value to all three sets, two of them 0, so the stack shows a single
        // bar: a cheapest option with a tax of 42 000 adds 0, 0 and 42 000. This relies on no
        // option being both reference and cheapest, which would stack its tax twice.
        reference->append(option.reference ? option.tax : 0.0);
        others->append(option.cheapest || option.reference ? 0.0 : option.tax);
        cheapest->append(option.cheapest ? option.tax : 0.0);
        // Axis labels take rich text: the caption over its amount, so neither is cut short.
        categories << axisCaption(option.caption) + QStringLiteral("<br>") + amountText(option.tax, 0) +
                          (comparedText(option).isEmpty() ? QString()
                                                          : QStringLiteral("<br><b>%1</b>").arg(comparedText(option)));
        highest = std::max(highest, option.tax);
    }
    cheapest->setColor(QColor(0x2e, 0x8b, 0x57));
    others->setColor(QColor(0x46, 0x82, 0xb4));
    reference->setColor(QColor(0xa9, 0xa9, 0xa9));
    // With one value above 0 per bar, the stacking order does not alter the bars; it sets the
    // order of the legend entries.
    series->append(reference);
    series->append(others);
    series->append(cheapest);
    chart.addSeries(series);
    auto* categoryAxis = new QBarCategoryAxis;
    // Qt matches categories to bar values by position and does not accept duplicates, so the label
    // texts, caption and amount together, must differ between options.
    categoryAxis->setCategories(categories);
    // A tenth of headroom above the tallest bar: 50 000 gives an axis for 55 000.
    QCategoryAxis* amounts = newRandAxis(highest * 1.1, 5);
    amounts->setTitleText(QStringLiteral("Rand a year"));
    chart.addAxis(categoryAxis, Qt::AlignBottom);
    chart.addAxis(amounts, Qt::AlignLeft);
    series->attachAxis(categoryAxis);
    series->attachAxis(amounts);
    chart.legend()->setAlignment(Qt::AlignBottom);
}

// Uses whole rand and comparedText as the bar labels do, so table and chart read alike; only the
// caption stays on one line here.
ChartTable carChartTable(const CarChartFigures& figures) {
    ChartTable table{{QStringLiteral("Way of travelling"), QStringLiteral("Annual tax"), QStringLiteral("Compared")},
                     {},
                     QStringLiteral("The car arrangement with the lowest tax is marked cheapest.")};
    for (const CarChartFigures::Option& option : figures.options) {
        table.rows.append({option.caption, amountText(option.tax, 0), comparedText(option)});
    }
    return table;
}

void drawRateChart(QChart& chart, const RateChartFigures& figures, PrintLanguage language) {
    const RateWords& words = wordsIn(language);
    // Guards the scale and the rate functions against a negative income. A missing income also
    // becomes 0 here, but is told apart again by the test on annualTaxable below.
    const double income = std::max(figures.annualTaxable.value_or(0.0), 0.0);
    // From 480 000 upwards the income stands at four fifths of this range: 1 200 000 gives 1 500
    // 000.
    const double highest = std::max(smallestRange, income * 1.25);
    chart.setTitle(words.title);

    QLineSeries* average = newLine(chart, words.average, QPen(QColor(0x1f, 0x77, 0xb4), 2));
    QLineSeries* marginal = newLine(chart, words.marginal, QPen(QColor(0xd6, 0x5f, 0x00), 2));
    QLineSeries* incomeLine = newLine(chart, words.income, QPen(Qt::darkGray, 1.5, Qt::DashLine));
    auto* incomePoints = new QScatterSeries;
    incomePoints->setMarkerSize(9);
    incomePoints->setColor(Qt::black);
    chart.addSeries(incomePoints);
    // Only possible after addSeries, which creates the marker. The dots have no name to show in
    // the legend.
    chart.legend()->markers(incomePoints).first()->setVisible(false);

    QCategoryAxis* incomes = newRandAxis(highest, incomeSteps(highest));
    incomes->setTitleText(words.incomeAxis);
    auto* rates = new QValueAxis;
    rates->setTitleText(words.rateAxis);
    rates->setRange(0.0, highestRate);
    // Gives ticks at 0, 10, 20, 30, 40 and 50, so the whole-number labels are exact.
    rates->setTickCount(6);
    rates->setLabelFormat(QStringLiteral("%.0f"));
    chart.addAxis(incomes, Qt::AlignBottom);
    keepAxisLabelsWhole(chart, *incomes);
    chart.addAxis(rates, Qt::AlignLeft);
    // Runs once all four series and both axes are in the chart, since Qt attaches only axes the
    // chart already has. A series added after this loop would be left without them.
    for (QAbstractSeries* series : chart.series()) {
        series->attachAxis(incomes);
        series->attachAxis(rates);
    }
    chart.legend()->setAlignment(Qt::AlignBottom);

    QList<QPointF> averagePoints;
    QList<QPointF> marginalPoints;
    // Asks for the curve up to the end of the finished axis, which newRandAxis sets, so the lines
    // do not depend on it being equal to highest.
    for (const TaxRatePoint& point : taxRateCurve(incomes->max())) {
        averagePoints.append({point.income, point.averageRate});
        marginalPoints.append({point.income, point.marginalRate});
    }
    average->replace(averagePoints);
    marginal->replace(marginalPoints);
    if (figures.annualTaxable) {
        // An upright line over the full height of the rate axis, with a dot where it meets each
        // curve at this income.
        incomeLine->replace({{income, 0.0}, {income, highestRate}});
        incomePoints->replace({{income, averageTaxRate(income)}, {income, marginalTaxRate(income)}});
    }
}

ChartTable rateChartTable(const RateChartFigures& figures, PrintLanguage language) {
    const RateWords& words = wordsIn(language);
    ChartTable table{{words.figureColumn, words.valueColumn}, {}, QString()};
    // Without an income only the column headings are filled; an income of 0 still gives all three
    // rows and the caption.
    if (figures.annualTaxable) {
        const double income = std::max(*figures.annualTaxable, 0.0);
        const QString amount = amountText(income);
        table.rows = {{words.income, amount},
                      {words.average, rateText(averageTaxRate(income))},
                      {words.marginal, rateText(marginalTaxRate(income))}};
        table.caption = words.captionBefore + amount + words.captionAfter;
    }
    return table;
}

} // namespace quorvel
