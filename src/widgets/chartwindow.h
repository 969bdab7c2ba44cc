#pragma once

#include <QStringList>
#include <QWidget>

class QChart;
class QChartView;
class QLabel;
class QTableWidget;

namespace quorvel {

// The look every chart shares, on screen and on paper; set before the chart is drawn, as the
// theme colours the series it finds.
void setChartLook(QChart& chart);

// A small window of its own beside a calculator: a chart over a table of the chart's figures. The
// table is the chart's text alternative: it takes the keyboard focus and a screen reader reads it.
// A separate window, so the calculator keeps the size that fits a small screen.
class ChartWindow : public QWidget {
    Q_OBJECT
public:
    ChartWindow(QWidget* owner, const QString& objectName, const QStringList& columns, const QString& tableName);

    QChart* chart() const;
    // The rows of the table, one text a column; `emptyNote` or `caption` goes in the line above it.
    void setRows(const QList<QStringList>& rows, const QString& caption);
    void clearRows(const QString& emptyNote);

    int rowCount() const;
    // The row's texts joined by '|'.
    QString rowText(int row) const;

    // Shows the window beside `owner`, kept on the owner's screen, and brings it forward.
    void showBeside(const QWidget* owner);

protected:
    // The chart with its series, axes and title taken away, to be drawn afresh.
    QChart& emptiedChart();

private:
    QChartView* m_view = nullptr;
    QLabel* m_caption = nullptr;
    QTableWidget* m_table = nullptr;
};

} // namespace quorvel
