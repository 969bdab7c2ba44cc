#pragma once

#include "calc/carcomparison.h"
#include "calc/costparts.h"
#include "calc/printrecord.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <variant>
#include <vector>

class QChart;

namespace quorvel {

// The figures of a chart, as the calculator's result gave them: enough to draw the chart again
// anywhere, on screen or on paper, without a second calculation.
struct CostChartFigures {
    struct Part {
        QString caption;
        double amount = 0.0;
        bool operator==(const Part&) const = default;
    };
    QList<Part> parts;
    double totalCost = 0.0;
    bool operator==(const CostChartFigures&) const = default;
};

struct CarChartFigures {
    struct Option {
        QString caption;
        double tax = 0.0;
        bool cheapest = false;
        bool reference = false; // the bar the others are read against, never the cheapest
        bool operator==(const Option&) const = default;
    };
    QList<Option> options;
    bool operator==(const CarChartFigures&) const = default;
};

struct RateChartFigures {
    std::optional<double> annualTaxable; // marked when there is one
    bool operator==(const RateChartFigures&) const = default;
};

// The figures of a calculation's result as its chart takes them.
CostChartFigures costChartFigures(const std::vector<CostPart>& parts, double totalCost);
CarChartFigures carChartFigures(const std::array<CarOptionTax, 4>& options);

// A chart a printout carries, in the printout's language.
struct ReportChart {
    std::variant<CostChartFigures, CarChartFigures, RateChartFigures> figures;
    PrintLanguage language = PrintLanguage::English;
    bool operator==(const ReportChart&) const = default;
};

// A chart's text alternative: a line of caption over a table of its figures.
struct ChartTable {
    QStringList columns;
    QList<QStringList> rows;
    QString caption;
};

// Draws the chart into an empty QChart.
void drawReportChart(QChart& chart, const ReportChart& report);
ChartTable reportChartTable(const ReportChart& report);

// The chart as text that survives a trip through the report's HTML, and back; nothing for text
// that is not a chart.
QString encodeReportChart(const ReportChart& report);
std::optional<ReportChart> decodeReportChart(const QString& text);

} // namespace quorvel
