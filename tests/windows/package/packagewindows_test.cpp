/*
 * Runs the annual and monthly package windows, net to gross and gross to net, the way a user
 * would: amounts are typed into fields found by object name, a command is pressed and the
 * displayed text is read back. Each run starts with a fresh context holding exampleSetup. A test
 * that needs other percentages writes them before open, since the window shows the stored setup as
 * soon as it is up. Besides the display, the checks compare the window's input() and result() with
 * the recorded messages and print requests, so what is shown and what is calculated cannot drift
 * apart.
 */
#include "calc/sharedstate.h"
#include "services/settingsstore.h"
#include "support/testsupport.h"
#include "support/windowharness.h"
#include "widgets/numberdisplay.h"
#include "widgets/numberfield.h"
#include "windows/common/costchart.h"
#include "windows/package/frmquorvelann.h"
#include "windows/package/frmquorvelmon.h"
#include "windows/package/frmstelvarann.h"
#include "windows/package/frmstelvarmon.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <variant>

// Lets a PackageSetup be a column of a test table, as in the refusal test. The macro specialises a
// Qt template and so has to stand outside any namespace.
Q_DECLARE_METATYPE(quorvel::PackageSetup)

using namespace quorvel;

namespace {

// Pension and provident 0 %, UIF 1 % each, skills levy 1 %, UIF limit 10 000: the figures of the examples.
constexpr PackageSetup exampleSetup{0.0, 0.0, 1.0, 1.0, 1.0, 0.0, 0.0, 10000.0};

// Fields that calculation fills. They are blank in a new window and show 0.00 after a refusal,
// except the last two, which are totals and are still added up.
const char* const resultFields[] = {"numPenDeduct", "numCCPenDeduct", "numProvFund",   "numCCProvFund",
                                    "numUIFCont",   "numCCUIFCont",   "numCCSkillLev", "numTaxDeduct",
                                    "numGrossSal",  "numTotCostComp"};

// Finds a field of the print record by name and returns the first match. A missing name ends the
// whole run through qFatal, which does not return, so no value is needed after the loop.
PrintValue printed(const PrintRecord& record, const char* name) {
    for (const PrintField& field : record) {
        if (field.name == name) {
            return field.value;
        }
    }
    qFatal("no print field %s", name);
}

} // namespace

// QObject has to be the first base for moc. The harness supplies the context, the window and the
// helpers that type, press and read fields.
class PackageWindowsTest final : public QObject, private test::WindowHarness<PackageWindow> {
    Q_OBJECT

private:
    void open(const QString& name) {
        AppContext& context = m_context->context;
        if (name == QLatin1String("frmQuorvelAnn")) {
            m_window = std::make_unique<frmQuorvelAnn>(context);
        } else if (name == QLatin1String("frmQuorvelMon")) {
            m_window = std::make_unique<frmQuorvelMon>(context);
        } else if (name == QLatin1String("frmStelvarAnn")) {
            m_window = std::make_unique<frmStelvarAnn>(context);
        } else {
            // Any name not matched above ends up here, so a misspelt window name opens this window
            // instead of failing.
            m_window = std::make_unique<frmStelvarMon>(context);
        }
        if (!showWindow()) {
            // QVERIFY would only return from this helper and let the test go on with a window that
            // is not shown; qFatal stops the run.
            qFatal("window not shown");
        }
    }
    bool enabled(const char* button) const { return child<QPushButton>(button)->isEnabled(); }

private Q_SLOTS:
    // Qt Test calls this before every test function and again for every data row, so messages,
    // settings and print requests do not carry over.
    void init() {
        newContext();
        QVERIFY(m_context->settings.writeSetup(exampleSetup));
    }
    // Runs after every row, also when a check in it has failed.
    void cleanup() { finish(); }

