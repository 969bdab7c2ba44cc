// The printouts that carry a chart, printed to PDF as a user prints them: the chart's own words and
// the result fields' figures are on the page, in the print language, drawn in vector form.
#include "services/databaseprintservice.h"
#include "shell/calculators.h"
#include "shell/mdiform1.h"
#include "support/program.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTextDocument>
#include <QtTest>

using namespace quorvel;

namespace {

using test::Program;

// Enters text by key strokes, so it passes through the field's own handling of typing. Selecting
// everything first makes the new text replace what is there. If the field is missing, QVERIFY2
// records the failure but leaves this helper alone, and the caller carries on.
void type(QWidget* window, const QString& field, const QString& text) {
    auto* edit = window->findChild<QWidget*>(field);
    QVERIFY2(edit, qPrintable(field));
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
}

// A missing field gives a text that no page will hold, so the search for the line fails later with
// the field's name in its message.
QString shown(QWidget* window, const QString& field) {
    const auto* edit = window->findChild<QLineEdit*>(field);
    return edit != nullptr ? edit->text() : QStringLiteral("<no field %1>").arg(field);
}

// The lines of `pdfimages -list` after its two lines of heading: one per image in the file.
int imageCount(const QString& pdfPath) {
    // Needs the pdfimages program on the path. Two lines of heading alone give 2 - 2 = 0 images,
    // three lines give 1. A failed run gives a negative number, so it cannot pass for a page
    // without images.
    QProcess process;
    process.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdfPath});
    process.waitForFinished(30000);
    const QStringList lines =
        QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return process.exitCode() == 0 ? static_cast<int>(lines.size()) - 2 : -1;
}

// The words of each printed line, left to right and page by page, whatever order pdftotext reads
// the columns in. NFKC undoes the font's ligatures ("ﬁ") that pdftotext passes on.
QStringList pageLines(const QString& pdfPath) {
    // With -bbox, pdftotext writes each word with its coordinates, so the lines can be put
    // together here by position.
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-enc"),
                                                QStringLiteral("UTF-8"), pdfPath, QStringLiteral("-")});
    process.waitForFinished(30000);
    // Captures the left edge, the top and the text of a word, in that order; the right and bottom
    // edges are matched but not kept.
    static const QRegularExpression word(
        QStringLiteral(R"re(<word xMin="([-\d.]+)" yMin="([-\d.]+)" xMax="[-\d.]+" yMax="[-\d.]+">([^<]*)</word>)re"));
    QStringList lines;
    // Splitting by page keeps words at the same height on two pages from running into one line.
    // The piece before the first page has no words and adds no lines.
    const QStringList pages = QString::fromUtf8(process.readAllStandardOutput()).split(QStringLiteral("<page "));
    for (const QString& page : pages) {
        QMap<long, QMap<double, QString>> words; // by line, then from the left
        for (const QRegularExpressionMatch& match : word.globalMatch(page)) {
            QTextDocument entities;
            // The text comes escaped, with an ampersand as &amp; for example, and the document
            // turns it back into plain characters.
            entities.setHtml(match.captured(3));
            words[std::lround(match.captured(2).toDouble())][match.captured(1).toDouble()] =
                entities.toPlainText().normalized(QString::NormalizationForm_KC);
        }
        // QMap runs in key order, which gives lines from the top down and words from the left,
        // joined by one space. Expected texts must therefore be written with single spaces, even
        // across table columns.
        for (const QMap<double, QString>& line : std::as_const(words)) {
            lines.append(line.values().join(QLatin1Char(' ')));
        }
    }
    return lines;
}

using Inputs = QList<QPair<QString, QString>>;
// Texts the page must hold, with "{field}" standing for what that result field shows.
using Expected = QStringList;

} // namespace

// The first test runs once per row and builds a new program each time, so a row cannot be affected
// by what an earlier one printed.
class PrintChartTest final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void printoutCarriesItsChart_data();
    void printoutCarriesItsChart();
    void printoutWithoutAChartStaysAsItWas();
};

