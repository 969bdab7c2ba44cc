#include "calc/annualtax.h"
#include "calc/periodtax.h"
#include "services/settingsstore.h"
#include "shell/calculators.h"
#include "support/accesskeys.h"
#include "support/testsupport.h"
#include "support/windowharness.h"
#include "windows/package/frmquorvelmon.h"
#include "windows/periodtax/frmannual.h"
#include "windows/periodtax/frmdaily.h"
#include "windows/periodtax/frmmonthly.h"
#include "windows/periodtax/frmweekly.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QtTest>

#include <functional>
#include <map>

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

    // A calculator of the main window's catalogue, made as the main window makes it.
    void openCalculator(const QString& name) {
        for (const CalculatorEntry& entry : calculatorEntries()) {
            if (entry.windowName == name) {
                m_window.reset(qobject_cast<CalculatorWindow*>(entry.create(m_context->context)));
            }
        }
        if (!m_window || !showWindow()) {
            qFatal("no calculator window %s", qPrintable(name));
        }
    }

    // What each calculator's Explain says before and after a Calculate with the fields as they open,
    // and whether it can say it in Afrikaans.
    struct Explained {
        const char* opening;
        const char* firstLine;
        bool afrikaans;
    };
    static const std::map<QString, Explained>& explainedBy() {
        static const char* const nothingYet = "Nothing has been calculated yet: press Calculate, then Explain.";
        static const char* const noNetSalary = "Nothing to calculate: the net salary required is 0";
        static const char* const noPackage = "Nothing to calculate: the total package is 0";
        static const std::map<QString, Explained> explained{
            {QStringLiteral("frmAnnual"), {nothingYet, "Taxable income: salary less deductions: 0.00", true}},
            {QStringLiteral("frmMonthly"), {nothingYet, "Income for the month: 0.00", true}},
            {QStringLiteral("frmWeekly"), {nothingYet, "Income for the week: 0.00", true}},
            {QStringLiteral("frmDaily"), {nothingYet, "Income for the day: 0.00", true}},
            {QStringLiteral("frmQuorvelMon"), {nothingYet, noNetSalary, false}},
            {QStringLiteral("frmQuorvelAnn"), {nothingYet, noNetSalary, false}},
            {QStringLiteral("frmStelvarMon"), {nothingYet, noPackage, false}},
            {QStringLiteral("frmStelvarAnn"), {nothingYet, noPackage, false}},
            {QStringLiteral("frmCarAll1"), {nothingYet, "Days from 01/03/2007 to 29/02/2008: 366", false}},
            {QStringLiteral("frmCompCar"),
             {nothingYet, "Taxable value of the car, 2.5 % of the value a month, for 0 months: 0", false}},
            // The car comparison works out its comparison each time it comes forward, and says what it lacks.
            {QStringLiteral("frmCarComparison"),
             {"Nothing to compare: the present taxable income is 0",
              "Nothing to compare: the present taxable income is 0", false}},
            {QStringLiteral("frmCompHouse"), {nothingYet, "Rate 15 %: the base rate", false}},
        };
        return explained;
    }

    // Every calculator of the catalogue that explains a calculation; stops the run at one that is
    // neither described above nor known to explain nothing.
    static QStringList explainingCalculators() {
        // The staff list explains no calculation.
        const QStringList explainNothing{QStringLiteral("frmStaffList")};
        QStringList names;
        for (const CalculatorEntry& entry : calculatorEntries()) {
            if (explainNothing.contains(entry.windowName)) {
                continue;
            }
            if (!explainedBy().contains(entry.windowName)) {
                qFatal("what %s explains is not described", qPrintable(entry.windowName));
            }
            names << entry.windowName;
        }
        return names;
    }

    // The Explain window belongs to the calculator, so it is found among its children.
    QString working() {
        click("cmdExplain");
        return shownWorking();
    }

    // What the open Explain window shows.
    QString shownWorking() const {
        auto* text = m_window->findChild<QPlainTextEdit*>(QStringLiteral("txtWorking"));
        if (!text) {
            qFatal("no working shown");
        }
        // The panel joins an abbreviation such as R/A across its slash so that a wrapped line never
        // splits it; the words are the library's.
        return text->toPlainText().remove(QChar(0x2060));
    }

    QWidget* panel() const { return m_window->findChild<QWidget*>(QStringLiteral("frmWorking")); }
    template <class T> T* inPanel(const char* name) const {
        return panel() ? panel()->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    }

    static Trace monthlyTrace(double salary, PrintLanguage language = PrintLanguage::English) {
        PeriodTaxInput input;
        input.age = 40;
        input.salary = salary;
        TaxState tax;
        Trace trace(language);
        const PeriodParameters march = monthParameters(taxYearFirstDay, taxYearFirstDay + 30);
        calculatePeriodTax(PeriodKind::Month, input, march, tax, &trace);
        calculateUifAndSdl(PeriodKind::Month, input, deliveredPeriodSetup, &trace);
        return trace;
    }

    static Trace annualTrace(PrintLanguage language) {
        AnnualInput input;
        input.age = 40;
        input.salary = 100000;
        input.bonus = 10000;
        input.endDate = taxYearFirstDay + 183; // 31/08/2007
        TaxState tax;
        Trace trace(language);
        calculateAnnualTax(input, tax, &trace);
        return trace;
    }

    using Typing = QList<QPair<const char*, QString>>;
    using LibraryTrace = std::function<Trace(PrintLanguage)>;

