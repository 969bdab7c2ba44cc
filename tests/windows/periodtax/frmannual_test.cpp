/*
 * Drives the annual tax window as a user would: the harness builds it, figures are typed into
 * fields found by object name, a button or Return starts the calculation, and the tests compare
 * the displays, the rate chart and the print request. Dates are checked as soon as they are typed,
 * while results wait for an explicit calculation. Messages and print requests land in recorders on
 * the shared test context, so the tests can count and read them. Printing takes two steps:
 * cmdPrint opens a frame in the window, and a button in that frame sends the record.
 */
#include "calc/sharedstate.h"
#include "support/testsupport.h"
#include "support/windowharness.h"
#include "widgets/datefield.h"
#include "widgets/numberdisplay.h"
#include "widgets/wholenumberfield.h"
#include "windows/common/printframe.h"
#include "windows/common/taxratechart.h"
#include "windows/periodtax/frmannual.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

#include <variant>

using namespace quorvel;

// QObject has to be the first base for moc. The harness is inherited privately, so its helpers are
// at hand in the tests without becoming part of the class's interface.
class AnnualWindowTest final : public QObject, private test::WindowHarness<frmAnnual> {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs init and cleanup around each test function and around each data row, so no
    // typed figure or recorded message carries over. The exact message counts below depend on
    // that.
    void init() { start(); }
    void cleanup() { finish(); }

    void opensWithDefaultsAndZeroResults() {
        QCOMPARE(m_window->objectName(), QStringLiteral("frmAnnual"));
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Annual"));
        QCOMPARE(child<DateField>("dtStartDate")->text(), QStringLiteral("01/03/2007"));
        QCOMPARE(child<DateField>("dtEndDate")->text(), QStringLiteral("29/02/2008"));
        // The parentheses are an ordinary part of the object names. Nothing is indexed here, and
        // each display is looked up by its full string.
        for (const char* name : {"numAns(0)", "numAns(1)", "numAns(2)"}) {
            QCOMPARE(shown<NumberDisplay>(name), QStringLiteral("0.00"));
        }
        QVERIFY(!child<QWidget>("fraPrint")->isVisible());
    }

    void typedFiguresAndEnterGiveTheResults_data() {
        // Rows are filled by position, so the values after each newRow must follow this column
        // order. The last three columns are expected results, which QTEST later reads by name.
        QTest::addColumn<QString>("age");
        QTest::addColumn<QString>("salary");
        QTest::addColumn<QString>("bonus");
        QTest::addColumn<QString>("endDate");
        QTest::addColumn<QString>("site");
        QTest::addColumn<QString>("paye");
        QTest::addColumn<QString>("total");
        // The first two results add up to the third: 3 060.00 + 7 200.00 = 10 260.00. The same
        // holds in each row below.
        QTest::newRow("full year") << "40"
                                   << "100000"
                                   << "0"
                                   << "29022008"
                                   << "3 060.00"
                                   << "7 200.00"
                                   << "10 260.00";
        QTest::newRow("from 65") << "70"
                                 << "100000"
                                 << "0"
                                 << "29022008"
                                 << "0.00"
                                 << "5 580.00"
                                 << "5 580.00";
        // 01/03/2007 to 31/08/2007 is 184 of the year's 366 days. The salary is raised to a full
        // year, 50 000 x 366 / 184 = 99 456.52, and the year's tax of 10 162.17 is cut back by 184
        // / 366 to 5 108.85. The 3 060.00 of a full year shrinks in the same way to 1 538.36.
        QTest::newRow("part year") << "40"
                                   << "50000"
                                   << "0"
                                   << "31082007"
                                   << "1 538.36"
                                   << "3 570.49"
                                   << "5 108.85";
        // The bonus is not scaled with the days. The salary becomes 59 673.91 for the year, whose
        // tax of 3 001.30 gives 1 508.85 for 184 days, and the bonus of 1 000 then adds its whole
        // 180.00, making 1 688.85. Scaling the bonus tax by days as well would give a lower total.
        QTest::newRow("part year bonus") << "40"
                                         << "30000"
                                         << "1000"
                                         << "31082007"
                                         << "1 538.36"
                                         << "150.49"
                                         << "1 688.85";
    }