void PrintChartTest::printoutCarriesItsChart_data() {
    QTest::addColumn<QString>("calculator");
    QTest::addColumn<Inputs>("inputs");
    QTest::addColumn<bool>("afrikaans");
    QTest::addColumn<Expected>("expected");
    QTest::addColumn<Expected>("absent");
    // Filled by row() as cases are added and read at the end, to find the calculators that have no
    // chart case.
    QSet<QString> withChart;
    // Streams just the first column. The caller must add the other four in the order declared
    // above: inputs, language, expected and absent texts.
    const auto row = [&withChart](const char* name, const char* window) -> QTestData& {
        withChart.insert(QString::fromLatin1(window));
        return QTest::newRow(name) << QString::fromLatin1(window);
    };

    const Inputs netToGross{{QStringLiteral("numAge"), QStringLiteral("40")},
                            {QStringLiteral("numNetMonSalReq"), QStringLiteral("120000")}};
    // The gross to net windows take their input in this same field, whatever its name suggests,
    // and show the outcome in numGrossSal.
    const Inputs grossToNet{{QStringLiteral("numAge"), QStringLiteral("40")},
                            {QStringLiteral("numNetMonSalReq"), QStringLiteral("250000")}};
    // The amounts are not written out here: each {field} is replaced by what that field shows
    // after the calculation, so paper and screen have to agree.
    const Expected package{QStringLiteral("Where the total cost to company of R {numTotCostComp} goes"),
                           QStringLiteral("Part Amount Share"),
                           QStringLiteral("Tax R {numTaxDeduct}"),
                           QStringLiteral("Employee UIF R {numUIFCont}"),
                           QStringLiteral("Employer's UIF R {numCCUIFCont}"),
                           QStringLiteral("Skills levy R {numCCSkillLev}")};
    // Take-home pay is what net to gross was asked for, and what gross to net worked out.
    const Expected netToGrossPackage = package + Expected{QStringLiteral("Take-home pay R {numNetMonSalReq}")};
    const Expected grossToNetPackage = package + Expected{QStringLiteral("Take-home pay R {numGrossSal}")};
    row("net to gross annual", "frmQuorvelAnn") << netToGross << false << netToGrossPackage << Expected{};
    row("net to gross monthly", "frmQuorvelMon") << netToGross << false << netToGrossPackage << Expected{};
    row("gross to net annual", "frmStelvarAnn") << grossToNet << false << grossToNetPackage << Expected{};
    row("gross to net monthly", "frmStelvarMon") << grossToNet << false << grossToNetPackage << Expected{};
    // A refused calculation has no parts to draw: the page has its fields and no picture.
    row("refused package", "frmQuorvelAnn")
        << netToGross + Inputs{{QStringLiteral("numTravAll"), QStringLiteral("130000")}} << false
        << Expected{QStringLiteral("Net annual salary required R 120 000.00")}
        << Expected{QStringLiteral("Where the total cost"), QStringLiteral("Part Amount")};

    // The amounts and the remarks after them stand in separate columns, but pageLines() joins them
    // into one line. With these inputs the travel allowance has the lowest tax, so its line is the
    // one that ends in "cheapest".
    row("car comparison", "frmCarComparison") << Inputs{{QStringLiteral("numTaxInc"), QStringLiteral("200000")},
                                                        {QStringLiteral("numCarVal"), QStringLiteral("150000")}}
                                              << false
                                              << Expected{QStringLiteral("Annual tax under each way of travelling"),
                                                          QStringLiteral("R 60 000"),
                                                          QStringLiteral("Way of travelling Annual tax Compared"),
                                                          QStringLiteral("No vehicle benefit R {numPTComit} reference"),
                                                          QStringLiteral("Company car R {numTaxComit1}"),
                                                          QStringLiteral("Second company car R {numTaxComit2}"),
                                                          QStringLiteral("Travel allowance R {numTaxComit3} cheapest")}
                                              << Expected{};

    const Inputs annual{{QStringLiteral("silgEdit1"), QStringLiteral("40")},
                        {QStringLiteral("silgEdit2"), QStringLiteral("300000")}};
    // The rates are written out as numbers here, not read from a field. An average of 25.21 % on R
    // 300 000 is about R 75 630 of tax before rebates. The absent text is in the other language,
    // so a chart with mixed languages fails.
    row("annual in English", "frmAnnual")
        << annual << false
        << Expected{QStringLiteral("2008 tax table, before rebates"),
                    QStringLiteral("Annual taxable income"),
                    QStringLiteral("R 300 000"),
                    QStringLiteral("R 0 R 100 000 R 200 000 R 300 000 R 400 000 R 500 000 R 600 000"),
                    QStringLiteral("Average rate 25.21 %"),
                    QStringLiteral("Marginal rate (the next rand) 35.00 %")}
        << Expected{QStringLiteral("Gemiddelde koers")};
    // The same inputs as the English row: the figures and the scale must stay as they are while
    // the words change.
    row("annual in Afrikaans", "frmAnnual")
        << annual << true
        << Expected{QStringLiteral("2008-belastingtabel, voor kortings"),
                    QStringLiteral("Belasbare inkomste per jaar"),
                    QStringLiteral("Gemiddelde koers Marginale koers (die volgende rand) Belasbare inkomste"),
                    QStringLiteral("R 0 R 100 000 R 200 000 R 300 000 R 400 000 R 500 000 R 600 000"),
                    QStringLiteral("Belasbare inkomste R 300 000.00"),
                    QStringLiteral("Gemiddelde koers 25.21 %"),
                    QStringLiteral("Marginale koers (die volgende rand) 35.00 %")}
        << Expected{QStringLiteral("Average rate"), QStringLiteral("Annual taxable income"), QStringLiteral("rebates")};

    // Every other calculator prints no chart: it is named here, so a new one is looked at.
    const QStringList noChartOnPaper{QStringLiteral("frmMonthly"), QStringLiteral("frmWeekly"),
                                     QStringLiteral("frmDaily"),   QStringLiteral("frmCompCar"),
                                     QStringLiteral("frmCarAll1"), QStringLiteral("frmCompHouse")};
    // The staff list prints its list, not one calculation.
    const QString printsNoRecord = QStringLiteral("frmStaffList");
    // One or more telling texts from each kind of chart above. A new kind of chart needs its words
    // added here, or the rows below would not notice it.
    const Expected anyChart{QStringLiteral("Where the total cost"), QStringLiteral("Part Amount Share"),
                            QStringLiteral("Annual tax under each way of travelling"), QStringLiteral("2008 tax table"),
                            QStringLiteral("Average rate")};
    // Walks the program's own list, so a calculator added there fails the test until it has a row
    // above or a place in one of the two lists.
    for (const CalculatorEntry& entry : calculatorEntries()) {
        const QString& name = entry.windowName;
        if (name == printsNoRecord || withChart.contains(name)) {
            continue;
        }
        QVERIFY2(noChartOnPaper.contains(name), qPrintable(name + QStringLiteral(" has no case")));
        // No inputs and no expected texts: such a row checks that no chart words and no images are
        // on the page. The row's name is put together at run time, as in "frmCompCar without a
        // chart".
        QTest::addRow("%s without a chart", qPrintable(name)) << name << Inputs{} << false << Expected{} << anyChart;
    }
}

