/*
 * Drives the frmCompHouse window as a user would, by typing, clicking and pressing keys, then
 * checks what it shows, what it leaves in the shared state and what it asks to have printed.
 * QtTest calls init() and cleanup() around each test, so the harness's start() and finish()
 * bracket it. Messages and print requests are read back from the lists that m_context collects.
 * Shown amounts are compared as display text with a space between thousands, while the rate, the
 * refused period and the printed figures are compared as numbers.
 */
#include "calc/sharedstate.h"
#include "support/printfields.h"
#include "support/testsupport.h"
#include "support/windowharness.h"
#include "windows/vehicle/frmcomphouse.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <variant>

using namespace quorvel;
using test::valueOf;

// QObject has to stay the first base class because moc requires it.
class CompanyHouseWindowTest final : public QObject, private test::WindowHarness<frmCompHouse> {
    Q_OBJECT

private:
    // Lets a test compare a stored number itself instead of its display text.
    const CompanyHouseState& house() const { return m_context->state.vehicle.companyHouse; }

    // Fills in the four inputs without calculating: examplesShowTheirAmount still finds 0 in
    // numAmount afterwards.
    void enterHouse(const QString& salary, const QString& rooms, const QString& rent, const QString& period) {
        type("numSalary", salary);
        type("numRooms", rooms);
        type("numRent", rent);
        type("numPeriod", period);
    }

private Q_SLOTS:
    // QtTest runs this before each data row as well, which the rows rely on: they expect numAmount
    // at 0 and the first click to start from the default ticks.
    void init() { start(); }
    void cleanup() { finish(); }

    void opensWithDefaults() {
        QCOMPARE(m_window->objectName(), QStringLiteral("frmCompHouse"));
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Company House"));
        for (const char* field : {"numSalary", "numRooms", "numRent", "numPeriod", "numAmount"}) {
            QCOMPARE(shown(field), QStringLiteral("0"));
        }
        QVERIFY(checked("chkUnfurnished"));
        QVERIFY(!checked("chkFurnished"));
        QVERIFY(checked("chkSelf"));
        QVERIFY(!checked("chkEmployer"));
        QVERIFY(!child<QWidget>("fraPrint")->isVisible());
        // Focus can arrive only once the event loop has run, so this polls instead of comparing
        // once.
        QTRY_COMPARE(QApplication::focusWidget(), child<QWidget>("numSalary"));
    }

    void examplesShowTheirAmount_data() {
        QTest::addColumn<QString>("salary");
        QTest::addColumn<QString>("rooms");
        QTest::addColumn<QString>("rent");
        QTest::addColumn<QString>("period");
        QTest::addColumn<bool>("furnished");
        QTest::addColumn<bool>("employerPower");
        QTest::addColumn<double>("rate");
        QTest::addColumn<QString>("amount");
        // The expected amounts fit (salary - 20 000) x rate x months / 12, less the rent. Here
        // that is 180 000 x 0.15 = 27 000.
        QTest::newRow("unfurnished, self") << "200000"
                                           << "3"
                                           << "0"
                                           << "12" << false << false << 0.15 << "27 000";
        // Furnished with four rooms raises the rate to 0.17: 180 000 x 0.17 = 30 600. The next row
        // has three rooms and stays at 0.15, so furniture alone does not raise it there.
        QTest::newRow("furnished, 4 rooms") << "200000"
                                            << "4"
                                            << "0"
                                            << "12" << true << false << 0.17 << "30 600";
        QTest::newRow("furnished, 3 rooms") << "200000"
                                            << "3"
                                            << "0"
                                            << "12" << true << false << 0.15 << "27 000";
        // Furniture and employer's power together give 0.18 even with two rooms: 180 000 x 0.18 =
        // 32 400.
        QTest::newRow("furnished, power by employer") << "200000"
                                                      << "2"
                                                      << "0"
                                                      << "12" << true << true << 0.18 << "32 400";
        QTest::newRow("power by employer, 4 rooms") << "200000"
                                                    << "4"
                                                    << "0"
                                                    << "12" << false << true << 0.17 << "30 600";
        // The rent comes off after the rate is applied: 27 000 - 6 000 = 21 000.
        QTest::newRow("rent paid") << "200000"
                                   << "3"
                                   << "6000"
                                   << "12" << false << false << 0.15 << "21 000";
        QTest::newRow("six months") << "200000"
                                    << "3"
                                    << "0"
                                    << "6" << false << false << 0.15 << "13 500";
        // (15 000 - 20 000) x 0.15 is -750, which the window shows as 0;
        // printCarriesTheNegativeAmount checks that the record keeps the sign.
        QTest::newRow("negative shows 0") << "15000"
                                          << "3"
                                          << "0"
                                          << "12" << false << false << 0.15 << "0";
    }

