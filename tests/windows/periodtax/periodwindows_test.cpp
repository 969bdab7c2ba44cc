/*
 * Exercises the monthly, weekly and daily tax windows through one harness typed on their common
 * base, from typed figures to displays, messages, stored settings and print records. Each test
 * gets a fresh context first and opens its own window later, because a window reads the stored
 * settings as it opens and some tests must change or lock them before that. Helpers that cannot go
 * on abort through qFatal, while ordinary mismatches fail just the running test. Several object
 * names recur with different roles, so a name has to be read together with the window that was
 * opened.
 */
#include "calc/sharedstate.h"
#include "calc/taxtable.h"
#include "services/settingsstore.h"
#include "support/testsupport.h"
#include "support/windowharness.h"
#include "widgets/datefield.h"
#include "widgets/numberdisplay.h"
#include "widgets/numberfield.h"
#include "windows/common/taxratechart.h"
#include "windows/periodtax/frmdaily.h"
#include "windows/periodtax/frmmonthly.h"
#include "windows/periodtax/frmweekly.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <variant>

using namespace quorvel;

// Helpers sit in the plain private section because Qt Test would run them as tests if they were
// private slots.
class PeriodWindowsTest final : public QObject, private test::WindowHarness<PeriodWindow> {
    Q_OBJECT

private:
    // Needs the context from init, and any setting a test wants the window to find must be written
    // before this call. The harness owns the window through its base type; the cast back is valid
    // because the object was created as Window just above it.
    template <class Window> Window* open() {
        m_window = std::make_unique<Window>(m_context->context);
        if (!showWindow()) {
            // QVERIFY returns from the current function without a value, so it cannot be used in a
            // function with a result. qFatal ends the whole run instead.
            qFatal("window not shown");
        }
        return static_cast<Window*>(m_window.get());
    }
    // Looks a field up by name, so the checks survive a change of order in the record. A field
    // that holds text instead of a number makes std::get throw, and an absent name ends the run.
    static double number(const PrintRecord& record, const char* name) {
        for (const PrintField& field : record) {
            if (field.name == name) {
                return std::get<double>(field.value);
            }
        }
        qFatal("no field %s", name);
    }
    // The reference points into the recorder's list, so it should be used before anything can add
    // another message.
    const test::RecordingMessageSink::Message& onlyMessage() const {
        if (m_context->messages.messages.size() != 1) {
            qFatal("expected one message, got %d", static_cast<int>(m_context->messages.messages.size()));
        }
        return m_context->messages.messages.front();
    }