void PrintChartTest::printoutCarriesItsChart() {
    QFETCH(QString, calculator);
    QFETCH(Inputs, inputs);
    QFETCH(bool, afrikaans);
    QFETCH(Expected, expected);
    QFETCH(Expected, absent);
    Program program;
    QVERIFY(program.fixture.isValid());
    const QString pdf = QDir(program.fixture.folder()).filePath(QStringLiteral("chart.pdf"));
    // The file name must be in place before cmdPD is clicked, as the printout is looked for under
    // it afterwards.
    program.files.answer = pdf;
    QWidget* window = program.mainWindow->openCalculator(calculator);
    QVERIFY(window);
    for (const auto& [field, text] : inputs) {
        type(window, field, text);
    }
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("cmdCalculate")), Qt::LeftButton);
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("cmdPrint")), Qt::LeftButton);
    // The language is picked between cmdPrint and cmdPD, so the calculation itself is the same for
    // both languages.
    if (afrikaans) {
        QTest::mouseClick(window->findChild<QRadioButton*>(QStringLiteral("Option2")), Qt::LeftButton);
    }
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("cmdPD")), Qt::LeftButton);
    // Just a message with the print service's error title fails the test, and its text is shown as
    // the reason. Other messages may be present.
    for (const auto& message : std::as_const(program.recording.messages)) {
        QVERIFY2(message.title != DatabasePrintService::errorTitle(), qPrintable(message.text));
    }
    QVERIFY(QFile::exists(pdf));

    const QStringList lines = pageLines(pdf);
    const QString text = lines.join(QLatin1Char('\n'));
    static const QRegularExpression field(QStringLiteral(R"(\{(\w+)\})"));
    // Taken by value, since the placeholders are filled in on the copy and the test data stays as
    // it was.
    for (QString wanted : expected) {
        for (const QRegularExpressionMatch& match : field.globalMatch(wanted)) {
            // If numTaxDeduct shows 1 234.00, "Tax R {numTaxDeduct}" becomes "Tax R 1 234.00". The
            // matches refer to the text as it was before the loop, so replacing inside it does not
            // upset the search.
            wanted.replace(match.captured(0), shown(window, match.captured(1)));
        }
        // The whole text must stand on one line, so a label with its figure on another line does
        // not count. On failure all the lines are printed for comparison.
        QVERIFY2(std::any_of(lines.begin(), lines.end(), [&](const QString& line) { return line.contains(wanted); }),
                 qPrintable(wanted + QStringLiteral(" is on no line of:\n") + text));
    }
    for (const QString& unwanted : absent) {
        QVERIFY2(!text.contains(unwanted), qPrintable(unwanted));
    }
    // The chart's words were found as text above; no images in the file means that the drawing is
    // not a bitmap either.
    QCOMPARE(imageCount(pdf), 0);
}

