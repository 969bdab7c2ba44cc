/*
 * Checks the company car window: the taxable benefit it works out from the car's value, the months
 * of use and who pays for fuel and maintenance. Inputs are typed or clicked in the window, stored
 * in the companyCar part of the shared vehicle state, and turned into two answers on Calculate,
 * Enter or printing. Changing a payer only stores the choice, so an answer can lag behind its
 * inputs until the next calculation. The tests also follow the focus closely, since it decides
 * what Enter and Escape act on, and read messages and print requests from m_context.
 */
#include "calc/sharedstate.h"
#include "support/printfields.h"
#include "support/testsupport.h"
#include "support/windowharness.h"
#include "widgets/numberdisplay.h"
#include "widgets/wholenumberfield.h"
#include "windows/common/printframe.h"
#include "windows/vehicle/frmcompcar.h"

#include <QCheckBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <variant>

using namespace quorvel;
using test::valueOf;

// Same arrangement as other harness tests: QObject comes first for moc, the harness is a private
// base, and slots ending in _data supply the rows for the slot of the same name.
class CompanyCarWindowTest final : public QObject, private test::WindowHarness<frmCompCar> {
    Q_OBJECT

private:
    // Leaves the payers alone, so they stay with the employer unless a test clicks them.
    void enterCar(const QString& value, const QString& months) {
        type("numCarValue", value);
        type("numMonths", months);
    }

private Q_SLOTS:
    void init() { start(); }
    void cleanup() { finish(); }

    void opensWithDefaults() {
        QCOMPARE(m_window->objectName(), QStringLiteral("frmCompCar"));
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Company Motor Vehicle"));
        QCOMPARE(shown("numCarValue"), QStringLiteral("0"));
        QCOMPARE(shown("numMonths"), QStringLiteral("0"));
        QVERIFY(checked("chkFuelEmployer"));
        QVERIFY(!checked("chkFuelEmployee"));
        QVERIFY(checked("chkMaintEmployer"));
        QVERIFY(!checked("chkMaintEmployee"));
        QCOMPARE(shown("numAns1"), QStringLiteral("0"));
        QCOMPARE(shown("numAns2"), QStringLiteral("0"));
        QVERIFY(!child<QWidget>("fraPrint")->isVisible());
        // The focus may settle only after pending events have run, so this check retries instead
        // of looking once.
        QTRY_COMPARE(QApplication::focusWidget(), child<QWidget>("numCarValue"));
    }