    // Changes the context's settings database behind the store's back.
    bool runSql(const QString& sql) const {
        const QString name = QStringLiteral("periodwindows-test");
        bool ok = false;
        {
            // The block ends the life of the connection object before removeDatabase is called. Qt
            // warns about a connection still in use if a handle to it is alive at that point.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(QString::fromStdString(m_context->state.settingsDbPath));
            ok = db.open() && QSqlQuery(db).exec(sql);
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        return ok;
    }

private Q_SLOTS:
    // Creates only the context. The window is left to open, unlike in a test class where init
    // starts both.
    void init() { newContext(); }
    void cleanup() { finish(); }

    void monthlyOpensWithDefaultsAndTheStoredSettings() {
        // Written before open, and different from the delivered 1 %, so the 2.0 and 8000.0 checked
        // below can only come from the store.
        QVERIFY(m_context->settings.writeSetup(PeriodSetup{2, 1, 1.5, 8000}));
        open<frmMonthly>();
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Monthly"));
        QCOMPARE(shown("dtMStartDate"), QStringLiteral("01/03/2007"));
        QCOMPARE(shown("dtMEndDate"), QStringLiteral("31/03/2007"));
        for (const char* name : {"numMAns", "numMAns1", "numMAns2", "numMAns3"}) {
            QCOMPARE(shown(name), QStringLiteral("0.00"));
        }
        QCOMPARE(child<NumberField>("numEmpEUIF")->value(), 2.0);
        QCOMPARE(child<NumberField>("numUIFLimit")->value(), 8000.0);
        QVERIFY(!child<QWidget>("Frame3")->isVisible());
        QVERIFY(!child<QWidget>("fraPrint")->isVisible());
    }

    void monthlyFigures_data() {
        QTest::addColumn<QString>("age");
        QTest::addColumn<QString>("salary");
        QTest::addColumn<QString>("travel");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("tax");
        QTest::addColumn<QString>("taxableTravel");
        QTest::newRow("full month") << "40"
                                    << "10000"
                                    << "0"
                                    << "01032007"
                                    << "1 198.75"
                                    << "0";
        // 15/03 to 31/03 is 17 days. The salary is raised to a full month, 10 000 x 31 / 17 = 18
        // 235.29, then to a year of 218 823.53. A full month's tax would be 3 419.34, and 17 / 31
        // of it is 1 875.12.
        QTest::newRow("17 of 31 days") << "40"
                                       << "10000"
                                       << "0"
                                       << "15032007"
                                       << "1 875.12"
                                       << "0";
        // Taxable travel is 60 % of 1 001 = 600.60, displayed as 601. The tax uses the unrounded
        // amount: 9 399 + 600.60 = 9 999.60 gives 1 198.65, where the rounded figure would make 10
        // 000 and give the 1 198.75 of the first row.
        QTest::newRow("travel shown whole") << "40"
                                            << "9399"
                                            << "1001"
                                            << "01032007"
                                            << "1 198.65"
                                            << "601";
        // Beyond what a 16-bit display could hold.
        QTest::newRow("large travel") << "40"
                                      << "0"
                                      << "99999999"
                                      << "01032007"
                                      << "23 995 281.84"
                                      << "59 999 999";
    }

    void monthlyFigures() {
        QFETCH(QString, age);
        QFETCH(QString, salary);
        QFETCH(QString, travel);
        QFETCH(QString, start);
        open<frmMonthly>();
        type("silgEdit9", age);
        type("silgEdit10", salary);
        type("silgEdit13", travel);
        // A medical amount goes into each row although all of them use age 40, so the expected tax
        // also proves that it was left out.
        type("silgEdit15", QStringLiteral("2000"));
        type("dtMStartDate", start);
        QTest::keyClick(child<QWidget>("silgEdit15"), Qt::Key_Return);
        QTEST(shown("numMAns"), "tax");
        QTEST(shown("numMTAAns"), "taxableTravel");
        // The field keeps what was typed; the calculation set it aside below 65.
        QCOMPARE(child<NumberField>("silgEdit15")->value(), 2000.0);
        // input() holds what was typed and used() what the calculation worked with. The two differ
        // exactly when the age rules the medical amount out.
        QCOMPARE(m_window->input().medicalAid, 2000.0);
        QCOMPARE(m_window->used().medicalAid, medicalCounts(m_window->input().age) ? 2000.0 : 0.0);
        // A figure the tax does not count is marked so beside the field.
        QCOMPARE(child<QLabel>("lblMedicalNotCounted")->isHidden(), medicalCounts(m_window->input().age));
        QCOMPARE(m_context->messages.messages.size(), 0);
    }

    // From Calculate the Tab key runs along the commands left to right (OK takes no Tab).
    void tabRunsAlongTheCommandsLeftToRight() {
        open<frmMonthly>();
        child<QWidget>("cmdCalculate")->setFocus();
        // Focus has to have arrived before the first Tab is sent, since the loop sends each key to
        // whichever widget holds focus at that moment.
        QTRY_COMPARE(QApplication::focusWidget(), child<QWidget>("cmdCalculate"));
        for (const char* next : {"cmdSettings", "cmdPrint", "cmdExplain", "cmdChart"}) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTRY_COMPARE(QApplication::focusWidget()->objectName(), QString::fromLatin1(next));
        }
    }

