// A chart travels in a report's HTML as its figures, and comes back as it went; its amount axis
// reads as the fields do. The exports of a chart's report are the preview's, tested with it.
#include "services/reportchart.h"
#include "services/reportdocument.h"
#include "widgets/chartaxis.h"
#include "widgets/chartwindow.h"

#include <QCategoryAxis>
#include <QChart>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QTest>
#include <QTextDocument>

#include <memory>

using namespace quorvel;

// Qt Test keeps each data cell in a QVariant, so ReportChart has to be a known metatype before
// addColumn and QFETCH use it. The macro belongs outside every namespace and takes the full name.
Q_DECLARE_METATYPE(quorvel::ReportChart)

namespace {

// A hard case for the round trip: the second caption holds a tag, an ampersand and quotes, and its
// figure 0.1 + 0.2 is 0.30000000000000004 as a double, so rounding it to 0.3 on the way would
// break equality. The last part is negative.
const ReportChart costs{CostChartFigures{{{QStringLiteral("Take-home pay"), 120000.0},
                                          {QStringLiteral("Employer's <b>UIF</b> & \"levy\""), 0.1 + 0.2},
                                          {QStringLiteral("Other deductions"), -12.5}},
                                         143855.84},
                        PrintLanguage::English};
QStringList texts(std::initializer_list<const char*> items) {
    QStringList list;
    for (const char* item : items) {
        list.append(QString::fromUtf8(item));
    }
    return list;
}

const ReportChart rates{RateChartFigures{300000.0}, PrintLanguage::Afrikaans};

// Every shown text of the chart laid out at `size` that is cut short or runs past the chart's edge.
QStringList cutTexts(const ReportChart& report, const QSizeF& size) {
    QGraphicsScene scene;
    // The scene takes ownership in addItem, so the raw pointer needs no delete and the chart goes
    // when the function returns.
    auto* chart = new QChart;
    scene.addItem(chart);
    setChartLook(*chart);
    drawReportChart(*chart, report);
    // The chart has no parent and sits at the scene's origin, so its geometry can be compared with
    // scene rectangles directly.
    chart->setGeometry(QRectF(QPointF(0, 0), size));
    // No event loop runs here, so the layout is forced; otherwise the labels might not have their
    // final places when they are measured below.
    chart->layout()->activate();
    chart->layout()->activate(); // again, for labels the first layout slanted
    QStringList cut;
    for (const QGraphicsItem* item : scene.items()) {
        const auto* text = dynamic_cast<const QGraphicsTextItem*>(item);
        if (!text || !text->isVisible() || text->toPlainText().isEmpty()) {
            continue;
        }
        // A text item's rectangle includes the document's blank margin on all four sides. It is
        // taken off so that only the letters have to lie inside the chart: with a margin of 4, a
        // box starting at -3 counts as starting at 1.
        const qreal margin = text->document()->documentMargin();
        const QRectF drawn = text->sceneBoundingRect().adjusted(margin, margin, -margin, -margin);
        if (text->toPlainText().contains(QStringLiteral("...")) || !chart->geometry().contains(drawn)) {
            cut << text->toPlainText();
        }
    }
    return cut;
}

} // namespace

// Qt Test runs the private slots as tests; a slot whose name ends in _data runs before its
// namesake and gives it one run per row. Because Q_OBJECT stands in a .cpp file, the generated
// .moc has to be included at the end.
class ReportChartTest final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void figuresComeBackAsTheyWent_data();
    void figuresComeBackAsTheyWent();
    void textThatIsNoChartIsRefused_data();
    void textThatIsNoChartIsRefused();
    void labelsAreWhole_data();
    void labelsAreWhole();
    void amountAxisReadsAsTheFields_data();
    void amountAxisReadsAsTheFields();
};

void ReportChartTest::figuresComeBackAsTheyWent_data() {
    QTest::addColumn<ReportChart>("chart");
    QTest::newRow("costs, markup in a caption, inexact sums") << costs;
    // Two options share 44325 and the same flags, so both equal figures must survive, not just
    // one.
    QTest::newRow("car options with a tie")
        << ReportChart{CarChartFigures{{{QStringLiteral("No vehicle benefit"), 35385.0, false, true},
                                        {QStringLiteral("Company car"), 44325.0, true, false},
                                        {QStringLiteral("Second company car"), 58085.0, false, false},
                                        {QStringLiteral("Travel allowance"), 44325.0, true, false}}},
                       PrintLanguage::English};
    QTest::newRow("rates in Afrikaans") << rates;
    QTest::newRow("rates before a calculation") << ReportChart{RateChartFigures{}, PrintLanguage::English};
}

void ReportChartTest::figuresComeBackAsTheyWent() {
    QFETCH(ReportChart, chart);
    const QString encoded = encodeReportChart(chart);
    // It goes in an HTML attribute: nothing there may end it or start markup.
    QVERIFY(!encoded.contains(QLatin1Char('"')) && !encoded.contains(QLatin1Char('<')) &&
            !encoded.contains(QLatin1Char('&')));
    const std::optional<ReportChart> decoded = decodeReportChart(encoded);
    QVERIFY(decoded);
    QVERIFY(*decoded == chart);
}