    void examplesShowTheirAmount() {
        QFETCH(QString, salary);
        QFETCH(QString, rooms);
        QFETCH(QString, rent);
        QFETCH(QString, period);
        QFETCH(bool, furnished);
        QFETCH(bool, employerPower);
        enterHouse(salary, rooms, rent, period);
        if (furnished) {
            QTest::mouseClick(child<QCheckBox>("chkFurnished"), Qt::LeftButton);
            QVERIFY(!checked("chkUnfurnished"));
        }
        // Clicking the box that is already ticked moves the tick to its partner, so chkEmployer is
        // reached here without being clicked.
        if (employerPower) {
            QTest::mouseClick(child<QCheckBox>("chkSelf"), Qt::LeftButton);
            QVERIFY(checked("chkEmployer"));
        }
        // Proves that typing and ticking do not calculate, so the amount checked below comes from
        // the Return key.
        QCOMPARE(shown("numAmount"), QStringLiteral("0"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // QTEST compares with the named column of the current row; for doubles the comparison
        // allows for rounding.
        QTEST(house().raccRate, "rate");
        QTEST(shown("numAmount"), "amount");
        QCOMPARE(m_context->messages.messages.size(), 0);
    }

    void periodAboveTwelveIsRefused() {
        type("numPeriod", QStringLiteral("15"));
        QCOMPARE(m_context->messages.messages.size(), 1);
        const auto message = m_context->messages.messages.first();
        QCOMPARE(message.icon, MessageSink::Icon::Error);
        QCOMPARE(message.title, QStringLiteral("Incorrect period of use!"));
        QCOMPARE(message.text, QStringLiteral("The period of use may only be between 1 and 12 months"));
        // A refused period is replaced by 1 in the state; neither the typed 15 nor the opening 0
        // remains.
        QCOMPARE(house().raccPeriod, 1.0);
        QTRY_COMPARE(QApplication::focusWidget(), child<QWidget>("numPeriod"));
    }

    void inputsSurviveReopeningUntilInitialiseAll() {
        enterHouse(QStringLiteral("200000"), QStringLiteral("4"), QStringLiteral("6000"), QStringLiteral("12"));
        QTest::mouseClick(child<QCheckBox>("chkFurnished"), Qt::LeftButton);
        QTest::mouseClick(child<QCheckBox>("chkEmployer"), Qt::LeftButton);
        child<QPushButton>("cmdOk")->click();
        QVERIFY(!m_window->isVisible());

        open();
        QCOMPARE(shown("numSalary"), QStringLiteral("200000")); // has the focus: plain digits
        QCOMPARE(shown("numRooms"), QStringLiteral("4"));
        QCOMPARE(shown("numRent"), QStringLiteral("6 000"));
        QCOMPARE(shown("numPeriod"), QStringLiteral("12"));
        QVERIFY(checked("chkFurnished"));
        QVERIFY(checked("chkEmployer"));
        // 180 000 x 0.18 - 6 000 = 26 400. The test never clicks cmdCalculate, so closing with
        // cmdOk and opening again must be enough to produce the amount.
        QCOMPARE(shown("numAmount"), QStringLiteral("26 400"));

        // The old window is destroyed before the state is reset, so the values checked below come
        // from a window opened on the fresh state.
        m_window.reset();
        m_context->state.initialiseAll();
        open();
        QCOMPARE(shown("numSalary"), QStringLiteral("0"));
        QVERIFY(checked("chkUnfurnished"));
        QVERIFY(checked("chkSelf"));
        QVERIFY(!checked("chkEmployer"));
        QCOMPARE(shown("numAmount"), QStringLiteral("0"));
    }

    void printCarriesTheNegativeAmount() {
        // Starting from 1 gives the later check for 0 its meaning: printing has to change the
        // value.
        m_context->state.printLanguage = 1;
        enterHouse(QStringLiteral("15000"), QStringLiteral("3"), QStringLiteral("0"), QStringLiteral("12"));
        QTest::mouseClick(child<QCheckBox>("chkFurnished"), Qt::LeftButton);
        child<QPushButton>("cmdCalculate")->click();
        // The window shows 0 although the calculated amount is -750; the three furnished rooms
        // keep the rate at 0.15.
        QCOMPARE(shown("numAmount"), QStringLiteral("0"));
        child<QPushButton>("cmdPrint")->click();
        type("Text1", QStringLiteral("Sipho Dlamini"));
        child<QPushButton>("cmdVR")->click();

        QCOMPARE(m_context->printing.requests.size(), 1);
        const auto request = m_context->printing.requests.first();
        QCOMPARE(request.table, QStringLiteral("CompHouse"));
        QCOMPARE(request.templateFile, QStringLiteral("comphosE.rpt"));
        QCOMPARE(
            request.previewTitle,
            QStringLiteral("Company House - To export printout click on the suitcase button or goto Palimor Help"));
        QCOMPARE(request.destination, 0);
        QCOMPARE(m_context->state.printLanguage, 0);
        // std::get throws if the record holds another type, so these lines check the type of each
        // value as well as its content.
        QCOMPARE(std::get<std::string>(valueOf(request.record, "TPName")), std::string("Sipho Dlamini"));
        QCOMPARE(std::get<double>(valueOf(request.record, "Salary")), 15000.0);
        QCOMPARE(std::get<double>(valueOf(request.record, "Amount")), -750.0);
        QCOMPARE(std::get<std::string>(valueOf(request.record, "Furniture")), std::string("Furnished accommodation"));
        // chkSelf was left ticked, and that is the choice this wording belongs to.
        QCOMPARE(std::get<std::string>(valueOf(request.record, "Power")), std::string("Power not supplied"));
        QVERIFY(!child<QWidget>("fraPrint")->isVisible());
    }
};

QTEST_MAIN(CompanyHouseWindowTest)
#include "frmcomphouse_test.moc"