    // The month's taxable income twelve times is what the rate chart marks; the zeros the window
    // opens with mark nothing.
    void monthlyRateChartMarksTheAnnualisedIncome() {
        open<frmMonthly>();
        // Before any calculation the chart has no rows at all, not rows filled with zeros.
        QCOMPARE(m_window->taxRateChart()->rowCount(), 0);
        type("silgEdit9", QStringLiteral("40"));
        type("silgEdit10", QStringLiteral("10000"));
        press("cmdCalculate");
        const ChartWindow* chart = m_window->taxRateChart();
        QCOMPARE(chart->rowCount(), 3);
        // 10 000 x 12 = 120 000, the same income and the same 25.00 % marginal rate that the
        // annual window's chart gives for it.
        QCOMPARE(chart->rowText(0), QStringLiteral("Annual taxable income|R 120 000.00"));
        QCOMPARE(chart->rowText(2), QStringLiteral("Marginal rate (the next rand)|25.00 %"));
    }

    void monthlyDatesInDifferentMonthsAreRefused() {
        open<frmMonthly>();
        type("silgEdit9", QStringLiteral("40"));
        type("silgEdit10", QStringLiteral("10000"));
        // 01/04/2007 lies inside the tax year, so typing it raises no message. The rule that both
        // dates share a month is applied only when a calculation starts, here through the print
        // button.
        type("dtMEndDate", QStringLiteral("01042007"));
        click("cmdPrint");
        const auto& message = onlyMessage();
        QCOMPARE(message.icon, MessageSink::Icon::Error);
        QCOMPARE(message.title, QStringLiteral("Incorrect Date"));
        QCOMPARE(message.text, QStringLiteral("The Start and End dates entered must be for the same Month"));
        QCOMPARE(shown("numMAns"), QStringLiteral("0.00"));
        // Printing calculates first, so a refused calculation must also keep the print frame
        // closed.
        QVERIFY(!child<QWidget>("fraPrint")->isVisible());
        QTRY_COMPARE(QApplication::focusWidget(), child<QWidget>("dtMEndDate"));
    }

    void monthlyEndDateOutsideTheYearNamesTheStartDate() {
        open<frmMonthly>();
        type("dtMStartDate", QStringLiteral("05032007"));
        // One day past the end of the tax year, the nearest date that has to be refused.
        type("dtMEndDate", QStringLiteral("01032008"));
        QCOMPARE(
            onlyMessage().text,
            QStringLiteral("The date entered is not correct please enter a date between 05/03/2007 and 29/02/2008"));
        QTRY_COMPARE(QApplication::focusWidget(), child<QWidget>("dtMEndDate"));
    }

    void monthlyPrintRecalculatesAndWritesTheRecord() {
        open<frmMonthly>();
        type("silgEdit9", QStringLiteral("40"));
        type("silgEdit10", QStringLiteral("10000"));
        // Calculate is deliberately not pressed, so the figure checked next must come from the
        // print button itself.
        click("cmdPrint");
        QCOMPARE(shown("numMAns"), QStringLiteral("1 198.75"));
        QVERIFY(child<QWidget>("fraPrint")->isVisible());
        type("Text1", QStringLiteral("Thandi"));
        child<QRadioButton>("Option2")->click();
        click("cmdPD");
        QCOMPARE(m_context->printing.requests.size(), 1);
        const auto& request = m_context->printing.requests.front();
        QCOMPARE(request.table, QStringLiteral("IRP5Mon"));
        QCOMPARE(request.templateFile, QStringLiteral("Monthly.rpt"));
        // cmdPD sends destination 1, and the choice is also kept in the shared state. cmdVR is the
        // button that gives 0.
        QCOMPARE(request.destination, 1);
        QCOMPARE(m_context->state.printDest, 1);
        QCOMPARE(std::get<std::string>(request.record[1].value), std::string("Vir : Thandi"));
        QCOMPARE(number(request.record, "TotalNum"), m_window->result().periodTax);
        // The delivered 1 % of 10 000.
        QCOMPARE(number(request.record, "UIFEMPENum"), 100.0);
        QVERIFY(!child<QWidget>("fraPrint")->isVisible());
    }

