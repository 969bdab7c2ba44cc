/*
 * Drives the car comparison window through its fields and buttons, then checks the figures shown,
 * the values kept in the shared vehicle state and the records sent to print. What is typed goes
 * into the vehicle state held by m_context, and a comparison turns it into the present tax, the
 * tax with either of two company cars and the tax with a travel allowance. Calculate, Enter,
 * opening, activation and printing can all start that comparison, and the tests come at it from
 * these different sides. Messages and print requests collect in m_context, where the tests read
 * them back.
 */
#include "calc/carcomparison.h"
#include "calc/rounding.h"
#include "calc/sharedstate.h"
#include "support/printfields.h"
#include "support/testsupport.h"
#include "support/windowharness.h"
#include "windows/common/carchart.h"
#include "windows/vehicle/frmcarcomparison.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

#include <variant>

using namespace quorvel;
using test::valueOf;

// QObject has to stay the first base class, because moc requires it. The harness is a private
// base, so its helpers can be called by the tests without becoming part of the class's interface.
// Qt Test runs the private slots as tests, and the plain private functions above them are helpers
// it ignores.
class CarComparisonWindowTest final : public QObject, private test::WindowHarness<frmCarComparison> {
    Q_OBJECT

private:
    // Returns a reference to the live state, not a copy: tests read what the window has stored and
    // can also change it behind the window's back, as another window would.
    VehicleState& vehicle() const { return m_context->state.vehicle; }

    void calculate() { press("cmdCalculate"); }
    // The deemed-cost example: a car of 150 000, an allowance of 60 000 and 40 000 km in the year.
    void enterDeemedExample() {
        type("numTaxInc", QStringLiteral("200000"));
        type("numCarVal", QStringLiteral("150000"));
        // The same amount as numCarVal but a separate input. numCarVal alone is enough for the two
        // company car figures, while this one belongs to the travel allowance and is cleared when
        // a record is kept.
        type("numOrigVal", QStringLiteral("150000"));
        type("numAllRec", QStringLiteral("60000"));
        type("numCloseKm", QStringLiteral("40000"));
    }
    void enterCosts() {
        // Fields and amounts are paired by position, so the two arrays must keep the same order
        // and length, and the loop's 6 must match them. Wear and tear is 0 beside a lease of 30
        // 000 because the window accepts only one of the two.
        const char* fields[] = {"numFuelOil", "numRepMain", "numInsLic", "numOtherExp", "numWearTear", "numLeasePay"};
        const char* amounts[] = {"20000", "5000", "6000", "1000", "0", "30000"};
        for (int i = 0; i < 6; ++i) {
            type(fields[i], QString::fromLatin1(amounts[i]));
        }
    }
    // What the window shows for a figure of the comparison, worked out with the core.
    QString expectedTravelCommitment() const {
        // The comparison runs on copies, since a run can change its inputs (with a record kept it
        // clears the original value). Working on the live state would alter what the window is
        // being tested on. The result is formatted as text so that it can be compared directly
        // with a field.
        VehicleState state = m_context->state.vehicle;
        TaxState tax = m_context->state.tax;
        CarComparisonValues values;
        runCarComparison(state, tax, values);
        return QString::fromStdString(formatAmount(comparisonFigure(values.taxComit3), 0));
    }

private Q_SLOTS:
    // Qt Test calls init before and cleanup after every test function, and again for each data
    // row, so the rows of one test also start from a newly started window.
    void init() { start(); }
    void cleanup() { finish(); }

    void opensWithDefaults() {
        QCOMPARE(m_window->objectName(), QStringLiteral("frmCarComparison"));
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Car Comparison"));
        for (const char* field :
             {"numTaxInc", "numPTComit", "numCarVal", "numTaxAmount", "numTaxAmount2", "numTaxComit1", "numTaxComit2",
              "numOrigVal", "numAllRec", "numLeasePay", "numTaxComit3"}) {
            QCOMPARE(shown(field), QStringLiteral("0"));
        }
        QVERIFY(child<QRadioButton>("optNo")->isChecked());
        QVERIFY(!child<QRadioButton>("optYes")->isChecked());
        QVERIFY(!child<QWidget>("fraPrint")->isVisible());
    }

