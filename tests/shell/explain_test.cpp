#include "calc/periodtax.h"
#include "services/settingsstore.h"
#include "support/testsupport.h"
#include "support/windowharness.h"
#include "windows/package/frmquorvelmon.h"
#include "windows/periodtax/frmannual.h"
#include "windows/periodtax/frmdaily.h"
#include "windows/periodtax/frmmonthly.h"
#include "windows/periodtax/frmweekly.h"
#include "windows/vehicle/frmcarall1.h"
#include "windows/vehicle/frmcarcomparison.h"
#include "windows/vehicle/frmcompcar.h"
#include "windows/vehicle/frmcomphouse.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QtTest>

#include <functional>

using namespace quorvel;

// The Explain command of every calculator lists the working its library calculation recorded.
class ExplainTest final : public QObject, private test::WindowHarness<CalculatorWindow> {
    Q_OBJECT

private:
    template <class Window> void openWindow() {
        m_window = std::make_unique<Window>(m_context->context);
        if (!showWindow()) {
            qFatal("window not shown");
        }
    }

    using Opener = std::function<void(ExplainTest&)>;

    // The Explain window belongs to the calculator, so it is found among its children.
    QString working() {
        click("cmdExplain");
        auto* text = m_window->findChild<QPlainTextEdit*>(QStringLiteral("txtWorking"));
        if (!text) {
            qFatal("no working shown");
        }
        // The panel joins an abbreviation such as R/A across its slash so that a wrapped line never
        // splits it; the words are the library's.
        return text->toPlainText().remove(QChar(0x2060));
    }

    static Trace monthlyTrace(double salary) {
        PeriodTaxInput input;
        input.age = 40;
        input.salary = salary;
        TaxState tax;
        Trace trace;
        const PeriodParameters march = monthParameters(taxYearFirstDay, taxYearFirstDay + 30);
        calculatePeriodTax(PeriodKind::Month, input, march, tax, &trace);
        calculateUifAndSdl(PeriodKind::Month, input, deliveredPeriodSetup, &trace);
        return trace;
    }

private Q_SLOTS:
    void init() { newContext(); }
    void cleanup() { finish(); }

    // The zeros a calculator fills its fields with as it opens are no working of the user's: Explain
    // says nothing has been calculated until Calculate, then explains it.
    void everyCalculatorExplainsWhatItShows_data() {
        QTest::addColumn<Opener>("open");
        QTest::addColumn<QString>("opening");
        QTest::addColumn<QString>("firstLine");
        const QString nothingYet = QStringLiteral("Nothing has been calculated yet: press Calculate, then Explain.");
        QTest::newRow("annual") << Opener(&ExplainTest::openWindow<frmAnnual>) << nothingYet
                                << "Taxable income: salary less deductions: 0.00";
        QTest::newRow("monthly") << Opener(&ExplainTest::openWindow<frmMonthly>) << nothingYet
                                 << "Income for the month: 0.00";
        QTest::newRow("weekly") << Opener(&ExplainTest::openWindow<frmWeekly>) << nothingYet
                                << "Income for the week: 0.00";
        QTest::newRow("daily") << Opener(&ExplainTest::openWindow<frmDaily>) << nothingYet
                               << "Income for the day: 0.00";
        QTest::newRow("net to gross") << Opener(&ExplainTest::openWindow<frmQuorvelMon>) << nothingYet
                                      << "Nothing to calculate: the net salary required is 0";
        QTest::newRow("car allowance") << Opener(&ExplainTest::openWindow<frmCarAll1>) << nothingYet
                                       << "Days from 01/03/2007 to 29/02/2008: 366";
        QTest::newRow("company car") << Opener(&ExplainTest::openWindow<frmCompCar>) << nothingYet
                                     << "Taxable value of the car, 2.5 % of the value a month, for 0 months: 0";
        // The car comparison works out its comparison each time it comes forward, and says what it lacks.
        QTest::newRow("car comparison") << Opener(&ExplainTest::openWindow<frmCarComparison>)
                                        << "Nothing to compare: the present taxable income is 0"
                                        << "Nothing to compare: the present taxable income is 0";
        QTest::newRow("company house") << Opener(&ExplainTest::openWindow<frmCompHouse>) << nothingYet
                                       << "Rate 15 %: the base rate";
    }

    void everyCalculatorExplainsWhatItShows() {
        QFETCH(Opener, open);
        open(*this);
        QCOMPARE(child<QPushButton>("cmdExplain")->text(), QStringLiteral("E&xplain"));
        QTEST(working().trimmed(), "opening");
        click("cmdCalculate");
        QTEST(working().split(QLatin1Char('\n')).front(), "firstLine");
        auto* panel = m_window->findChild<QWidget*>(QStringLiteral("frmWorking"));
        QVERIFY(panel->isWindow());
        QVERIFY(panel->isVisible());
    }

    void theWorkingIsTheLibrarysAndFollowsEveryCalculate() {
        QVERIFY(m_context->settings.writeSetup(deliveredPeriodSetup));
        openWindow<frmMonthly>();
        type("silgEdit9", QStringLiteral("40"));
        type("silgEdit10", QStringLiteral("10000"));
        click("cmdCalculate");
        QCOMPARE(working(), QString::fromStdString(monthlyTrace(10000).text(TraceView::Working)));
        // Every step on request, with its exact arithmetic.
        auto* everyStep = m_window->findChild<QWidget*>(QStringLiteral("frmWorking"))
                              ->findChild<QCheckBox*>(QStringLiteral("chkEveryStep"));
        QVERIFY(everyStep);
        everyStep->setChecked(true);
        QCOMPARE(working(), QString::fromStdString(monthlyTrace(10000).text(TraceView::Detail)));
        QVERIFY(working().contains(QStringLiteral("max(1 198.75, 0) = 1 198.75")));
        everyStep->setChecked(false);

        // An open Explain window follows the next Calculate.
        type("silgEdit10", QStringLiteral("20000"));
        click("cmdCalculate");
        auto* text = m_window->findChild<QPlainTextEdit*>(QStringLiteral("txtWorking"));
        QCOMPARE(text->toPlainText(), QString::fromStdString(monthlyTrace(20000).text(TraceView::Working)));

        press("cmdExplain");
        m_window->findChild<QPushButton*>(QStringLiteral("cmdCopyWorking"))->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), text->toPlainText());
    }

    void aRefusalIsWhatTheWorkingShows() {
        openWindow<frmMonthly>();
        type("silgEdit10", QStringLiteral("10000"));
        type("dtMEndDate", QStringLiteral("01042007"));
        click("cmdCalculate");
        QCOMPARE(working(),
                 QStringLiteral("Not calculated: The Start and End dates entered must be for the same Month\n"));
    }

    void aRefusalOfTheLibraryIsWhatTheWorkingShows() {
        openWindow<frmQuorvelMon>();
        click("cmdCalculate");
        QVERIFY2(working().startsWith(QStringLiteral("Nothing to calculate")), qPrintable(working()));
    }
};

QTEST_MAIN(ExplainTest)
#include "explain_test.moc"
