#include "periodtax/taxratechart.h"

#include "core/rounding.h"
#include "core/taxcurve.h"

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

QString rateText(double rate) {
    return QString::number(rate, 'f', 2) + QStringLiteral(" %");
}

} // namespace

TaxRateChart::TaxRateChart(QWidget* owner)
    : ChartWindow(owner, QStringLiteral("taxRateChart"), {QStringLiteral("Figure"), QStringLiteral("Value")},
                  QStringLiteral("Tax rates at the annual taxable income"))
    , m_average(new QLineSeries)
    , m_marginal(new QLineSeries)
    , m_incomeLine(new QLineSeries)
    , m_incomePoints(new QScatterSeries)
    , m_incomes(new QValueAxis)
    , m_rates(new QValueAxis) {
    chart()->setTitle(QStringLiteral("2008 tax table, before rebates"));
    m_average->setName(QStringLiteral("Average rate"));
    m_marginal->setName(QStringLiteral("Marginal rate (the next rand)"));
    m_incomeLine->setName(QStringLiteral("Annual taxable income"));
    m_incomePoints->setMarkerSize(9);
    for (QAbstractSeries* series :
         std::initializer_list<QAbstractSeries*>{m_average, m_marginal, m_incomeLine, m_incomePoints}) {
        chart()->addSeries(series);
    }
    chart()->legend()->markers(m_incomePoints).first()->setVisible(false);
    m_incomes->setTitleText(QStringLiteral("Annual taxable income (R)"));
    m_incomes->setLabelFormat(QStringLiteral("%.0f"));
    m_rates->setTitleText(QStringLiteral("Rate (%)"));
    m_rates->setRange(0.0, highestRate);
    m_rates->setTickCount(6);
    m_rates->setLabelFormat(QStringLiteral("%.0f"));
    chart()->addAxis(m_incomes, Qt::AlignBottom);
    chart()->addAxis(m_rates, Qt::AlignLeft);
    for (QAbstractSeries* series : chart()->series()) {
        series->attachAxis(m_incomes);
        series->attachAxis(m_rates);
    }
    chart()->legend()->setAlignment(Qt::AlignBottom);
    m_average->setPen(QPen(QColor(0x1f, 0x77, 0xb4), 2));
    m_marginal->setPen(QPen(QColor(0xd6, 0x5f, 0x00), 2));
    m_incomeLine->setPen(QPen(Qt::darkGray, 1.5, Qt::DashLine));
    m_incomePoints->setColor(Qt::black);
    clearIncome();
    resize(600, 520);
}

void TaxRateChart::drawTable(double highest) {
    QList<QPointF> average;
    QList<QPointF> marginal;
    for (const TaxRatePoint& point : taxRateCurve(highest)) {
        average.append({point.income, point.averageRate});
        marginal.append({point.income, point.marginalRate});
    }
    m_average->replace(average);
    m_marginal->replace(marginal);
    m_incomes->setRange(0.0, highest);
}

void TaxRateChart::clearIncome() {
    drawTable(smallestRange);
    m_incomeLine->clear();
    m_incomePoints->clear();
    clearRows(QStringLiteral("Calculate to mark the annual taxable income."));
}

void TaxRateChart::showIncome(double annualTaxable) {
    const double income = std::max(annualTaxable, 0.0);
    drawTable(std::max(smallestRange, income * 1.25));
    const double average = averageTaxRate(income);
    const double marginal = marginalTaxRate(income);
    m_incomeLine->replace({{income, 0.0}, {income, highestRate}});
    m_incomePoints->replace({{income, average}, {income, marginal}});
    const QString amount = QStringLiteral("R ") + QString::fromStdString(formatAmount(income));
    setRows({{QStringLiteral("Annual taxable income"), amount},
             {QStringLiteral("Average rate"), rateText(average)},
             {QStringLiteral("Marginal rate (the next rand)"), rateText(marginal)}},
            QStringLiteral("At an annual taxable income of ") + amount + QStringLiteral(", before rebates"));
}

} // namespace quorvel