    void weeklyDayCounts_data() {
        QTest::addColumn<QString>("normal");
        QTest::addColumn<QString>("thisWeek");
        QTest::addColumn<QString>("message"); // empty when the week is calculated
        QTest::addColumn<QString>("tax");
        // A full week is taxed as it stands: 2 000 x 52 = 104 000 a year, and a fifty-second of
        // the year's tax of 10 980 is 211.15.
        QTest::newRow("7 of 7") << "7"
                                << "7" << QString() << "211.15";
        // Three days' pay is raised to a full week, 2 000 x 5 / 3 = 3 333.33. That week's tax of
        // about 533.045 is then cut to 3 / 5, giving 319.83, more than a full week at 2 000
        // because the higher income is taxed at a higher rate.
        QTest::newRow("3 of 5") << "5"
                                << "3" << QString() << "319.83";
        // Both refused rows expect 0.00, because a refused calculation must leave the opening
        // zeros in place.
        QTest::newRow("6 of 5")
            << "5"
            << "6"
            << QStringLiteral("The number of 'Normal work-week' days must be = to or larger than 'This work-week'.")
            << "0.00";
        QTest::newRow("0 days") << "5"
                                << "0" << QStringLiteral("The number of 'This work-week' days must be larger than 0.")
                                << "0.00";
    }

    void weeklyDayCounts() {
        QFETCH(QString, normal);
        QFETCH(QString, thisWeek);
        QFETCH(QString, message);
        open<frmWeekly>();
        type("silgEdit14", QStringLiteral("40"));
        type("sidbEdit2", QStringLiteral("2000"));
        type("silgEdit21", normal);
        type("silgEdit22", thisWeek);
        click("cmdCalculate");
        QTEST(shown("sidbEdit1"), "tax");
        if (message.isEmpty()) {
            QCOMPARE(m_context->messages.messages.size(), 0);
            return;
        }
        QCOMPARE(onlyMessage().title, QStringLiteral("Incorrect Number of Days"));
        QCOMPARE(onlyMessage().text, message);
        QCOMPARE(shown("numMAns1"), QStringLiteral("0.00"));
        // Unlike a refused date, a refused day count does not move the focus to the field; it
        // stays on the button that was clicked.
        QTRY_COMPARE(QApplication::focusWidget(), child<QWidget>("cmdCalculate"));
    }

    void weeklyKeepsTheMedicalFieldAndPrintsWhatItCalculates() {
        open<frmWeekly>();
        type("silgEdit14", QStringLiteral("40"));
        type("sidbEdit2", QStringLiteral("2000"));
        type("silgEdit18", QStringLiteral("300"));
        click("cmdCalculate");
        QCOMPARE(shown("sidbEdit1"), QStringLiteral("211.15"));
        QCOMPARE(child<NumberField>("silgEdit18")->value(), 300.0);
        // Changed after the calculation and before printing, so a print that reused the old result
        // would carry the tax for 2 000.
        type("sidbEdit2", QStringLiteral("3000"));
        click("cmdPrint");
        click("cmdVR");
        const auto& record = m_context->printing.requests.front().record;
        QCOMPARE(m_context->printing.requests.front().table, QStringLiteral("IRP5Week"));
        QCOMPARE(number(record, "SalNum"), 3000.0);
        // The dropped medical amount prints as 0.
        QCOMPARE(number(record, "MedExpNum"), 0.0);
        // Printing calculated the salary it prints.
        QCOMPARE(number(record, "TotalNum"), m_window->result().periodTax);
        QVERIFY(shown("sidbEdit1") != QStringLiteral("211.15"));
    }

    void dailyFigures() {
        open<frmDaily>();
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Daily"));
        type("silgEdit23", QStringLiteral("40"));
        // In this window sidbEdit1 is the salary and sidbEdit2 the tax; in the weekly window the
        // two names are the other way round.
        type("sidbEdit1", QStringLiteral("500"));
        click("cmdCalculate");
        QCOMPARE(shown("sidbEdit2"), QStringLiteral("65.17"));
        QCOMPARE(shown("numMAns1"), QStringLiteral("5.00"));
        QCOMPARE(shown("numMAns3"), QStringLiteral("5.00"));
    }