    // The answers fit 2.5% and 4% of the value for each month: 150 000 over 12 months gives 45 000
    // and 72 000. Paying for fuel takes 3 960 off both answers and paying for maintenance 3 240;
    // together they take off 7 200, so the reductions simply add up.
    void enterCalculatesAndKeepsTheFocus_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("months");
        QTest::addColumn<bool>("employeeFuel");
        QTest::addColumn<bool>("employeeMaint");
        QTest::addColumn<QString>("answer1");
        QTest::addColumn<QString>("answer2");
        QTest::newRow("employer pays both") << "150000"
                                            << "12" << false << false << "45 000"
                                            << "72 000";
        QTest::newRow("employee pays fuel") << "150000"
                                            << "12" << true << false << "41 040"
                                            << "68 040";
        QTest::newRow("employee pays maintenance") << "150000"
                                                   << "12" << false << true << "41 760"
                                                   << "68 760";
        QTest::newRow("employee pays both") << "150000"
                                            << "12" << true << true << "37 800"
                                            << "64 800";
        QTest::newRow("half year") << "200000"
                                   << "6" << false << false << "30 000"
                                   << "48 000";
        // The first answer is 2.5% of 20, or 0.50, the smallest amount that rounds up to 1. The
        // second is 0.80 and also shows as 1.
        QTest::newRow("half a rand shows as one") << "20"
                                                  << "1" << false << false << "1"
                                                  << "1";
        // A period of 0 gives nil answers and, as the test checks for all rows, no message,
        // although the text for a refused period speaks of 1 to 12 months.
        QTest::newRow("no period") << "150000"
                                   << "0" << false << false << "0"
                                   << "0";
    }

    void enterCalculatesAndKeepsTheFocus() {
        QFETCH(QString, value);
        QFETCH(QString, months);
        QFETCH(bool, employeeFuel);
        QFETCH(bool, employeeMaint);
        enterCar(value, months);
        if (employeeFuel) {
            QTest::mouseClick(child<QCheckBox>("chkFuelEmployee"), Qt::LeftButton);
        }
        if (employeeMaint) {
            QTest::mouseClick(child<QCheckBox>("chkMaintEmployee"), Qt::LeftButton);
        }
        // The last widget used, which is the months field or a payer box depending on the row. It
        // is remembered so that the focus can be compared after Enter.
        QWidget* focused = QApplication::focusWidget();
        QTest::keyClick(focused, Qt::Key_Return);
        QTEST(shown("numAns1"), "answer1");
        QTEST(shown("numAns2"), "answer2");
        // A second Enter must not close the window: the focus stays off OK.
        QCOMPARE(QApplication::focusWidget(), focused);
        QCOMPARE(m_context->messages.messages.size(), 0);
    }

    // Clicking a ticked box unticks it and ticks its partner, so one of the pair is always chosen.
    // The stored codes are 1 for the employer and 2 for the employee.
    void payerBoxesActAsOneChoiceWithoutRecalculating() {
        enterCar(QStringLiteral("150000"), QStringLiteral("12"));
        child<QPushButton>("cmdCalculate")->click();
        QTest::mouseClick(child<QCheckBox>("chkFuelEmployer"), Qt::LeftButton);
        QVERIFY(checked("chkFuelEmployee"));
        QCOMPARE(m_context->state.vehicle.companyCar.fbccFuelBy, 2.0);
        // Still the answer for the employer paying. A recalculation would have shown 41 040, so
        // this proves the click only stored the choice.
        QCOMPARE(shown("numAns1"), QStringLiteral("45 000"));
        QTest::mouseClick(child<QCheckBox>("chkFuelEmployee"), Qt::LeftButton);
        QVERIFY(checked("chkFuelEmployer"));
        QCOMPARE(m_context->state.vehicle.companyCar.fbccFuelBy, 1.0);
        QTest::mouseClick(child<QCheckBox>("chkMaintEmployee"), Qt::LeftButton);
        QVERIFY(!checked("chkMaintEmployer"));
        QCOMPARE(m_context->state.vehicle.companyCar.fbccMaintBy, 2.0);
        // The two pairs are independent: changing who pays for maintenance must leave the fuel
        // choice as it was.
        QCOMPARE(m_context->state.vehicle.companyCar.fbccFuelBy, 1.0);
    }

    // The message is expected as soon as the typing ends, with no wait for the event loop. The 13
    // never reaches the state, which holds 1 instead, and the focus goes back to the field for
    // another try.
    void periodAboveTwelveIsRefused() {
        type("numMonths", QStringLiteral("13"));
        QCOMPARE(m_context->messages.messages.size(), 1);
        const auto message = m_context->messages.messages.first();
        QCOMPARE(message.icon, MessageSink::Icon::Error);
        QCOMPARE(message.title, QStringLiteral("Incorrect period of use!"));
        QCOMPARE(message.text, QStringLiteral("The period of use may only be between 1 and 12 months"));
        QCOMPARE(m_context->state.vehicle.companyCar.fbccMonths, 1.0);
        QTRY_COMPARE(QApplication::focusWidget(), child<QWidget>("numMonths"));
    }

    void escapePutsBackWhatTheFieldHeld_data() {
        QTest::addColumn<QByteArray>("field");
        QTest::newRow("car value") << QByteArray("numCarValue");
        QTest::newRow("period") << QByteArray("numMonths");
    }

    void escapePutsBackWhatTheFieldHeld() {
        QFETCH(QByteArray, field);
        enterCar(QStringLiteral("150000"), QStringLiteral("12"));
        // Moving the focus to a button first ends the earlier entry, so the typing below is a new
        // visit to the field and the value to put back is 150 000 or 12.
        child<QWidget>("cmdCalculate")->setFocus();
        type(field.constData(), QStringLiteral("6"));
        QTest::keyClick(child<QWidget>(field.constData()), Qt::Key_Escape);
        // Both values are checked in both rows: the edited field must return to its old value and
        // the other must not be touched. Escape must also leave the window open with the focus
        // where it was.
        QCOMPARE(m_context->state.vehicle.companyCar.fbccCarValue, 150000.0);
        QCOMPARE(m_context->state.vehicle.companyCar.fbccMonths, 12.0);
        QCOMPARE(QApplication::focusWidget(), child<QWidget>(field.constData()));
        QCOMPARE(m_window->isVisible(), true);
    }

    void inputsSurviveReopeningUntilInitialiseAll() {
        enterCar(QStringLiteral("150000"), QStringLiteral("12"));
        QTest::mouseClick(child<QCheckBox>("chkMaintEmployee"), Qt::LeftButton);
        child<QPushButton>("cmdCalculate")->click();
        child<QPushButton>("cmdOk")->click();
        QVERIFY(!m_window->isVisible());

        open();
        QCOMPARE(shown("numCarValue"), QStringLiteral("150000")); // has the focus: plain digits
        QCOMPARE(shown("numMonths"), QStringLiteral("12"));
        QVERIFY(checked("chkFuelEmployer"));
        QVERIFY(checked("chkMaintEmployee"));
        // 45 000 less the 3 240 for maintenance, so the stored payer counts after reopening, not
        // just the value and period.
        QCOMPARE(shown("numAns1"), QStringLiteral("41 760"));
        QCOMPARE(shown("numAns2"), QStringLiteral("68 760"));

        // Destroying the window before the reset makes sure that the zeros below come from the
        // state and not from a window that was already open.
        m_window.reset();
        m_context->state.initialiseAll();
        open();
        QCOMPARE(shown("numCarValue"), QStringLiteral("0"));
        QCOMPARE(shown("numMonths"), QStringLiteral("0"));
        QVERIFY(checked("chkMaintEmployer"));
        QVERIFY(!checked("chkMaintEmployee"));
        QCOMPARE(shown("numAns1"), QStringLiteral("0"));
    }

    void switchingBackInTheMainWindowFocusesTheCarValue() {
        QMdiArea area;
        // The area owns the window from here on and m_window is null, which is why the fields
        // below are found through car->widget().
        QMdiSubWindow* car = area.addSubWindow(m_window.release());
        QMdiSubWindow* other = area.addSubWindow(new QLineEdit);
        area.show();
        QVERIFY(QTest::qWaitForWindowActive(&area));
        area.setActiveSubWindow(car);
        QWidget* ok = car->widget()->findChild<QWidget*>(QStringLiteral("cmdOk"));
        // Puts the focus somewhere other than the car value, so finding it there after the switch
        // shows that the window moved it and did not merely restore the last position.
        ok->setFocus();
        area.setActiveSubWindow(other);
        area.setActiveSubWindow(car);
        QTRY_COMPARE(QApplication::focusWidget(), car->widget()->findChild<QWidget*>(QStringLiteral("numCarValue")));
    }

    // A value changed after Calculate is calculated before it prints.
    void printCalculatesTheValueItPrints() {
        // The language starts at 1 so that its return to 0 after printing can be seen. The value
        // is raised after Calculate to leave a stale answer on display.
        m_context->state.printLanguage = 1;
        enterCar(QStringLiteral("150000"), QStringLiteral("12"));
        QTest::mouseClick(child<QCheckBox>("chkFuelEmployee"), Qt::LeftButton);
        child<QPushButton>("cmdCalculate")->click();
        type("numCarValue", QStringLiteral("200000"));
        child<QPushButton>("cmdPrint")->click();
        QVERIFY(child<QWidget>("fraPrint")->isVisible());
        type("Text1", QStringLiteral("Thandi Mokoena"));
        child<QPushButton>("cmdVR")->click();

        QCOMPARE(m_context->printing.requests.size(), 1);
        const auto request = m_context->printing.requests.first();
        QCOMPARE(request.table, QStringLiteral("compcar"));
        QCOMPARE(request.templateFile, QStringLiteral("compcar.rpt"));
        QCOMPARE(
            request.previewTitle,
            QStringLiteral("Company Motor Vehicle - To export printout click on the suitcase button or goto Help"));
        QCOMPARE(request.destination, 0);
        QCOMPARE(m_context->state.printDest, 0);
        QCOMPARE(m_context->state.printLanguage, 0);
        QCOMPARE(std::get<std::string>(valueOf(request.record, "TPName")), std::string("Thandi Mokoena"));
        QCOMPARE(std::get<double>(valueOf(request.record, "FBCC1")), 200000.0);
        QCOMPARE(std::get<std::string>(valueOf(request.record, "FBCC2")), std::string("Employee"));
        QCOMPARE(std::get<std::string>(valueOf(request.record, "FBCC3")), std::string("Employer"));
        // 200 000 at 2.28% a month for 12 months, the rate being 2.5% less 0.22% for fuel.
        // Printing the stale answer would have given 41 040, the figure for 150 000.
        QCOMPARE(std::get<double>(valueOf(request.record, "FBANS1")), 54720.0);
        // Compared with the value on display, so paper and screen must agree on the second answer.
        QCOMPARE(std::get<double>(valueOf(request.record, "FBANS2")), child<NumberDisplay>("numAns2")->shownValue());
        QCOMPARE(shown("numAns1"), QStringLiteral("54 720"));
        QVERIFY(!child<QWidget>("fraPrint")->isVisible());

        // Sending the first request hid the print frame, so cmdPrint has to bring it up again. The
        // second button gives destination 1 where cmdVR gave 0, and the choice is kept in the
        // shared state both times.
        child<QPushButton>("cmdPrint")->click();
        child<QPushButton>("cmdPD")->click();
        QCOMPARE(m_context->printing.requests.size(), 2);
        QCOMPARE(m_context->printing.requests.last().destination, 1);
        QCOMPARE(m_context->state.printDest, 1);
    }
};

// The moc output is included last because it needs the complete class definition above it.
QTEST_MAIN(CompanyCarWindowTest)
#include "frmcompcar_test.moc"
