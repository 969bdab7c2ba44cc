/*
 * Checks the travel allowance window by typing into its named fields and comparing what it shows,
 * what it leaves in the shared vehicle state and what it sends to print. One worked example, a car
 * of 150 000 driven 40 000 km, runs through most tests, first under the deemed-cost method and
 * then under actual costs. Typing alone does not refresh the results: Enter, Calculate, a cost
 * check box, printing or closing the window does. Inputs live in the shared state and survive a
 * reopened window, while the period's dates belong to the window and start again at the full tax
 * year.
 */
#include "calc/sharedstate.h"
#include "calc/taxyear.h"
#include "support/printfields.h"
#include "support/testsupport.h"
#include "support/windowharness.h"
#include "widgets/datefield.h"
#include "widgets/numberdisplay.h"
#include "widgets/wholenumberfield.h"
#include "windows/vehicle/frmcarall1.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <variant>

using namespace quorvel;

namespace {
// Dates are whole day numbers with both ends counted, so 1 March 2007 is 39325 - 183 = 39142.
constexpr int aug31 = 39325; // 1 March to 31 August 2007 is 184 days
} // namespace

// QObject has to stay the first base class, as moc requires. The harness supplies the window, the
// context and the helpers that type into, read and find fields by object name.
class CarAllowanceWindowTest final : public QObject, private test::WindowHarness<frmCarAll1> {
    Q_OBJECT

private:
    // Returned by reference, so a test sees the live state that the window writes to; copy it to
    // keep a snapshot.
    VehicleState& vehicle() { return m_context->state.vehicle; }

    // Closes before destroying, so the window does its work on closing. The context is kept, and
    // the new window therefore starts from the state the old one left.
    void reopen() {
        m_window->close();
        m_window.reset();
        open();
    }

    // The opening reading is left at 0, so the closing reading is also the distance driven.
    // Nothing is calculated yet; the caller triggers that.
    void typeExampleReadings() {
        type("numOrigVal", QStringLiteral("150000"));
        type("numAllRec", QStringLiteral("60000"));
        type("numCloseKm", QStringLiteral("40000"));
    }
    // Costs of 62 000 in all.
    void typeExampleCosts() {
        // Lease payments are used and wear and tear is left empty, because the window accepts an
        // amount in only one of the two.
        type("numFuelOil", QStringLiteral("20000"));
        type("numRepMain", QStringLiteral("5000"));
        type("numInsLic", QStringLiteral("6000"));
        type("numOtherExp", QStringLiteral("1000"));
        type("numLeasePay", QStringLiteral("30000"));
    }
    // Enter in an input field is one of the ways to make the window calculate.
    void pressEnterIn(const char* field) { QTest::keyClick(child<QWidget>(field), Qt::Key_Return); }

private Q_SLOTS:
    // Every test gets its own start and finish, so typed inputs and recorded messages do not carry
    // over.
    void init() { start(); }
    void cleanup() { finish(); }

    void opensWithTheWholeYearAndTheDeemedLayout() {
        QCOMPARE(m_window->objectName(), QStringLiteral("frmCarAll1"));
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Travel Allowance"));
        QCOMPARE(shown("dtStartDate"), QStringLiteral("01/03/2007"));
        QCOMPARE(shown("dtEndDate"), QStringLiteral("29/02/2008"));
        // The tax year ends on 29 February 2008, a leap day, and both ends count: 366 and not 365.
        QCOMPARE(shown("numDays"), QStringLiteral("366"));
        QVERIFY(child<QRadioButton>("optNo")->isChecked());
        QVERIFY(child<QCheckBox>("chkFuel")->isChecked());
        QVERIFY(child<QCheckBox>("chkMaint")->isChecked());
        QVERIFY(child<QWidget>("fraDeemed")->isVisible());
        QVERIFY(!child<QWidget>("fraActual")->isVisible());
        // The actual-cost inputs are locked while the deemed method is chosen, and the dates are
        // open; choosing actual costs turns this round.
        QVERIFY(!child<QWidget>("numFuelOil")->isEnabled());
        QVERIFY(child<QWidget>("dtStartDate")->isEnabled());
        // The days are filled in on opening, but the results stay at zero until there are inputs
        // to calculate with.
        for (const char* name : {"numBussDist", "numFixedCost", "numYearDays", "numDedClaim", "numActDedClaim"}) {
            QCOMPARE(shown(name), QStringLiteral("0"));
        }
        QCOMPARE(shown("numTotRate"), QStringLiteral("0.0"));
        QVERIFY(!child<QWidget>("fraPrint")->isVisible());
    }