    void setupFrameStoresAndRecalculates() {
        open<frmDaily>();
        type("silgEdit23", QStringLiteral("40"));
        type("sidbEdit1", QStringLiteral("500"));
        click("cmdCalculate");
        click("cmdSettings");
        QVERIFY(child<QWidget>("Frame3")->isVisible());
        // While the settings frame is open the window's own commands are switched off, so no
        // calculation or print can run on half-edited settings.
        for (const char* command : {"cmdOk", "cmdCalculate", "cmdSettings", "cmdPrint"}) {
            QVERIFY(!child<QWidget>(command)->isEnabled());
        }
        type("numEmpEUIF", QStringLiteral("2"));
        type("numUIFLimit", QStringLiteral("5000"));
        // Confirming both stores the values and recalculates. Calculate is not clicked again
        // before the new figure is checked.
        click("cmdSetupOK");
        QVERIFY(!child<QWidget>("Frame3")->isVisible());
        for (const char* command : {"cmdOk", "cmdCalculate", "cmdSettings", "cmdPrint"}) {
            QVERIFY(child<QWidget>(command)->isEnabled());
        }
        // The daily ceiling of a 5 000 limit is 300, so 2 % of it.
        QCOMPARE(shown("numMAns1"), QStringLiteral("6.00"));

        // Read back through PackageSetup, whose pensionCont must still be 0.0 after the save. The
        // employer's rate was not touched in the frame and keeps its delivered 1.0.
        PackageSetup stored;
        QVERIFY(m_context->settings.readSetup(stored));
        QCOMPARE(stored.employeeUIF, 2.0);
        QCOMPARE(stored.uifLimit, 5000.0);
        QCOMPARE(stored.employerUIF, 1.0);
        QCOMPARE(stored.pensionCont, 0.0);
        QCOMPARE(m_context->messages.messages.size(), 0);
    }

