/*
 * Builds a tool window that pairs a chart with a read-only table of its figures. The two are
 * filled separately: drawing code takes the chart through emptiedChart() or chart(), while
 * setRows() or clearRows() replaces the table and the caption line, so a refresh has to do both.
 * The chart belongs to the view, and the view, caption and table are children of the window.
 * showBeside() only sizes, places and raises the window; it refreshes nothing.
 */
#include "widgets/chartwindow.h"

#include "widgets/closekeys.h"
#include "widgets/hostwindow.h"

#include <QAbstractAxis>
#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace quorvel {

void setChartLook(QChart& chart) {
    chart.setMargins(QMargins(4, 4, 4, 4));
    chart.setBackgroundRoundness(0);
    // Neighbouring parts in clearly different colours, not shades of one.
    chart.setTheme(QChart::ChartThemeQt);
}

// Child object names grow from `objectName`: "loan" would give "loanView", "loanCaption",
// "loanTable" and "loanClose". `columns` fixes the column count for good and needs at least one
// entry, as the first column gets a resize mode of its own.
ChartWindow::ChartWindow(QWidget* owner, const QString& objectName, const QStringList& columns,
                         const QString& tableName)
    : QWidget(owner, Qt::Tool)
    , m_view(new QChartView(new QChart, this))
    , m_caption(new QLabel(this))
    , m_table(new QTableWidget(0, static_cast<int>(columns.size()), this)) {
    setObjectName(objectName);
    m_view->setObjectName(objectName + QStringLiteral("View"));
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setFocusPolicy(Qt::NoFocus);
    setChartLook(*m_view->chart());
    m_caption->setObjectName(objectName + QStringLiteral("Caption"));
    m_caption->setBuddy(m_table);

    m_table->setObjectName(objectName + QStringLiteral("Table"));
    m_table->setHorizontalHeaderLabels(columns);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 6);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Must follow the call for the whole header, which would otherwise set the first column back
    // to its contents' width.
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Tab leaves the table instead of walking through its cells; the arrow keys still move between
    // them.
    m_table->setTabKeyNavigation(false);
    m_table->setAccessibleName(tableName);
    m_table->setAccessibleDescription(QStringLiteral("The figures the chart draws, one row each."));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(m_view, 3);
    layout->addWidget(m_caption);
    layout->addWidget(m_table, 2);

    // No access key: from a tool window Alt and a letter also reach the calculator's own captions and
    // the main menu, which take every letter of "Close"; Escape and Ctrl+W close the window.
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(objectName + QStringLiteral("Close"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addLayout(buttons);
    CloseKeys::install(this);
}

QChart* ChartWindow::chart() const {
    return m_view->chart();
}

// Give each row one text per column: surplus texts are dropped, and a shorter row leaves its
// remaining cells as they were.
void ChartWindow::setRows(const QList<QStringList>& rows, const QString& caption) {
    m_table->setRowCount(static_cast<int>(rows.size()));
    for (int row = 0; row < rows.size(); ++row) {
        for (int column = 0; column < rows[row].size() && column < m_table->columnCount(); ++column) {
            auto* item = new QTableWidgetItem(rows[row][column]);
            item->setTextAlignment((column == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            // The table owns the item from here and deletes the one it replaces.
            m_table->setItem(row, column, item);
        }
    }
    m_caption->setText(caption);
    // A short table gives its room to the chart.
    const int rowsHeight = m_table->verticalHeader()->defaultSectionSize() * std::max(m_table->rowCount(), 3);
    // With 20-pixel rows, five rows allow 100 pixels and a single row still 60, plus header and
    // frame. It is a maximum only, so a long table can shrink and scroll.
    m_table->setMaximumHeight(m_table->horizontalHeader()->sizeHint().height() + rowsHeight +
                              2 * m_table->frameWidth() + 2);
}

// The height limit from the last setRows() stays in force.
void ChartWindow::clearRows(const QString& emptyNote) {
    m_table->setRowCount(0);
    m_caption->setText(emptyNote);
}

QChart& ChartWindow::emptiedChart() {
    QChart& chart = *m_view->chart();
    chart.removeAllSeries();
    // axes() returns a list of its own, so removing axes inside the loop is harmless. removeAxis()
    // hands ownership back, hence the delete; removeAllSeries() has already deleted the series.
    for (QAbstractAxis* axis : chart.axes()) {
        chart.removeAxis(axis);
        delete axis;
    }
    chart.setTitle(QString());
    return chart;
}

int ChartWindow::rowCount() const {
    return m_table->rowCount();
}

// A cell without an item counts as empty text, so the separators still mark the columns: "a||c"
// for three columns with the middle one unset.
QString ChartWindow::rowText(int row) const {
    QStringList texts;
    for (int column = 0; column < m_table->columnCount(); ++column) {
        const QTableWidgetItem* item = m_table->item(row, column);
        texts << (item ? item->text() : QString());
    }
    return texts.join(QLatin1Char('|'));
}

void ChartWindow::showBeside(const QWidget* owner) {
    const QRect screen = owner->screen()->availableGeometry();
    // Sized before it is moved, because the position is worked out from size(). On a screen with
    // 728 usable pixels a 700-pixel window is cut to 688.
    resize(std::min(width(), screen.width()), std::min(height(), screen.height() - 40));
    move(besideHostWindow(owner, size(), screen));
    show();
    raise();
    activateWindow();
}

} // namespace quorvel