    // On 200 000 the present tax is 35 385. The first car adds 45 000 of income and brings the tax
    // to 48 885, which is 13 500 or 30% more; the second adds 72 000 and brings it to 58 085. With
    // no allowance entered, the travel figure equals the present tax. Only the travel column
    // differs between rows, because the deemed and actual cost inputs do not touch the company
    // cars.
    void examplesShowTheirFigures_data() {
        QTest::addColumn<QString>("income");
        QTest::addColumn<bool>("recordKept");
        QTest::addColumn<bool>("deemedInputs");
        QTest::addColumn<bool>("costs");
        QTest::addColumn<QString>("present");
        QTest::addColumn<QString>("commitment1");
        QTest::addColumn<QString>("commitment2");
        QTest::addColumn<QString>("travel");
        QTest::newRow("company car only") << "200000" << false << false << false << "35 385"
                                          << "48 885"
                                          << "58 085"
                                          << "35 385";
        QTest::newRow("deemed cost") << "200000" << false << true << false << "35 385"
                                     << "48 885"
                                     << "58 085"
                                     << "44 325";
        QTest::newRow("actual cost") << "200000" << true << true << true << "35 385"
                                     << "48 885"
                                     << "58 085"
                                     << "46 875";
    }

    void examplesShowTheirFigures() {
        QFETCH(QString, income);
        QFETCH(bool, recordKept);
        QFETCH(bool, deemedInputs);
        QFETCH(bool, costs);
        if (deemedInputs) {
            enterDeemedExample();
        }
        // Income and car value are typed in all rows, so the row without the deemed inputs still
        // has both car figures to work out while its allowance and kilometres stay at nil.
        type("numTaxInc", income);
        type("numCarVal", QStringLiteral("150000"));
        if (costs) {
            enterCosts();
        }
        if (recordKept) {
            QTest::mouseClick(child<QRadioButton>("optYes"), Qt::LeftButton);
        }
        // Enter goes to whichever widget has the focus, here the last field typed in or the Yes
        // button, so the comparison must start from there without Calculate being pressed.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTEST(shown("numPTComit"), "present");
        QCOMPARE(shown("numTaxAmount"), QStringLiteral("45 000"));
        QCOMPARE(shown("numTaxAmount2"), QStringLiteral("72 000"));
        QTEST(shown("numTaxComit1"), "commitment1");
        QTEST(shown("numTaxComit2"), "commitment2");
        QTEST(shown("numTaxComit3"), "travel");
        QCOMPARE(m_context->messages.messages.size(), 0);

        // The chart's bars read as the fields: no vehicle benefit the reference, the cheapest car
        // arrangement marked (in these examples the travel allowance).
        QFETCH(QString, present);
        QFETCH(QString, travel);
        const ChartWindow* chart = m_window->carChart();
        QCOMPARE(chart->rowCount(), 4);
        QCOMPARE(chart->rowText(0), QStringLiteral("No vehicle benefit|R ") + present + QStringLiteral("|reference"));
        // The expected text is built from the field itself, so bar and field cannot drift apart.
        // Nothing follows the last bar sign because this row is neither the reference nor the
        // cheapest.
        QCOMPARE(chart->rowText(1), QStringLiteral("Company car|R ") + shown("numTaxComit1") + QLatin1Char('|'));
        QCOMPARE(chart->rowText(2), QStringLiteral("Second company car|R ") + shown("numTaxComit2") + QLatin1Char('|'));
        // In the row without an allowance the travel figure is 35 385, equal to the reference, and
        // it still carries the cheapest mark: the reference does not compete with the car
        // arrangements.
        QCOMPARE(chart->rowText(3), QStringLiteral("Travel allowance|R ") + travel + QStringLiteral("|cheapest"));
    }

    void presentTaxIsNilUpToTheRebate_data() {
        QTest::addColumn<QString>("income");
        QTest::newRow("table tax equals the rebate") << "43000";
        QTest::newRow("rebate exceeds the table tax") << "40000";
    }

    // Covers both sides of the boundary: at 43 000 tax and rebate cancel out, and at 40 000 the
    // difference would be negative and has to stop at nil. The stored value is checked as well as
    // the text, so a small or negative remainder cannot hide behind the rounding of the field.
    void presentTaxIsNilUpToTheRebate() {
        QFETCH(QString, income);
        type("numTaxInc", income);
        calculate();
        QCOMPARE(shown("numPTComit"), QStringLiteral("0"));
        QCOMPARE(m_window->values().ptComit, 0.0);
    }