    void opensEmptyWithTheStoredSetup_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("firstCaption");
        QTest::newRow("net to gross annual") << "frmQuorvelAnn"
                                             << "Quorvel : Annual Calculation"
                                             << "Net annual salary required";
        QTest::newRow("net to gross monthly") << "frmQuorvelMon"
                                              << "Quorvel : Monthly Calculation"
                                              << "Net monthly salary required";
        QTest::newRow("gross to net annual") << "frmStelvarAnn"
                                             << "Stelvar : Annual Calculation"
                                             << "Total package amount";
        QTest::newRow("gross to net monthly") << "frmStelvarMon"
                                              << "Stelvar : Monthly Calculation"
                                              << "Total package amount";
    }
    void opensEmptyWithTheStoredSetup() {
        QFETCH(QString, window);
        // Eight different values, so that a percentage shown in the wrong field is noticed. They
        // replace the setup written by init and must be stored before the window opens.
        QVERIFY(m_context->settings.writeSetup(PackageSetup{7.5, 10, 1, 1.5, 2, 3, 4, 12000}));
        open(window);
        QCOMPARE(m_window->objectName(), window);
        QTEST(m_window->windowTitle(), "caption");
        QFETCH(QString, firstCaption);
        const auto labels = m_window->findChildren<QLabel*>();
        QVERIFY(std::any_of(labels.begin(), labels.end(), [&](const QLabel* label) {
            // The ampersand marks a keyboard shortcut in the caption and is dropped before
            // comparing.
            return label->text().remove(QLatin1Char('&')) == firstCaption;
        }));
        for (const char* name : resultFields) {
            // Before the first calculation a result is blank, not 0.00, so an uncalculated window
            // cannot be mistaken for a zero result.
            QCOMPARE(shown(name), QString());
        }
        for (const char* name : {"numNetMonSalReq", "numCompCar", "numRADeduct", "numMedDeduct", "numOtherDet(0)"}) {
            QCOMPARE(shown(name), QString());
        }
        QVERIFY(child<QRadioButton>("Option3(1)")->isChecked());
        // Percentages show three decimals, while the UIF limit below shows none and groups its
        // thousands with a space.
        QCOMPARE(shown("numPenContPerc"), QStringLiteral("7.500"));
        QCOMPARE(shown("numPenPercentage"), QStringLiteral("10.000"));
        QCOMPARE(shown("numEmpRUIF"), QStringLiteral("1.500"));
        QCOMPARE(shown("numSkillPercent"), QStringLiteral("2.000"));
        QCOMPARE(shown("numCCProvContPerc"), QStringLiteral("4.000"));
        QCOMPARE(shown("numUIFLimit"), QStringLiteral("12 000"));
        // The setup, explanation and print frames and the once-off line stay hidden until
        // something calls for them.
        for (const char* frame : {"Frame3", "Frame4", "fraPrint", "numOnceOff"}) {
            QVERIFY(!child<QWidget>(frame)->isVisible());
        }
        QVERIFY(m_window->width() <= 900);
        QVERIFY(m_window->height() <= 650);
    }

    // The rows add up. Net to gross annual: 140 780.25 less tax 19 580.25 and UIF 1 200.00 leaves
    // the 120 000 asked for, and 140 780.25 plus employer UIF 1 200.00 and levy 1 407.81 costs 143
    // 388.06. The monthly limit of 10 000 counts twelve times in a year, so annual UIF stops at 1
    // % of 120 000.
    void typedExampleAndEnterShowTheResults_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("tax");
        QTest::addColumn<QString>("uif");
        QTest::addColumn<QString>("levy");
        QTest::addColumn<QString>("salary");
        QTest::addColumn<QString>("totalCost");
        QTest::newRow("net to gross annual") << "frmQuorvelAnn"
                                             << "120000"
                                             << "19 580.25"
                                             << "1 200.00"
                                             << "1 407.81"
                                             << "140 780.25"
                                             << "143 388.06";
        QTest::newRow("net to gross monthly") << "frmQuorvelMon"
                                              << "10000"
                                              << "1 631.75"
                                              << "100.00"
                                              << "117.32"
                                              << "11 731.75"
                                              << "11 949.07";
        // In the gross to net windows the same field, numGrossSal, holds what is left for the
        // employee: 150 000 less 21 885.00 tax and 1 200.00 UIF is 126 915.00. The total cost
        // starts from the package: 150 000 + 1 200 + 1 500 = 152 700.
        QTest::newRow("gross to net annual") << "frmStelvarAnn"
                                             << "150000"
                                             << "21 885.00"
                                             << "1 200.00"
                                             << "1 500.00"
                                             << "126 915.00"
                                             << "152 700.00";
        QTest::newRow("gross to net monthly") << "frmStelvarMon"
                                              << "12500"
                                              << "1 823.75"
                                              << "100.00"
                                              << "125.00"
                                              << "10 576.25"
                                              << "12 725.00";
    }
    void typedExampleAndEnterShowTheResults() {
        QFETCH(QString, window);
        open(window);
        type("numAge", QStringLiteral("40"));
        QFETCH(QString, amount);
        type("numNetMonSalReq", amount);
        // Enter in the amount field has to start the calculation by itself; no command is pressed
        // in this test.
        QTest::keyClick(child<QWidget>("numNetMonSalReq"), Qt::Key_Return);
        QCOMPARE(m_context->messages.messages.size(), 0);
        QTEST(shown("numTaxDeduct"), "tax");
        QTEST(shown("numUIFCont"), "uif");
        // Employee and employer both pay 1 %, so one column serves both fields.
        QTEST(shown("numCCUIFCont"), "uif");
        QTEST(shown("numCCSkillLev"), "levy");
        QTEST(shown("numGrossSal"), "salary");
        QTEST(shown("numTotCostComp"), "totalCost");
        // The example setup has 0 % pension and provident, and after a calculation a zero result
        // reads 0.00 instead of staying blank.
        QCOMPARE(shown("numPenDeduct"), QStringLiteral("0.00"));
        QCOMPARE(shown("numCCProvFund"), QStringLiteral("0.00"));
    }

    void moreThanTwoPrincipalMembersAreCutToTwoWithAMessage() {
        open(QStringLiteral("frmQuorvelAnn"));
        type("numAge", QStringLiteral("40"));
        type("numNetMonSalReq", QStringLiteral("120000"));
        type("numMedAidCont", QStringLiteral("6000"));
        type("numCCMedAidCont", QStringLiteral("12000"));
        // One more member than allowed. The calculation still goes ahead with 2 after the message,
        // and the field and the input are both corrected.
        type("numPMems", QStringLiteral("3"));
        type("numAddBens", QStringLiteral("1"));
        press("cmdCalculate");
        QCOMPARE(m_context->messages.messages.size(), 1);
        const auto message = m_context->messages.messages.first();
        QCOMPARE(message.text, QStringLiteral("Only a maximum of 2 are allowed i.e. Principal member & first "
                                              "beneficiary"));
        QCOMPARE(message.title, applicationTitle());
        QCOMPARE(message.icon, MessageSink::Icon::None);
        QCOMPARE(shown("numPMems"), QStringLiteral("2"));
        QCOMPARE(m_window->input().principalMembers, std::int16_t{2});
        // Two members and one beneficiary cap the employer's 12 000 at 16 560: none of it is taxed.
        QCOMPARE(shown("numGrossSal"), QStringLiteral("148 780.25"));
        QCOMPARE(m_window->result().taxFreeMedical, 12000.0);
        // The field now holds 2, so calculating again must not bring the message back.
        press("cmdCalculate");
        QCOMPARE(m_context->messages.messages.size(), 1);
    }

    void aCarWithoutACostShowsTheOnceOffLine_data() {
        QTest::addColumn<QString>("window");
        QTest::newRow("net to gross") << "frmQuorvelMon";
        QTest::newRow("gross to net") << "frmStelvarAnn";
    }
    // A car value with no cost in the employer's column is reported as a separate once-off amount.
    // As soon as a cost is entered the line disappears and that cost joins the total.
    void aCarWithoutACostShowsTheOnceOffLine() {
        QFETCH(QString, window);
        open(window);
        type("numAge", QStringLiteral("40"));
        type("numNetMonSalReq", QStringLiteral("300000"));
        type("numCompCar", QStringLiteral("250000"));
        press("cmdCalculate");
        QVERIFY(child<QWidget>("numOnceOff")->isVisible());
        QVERIFY(child<QWidget>("lblOnceOff1")->isVisible());
        QVERIFY(child<QWidget>("lblOnceOff2")->isVisible());
        QCOMPARE(shown("numOnceOff"), QStringLiteral("250 000.00"));
        // Kept as a number, not as text, so the second calculation can be compared with it: a car
        // cost of 1 000 must raise the total by exactly that much.
        const double totalWithoutCost = child<NumberDisplay>("numTotCostComp")->shownValue();

        type("numCCCompCar", QStringLiteral("1000"));
        press("cmdCalculate");
        QVERIFY(!child<QWidget>("numOnceOff")->isVisible());
        QVERIFY(!child<QWidget>("lblOnceOff1")->isVisible());
        QCOMPARE(child<NumberDisplay>("numTotCostComp")->shownValue(), totalWithoutCost + 1000);
    }

    // An amount typed in the employee's column is copied to its partner in the cost column. The
    // copy goes one way only: the cost may be changed afterwards without touching the original
    // amount.
    void typedAmountsAreMirroredIntoTheCostColumn() {
        open(QStringLiteral("frmStelvarMon"));
        type("numNetMonSalReq", QStringLiteral("12500"));
        type("numTravAll", QStringLiteral("2500.5"));
        type("numOTaxFB", QStringLiteral("300"));
        type("numOtherDet(2)", QStringLiteral("75"));
        QCOMPARE(child<NumberField>("numCCNetMonSalReq")->value(), 12500.0);
        QCOMPARE(child<NumberField>("numCCTravAll")->value(), 2500.5);
        QCOMPARE(child<NumberField>("numCCOTaxFB")->value(), 300.0);
        QCOMPARE(child<NumberField>("numOtherDetCC(2)")->value(), 75.0);
        QCOMPARE(m_window->input().travelAllowanceCC, 2500.5);
        // Overtyping the copy gives 2 000 in the cost column while the allowance itself stays 2
        // 500.50.
        type("numCCTravAll", QStringLiteral("2000"));
        QCOMPARE(m_window->input().travelAllowanceCC, 2000.0);
        QCOMPARE(m_window->input().travelAllowance, 2500.5);
    }

    // Asking for more than the deductible amount replaces the request in the field with the limit,
    // and the next calculation starts from that lower figure. The result must therefore be stable
    // when Calculate is pressed again.
    void theRaFieldShowsTheLimitAndIsTheNextRequest() {
        QVERIFY(m_context->settings.writeSetup(PackageSetup{7.5, 10, 1, 1, 1, 0, 0, 10000}));
        open(QStringLiteral("frmQuorvelAnn"));
        type("numAge", QStringLiteral("40"));
        type("numNetMonSalReq", QStringLiteral("120000"));
        type("numRADeduct", QStringLiteral("5000"));
        press("cmdCalculate");
        QCOMPARE(shown("numRADeduct"), QStringLiteral("1 750.00"));
        QCOMPARE(m_window->input().raRequested, 1750.0);
        // Pension follows from the cash salary of 151 564: 7.5 % is 11 367.30 for the employee and
        // 10 % is 15 156.40 for the employer.
        QCOMPARE(shown("numPenDeduct"), QStringLiteral("11 367.30"));
        QCOMPARE(shown("numCCPenDeduct"), QStringLiteral("15 156.40"));
        QCOMPARE(m_window->result().cashSalary, 151564.0);

        press("cmdRAExpl");
        QVERIFY(child<QWidget>("Frame4")->isVisible());
        // The explanation works out two limits with the current figures: 3 500 less the pension of
        // 11 367.30 is negative, and 15 % of 0.00 is 0.00. Both lie below the 1 750.00 that the
        // field shows.
        QCOMPARE(child<QLabel>("Label2(4)")->text(), QStringLiteral("ie: R 3 500 - R11 367.30 = - R7 867.30"));
        QCOMPARE(child<QLabel>("Label2(5)")->text(), QStringLiteral("ie: R 0.00 X 15% = R0.00"));
        // Unlike the setup frame, the explanation leaves the commands usable while it is open.
        QVERIFY(enabled("cmdCalculate"));
        QTest::keyClick(child<QWidget>("cmdRAOK"), Qt::Key_Return);
        QVERIFY(!child<QWidget>("Frame4")->isVisible());

        // The request is now 1 750, not 5 000, yet the cash salary must come out the same as
        // before.
        press("cmdCalculate");
        QCOMPARE(shown("numRADeduct"), QStringLiteral("1 750.00"));
        QCOMPARE(m_window->result().cashSalary, 151564.0);

        // With the other option the full 5 000 is accepted and the cash salary needed drops from
        // 151 564 to 150 393. The amount has to be typed again because the first calculation
        // overwrote it.
        child<QRadioButton>("Option3(0)")->click();
        type("numRADeduct", QStringLiteral("5000"));
        press("cmdCalculate");
        QCOMPARE(shown("numRADeduct"), QStringLiteral("5 000.00"));
        QCOMPARE(m_window->result().cashSalary, 150393.0);
    }

    // The two rows sit on either side of the age limit: at 64 the typed 10 000 is reset to 0.00,
    // at 65 it is kept.
    void medicalDeductionsCountOnlyFrom65_data() {
        QTest::addColumn<QString>("age");
        QTest::addColumn<QString>("deductions");
        QTest::newRow("64 clears them") << "64"
                                        << "0.00";
        QTest::newRow("65 keeps them") << "65"
                                       << "10 000.00";
    }
    void medicalDeductionsCountOnlyFrom65() {
        open(QStringLiteral("frmStelvarAnn"));
        QFETCH(QString, age);
        type("numAge", age);
        type("numNetMonSalReq", QStringLiteral("150000"));
        type("numMedDeduct", QStringLiteral("10000"));
        press("cmdCalculate");
        QTEST(shown("numMedDeduct"), "deductions");
        // Clearing has to reach the input as well as the display, or the calculation would go on
        // using an amount nobody can see.
        QCOMPARE(m_window->input().medicalDeductions, child<NumberField>("numMedDeduct")->value());
    }

    void clearedPercentagesBecomeZeroOnLeaving_data() {
        QTest::addColumn<QString>("field");
        // One row for each percentage that turns to zero when it is left blank; the field name
        // doubles as the row name.
        for (const char* name : {"numPenContPerc", "numPenPercentage", "numEmpEUIF", "numEmpRUIF", "numSkillPercent"}) {
            QTest::newRow(name) << name;
        }
    }
    void clearedPercentagesBecomeZeroOnLeaving() {
        QVERIFY(m_context->settings.writeSetup(PackageSetup{7.5, 10, 1, 1.5, 2, 3, 4, 12000}));
        open(QStringLiteral("frmQuorvelMon"));
        // The percentages lie in the setup frame, which must be open: a hidden field cannot take
        // the keyboard focus, and the zero is written when focus leaves.
        press("cmdSettings");
        QFETCH(QString, field);
        const QByteArray name = field.toLatin1();
        type(name.constData(), QString());
        QTest::keyClick(child<QWidget>(name.constData()), Qt::Key_Delete);
        QTest::keyClick(child<QWidget>(name.constData()), Qt::Key_Tab);
        QCOMPARE(shown(name.constData()), QStringLiteral("0.000"));
        // The zero is put in as the field loses focus and must not be left selected there.
        QCOMPARE(child<QLineEdit>(name.constData())->selectedText(), QString());
        QCOMPARE(child<NumberField>(name.constData())->value(), 0.0);
    }

    // The first two rows belong to the percentages that turn into 0.000. The others stay as the
    // user left them, including the employee provident percentage and the UIF limit from the same
    // setup frame.
    void onlyTheFivePercentagesAreZeroedOnLeaving_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("inSetup");
        QTest::addColumn<QString>("afterLeaving");
        QTest::newRow("employee pension") << "numPenContPerc" << true << "0.000";
        QTest::newRow("skills levy") << "numSkillPercent" << true << "0.000";
        QTest::newRow("employee provident") << "numProvContPerc" << true << "";
        QTest::newRow("UIF limit") << "numUIFLimit" << true << "";
        QTest::newRow("net required") << "numNetMonSalReq" << false << "";
        QTest::newRow("company car cost") << "numCCCompCar" << false << "";
        QTest::newRow("R/A deduction") << "numRADeduct" << false << "";
        QTest::newRow("other expense") << "numOtherDet(3)" << false << "";
    }
    void onlyTheFivePercentagesAreZeroedOnLeaving() {
        open(QStringLiteral("frmQuorvelAnn"));
        QFETCH(bool, inSetup);
        if (inSetup) {
            // Only fields of the setup frame need it open; the rest can be reached directly in the
            // window.
            press("cmdSettings");
        }
        QFETCH(QString, field);
        const QByteArray name = field.toLatin1();
        type(name.constData(), QString());
        QTest::keyClick(child<QWidget>(name.constData()), Qt::Key_Delete);
        auto* edit = child<NumberField>(name.constData());
        QTest::keyClick(edit, Qt::Key_Tab);
        QTEST(edit->text(), "afterLeaving");
        // Whatever the field displays, its value reads as zero, so a calculation sees no
        // difference between a blank field and 0.000.
        QCOMPARE(edit->value(), 0.0);
        // Coming back and leaving again changes nothing.
        edit->setFocus(Qt::TabFocusReason);
        QTest::keyClick(edit, Qt::Key_Tab);
        QTEST(edit->text(), "afterLeaving");
    }

    // These three setup fields stay blank on leaving, so the zero has to come from storing the
    // setup. The pension percentage, which is not touched, must keep its 7.5.
    void emptiedSetupFieldsAreStoredAsZero() {
        QVERIFY(m_context->settings.writeSetup(PackageSetup{7.5, 10, 1, 1.5, 2, 3, 4, 12000}));
        open(QStringLiteral("frmQuorvelMon"));
        press("cmdSettings");
        for (const char* name : {"numProvContPerc", "numCCProvContPerc", "numUIFLimit"}) {
            type(name, QString());
            QTest::keyClick(child<QWidget>(name), Qt::Key_Delete);
            QTest::keyClick(child<QWidget>(name), Qt::Key_Tab);
            QCOMPARE(shown(name), QString());
        }
        press("cmdSetupOK");

        // Read back from the settings instead of from the window, which shows that OK really
        // stored the values.
        PackageSetup stored;
        QVERIFY(m_context->settings.readSetup(stored));
        QCOMPARE(stored.provCont, 0.0);
        QCOMPARE(stored.employerProvCont, 0.0);
        QCOMPARE(stored.uifLimit, 0.0);
        QCOMPARE(stored.pensionCont, 7.5);
    }

    void setupOkStoresTheEightValuesAndRecalculates() {
        open(QStringLiteral("frmStelvarMon"));
        type("numAge", QStringLiteral("40"));
        type("numNetMonSalReq", QStringLiteral("12500"));
        press("cmdCalculate");
        // The package is 12 500 but the limit is 10 000, so 1 % UIF gives 100.00 and not 125.00.
        QCOMPARE(shown("numUIFCont"), QStringLiteral("100.00"));

        press("cmdSettings");
        QVERIFY(child<QWidget>("Frame3")->isVisible());
        // While the setup is being edited none of the window's commands may run, since they would
        // work with percentages that are only half entered.
        for (const char* command : {"cmdOk", "cmdRAExpl", "cmdCalculate", "cmdSettings", "cmdPrint"}) {
            QVERIFY2(!enabled(command), command);
        }
        // Eight different values again, so that a value stored under the wrong member shows up in
        // the comparisons below.
        type("numPenContPerc", QStringLiteral("7.5"));
        type("numPenPercentage", QStringLiteral("10"));
        type("numEmpEUIF", QStringLiteral("2"));
        type("numEmpRUIF", QStringLiteral("1.5"));
        type("numUIFLimit", QStringLiteral("20000"));
        type("numSkillPercent", QStringLiteral("0.5"));
        type("numProvContPerc", QStringLiteral("3"));
        type("numCCProvContPerc", QStringLiteral("4.25"));
        // Enter in this field accepts the setup, just as cmdSetupOK does in the test above.
        QTest::keyClick(child<QWidget>("numCCProvContPerc"), Qt::Key_Return);

        QVERIFY(!child<QWidget>("Frame3")->isVisible());
        for (const char* command : {"cmdOk", "cmdRAExpl", "cmdCalculate", "cmdSettings", "cmdPrint"}) {
            QVERIFY2(enabled(command), command);
        }
        PackageSetup stored;
        QVERIFY(m_context->settings.readSetup(stored));
        QCOMPARE(stored.pensionCont, 7.5);
        QCOMPARE(stored.employerPenCont, 10.0);
        QCOMPARE(stored.employeeUIF, 2.0);
        QCOMPARE(stored.employerUIF, 1.5);
        QCOMPARE(stored.uifLimit, 20000.0);
        QCOMPARE(stored.skillLevy, 0.5);
        QCOMPARE(stored.provCont, 3.0);
        QCOMPARE(stored.employerProvCont, 4.25);
        // 7.5 % of the 12 500 package; UIF 2 % of the whole 12 500 now that the limit is 20 000.
        QCOMPARE(shown("numPenDeduct"), QStringLiteral("937.50"));
        // 3 % of 12 500 is 375.00, and the employer's 1.5 % UIF on the same amount is 187.50.
        // Calculate is not pressed after the setup closes: the figures must refresh by themselves.
        QCOMPARE(shown("numProvFund"), QStringLiteral("375.00"));
        QCOMPARE(shown("numUIFCont"), QStringLiteral("250.00"));
        QCOMPARE(shown("numCCUIFCont"), QStringLiteral("187.50"));
        QCOMPARE(m_context->messages.messages.size(), 0);
    }

    // The chart's window lists the fields' own figures after Calculate, and nothing before it or after
    // a refusal, so an old picture never stands beside new fields.
    void theCostChartFollowsTheFields() {
        open(QStringLiteral("frmQuorvelAnn"));
        press("cmdChart");
        // The pointer is taken once and used to the end, so the test expects one chart that is
        // updated, not a new one for each calculation.
        const auto* chart = m_window->costChart();
        QVERIFY(chart->isVisible());
        QCOMPARE(chart->rowCount(), 0);

        type("numAge", QStringLiteral("40"));
        type("numNetMonSalReq", QStringLiteral("120000"));
        press("cmdCalculate");
        // Shares are parts of the total cost of 143 388.06: 120 000 / 143 388.06 is 83.7 %.
        // Pension and provident come to zero here and get no row. The amounts are read from the
        // fields, so the chart must agree with them to the cent.
        const QStringList expected{
            QStringLiteral("Take-home pay|R 120 000.00|83.7 %"),
            QStringLiteral("Tax|R ") + shown("numTaxDeduct") + QStringLiteral("|13.7 %"),
            QStringLiteral("Employee UIF|R ") + shown("numUIFCont") + QStringLiteral("|0.8 %"),
            QStringLiteral("Employer's UIF|R ") + shown("numCCUIFCont") + QStringLiteral("|0.8 %"),
            QStringLiteral("Skills levy|R ") + shown("numCCSkillLev") + QStringLiteral("|1.0 %")};
        QStringList rows;
        for (int row = 0; row < chart->rowCount(); ++row) {
            rows << chart->rowText(row);
        }
        QCOMPARE(rows, expected);

        // A travel allowance of 130 000 exceeds the net of 120 000, so the calculation is refused
        // and the chart must lose its rows.
        type("numTravAll", QStringLiteral("130000"));
        press("cmdCalculate");
        QVERIFY(m_window->result().refused);
        QCOMPARE(chart->rowCount(), 0);
    }

    void aRefusedCalculationSaysWhyAndShowsOnlyTheTotals_data() {
        QTest::addColumn<PackageSetup>("setup");
        QTest::addColumn<QString>("travel");
        QTest::addColumn<QString>("message");
        // Fringe benefits of 130 000 cannot fit into a required net of 120 000.
        QTest::newRow("fringe benefits") << exampleSetup << "130000"
                                         << "Fringe benefits more than salary required!";
        // An employee pension of 100 % takes the whole salary, so no gross amount can ever produce
        // the net asked for.
        QTest::newRow("no reachable net")
            << PackageSetup{100, 0, 1, 1, 1, 0, 0, 10000} << "0" << QString::fromLatin1(netUnreachableMessage);
    }
    void aRefusedCalculationSaysWhyAndShowsOnlyTheTotals() {
        QFETCH(PackageSetup, setup);
        QVERIFY(m_context->settings.writeSetup(setup));
        open(QStringLiteral("frmQuorvelAnn"));
        type("numAge", QStringLiteral("40"));
        type("numNetMonSalReq", QStringLiteral("120000"));
        QFETCH(QString, travel);
        type("numTravAll", travel);
        // A car without a cost would normally bring up the once-off line; here it must stay hidden
        // because the calculation is refused.
        type("numCompCar", QStringLiteral("250000"));
        type("numRADeduct", QStringLiteral("500"));
        type("numMedAidCont", QStringLiteral("6000"));
        type("numCCMedAidCont", QStringLiteral("12000"));
        press("cmdCalculate");
        QCOMPARE(m_context->messages.messages.size(), 1);
        const auto message = m_context->messages.messages.first();
        QTEST(message.text, "message");
        QCOMPARE(message.title, applicationTitle());
        QCOMPARE(message.icon, MessageSink::Icon::None);
        QVERIFY(m_window->result().refused);
        // The deductions show 0; the gross and the total are still added up from what is shown: the net
        // and the own medical contributions, then the employer's contributions on top.
        for (const char* name : resultFields) {
            // The names are C strings, so their text is compared and not their addresses. The two
            // totals are checked separately below.
            if (qstrcmp(name, "numGrossSal") != 0 && qstrcmp(name, "numTotCostComp") != 0) {
                QCOMPARE(shown(name), QStringLiteral("0.00"));
            }
        }
        // 120 000 net plus the own 6 000 medical gives 126 000, and the employer's 12 000 brings
        // the total to 138 000. Tax, UIF and levy add nothing.
        QCOMPARE(shown("numGrossSal"), QStringLiteral("126 000.00"));
        QCOMPARE(shown("numTotCostComp"), QStringLiteral("138 000.00"));
        // The requested deduction is not a result, so it stays as entered instead of being reset
        // to zero.
        QCOMPARE(shown("numRADeduct"), QStringLiteral("500.00"));
        QVERIFY(!child<QWidget>("numOnceOff")->isVisible());
    }

    void printWritesTheRecordOfTheWindow_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("templateFile");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("heading");
        QTest::newRow("net to gross annual")
            << "frmQuorvelAnn"
            << "Quorvel.rpt"
            << "Quorvel2008 Annual - To export printout click on the suitcase button or goto Palimor Help"
            << "Quorvel Salary Package Calculation : Annual";
        QTest::newRow("gross to net monthly")
            << "frmStelvarMon"
            << "Stelvar.rpt"
            << "Stelvar2008 Monthly - To export printout click on the suitcase button or goto Palimor Help"
            << "Stelvar Salary Package Calculation : Monthly";
    }
    // Follows a print from the fields to the recorded request. Print calculates and opens the
    // print frame, the name is typed there, and only the frame's own button sends the record.
    void printWritesTheRecordOfTheWindow() {
        QFETCH(QString, window);
        open(window);
        type("numAge", QStringLiteral("40"));
        type("numNetMonSalReq", QStringLiteral("150000"));
        type("numCompCar", QStringLiteral("250000"));
        type("numTravAll", QStringLiteral("5000"));
        // Must come after numTravAll, because typing that field copies its amount here and would
        // overwrite the 4 000.
        type("numCCTravAll", QStringLiteral("4000"));
        type("txtOtherDet(1)", QStringLiteral("Union"));
        type("numOtherDet(1)", QStringLiteral("100"));
        press("cmdPrint");

        // Print calculated first.
        QVERIFY(!shown("numGrossSal").isEmpty());
        QVERIFY(child<QWidget>("fraPrint")->isVisible());
        for (const char* command : {"cmdOk", "cmdRAExpl", "cmdCalculate", "cmdSettings"}) {
            QVERIFY2(!enabled(command), command);
        }
        // The print command stays enabled under its own frame, whereas the setup frame disables it
        // too.
        QVERIFY(enabled("cmdPrint"));
        type("Text1", QStringLiteral("Sipho Dlamini"));
        press("cmdVR");

        QCOMPARE(m_context->printing.requests.size(), 1);
        const auto request = m_context->printing.requests.first();
        QCOMPARE(request.table, QStringLiteral("SalPackage"));
        QTEST(request.templateFile, "templateFile");
        QTEST(request.previewTitle, "title");
        // cmdVR asks for the preview, destination 0, and the choice is also kept in the shared
        // state.
        QCOMPARE(request.destination, 0);
        QCOMPARE(m_context->state.printDest, 0);
        QFETCH(QString, heading);
        // Each value is a variant, and std::get throws if it holds another type, so these lines
        // check the type of a field as well as its content.
        QCOMPARE(std::get<std::string>(printed(request.record, "MonAnn")), heading.toStdString());
        QCOMPARE(std::get<std::string>(printed(request.record, "TPName")), std::string("Sipho Dlamini"));
        QCOMPARE(std::get<double>(printed(request.record, "NetMonSal")), 150000.0);
        QCOMPARE(std::get<double>(printed(request.record, "TravAllCC")), 4000.0);
        QCOMPARE(std::get<std::string>(printed(request.record, "ODedTxt1")), std::string("Union"));
        // Nothing was typed in the cost column for this deduction; the 100 is the copy of the
        // employee's amount.
        QCOMPARE(std::get<double>(printed(request.record, "ODedNumCC1")), 100.0);
        // The record must carry the figures on display, so that paper and window agree.
        QCOMPARE(std::get<double>(printed(request.record, "GSal")), child<NumberDisplay>("numGrossSal")->shownValue());
        QCOMPARE(std::get<double>(printed(request.record, "TotCostComp")),
                 child<NumberDisplay>("numTotCostComp")->shownValue());
        // The once-off text holds the car value as a bare 250000, not in the grouped form with
        // decimals that the window displays.
        QCOMPARE(std::get<std::string>(printed(request.record, "PlusCompCar1")),
                 std::string("(plus a 'once-off' cost of R 250000"));

        // Sending the request closes the frame and gives back every command, so the user can go on
        // working.
        QVERIFY(!child<QWidget>("fraPrint")->isVisible());
        for (const char* command : {"cmdOk", "cmdRAExpl", "cmdCalculate", "cmdSettings", "cmdPrint"}) {
            QVERIFY2(enabled(command), command);
        }
    }

    // Cancel has to undo what opening the print frame did: the frame goes, the commands come back,
    // and nothing reaches the printing service.
    void cancellingThePrintFrameEnablesTheCommands() {
        open(QStringLiteral("frmQuorvelMon"));
        press("cmdPrint");
        QVERIFY(!enabled("cmdCalculate"));
        press("cmdCancel");
        QVERIFY(!child<QWidget>("fraPrint")->isVisible());
        QVERIFY(enabled("cmdCalculate"));
        QVERIFY(enabled("cmdRAExpl"));
        QCOMPARE(m_context->printing.requests.size(), 0);
    }
};

QTEST_MAIN(PackageWindowsTest)
#include "packagewindows_test.moc"