void ReportChartTest::textThatIsNoChartIsRefused_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("not base64") << QStringLiteral("not a chart!");
    // This row and the next are sound base64, so the refusal has to come from what they hold:
    // words that are not JSON, then JSON whose kind is no chart's.
    QTest::newRow("not JSON") << QString::fromLatin1(QByteArrayLiteral("plain words").toBase64());
    QTest::newRow("another kind") << QString::fromLatin1(QByteArrayLiteral(R"({"kind":"map"})").toBase64());
}

void ReportChartTest::textThatIsNoChartIsRefused() {
    QFETCH(QString, text);
    QVERIFY(!decodeReportChart(text));
}

// At the chart windows' sizes and narrower: labels slant, stand or the donut shrinks rather than
// a label read "R 1 250 ..." or run off the edge.
void ReportChartTest::labelsAreWhole_data() {
    QTest::addColumn<ReportChart>("chart");
    QTest::addColumn<QSizeF>("size");
    const ReportChart highIncome{RateChartFigures{1000000.0}, PrintLanguage::English};
    QTest::newRow("rates, high income, window") << highIncome << QSizeF(580, 330);
    QTest::newRow("rates, high income, page") << highIncome << QSizeF(700, 300);
    QTest::newRow("rates in Afrikaans, page") << rates << QSizeF(700, 300);
    const ReportChart parts{CostChartFigures{{{QStringLiteral("Cash salary"), 193000.0},
                                              {QStringLiteral("Pension"), 19300.0},
                                              {QStringLiteral("Medical aid"), 24000.0},
                                              {QStringLiteral("Travel allowance"), 52000.0}},
                                             288300.0},
                            PrintLanguage::English};
    QTest::newRow("donut, window") << parts << QSizeF(740, 420);
    QTest::newRow("donut, short and wide") << parts << QSizeF(740, 260);
    const ReportChart car{CarChartFigures{{{QStringLiteral("No vehicle benefit"), 35385.0, false, true},
                                           {QStringLiteral("Company car"), 48885.0, false, false},
                                           {QStringLiteral("Second company car"), 58085.0, false, false},
                                           {QStringLiteral("Travel allowance"), 44325.0, true, false}}},
                          PrintLanguage::English};
    QTest::newRow("car, window") << car << QSizeF(580, 310);
}

void ReportChartTest::labelsAreWhole() {
    QFETCH(ReportChart, chart);
    QFETCH(QSizeF, size);
    const QStringList cut = cutTexts(chart, size);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(" | "))));
}

void ReportChartTest::amountAxisReadsAsTheFields_data() {
    QTest::addColumn<double>("highest");
    QTest::addColumn<int>("steps");
    QTest::addColumn<QStringList>("labels");
    // In these rows steps is the most intervals allowed, not a count to be met: 600000 fills all 6
    // with 100000 each, while 53773.5 with 5 gets 3 of 20000, because 10754.7 a step goes up to a
    // rounder figure.
    QTest::newRow("the rate chart's least range")
        << 600000.0 << 6
        << texts({"R 0", "R 100 000", "R 200 000", "R 300 000", "R 400 000", "R 500 000", "R 600 000"});
    QTest::newRow("steps of 2.5, top above the highest")
        << 1375000.0 << 6
        << texts({"R 0", "R 250 000", "R 500 000", "R 750 000", "R 1 000 000", "R 1 250 000", "R 1 500 000"});
    QTest::newRow("car taxes") << 53773.5 << 5 << texts({"R 0", "R 20 000", "R 40 000", "R 60 000"});
    // A highest of 0 still gets a range, 0 to 1, so the axis has some length.
    QTest::newRow("nothing to show") << 0.0 << 5 << texts({"R 0", "R 1"});
    // 12 / 5 is 2.4; a step of 2.5 would need cents in its labels, so the step is 5 and the top
    // 15.
    QTest::newRow("whole rand only") << 12.0 << 5 << texts({"R 0", "R 5", "R 10", "R 15"});
}

void ReportChartTest::amountAxisReadsAsTheFields() {
    QFETCH(double, highest);
    QFETCH(int, steps);
    QFETCH(QStringList, labels);
    const std::unique_ptr<QCategoryAxis> axis(newRandAxis(highest, steps));
    QCOMPARE(axis->categoriesLabels(), labels);
    QCOMPARE(axis->min(), 0.0);
    // The last label's value must be the axis's maximum, so the scale ends on a label and not
    // somewhere past it.
    QCOMPARE(axis->max(), axis->endValue(labels.last()));
    QVERIFY(axis->max() >= highest);
}

int runReportChartTests(int argc, char** argv) {
    // qExec returns 0 when every test passes. It creates no application object, and laying out
    // chart texts needs one, so the caller must have made it already.
    ReportChartTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "reportchart_test.moc"