    // With an income of 0 the comparison leaves the earlier results standing. The car value is
    // changed as well so that a recalculation would be noticed: 100 000 would give 30 000 for the
    // first car (2.5% a month for 12 months) where 45 000 must remain.
    void noIncomeLeavesEveryFigure() {
        enterDeemedExample();
        calculate();
        type("numTaxInc", QStringLiteral("0"));
        type("numCarVal", QStringLiteral("100000"));
        calculate();
        QCOMPARE(shown("numPTComit"), QStringLiteral("35 385"));
        QCOMPARE(shown("numTaxAmount"), QStringLiteral("45 000"));
        QCOMPARE(shown("numTaxComit3"), QStringLiteral("44 325"));
    }

    void recordKeptClearsTheVehicleValue() {
        enterDeemedExample();
        enterCosts();
        QTest::mouseClick(child<QRadioButton>("optYes"), Qt::LeftButton);
        // Choosing Yes does not clear the value by itself; that happens only when the comparison
        // runs. The check before and the one after calculate() pin down this order.
        QCOMPARE(vehicle().carCompIn.origVal, 150000.0);
        calculate();
        QCOMPARE(vehicle().carCompIn.origVal, 0.0);
        QCOMPARE(shown("numOrigVal"), QStringLiteral("0"));
        QCOMPARE(shown("numTaxComit3"), QStringLiteral("46 875"));
    }

    void onlyOneOfWearAndTearOrLeaseIsTaken_data() {
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("second");
        QTest::addColumn<QString>("before"); // how the comparison is asked for before the message
        QTest::newRow("lease after wear and tear") << QByteArray("numWearTear") << QByteArray("numLeasePay") << "";
        QTest::newRow("wear and tear after lease") << QByteArray("numLeasePay") << QByteArray("numWearTear") << "";
        QTest::newRow("Enter before the message") << QByteArray("numWearTear") << QByteArray("numLeasePay") << "enter";
        QTest::newRow("activation before the message")
            << QByteArray("numLeasePay") << QByteArray("numWearTear") << "activation";
    }