    void deemedCostShowsTheExample_data() {
        QTest::addColumn<QString>("endDate");
        QTest::addColumn<QString>("days");
        QTest::addColumn<QString>("bussDist");
        QTest::addColumn<QString>("privDist");
        QTest::addColumn<QString>("fixedRate");
        QTest::addColumn<QString>("totRate");
        QTest::addColumn<QString>("dedClaim");
        // The fixed cost of 47 512 over 40 000 km is 118.78 cents a km, cut to 118.7. Adding 57.2
        // for fuel and 39.8 for maintenance gives 215.7, and 14 000 km at 215.7 cents is 30 198.
        QTest::newRow("whole year") << "29022008"
                                    << "366"
                                    << "14 000"
                                    << "26 000"
                                    << "118.7"
                                    << "215.7"
                                    << "30 198";
        // Part of a year scales both sides of the claim by 184/366: 14 000 business km become 7
        // 038 and the fixed rate of 118.78 becomes 59.7. Fuel and maintenance rates are not
        // scaled, so the total is 156.7 and the claim 11 029.
        QTest::newRow("to 31 August") << "31082007"
                                      << "184"
                                      << "7 038"
                                      << "32 962"
                                      << "59.7"
                                      << "156.7"
                                      << "11 029";
    }

    void deemedCostShowsTheExample() {
        QFETCH(QString, endDate);
        typeExampleReadings();
        // Dates are typed as eight digits, day, month and year; the field shows the separators
        // itself.
        type("dtEndDate", endDate);
        pressEnterIn("numCloseKm");
        // A refused date would have left a message and the old period, so this guards the figures
        // below.
        QCOMPARE(m_context->messages.messages.size(), 0);
        QTEST(shown("numDays"), "days");
        QTEST(shown("numBussDist"), "bussDist");
        QTEST(shown("numPrivDist"), "privDist");
        QCOMPARE(shown("numTotDist"), QStringLiteral("40 000"));
        // The same in both rows: the fixed cost is for a full year, and the shorter period comes
        // in only through the fixed rate.
        QCOMPARE(shown("numFixedCost"), QStringLiteral("47 512"));
        QCOMPARE(shown("numFractionKm"), QStringLiteral("40 000"));
        QTEST(shown("numFractionDays"), "days");
        QCOMPARE(shown("numYearDays"), QStringLiteral("366"));
        QTEST(shown("numFixedRate"), "fixedRate");
        QCOMPARE(shown("numFuelRate"), QStringLiteral("57.2"));
        QCOMPARE(shown("numMaintRate"), QStringLiteral("39.8"));
        QTEST(shown("numTotRate"), "totRate");
        QTEST(shown("numDedClaim"), "dedClaim");
        // Enter must calculate without moving the focus to the OK button, which closes the window.
        QVERIFY(QApplication::focusWidget() != child<QWidget>("cmdOk"));
    }