    void typedFiguresAndEnterGiveTheResults() {
        QFETCH(QString, age);
        QFETCH(QString, salary);
        QFETCH(QString, bonus);
        QFETCH(QString, endDate);
        type("silgEdit1", age);
        type("silgEdit2", salary);
        type("silgEdit4", bonus);
        type("dtEndDate", endDate);
        // Checked before Return is pressed, so a date refused while typing shows up here and not
        // as a wrong figure further down.
        QCOMPARE(m_context->messages.messages.size(), 0);
        // Return inside an input field has to calculate just as the button does; no button is
        // clicked in this test.
        QTest::keyClick(child<QWidget>("silgEdit4"), Qt::Key_Return);
        QTEST(shown<NumberDisplay>("numAns(0)"), "site");
        QTEST(shown<NumberDisplay>("numAns(1)"), "paye");
        QTEST(shown<NumberDisplay>("numAns(2)"), "total");
    }

    // The rate chart marks the income the table taxed: annualised for a part year, with the bonus.
    void theRateChartMarksTheTaxedIncome_data() {
        QTest::addColumn<QString>("salary");
        QTest::addColumn<QString>("bonus");
        QTest::addColumn<QString>("endDate");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("full year") << "300000"
                                   << "0"
                                   << "29022008"
                                   << QStringList{QStringLiteral("Annual taxable income|R 300 000.00"),
                                                  QStringLiteral("Average rate|25.21 %"),
                                                  QStringLiteral("Marginal rate (the next rand)|35.00 %")};
        // The marked income is the sum 100 000 + 20 000 = 120 000, so a chart that left out the
        // bonus would fail on the first row.
        QTest::newRow("bonus on top") << "100000"
                                      << "20000"
                                      << "29022008"
                                      << QStringList{QStringLiteral("Annual taxable income|R 120 000.00"),
                                                     QStringLiteral("Average rate|18.44 %"),
                                                     QStringLiteral("Marginal rate (the next rand)|25.00 %")};
    }
    void theRateChartMarksTheTaxedIncome() {
        QFETCH(QString, salary);
        QFETCH(QString, bonus);
        QFETCH(QString, endDate);
        type("silgEdit1", QStringLiteral("40"));
        type("silgEdit2", salary);
        type("silgEdit4", bonus);
        type("dtEndDate", endDate);
        press("cmdCalculate");
        const ChartWindow* chart = m_window->taxRateChart();
        QStringList rows;
        // Each row comes back as label and value joined by a bar, and the whole list is compared,
        // so an extra, missing or reordered row fails too.
        for (int row = 0; row < chart->rowCount(); ++row) {
            rows << chart->rowText(row);
        }
        QTEST(rows, "rows");
    }

    void changingAnInputDoesNotRecalculate() {
        type("silgEdit1", QStringLiteral("40"));
        type("silgEdit2", QStringLiteral("100000"));
        child<QPushButton>("cmdCalculate")->click();
        type("silgEdit2", QStringLiteral("60000"));
        // 10 260.00 belongs to the 100 000 typed first. The old result stays on show until the
        // next calculation, even though the salary field already reads 60 000.
        QCOMPARE(shown<NumberDisplay>("numAns(2)"), QStringLiteral("10 260.00"));
    }

    void startDateBeyondTheEndDateIsRefusedWithTheYearMessage() {
        type("dtEndDate", QStringLiteral("31082007"));
        // The end date is shortened first, so 15/09/2007 lies within the tax year and is refused
        // only because it falls after 31/08/2007. The message still quotes the limits of the year.
        type("dtStartDate", QStringLiteral("15092007"));
        QCOMPARE(m_context->messages.messages.size(), 1);
        const auto message = m_context->messages.messages.first();
        QCOMPARE(message.title, QStringLiteral("Incorrect Date"));
        QCOMPARE(message.icon, MessageSink::Icon::Error);
        QCOMPARE(message.text,
                 QStringLiteral("The date entered is not correct please enter a date between 01/03/2007 and "
                                "29/02/2008"));
        // The refused date must be gone from both the field and the window's input, or the screen
        // and the next calculation would disagree.
        QCOMPARE(child<DateField>("dtStartDate")->dayNumber(), taxYearFirstDay);
        QCOMPARE(m_window->input().startDate, taxYearFirstDay);
        // Focus may return only once pending events have run, so this check retries instead of
        // looking once.
        QTRY_COMPARE(QApplication::focusWidget(), child<QWidget>("dtStartDate"));
    }

    void endDateBeforeTheStartDateNamesTheStartDate() {
        type("dtStartDate", QStringLiteral("01062007"));
        type("dtEndDate", QStringLiteral("31052007"));
        QCOMPARE(m_context->messages.messages.size(), 1);
        // The lower limit in the text follows the start date typed above, 01/06/2007, and not the
        // first day of the tax year.
        QCOMPARE(
            m_context->messages.messages.first().text,
            QStringLiteral("The date entered is not correct please enter a date between 01/06/2007 and 29/02/2008"));
        QCOMPARE(m_window->input().endDate, taxYearLastDay);
        QTRY_COMPARE(QApplication::focusWidget(), child<QWidget>("dtEndDate"));
    }