// Monthly has no chart on paper: printed after Annual's chart, it is what it is on its own.
void PrintChartTest::printoutWithoutAChartStaysAsItWas() {
    QStringList printed;
    // The first pass prints Monthly alone, the second prints Annual before it. Each pass has its
    // own program, so the earlier Annual printout is the one difference between them.
    for (const bool annualFirst : {false, true}) {
        Program program;
        QVERIFY(program.fixture.isValid());
        const QDir folder(program.fixture.folder());
        QStringList calculators{QStringLiteral("frmMonthly")};
        if (annualFirst) {
            calculators.prepend(QStringLiteral("frmAnnual"));
        }
        for (const QString& calculator : std::as_const(calculators)) {
            // Set anew for each calculator. Monthly is last in both passes, so after the loop this
            // names Monthly's file, and the checks below read that one.
            program.files.answer = folder.filePath(calculator + QStringLiteral(".pdf"));
            QWidget* window = program.mainWindow->openCalculator(calculator);
            QVERIFY(window);
            QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("cmdPrint")), Qt::LeftButton);
            QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("cmdPD")), Qt::LeftButton);
        }
        // Stricter than the chart test: printing these windows just as they opened must not bring
        // up a message of any kind.
        QCOMPARE(program.recording.messages.size(), 0);
        QVERIFY(QFile::exists(program.files.answer));
        printed.append(pageLines(program.files.answer).join(QLatin1Char('\n')));
        QCOMPARE(imageCount(program.files.answer), 0);
    }
    // Two empty printouts would also be equal, so the comparison means something only if there is
    // text.
    QVERIFY(!printed.first().isEmpty());
    QVERIFY2(!printed.first().contains(QLatin1String("2008 tax table")), qPrintable(printed.first()));
    // The first entry is Monthly on its own, the last is Monthly after Annual; a chart or setting
    // left over from Annual would show as a difference in the text.
    QCOMPARE(printed.last(), printed.first());
}

// Supplies main() with a QApplication, which the widgets need. The .moc file is included below
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(PrintChartTest)
#include "printchart_test.moc"