    void uncheckingACostRecalculatesAtOnce_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("fuelRate");
        QTest::addColumn<QString>("maintRate");
        QTest::addColumn<QString>("totRate");
        QTest::addColumn<QString>("dedClaim");
        QTest::addColumn<QString>("fcDet");
        QTest::addColumn<QString>("mcDet");
        // Without fuel the rate is 118.7 + 39.8 = 158.5 cents, and 14 000 km give 22 190.
        QTest::newRow("fuel") << "chkFuel"
                              << "0.0"
                              << "39.8"
                              << "158.5"
                              << "22 190"
                              << "Fuel costs not included"
                              << "Maintenance costs";
        // Without maintenance the rate is 118.7 + 57.2 = 175.9 cents, and 14 000 km give 24 626.
        QTest::newRow("maintenance") << "chkMaint"
                                     << "57.2"
                                     << "0.0"
                                     << "175.9"
                                     << "24 626"
                                     << "Fuel costs"
                                     << "Maintenance costs not included";
    }

    void uncheckingACostRecalculatesAtOnce() {
        QFETCH(QString, box);
        typeExampleReadings();
        // The click is the only trigger here: neither Enter nor Calculate is used after the
        // readings are typed.
        QTest::mouseClick(child<QCheckBox>(box.toLatin1().constData()), Qt::LeftButton);
        QTEST(shown("numFuelRate"), "fuelRate");
        QTEST(shown("numMaintRate"), "maintRate");
        QTEST(shown("numTotRate"), "totRate");
        QTEST(shown("numDedClaim"), "dedClaim");

        // The first button opens the print frame and the second sends the request; the record must
        // say in words which cost was left out.
        child<QPushButton>("cmdPrint")->click();
        child<QPushButton>("cmdPD")->click();
        QCOMPARE(m_context->printing.requests.size(), 1);
        const PrintRecord& record = m_context->printing.requests.first().record;
        QTEST(QString::fromStdString(std::get<std::string>(test::valueOf(record, "FCDet"))), "fcDet");
        QTEST(QString::fromStdString(std::get<std::string>(test::valueOf(record, "MCDet"))), "mcDet");
    }

    // The closing reading decides how private use is found. With a distance, the costs are split
    // by kilometres; with 0 there is none to split by, and private use comes from the car's value
    // instead.
    void actualCostShowsTheExample_data() {
        QTest::addColumn<QString>("closeKm");
        QTest::addColumn<QString>("bussDist");
        QTest::addColumn<QString>("privDist");
        QTest::addColumn<QString>("totDist");
        QTest::addColumn<QString>("privUse");
        QTest::addColumn<QString>("dedClaim");
        // Private use is 62 000 x 26 000 / 40 000 = 40 300, which leaves 21 700 of the costs to
        // claim.
        QTest::newRow("by distance") << "40000"
                                     << "14 000"
                                     << "26 000"
                                     << "40 000"
                                     << "40 300"
                                     << "21 700";
        // 2.5 percent of 150 000 a month less 0.22 and 0.18 percent: 45 000 - 3 960 - 3 240.
        QTest::newRow("by value") << "0"
                                  << "0"
                                  << "0"
                                  << "0"
                                  << "37 800"
                                  << "24 200";
    }

    void actualCostShowsTheExample() {
        QFETCH(QString, closeKm);
        QTest::mouseClick(child<QRadioButton>("optYes"), Qt::LeftButton);
        // The choice is stored at once, before any calculation.
        QCOMPARE(vehicle().carAllIn.recKept, std::int16_t{1});
        QVERIFY(child<QWidget>("fraActual")->isVisible());
        QVERIFY(!child<QWidget>("fraDeemed")->isVisible());
        QVERIFY(!child<QWidget>("numDays")->isVisible());
        QVERIFY(child<QWidget>("numFuelOil")->isEnabled());
        QVERIFY(!child<QWidget>("dtStartDate")->isEnabled());

        typeExampleReadings();
        // Typed after the example readings, because it replaces the 40 000 they put in this field.
        type("numCloseKm", closeKm);
        typeExampleCosts();
        QCOMPARE(shown("numActDedClaim"), QStringLiteral("0")); // choosing the method does not recalculate
        pressEnterIn("numLeasePay");
        QTEST(shown("numActBussDist"), "bussDist");
        QTEST(shown("numActPrivDist"), "privDist");
        QTEST(shown("numActTotDist"), "totDist");
        QCOMPARE(shown("numTotCost"), QStringLiteral("62 000"));
        QTEST(shown("numPrivUse"), "privUse");
        // Both fields show the total cost less private use: 62 000 - 40 300 by distance, or 62 000
        // - 37 800 = 24 200 by value.
        QTEST(shown("numTravelExp"), "dedClaim");
        QTEST(shown("numActDedClaim"), "dedClaim");
    }

    void switchingBackShowsTheDeemedFiguresUnchanged() {
        typeExampleReadings();
        pressEnterIn("numCloseKm");
        QTest::mouseClick(child<QRadioButton>("optYes"), Qt::LeftButton);
        // Changed without Enter, so the deemed results calculated earlier must still stand when
        // the layout comes back. Switching methods by itself does not recalculate.
        type("numCloseKm", QStringLiteral("25000"));
        QTest::mouseClick(child<QRadioButton>("optNo"), Qt::LeftButton);
        QVERIFY(child<QWidget>("fraDeemed")->isVisible());
        QVERIFY(child<QWidget>("numDays")->isVisible());
        QVERIFY(!child<QWidget>("numFuelOil")->isEnabled());
        QCOMPARE(shown("numDedClaim"), QStringLiteral("30 198"));
    }

    void refusedDatesNameTheAllowedRange_data() {
        QTest::addColumn<QString>("firstField");
        QTest::addColumn<QString>("firstDate");
        QTest::addColumn<QString>("refusedField");
        QTest::addColumn<QString>("refusedDate");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("keptText");
        // 15 September lies inside the tax year but after the 31 August typed first, so the order
        // of the two dates is what refuses it.
        QTest::newRow("start after the end")
            << "dtEndDate"
            << "31082007"
            << "dtStartDate"
            << "15092007"
            << "The date entered is not correct please enter a date between 01/03/2007 and 29/02/2008"
            << "01/03/2007";
        // One day before the start typed first; that start becomes the lower limit named in the
        // message.
        QTest::newRow("end before the start")
            << "dtStartDate"
            << "01062007"
            << "dtEndDate"
            << "31052007"
            << "The date entered is not correct please enter a date between 01/06/2007 and 29/02/2008"
            << "29/02/2008";
        // One day past the tax year, so this is refused whatever the start is.
        QTest::newRow("end after the tax year")
            << "dtStartDate"
            << "01062007"
            << "dtEndDate"
            << "01032008"
            << "The date entered is not correct please enter a date between 01/06/2007 and 29/02/2008"
            << "29/02/2008";
    }

    void refusedDatesNameTheAllowedRange() {
        QFETCH(QString, firstField);
        QFETCH(QString, firstDate);
        QFETCH(QString, refusedField);
        QFETCH(QString, refusedDate);
        QFETCH(QString, keptText);
        type(firstField.toLatin1().constData(), firstDate);
        type(refusedField.toLatin1().constData(), refusedDate);
        // A single message also shows that the first date was accepted quietly.
        QCOMPARE(m_context->messages.messages.size(), 1);
        const auto message = m_context->messages.messages.first();
        QCOMPARE(message.icon, MessageSink::Icon::Error);
        QCOMPARE(message.title, QStringLiteral("Incorrect Date"));
        QTEST(message.text, "text");
        // The field returns to its last accepted date instead of keeping the refused one.
        QCOMPARE(shown(refusedField.toLatin1().constData()), keptText);
        // The focus may return only after pending events have run, so this is retried.
        QTRY_COMPARE(QApplication::focusWidget(), child<QWidget>(refusedField.toLatin1().constData()));
    }

    void periodFollowsTheStoredDates() {
        type("dtStartDate", QStringLiteral("01062007"));
        type("dtEndDate", QStringLiteral("30062007"));
        child<QPushButton>("cmdCalculate")->click();
        // March, April and May have 31 + 30 + 31 = 92 days, so this is 1 June.
        QCOMPARE(m_window->dates().carAlStart, taxYearFirstDay + 92);
        // 1 to 30 June with both ends counted.
        QCOMPARE(shown("numDays"), QStringLiteral("30"));
        QCOMPARE(vehicle().carAllIn.days, 30.0);
    }

    // The rule works in both directions, so the two fields swap roles between the rows.
    void wearAndTearExcludesLeasePayments_data() {
        QTest::addColumn<QString>("heldField");
        QTest::addColumn<QString>("refusedField");
        QTest::newRow("wear and tear while leasing") << "numLeasePay"
                                                     << "numWearTear";
        QTest::newRow("leasing after wear and tear") << "numWearTear"
                                                     << "numLeasePay";
    }

    void wearAndTearExcludesLeasePayments() {
        QFETCH(QString, heldField);
        QFETCH(QString, refusedField);
        const QByteArray held = heldField.toLatin1();
        const QByteArray refused = refusedField.toLatin1();
        QTest::mouseClick(child<QRadioButton>("optYes"), Qt::LeftButton);
        type(held.constData(), QStringLiteral("30000"));
        type(refused.constData(), QStringLiteral("5000"));
        // The message may arrive from the event loop after typing has ended, hence the retry.
        QTRY_COMPARE(m_context->messages.messages.size(), 1);
        const auto message = m_context->messages.messages.first();
        QCOMPARE(message.icon, MessageSink::Icon::Error);
        QCOMPARE(message.title, QStringLiteral("Single Payment"));
        QCOMPARE(message.text, QStringLiteral("Only one amount for either Wear & Tear or Lease payments will be "
                                              "accepted"));
        QCOMPARE(child<WholeNumberField>(refused.constData())->value(), 0.0);
        QCOMPARE(QApplication::focusWidget(), child<QWidget>(refused.constData()));
        // Adding the two covers both rows with one check: the first amount is kept and the refused
        // one adds nothing.
        QCOMPARE(vehicle().carAllIn.wearTear + vehicle().carAllIn.leasePay, 30000.0);

        // Setting the first field back to 0 frees the other, so the same 5 000 is now accepted.
        type(held.constData(), QStringLiteral("0"));
        type(refused.constData(), QStringLiteral("5000"));
        // Lets pending events run, so that a late second message would be seen by the count below.
        QTest::qWait(0);
        QCOMPARE(m_context->messages.messages.size(), 1);
        QCOMPARE(vehicle().carAllIn.wearTear + vehicle().carAllIn.leasePay, 5000.0);
    }

    void escapePutsBackWhatTheInputHeld_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shownAfter");
        QTest::newRow("car") << "txtCarName"
                             << "Bakkie 2.2"
                             << "Sedan"
                             << "Bakkie 2.2";
        QTest::newRow("value") << "numOrigVal"
                               << "150000"
                               << "90"
                               << "150 000";
        // The second entry is only half a date, so Escape must also drop input that could not be
        // stored.
        QTest::newRow("end date") << "dtEndDate"
                                  << "31082007"
                                  << "3006"
                                  << "31/08/2007";
    }

    void escapePutsBackWhatTheInputHeld() {
        QFETCH(QString, field);
        QFETCH(QString, before);
        QFETCH(QString, typed);
        const QByteArray name = field.toLatin1();
        type(name.constData(), before);
        // Leaving the field stores the first entry, which gives Escape something to go back to.
        child<QWidget>("numAllRec")->setFocus();
        type(name.constData(), typed);
        QTest::keyClick(child<QWidget>(name.constData()), Qt::Key_Escape);
        // Leaving again must store the restored value and not what was typed before Escape.
        child<QWidget>("numAllRec")->setFocus();
        QTEST(shown(name.constData()), "shownAfter");
        // Each row edits one field, so the other two must still hold their starting values: an
        // empty name, 0 and the last day of the tax year.
        QCOMPARE(vehicle().carName, std::string(field == QStringLiteral("txtCarName") ? "Bakkie 2.2" : ""));
        QCOMPARE(vehicle().carAllIn.origVal, field == QStringLiteral("numOrigVal") ? 150000.0 : 0.0);
        QCOMPARE(m_window->dates().carAlEnd, field == QStringLiteral("dtEndDate") ? aug31 : taxYearLastDay);
    }

    void closingCalculatesAndReopeningShowsTheInputs() {
        type("txtCarName", QStringLiteral("Sedan 2.0"));
        typeExampleReadings();
        type("dtEndDate", QStringLiteral("31082007"));
        QTest::mouseClick(child<QCheckBox>("chkMaint"), Qt::LeftButton);
        // A copy is calculated separately before the window closes, so the expected claim does not
        // depend on the window's own calculation.
        VehicleState expected = vehicle();
        calculateCarAllowance(expected, {taxYearFirstDay, aug31});
        m_window->close();
        // Nothing was pressed after the date was typed, so 184 days here means that closing did
        // the calculation.
        QCOMPARE(vehicle().carAllIn.days, 184.0);
        QCOMPARE(vehicle().travelResults.dedClaim, expected.travelResults.dedClaim);

        reopen();
        QCOMPARE(shown("txtCarName"), QStringLiteral("Sedan 2.0"));
        QCOMPARE(shown("numOrigVal"), QStringLiteral("150 000"));
        QCOMPARE(shown("numCloseKm"), QStringLiteral("40 000"));
        QVERIFY(!child<QCheckBox>("chkMaint")->isChecked());
        // The end date typed earlier went with the old window, so the new one shows the whole
        // year.
        QCOMPARE(shown("dtEndDate"), QStringLiteral("29/02/2008"));
        QCOMPARE(shown("numDays"), QStringLiteral("366"));
        // The claim for the whole year without maintenance, 14 000 km at 175.9 cents. Opening
        // therefore calculates again from the stored inputs and does not show the result for 184
        // days.
        QCOMPARE(shown("numDedClaim"), QStringLiteral("24 626"));

        child<QPushButton>("cmdOk")->click();
        QVERIFY(!m_window->isVisible());
    }

    void initialiseAllClearsTheInputs() {
        type("txtCarName", QStringLiteral("Sedan 2.0"));
        typeExampleReadings();
        QTest::mouseClick(child<QRadioButton>("optYes"), Qt::LeftButton);
        QTest::mouseClick(child<QCheckBox>("chkFuel"), Qt::LeftButton);
        // Initialise All resets the state first and then closes the open window.
        m_context->state.initialiseAll();
        // Closing calculates, and in doing so it must not write the window's old inputs back into
        // the cleared state.
        m_window->close();

        reopen();
        QCOMPARE(shown("txtCarName"), QString());
        QCOMPARE(shown("numOrigVal"), QStringLiteral("0"));
        QCOMPARE(shown("numCloseKm"), QStringLiteral("0"));
        QVERIFY(child<QRadioButton>("optNo")->isChecked());
        QVERIFY(child<QCheckBox>("chkFuel")->isChecked());
        QCOMPARE(shown("numDedClaim"), QStringLiteral("0"));
    }

    // Each method has its own template and its own field to check: the total rate in "tatc" for
    // deemed costs, the total cost in "totcost" for actual ones. Destination 0 is the preview and
    // 1 the printer.
    void printWritesTheMethodsRecord_data() {
        QTest::addColumn<bool>("recordKept");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("destination");
        QTest::addColumn<QString>("templateFile");
        QTest::addColumn<double>("dedClaim");
        QTest::addColumn<QString>("methodField");
        QTest::addColumn<double>("methodValue");
        QTest::newRow("deemed to preview") << false << "cmdVR" << 0 << "caepnrk.rpt" << 30198.0 << "tatc" << 215.7;
        QTest::newRow("actual to printer") << true << "cmdPD" << 1 << "caeprk.rpt" << 21700.0 << "totcost" << 62000.0;
    }

    void printWritesTheMethodsRecord() {
        QFETCH(bool, recordKept);
        QFETCH(QString, button);
        QFETCH(QString, methodField);
        QTest::mouseClick(child<QRadioButton>(recordKept ? "optYes" : "optNo"), Qt::LeftButton);
        type("txtCarName", QStringLiteral("Sedan 2.0"));
        typeExampleReadings();
        typeExampleCosts();
        // Set to something other than 0, so that the reset checked after printing can be seen.
        m_context->state.printLanguage = 1;

        // Neither Enter nor Calculate comes before this, so correct figures in the record show
        // that printing calculates first.
        child<QPushButton>("cmdPrint")->click();
        QVERIFY(child<QWidget>("fraPrint")->isVisible());
        // The name is typed straight away, space and all, into the name field.
        QCOMPARE(QApplication::focusWidget(), child<QWidget>("Text1"));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Thandi Mokoena"));
        // A space typed on a focused button would press it; no request yet means that the whole
        // name went into the text field.
        QCOMPARE(m_context->printing.requests.size(), 0);
        QCOMPARE(child<QLineEdit>("Text1")->text(), QStringLiteral("Thandi Mokoena"));
        child<QPushButton>(button.toLatin1().constData())->click();

        QCOMPARE(m_context->printing.requests.size(), 1);
        const auto request = m_context->printing.requests.first();
        QCOMPARE(request.table, QStringLiteral("traveldeduction"));
        QTEST(request.templateFile, "templateFile");
        QCOMPARE(request.previewTitle, QStringLiteral("Car Allowance - To export printout click on the suitcase "
                                                      "button or goto Palimor Help"));
        QTEST(request.destination, "destination");
        // The destination is stored in the shared state as well as in the request, and the two
        // must agree.
        QTEST(m_context->state.printDest, "destination");
        QCOMPARE(m_context->state.printLanguage, 0);
        QCOMPARE(std::get<std::string>(test::valueOf(request.record, "TPName")), std::string("Thandi Mokoena"));
        QCOMPARE(std::get<std::string>(test::valueOf(request.record, "mta01")), std::string("Sedan 2.0"));
        QTEST(std::get<double>(test::valueOf(request.record, "tadeduction")), "dedClaim");
        QTEST(std::get<double>(test::valueOf(request.record, methodField.toStdString())), "methodValue");
        // The frame closes once the request has been sent.
        QVERIFY(!child<QWidget>("fraPrint")->isVisible());
    }
};

// This supplies main() and the QApplication that widgets need. The moc output follows because the
// Q_OBJECT class is defined in a source file.
QTEST_MAIN(CarAllowanceWindowTest)
#include "frmcarall1_test.moc"