    void aRefusedStartDateDoesNotLetTheEndDateFallBeforeTheStart() {
        type("dtEndDate", QStringLiteral("31082007"));
        type("dtStartDate", QStringLiteral("15092007"));
        // A valid start after the refused one must become the new lower limit. If the refusal left
        // stale state behind, 31/05/2007 would be accepted as an end date.
        type("dtStartDate", QStringLiteral("01062007"));
        type("dtEndDate", QStringLiteral("31052007"));
        QCOMPARE(m_context->messages.messages.size(), 2);
        QCOMPARE(
            m_context->messages.messages.last().text,
            QStringLiteral("The date entered is not correct please enter a date between 01/06/2007 and 29/02/2008"));
        QCOMPARE(m_window->input().startDate, 39234); // 01/06/2007
        // A refused end date goes back to the last accepted one. The two tests above cannot show
        // this, because there the earlier value is also the limit of the year.
        QCOMPARE(m_window->input().endDate, 39325);   // 31/08/2007
    }

    // What the medical field shows counts whenever the age allows it; below 65 it stays in the field.
    void medicalCountsAsSoonAsTheAgeAllowsIt() {
        type("silgEdit1", QStringLiteral("60"));
        type("silgEdit2", QStringLiteral("100000"));
        type("silgEdit5", QStringLiteral("5000"));
        child<QPushButton>("cmdCalculate")->click();
        QCOMPARE(shown<NumberDisplay>("numAns(2)"), QStringLiteral("10 260.00"));
        // The field says the figure it shows is not counted.
        QVERIFY(!child<QLabel>("lblMedicalNotCounted")->isHidden());
        type("silgEdit1", QStringLiteral("65"));
        child<QPushButton>("cmdCalculate")->click();
        // Compared with the 5 580.00 of the "from 65" row for the same salary, the 5 000 medical
        // figure takes off 900.00. It was typed at age 60 and is not typed again.
        QCOMPARE(shown<NumberDisplay>("numAns(2)"), QStringLiteral("4 680.00"));
        QVERIFY(child<QLabel>("lblMedicalNotCounted")->isHidden());
        // Going back below 65 must drop the deduction again while the input keeps its 5 000, so
        // the age decides at each calculation and the figure is not erased.
        type("silgEdit1", QStringLiteral("60"));
        child<QPushButton>("cmdCalculate")->click();
        QCOMPARE(shown<NumberDisplay>("numAns(2)"), QStringLiteral("10 260.00"));
        QCOMPARE(m_window->input().medical, 5000.0);
    }

    void printWritesTheRecordInTheChosenLanguage() {
        type("silgEdit1", QStringLiteral("40"));
        type("silgEdit2", QStringLiteral("60000"));
        child<QPushButton>("cmdCalculate")->click();
        child<QPushButton>("cmdPrint")->click();
        QVERIFY(child<QWidget>("fraPrint")->isVisible());
        type("Text1", QStringLiteral("Thandi Mokoena"));
        child<QRadioButton>("Option2")->click();
        child<QPushButton>("cmdVR")->click();

        QCOMPARE(m_context->printing.requests.size(), 1);
        // Taken as a copy, so it does not depend on the list of requests staying unchanged.
        const auto request = m_context->printing.requests.first();
        QCOMPARE(request.table, QStringLiteral("IRP5Ann"));
        QCOMPARE(request.templateFile, QStringLiteral("Annual.rpt"));
        QCOMPARE(request.previewTitle,
                 QStringLiteral("Annual - To export printout click on the suitcase button or goto Help"));
        QCOMPARE(request.destination, 0);
        QCOMPARE(m_context->state.printDest, 0);
        // Fields are read by position here, so inserting or moving a field ahead of index 1 or 23
        // in the record shifts these checks onto other fields. std::get throws if the field holds
        // the other type. Option2 is what gives the name its "Vir : " prefix.
        QCOMPARE(std::get<std::string>(request.record[1].value), std::string("Vir : Thandi Mokoena"));
        QCOMPARE(std::get<double>(request.record[23].value), 3060.0);
        QVERIFY(!child<QWidget>("fraPrint")->isVisible());
    }
};

// Supplies main with the application object that widgets need. The .moc include after it is
// required because a Q_OBJECT class defined in a .cpp file has its meta-object code compiled in
// the same file.
QTEST_MAIN(AnnualWindowTest)
#include "frmannual_test.moc"