private Q_SLOTS:
    void init() { newContext(); }
    void cleanup() { finish(); }

    // The zeros a calculator fills its fields with as it opens are no working of the user's: Explain
    // says nothing has been calculated until Calculate, then explains it.
    void everyCalculatorExplainsWhatItShows_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("opening");
        QTest::addColumn<QString>("firstLine");
        for (const QString& window : explainingCalculators()) {
            const Explained& explained = explainedBy().at(window);
            QTest::newRow(qPrintable(window))
                << window << QString::fromUtf8(explained.opening) << QString::fromUtf8(explained.firstLine);
        }
    }

    void everyCalculatorExplainsWhatItShows() {
        QFETCH(QString, window);
        openCalculator(window);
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

    // Only a calculator that can say its working in Afrikaans offers the choice; the others explain
    // in English without one.
    void onlyTheTaxCalculatorsOfferAfrikaans_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("offered");
        for (const QString& window : explainingCalculators()) {
            QTest::newRow(qPrintable(window)) << window << explainedBy().at(window).afrikaans;
        }
    }

    void onlyTheTaxCalculatorsOfferAfrikaans() {
        QFETCH(QString, window);
        QFETCH(bool, offered);
        openCalculator(window);
        click("cmdCalculate");
        const QString english = working();
        auto* afrikaans = inPanel<QRadioButton>("optWorkingAfrikaans");
        QCOMPARE(afrikaans != nullptr, offered);
        if (!offered) {
            QVERIFY(!inPanel<QRadioButton>("optWorkingEnglish"));
            return;
        }
        QVERIFY(afrikaans->isVisible());
        QVERIFY(inPanel<QRadioButton>("optWorkingEnglish")->isChecked());
        afrikaans->click();
        const QString said = shownWorking();
        // Line for line the same working, in other words.
        QCOMPARE(said.count(QLatin1Char('\n')), english.count(QLatin1Char('\n')));
        QVERIFY2(said != english, qPrintable(said));
    }

    // The Afrikaans working is the library's, worked again in Afrikaans: in both views, for Copy, and
    // after the next Calculate and a new Explain window alike, until English is chosen again.
    void theWorkingInAfrikaans_data() {
        QTest::addColumn<Opener>("open");
        QTest::addColumn<Typing>("typing");
        QTest::addColumn<LibraryTrace>("library");
        QTest::newRow("monthly") << Opener(&ExplainTest::openWindow<frmMonthly>)
                                 << Typing{{"silgEdit9", QStringLiteral("40")}, {"silgEdit10", QStringLiteral("10000")}}
                                 << LibraryTrace([](PrintLanguage language) { return monthlyTrace(10000, language); });
        QTest::newRow("annual, part of the year") << Opener(&ExplainTest::openWindow<frmAnnual>)
                                                  << Typing{{"silgEdit1", QStringLiteral("40")},
                                                            {"silgEdit2", QStringLiteral("100000")},
                                                            {"silgEdit4", QStringLiteral("10000")},
                                                            {"dtEndDate", QStringLiteral("31082007")}}
                                                  << LibraryTrace(&ExplainTest::annualTrace);
    }

    void theWorkingInAfrikaans() {
        QFETCH(Opener, open);
        QFETCH(Typing, typing);
        QFETCH(LibraryTrace, library);
        QVERIFY(m_context->settings.writeSetup(deliveredPeriodSetup));
        open(*this);
        for (const auto& [field, text] : typing) {
            type(field, text);
        }
        click("cmdCalculate");
        const Trace english = library(PrintLanguage::English);
        const Trace afrikaans = library(PrintLanguage::Afrikaans);
        QCOMPARE(working(), QString::fromStdString(english.text(TraceView::Working)));

        QVERIFY(inPanel<QRadioButton>("optWorkingAfrikaans"));
        inPanel<QRadioButton>("optWorkingAfrikaans")->click();
        QCOMPARE(shownWorking(), QString::fromStdString(afrikaans.text(TraceView::Working)));
        inPanel<QCheckBox>("chkEveryStep")->setChecked(true);
        QCOMPARE(shownWorking(), QString::fromStdString(afrikaans.text(TraceView::Detail)));
        inPanel<QPushButton>("cmdCopyWorking")->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromStdString(afrikaans.text(TraceView::Detail)));
        inPanel<QCheckBox>("chkEveryStep")->setChecked(false);

        click("cmdCalculate");
        QCOMPARE(shownWorking(), QString::fromStdString(afrikaans.text(TraceView::Working)));
        panel()->close();
        QTRY_VERIFY(!panel());
        QCOMPARE(working(), QString::fromStdString(afrikaans.text(TraceView::Working)));
        QVERIFY(inPanel<QRadioButton>("optWorkingAfrikaans")->isChecked());

        inPanel<QRadioButton>("optWorkingEnglish")->click();
        QCOMPARE(shownWorking(), QString::fromStdString(english.text(TraceView::Working)));
    }

    // The keyboard reaches the choice: Tab from "Show every step", an arrow key to the other language,
    // and access keys that no other caption of the panel or of the calculator beside it uses. (The
    // panel keeps its Alt keys to itself, so the main menu's letters do not reach it.)
    void theLanguageChoiceIsReachedByKeyboard_data() {
        QTest::addColumn<Opener>("open");
        QTest::newRow("annual") << Opener(&ExplainTest::openWindow<frmAnnual>);
        QTest::newRow("monthly") << Opener(&ExplainTest::openWindow<frmMonthly>);
        QTest::newRow("weekly") << Opener(&ExplainTest::openWindow<frmWeekly>);
        QTest::newRow("daily") << Opener(&ExplainTest::openWindow<frmDaily>);
    }

    void theLanguageChoiceIsReachedByKeyboard() {
        QFETCH(Opener, open);
        open(*this);
        click("cmdCalculate");
        const QString english = working();
        auto* everyStep = inPanel<QCheckBox>("chkEveryStep");
        auto* englishChoice = inPanel<QRadioButton>("optWorkingEnglish");
        auto* afrikaansChoice = inPanel<QRadioButton>("optWorkingAfrikaans");
        QTRY_COMPARE(QApplication::activeWindow(), panel());
        everyStep->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), everyStep);
        QTest::keyClick(everyStep, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), englishChoice);
        QTest::keyClick(englishChoice, Qt::Key_Right);
        QVERIFY(afrikaansChoice->isChecked());
        QVERIFY(shownWorking() != english);
        QTest::keyClick(afrikaansChoice, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), inPanel<QPushButton>("cmdCopyWorking"));

        QHash<QChar, QStringList> owners;
        for (const QWidget* control : m_window->findChildren<QWidget*>()) {
            const QString caption = test::captionOf(control);
            if (const QChar key = test::accessKey(caption); !key.isNull()) {
                owners[key] << caption;
            }
        }
        for (const QRadioButton* choice : {englishChoice, afrikaansChoice}) {
            const QChar key = test::accessKey(choice->text());
            QVERIFY2(!key.isNull(), qPrintable(choice->text()));
            QCOMPARE(owners.value(key), QStringList{choice->text()});
        }
    }

    void aRefusalIsWhatTheWorkingShows() {
        openWindow<frmMonthly>();
        type("silgEdit10", QStringLiteral("10000"));
        type("dtMEndDate", QStringLiteral("01042007"));
        click("cmdCalculate");
        QCOMPARE(working(),
                 QStringLiteral("Not calculated: The Start and End dates entered must be for the same Month\n"));
        QVERIFY(inPanel<QRadioButton>("optWorkingAfrikaans"));
        // In Afrikaans the refusal, which exists in English only, is said to have stopped it.
        inPanel<QRadioButton>("optWorkingAfrikaans")->click();
        QCOMPARE(shownWorking(),
                 QStringLiteral("Nie bereken nie: The Start and End dates entered must be for the same Month\n"));
    }

    void aRefusalOfTheLibraryIsWhatTheWorkingShows() {
        openWindow<frmQuorvelMon>();
        click("cmdCalculate");
        QVERIFY2(working().startsWith(QStringLiteral("Nothing to calculate")), qPrintable(working()));
    }
};

QTEST_MAIN(ExplainTest)
#include "explain_test.moc"