    // The first amount, 8 000, is kept and the second, 5 000, is refused. The stored values change
    // at once, but the message waits for the event loop, so the test looks at the state in between
    // as well as after it.
    void onlyOneOfWearAndTearOrLeaseIsTaken() {
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, second);
        QFETCH(QString, before);
        enterDeemedExample();
        QTest::mouseClick(child<QRadioButton>("optYes"), Qt::LeftButton);
        type(first.constData(), QStringLiteral("8000"));
        // Taken before the second amount is typed, so it is the travel figure for the 8 000 alone.
        const QString heldOnly = expectedTravelCommitment();
        type(second.constData(), QStringLiteral("5000"));
        QCOMPARE(m_context->messages.messages.size(), 0); // not while the keystroke is handled
        // The sum tells the outcomes apart whichever field came first: 8 000 means the second
        // amount was refused, 13 000 that both were taken and 5 000 that it replaced the first.
        QCOMPARE(vehicle().carCompIn.wearTear + vehicle().carCompIn.leasePay, 8000.0);
        if (before == QStringLiteral("enter")) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        } else if (before == QStringLiteral("activation")) {
            QEvent activate(QEvent::WindowActivate);
            QApplication::sendEvent(m_window.get(), &activate);
        }
        // Enter or activation can run a comparison while the message is still pending. It must
        // neither bring the message forward nor let the refused 5 000 into the travel figure.
        if (!before.isEmpty()) {
            QCOMPARE(m_context->messages.messages.size(), 0);
            QCOMPARE(shown("numTaxComit3"), heldOnly);
        }

        // QTRY_COMPARE keeps processing events until the condition holds or its timeout passes,
        // which gives the deferred message its chance to arrive. A plain QCOMPARE would fail here.
        QTRY_COMPARE(m_context->messages.messages.size(), 1);
        const auto message = m_context->messages.messages.first();
        QCOMPARE(message.icon, MessageSink::Icon::Error);
        QCOMPARE(message.title, QStringLiteral("Single Payment"));
        QCOMPARE(message.text,
                 QStringLiteral("Only one amount for either Wear & Tear or Lease payments will be accepted"));
        QCOMPARE(shown(second.constData()), QStringLiteral("0"));
        QCOMPARE(vehicle().carCompIn.wearTear + vehicle().carCompIn.leasePay, 8000.0);
        QCOMPARE(QApplication::focusWidget(), child<QWidget>(second.constData()));
        // One more pass through the event loop: moving the focus back and resetting the field to 0
        // must not raise a second message.
        QTest::qWait(0);
        QCOMPARE(m_context->messages.messages.size(), 1);
    }

    // A figure typed over a result is the what-if printed when printing comes first; once the
    // comparison runs again (Calculate) it is gone, and a print after a changed input compares first.
    void printKeepsAFigureTypedOverUntilTheNextComparison_data() {
        QTest::addColumn<bool>("typeOver");
        QTest::addColumn<bool>("inputChanged");
        QTest::addColumn<bool>("calculateAgain");
        QTest::addColumn<double>("ptComit");
        QTest::addColumn<double>("taxAmount2");
        QTest::addRow("typed over, printed") << true << false << false << 30000.0 << 70000.0;
        QTest::addRow("compared again") << true << false << true << 35385.0 << 72000.0;
        QTest::addRow("only an input changed") << false << true << false << 35385.0 << 72000.0;
        // The typed figure was a what-if on the inputs beside it: once one changes, print compares again.
        QTest::addRow("typed over, then an input changed") << true << true << false << 35385.0 << 72000.0;
    }

    // The values are picked so that the source of a printed figure is plain: 30 000 and 70 000 can
    // only have been typed, 35 385 and 72 000 only calculated. The window's own values are checked
    // too, because a typed result must reach them and a new comparison must replace it.
    void printKeepsAFigureTypedOverUntilTheNextComparison() {
        QFETCH(bool, typeOver);
        QFETCH(bool, inputChanged);
        QFETCH(bool, calculateAgain);
        enterDeemedExample();
        calculate();
        if (typeOver) {
            type("numPTComit", QStringLiteral("30000"));
            type("numTaxAmount2", QStringLiteral("70000"));
        }
        if (inputChanged) {
            // The income ends where it began, so a new comparison gives the figures of the first
            // one. What counts is that an input was edited, not that its final value differs.
            type("numTaxInc", QStringLiteral("150000"));
            type("numTaxInc", QStringLiteral("200000"));
        }
        if (calculateAgain) {
            calculate();
        }
        // Printing takes two steps: cmdPrint brings up the print frame, and a button in that frame
        // sends the request.
        child<QPushButton>("cmdPrint")->click();
        child<QPushButton>("cmdVR")->click();
        const PrintRecord& printed = m_context->printing.requests.last().record;
        QTEST(std::get<double>(valueOf(printed, "PTComit")), "ptComit");
        QTEST(std::get<double>(valueOf(printed, "TaxAmount2")), "taxAmount2");
        QTEST(m_window->values().ptComit, "ptComit");
    }

    void printWritesTheComparison() {
        // Starts at 1 so that the 0 expected after printing is a visible change.
        m_context->state.printLanguage = 1;
        enterDeemedExample();
        enterCosts();
        QTest::mouseClick(child<QRadioButton>("optYes"), Qt::LeftButton);
        calculate();
        child<QPushButton>("cmdPrint")->click();
        QVERIFY(child<QWidget>("fraPrint")->isVisible());
        type("Text1", QStringLiteral("Thandi Mokoena"));
        child<QPushButton>("cmdPD")->click();

        QCOMPARE(m_context->printing.requests.size(), 1);
        const auto request = m_context->printing.requests.first();
        QCOMPARE(request.table, QStringLiteral("CarComparison"));
        QCOMPARE(request.templateFile, QStringLiteral("CarComp.rpt"));
        QCOMPARE(
            request.previewTitle,
            QStringLiteral("Car Comparison - To export printout click on the suitcase button or goto Palimor Help"));
        QCOMPARE(request.destination, 1);
        QCOMPARE(m_context->state.printDest, 1);
        QCOMPARE(m_context->state.printLanguage, 0);
        QCOMPARE(std::get<std::string>(valueOf(request.record, "TPName")), std::string("Thandi Mokoena"));
        QCOMPARE(std::get<double>(valueOf(request.record, "PTInc")), 200000.0);
        QCOMPARE(std::get<double>(valueOf(request.record, "PTComit")), 35385.0);
        QCOMPARE(std::get<double>(valueOf(request.record, "TaxComit2")), 58085.0);
        QCOMPARE(std::get<std::string>(valueOf(request.record, "YesNo")), std::string("Yes"));
        // The original value was entered as 150 000 but prints as 0, because the comparison clears
        // it when a record is kept. The record holds the inputs as they stand after the
        // comparison, not as typed.
        QCOMPARE(std::get<double>(valueOf(request.record, "OrigVal")), 0.0);
        QCOMPARE(std::get<double>(valueOf(request.record, "LeasePay")), 30000.0);
        QCOMPARE(std::get<double>(valueOf(request.record, "TaxComit3")), 46875.0);
        QVERIFY(!child<QWidget>("fraPrint")->isVisible());
    }

    // Calculate is never pressed here, so the figures after reopening come from the comparison
    // that opening runs. The original value shows 0 for the same reason: Yes was stored, and that
    // comparison cleared it.
    void inputsSurviveReopeningUntilInitialiseAll() {
        enterDeemedExample();
        QTest::mouseClick(child<QRadioButton>("optYes"), Qt::LeftButton);
        child<QPushButton>("cmdOk")->click();
        QVERIFY(!m_window->isVisible());

        open(); // opening runs the comparison on the stored inputs
        QCOMPARE(shown("numAllRec"), QStringLiteral("60 000"));
        QCOMPARE(shown("numCloseKm"), QStringLiteral("40 000"));
        QVERIFY(child<QRadioButton>("optYes")->isChecked());
        QCOMPARE(shown("numPTComit"), QStringLiteral("35 385"));
        QCOMPARE(shown("numOrigVal"), QStringLiteral("0"));
        QCOMPARE(shown("numTaxComit3"), expectedTravelCommitment());

        // The old window is destroyed before the state is reset, so what the next one shows comes
        // from the reset state and not from fields left over.
        m_window.reset();
        m_context->state.initialiseAll();
        open();
        for (const char* field : {"numTaxInc", "numCarVal", "numAllRec", "numCloseKm", "numPTComit", "numTaxComit3"}) {
            QCOMPARE(shown(field), QStringLiteral("0"));
        }
        QVERIFY(child<QRadioButton>("optNo")->isChecked());
    }

    void switchingBackInTheMainWindowComparesAgain() {
        enterDeemedExample();
        QMdiArea area;
        // release() hands the window over to the MDI area, which destroys it at the end of the
        // test. From here m_window is null, so helpers that go through it cannot be used and the
        // fields are looked up from comparison->widget().
        QMdiSubWindow* comparison = area.addSubWindow(m_window.release());
        QMdiSubWindow* other = area.addSubWindow(new QLineEdit);
        area.show();
        QVERIFY(QTest::qWaitForWindowActive(&area));
        area.setActiveSubWindow(comparison);
        auto* window = qobject_cast<frmCarComparison*>(comparison->widget());
        // No button was pressed, so a figure here shows that activating the subwindow ran the
        // comparison.
        QCOMPARE(window->findChild<QLineEdit*>(QStringLiteral("numTaxComit3"))->text(), QStringLiteral("44 325"));

        area.setActiveSubWindow(other);
        // Changed directly in the shared state while the other subwindow is active, so the
        // comparison window gets no input of its own and can pick it up only when it is activated
        // again.
        vehicle().inclFuel = 0; // as the car allowance window leaves it
        area.setActiveSubWindow(comparison);
        const QString expected = expectedTravelCommitment();
        // Guards the final check: if the fuel setting made no difference, the old figure would
        // pass for a new one.
        QVERIFY(expected != QStringLiteral("44 325"));
        QCOMPARE(window->findChild<QLineEdit*>(QStringLiteral("numTaxComit3"))->text(), expected);
    }
};

// Supplies main() with a QApplication, which widgets need. The class with Q_OBJECT is defined in a
// source file, so its moc output has to be included here, after the definition.
QTEST_MAIN(CarComparisonWindowTest)
#include "frmcarcomparison_test.moc"