    // Cancel, by its button or Escape, leaves the stored values and the window's figures as they were.
    void setupFrameCancelKeepsTheStoredValues_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Cancel") << false;
        QTest::newRow("Escape") << true;
    }

    void setupFrameCancelKeepsTheStoredValues() {
        QFETCH(bool, escape);
        open<frmDaily>();
        type("silgEdit23", QStringLiteral("40"));
        type("sidbEdit1", QStringLiteral("500"));
        click("cmdCalculate");
        click("cmdSettings");
        // Large enough that a leak into the calculation or the store could not be mistaken for the
        // 5.00 and 1.0 expected below.
        type("numEmpEUIF", QStringLiteral("50"));
        if (escape) {
            QTest::keyClick(child<QWidget>("numEmpEUIF"), Qt::Key_Escape);
        } else {
            click("cmdSetupCancel");
        }
        QVERIFY(!child<QWidget>("Frame3")->isVisible());
        QVERIFY(child<QWidget>("cmdCalculate")->isEnabled());
        click("cmdCalculate");
        QCOMPARE(shown("numMAns1"), QStringLiteral("5.00"));
        PackageSetup stored;
        QVERIFY(m_context->settings.readSetup(stored));
        QCOMPARE(stored.employeeUIF, 1.0);
        // Reopening the frame must show the value in force, 1.000, and not the 50 abandoned in the
        // field.
        click("cmdSettings");
        QCOMPARE(shown("numEmpEUIF"), QStringLiteral("1.000"));
    }

    void badStoredValueIsShownUsedAndStoredAsTheDelivered_data() {
        QTest::addColumn<QString>("stored"); // an SQL literal for EmployeeUIF
        QTest::addColumn<QString>("named");  // how the message names it
        QTest::newRow("over 100") << QStringLiteral("250") << QStringLiteral("holds 250,");
        // SQLite reads this literal as infinity because it exceeds the range of a double.
        QTest::newRow("infinite") << QStringLiteral("1e999") << QStringLiteral("holds inf,");
        // SQLite keeps text in a numeric column when it cannot be converted, so a reader may find
        // a string where it expects a number.
        QTest::newRow("text") << QStringLiteral("'abc'") << QStringLiteral("holds the text \"abc\"");
    }

    void badStoredValueIsShownUsedAndStoredAsTheDelivered() {
        QFETCH(QString, stored);
        QFETCH(QString, named);
        // Starts from a full set of good values that differ from the delivered ones, so the checks
        // can tell a single replaced field from a reset of them all.
        QVERIFY(m_context->settings.writeSetup(PeriodSetup{1, 2.5, 1.5, 8000}));
        QVERIFY(runSql(QStringLiteral("UPDATE Setup SET EmployeeUIF = %1").arg(stored)));
        open<frmWeekly>();
        const auto& message = onlyMessage();
        QCOMPARE(message.icon, MessageSink::Icon::Warning);
        for (const QString& part :
             {QString::fromStdString(m_context->state.settingsDbPath), QStringLiteral("field EmployeeUIF"), named}) {
            QVERIFY2(message.text.contains(part), qPrintable(message.text));
        }

        // Only the bad field takes the delivered 1 %; what is shown is what is used.
        click("cmdSettings");
        QCOMPARE(shown("numEmpEUIF"), QStringLiteral("1.000"));
        QCOMPARE(shown("numEmpRUIF"), QStringLiteral("2.500"));
        QCOMPARE(shown("numUIFLimit"), QStringLiteral("8 000"));
        // The frame is confirmed without an edit, so what gets stored is exactly what it
        // displayed.
        click("cmdSetupOK");
        type("silgEdit14", QStringLiteral("40"));
        type("sidbEdit2", QStringLiteral("1000"));
        click("cmdCalculate");
        QCOMPARE(shown("numMAns1"), QStringLiteral("10.00"));
        QCOMPARE(shown("numMAns2"), QStringLiteral("25.00"));

        // Confirming the frame stored the value it showed, never the bad one.
        PeriodSetup reread;
        QVERIFY(m_context->settings.readSetup(reread));
        QCOMPARE(reread.employeeUIF, 1.0);
        QCOMPARE(reread.employerUIF, 2.5);
        // Still just the message from opening: neither the save nor the calculation warned again.
        QCOMPARE(m_context->messages.messages.size(), 1);
    }

    void lockedSettingsAreSaidToBeLockedAndLeftAlone() {
        QVERIFY(m_context->settings.writeSetup(PeriodSetup{2, 2.5, 1.5, 8000}));
        const QString lockName = QStringLiteral("periodwindows-test-lock");
        {
            // A second connection plays the other program. It must stay open, with its transaction
            // running, for as long as the window is opened and used below.
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), lockName);
            other.setDatabaseName(QString::fromStdString(m_context->state.settingsDbPath));
            QVERIFY(other.open());
            QVERIFY(QSqlQuery(other).exec(QStringLiteral("BEGIN EXCLUSIVE")));

            QElapsedTimer clock;
            clock.start();
            open<frmWeekly>();
            const qint64 waited = clock.elapsed();
            // The lower bound shows that the window waits for the lock before giving up, and the
            // upper one that it does not hang. Both are wall-clock times, so changing the wait for
            // a locked file means changing these limits.
            QVERIFY2(waited >= 800 && waited < 3000, qPrintable(QString::number(waited)));
            QVERIFY2(onlyMessage().text.contains(QStringLiteral("locked by another program")),
                     qPrintable(onlyMessage().text));
            click("cmdSettings");
            // The stored 2 cannot be read, so the window works with the delivered 1 %.
            QCOMPARE(shown("numEmpEUIF"), QStringLiteral("1.000"));
            // Saving meets the lock as well and must say so with a second message. If it went
            // through, the delivered values would overwrite the good ones in the file.
            click("cmdSetupOK");
            QCOMPARE(m_context->messages.messages.size(), 2);
            QVERIFY2(m_context->messages.messages[1].text.contains(QStringLiteral("locked by another program")),
                     qPrintable(m_context->messages.messages[1].text));

            // The lock has to be released before the values are read back, or readSetup would run
            // into it too.
            QSqlQuery(other).exec(QStringLiteral("ROLLBACK"));
            other.close();
        }
        QSqlDatabase::removeDatabase(lockName);
        // Nothing was replaced while the file was locked.
        PeriodSetup stored;
        QVERIFY(m_context->settings.readSetup(stored));
        QCOMPARE(stored.employeeUIF, 2.0);
        QCOMPARE(stored.uifLimit, 8000.0);
    }
};

// Each slot runs once, or once per row of its _data partner. The .moc include below supplies the
// meta-object code through which Qt Test finds the slots.
QTEST_MAIN(PeriodWindowsTest)
#include "periodwindows_test.moc"
