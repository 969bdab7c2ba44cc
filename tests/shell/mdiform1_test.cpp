/*
 * Runs the main window under Qt Test: it opens calculators by name, clicks and types in them, then
 * checks which stay open, where their sub-windows sit and what the context recorded in its message
 * list. A fresh context surrounds each test function, but the temporary folder is shared, so a
 * test that needs preferences uses its own ini file name. The window is declared after its
 * preferences and clock, so it is destroyed before them. Start-up behaviour depends on the clock's
 * minute and on the stored About preference, so tests fix these when they call startUp().
 */
#include "calc/sharedstate.h"
#include "services/clock.h"
#include "services/preferences.h"
#include "shell/frmabout.h"
#include "shell/mdiform1.h"
#include "support/testsupport.h"
#include "widgets/wholenumberfield.h"
#include "windows/periodtax/frmannual.h"

#include <QCheckBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace quorvel;

namespace {

// Gives the same time at every call. The hint at start-up depends on the minute, so 10:05 brings
// it up and 10:06 keeps it away.
class FixedClock final : public Clock {
public:
    explicit FixedClock(QTime time)
        : m_time(time) {}
    QTime currentTime() const override { return m_time; }

private:
    QTime m_time;
};

// A stand-in calculator for a window that cascades, as the vehicle windows do.
CalculatorEntry cascadingEntry() {
    return {QStringLiteral("frmCompHouse"),
            true,
            [](AppContext&) {
                // Created without a parent: whoever opens it has to put it in a sub-window, and
                // hostOf() relies on that.
                auto* window = new QWidget;
                window->setObjectName(QStringLiteral("frmCompHouse"));
                window->resize(200, 120);
                return window;
            },
            {}};
}

// A QMdiSubWindow becomes the parent of the widget it holds, so the parent is the frame that is
// moved, closed or given an icon. The result is null if the widget sits in something else, and the
// argument itself must not be null.
QMdiSubWindow* hostOf(QWidget* calculator) {
    return qobject_cast<QMdiSubWindow*>(calculator->parentWidget());
}

} // namespace

// Qt Test calls init() before and cleanup() after each test function, and does so again for each
// row of a data-driven one.
class MainWindowTest final : public QObject {
    Q_OBJECT

private:
    // Lives as long as the test object, so files written by one test are still there for the next;
    // the folder goes when the object does.
    QTemporaryDir m_dir;
    // Owned here and replaced around each test, so recorded messages and shared figures start
    // afresh. A test's windows are locals and are gone before cleanup() deletes the context they
    // were built on.
    test::TestContext* m_context = nullptr;

    std::unique_ptr<MDIForm1> makeMainWindow(Preferences& preferences, const Clock& clock) {
        std::vector<CalculatorEntry> entries = calculatorEntries();
        entries.push_back(cascadingEntry());
        return std::make_unique<MDIForm1>(m_context->context, preferences, clock, std::move(entries));
    }

private Q_SLOTS:
    void init() { m_context = new test::TestContext(m_dir.path()); }
    void cleanup() {
        delete m_context;
        m_context = nullptr;
    }

    void menuCarriesEveryCommandAndDisablesMissingWindows() {
        Preferences preferences(m_dir.filePath(QStringLiteral("menu.ini")));
        const FixedClock clock(QTime(10, 6));
        MDIForm1 window(m_context->context, preferences, clock);
        for (const char* name :
             {"mnuNew", "mnuPrinterSet", "mnuExit", "mnuQuorvelMon", "mnuQuorvelAnn", "mnuStelvarMon", "mnuStelvarAnn",
              "mnuAnnual", "mnuMonthly", "mnuWeekly", "mnuDaily", "mnuCompCar", "mnuCarAll1", "mnuCarComparison",
              "mnuCompHouse", "mnuMSCalculator", "mnuContents", "mnuHelpSearchForHelpOn", "mnuAbout"}) {
            // The name doubles as the failure message, so a missing command is named in the test
            // log.
            QVERIFY2(window.findChild<QAction*>(QString::fromLatin1(name)), name);
        }
        QVERIFY(window.findChild<QAction*>(QStringLiteral("mnuAnnual"))->isEnabled());
        // The loop above has already found this action, so it must exist and yet stay hidden.
        QVERIFY(!window.findChild<QAction*>(QStringLiteral("mnuHelpSearchForHelpOn"))->isVisible());
        QCOMPARE(window.windowTitle(), QStringLiteral("Quorvel 2008"));
        for (QAction* action : window.findChildren<QAction*>()) {
            if (!action->isEnabled()) {
                // An action with an empty or foreign object name passes as long as it is enabled;
                // a disabled one must be a menu command.
                QVERIFY2(action->objectName().startsWith(QStringLiteral("mnu")), qPrintable(action->objectName()));
            }
        }
    }

    void openingAnOpenWindowBringsItForwardWithItsValues() {
        Preferences preferences(m_dir.filePath(QStringLiteral("forward.ini")));
        const FixedClock clock(QTime(10, 6));
        auto window = makeMainWindow(preferences, clock);
        window->show();
        auto* annual = window->openCalculator(QStringLiteral("frmAnnual"));
        QVERIFY(annual);
        // A marker value: a newly built Annual window shows 0 in this field, so 60000 at the end
        // proves that the same window came back.
        annual->findChild<WholeNumberField*>(QStringLiteral("silgEdit2"))->setValue(60000);
        // Puts another window in front; otherwise Annual would still be the active one and the
        // check below would prove nothing.
        window->showAbout();
        // The same pointer means that no second Annual window was made.
        QCOMPARE(window->openCalculator(QStringLiteral("frmAnnual")), annual);
        QCOMPARE(window->mdiArea()->activeSubWindow(), hostOf(annual));
        QCOMPARE(annual->findChild<WholeNumberField*>(QStringLiteral("silgEdit2"))->value(), 60000.0);
    }

    void calculatorTitleBarsCarryTheProgramsIcon() {
        QPixmap programIcon(16, 16);
        programIcon.fill(Qt::darkGreen);
        QApplication::setWindowIcon(QIcon(programIcon));
        Preferences preferences(m_dir.filePath(QStringLiteral("icon.ini")));
        const FixedClock clock(QTime(10, 6));
        auto window = makeMainWindow(preferences, clock);
        window->show();
        const QIcon shown = hostOf(window->openCalculator(QStringLiteral("frmAnnual")))->windowIcon();
        // The icon belongs to the whole application, so it is cleared for the tests that follow.
        // This comes before the comparison because a failing QCOMPARE leaves the function at once.
        QApplication::setWindowIcon(QIcon());
        // The icon is one flat colour, so a single pixel near its middle is enough to recognise
        // it.
        QCOMPARE(shown.pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::darkGreen));
    }

    void accessKeysOpenTheAnnualCalculator() {
        Preferences preferences(m_dir.filePath(QStringLiteral("keys.ini")));
        const FixedClock clock(QTime(10, 6));
        auto window = makeMainWindow(preferences, clock);
        window->show();
        window->activateWindow();
        // A menu's access key works through the active window, so the key must not be sent before
        // the window is active.
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QTest::keyClick(window.get(), Qt::Key_T, Qt::AltModifier);
        // The next line uses the popup, so wait until the menu opened by Alt+T is there; the A
        // then goes to the menu and not to the main window.
        QTRY_VERIFY(QApplication::activePopupWidget());
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_A);
        QTRY_VERIFY(window->findCalculator(QStringLiteral("frmAnnual")));
    }

    // The main window keeps its size and place; the cascade starts again at the corner rather
    // than push a window beyond the visible area.
    void theFrameNeverGrowsAndTheCascadeWraps() {
        Preferences preferences(m_dir.filePath(QStringLiteral("grow.ini")));
        const FixedClock clock(QTime(10, 6));
        std::vector<CalculatorEntry> entries;
        for (int index = 0; index < 12; ++index) {
            const QString name = QStringLiteral("frmStandIn%1").arg(index);
            entries.push_back({name,
                               true,
                               [name](AppContext&) {
                                   // The name is captured by value, because the loop variable is
                                   // gone by the time the window is opened.
                                   auto* window = new QWidget;
                                   window->setObjectName(name);
                                   // With a fixed size the window cannot be shrunk to fit, so
                                   // position alone decides whether it stays in view.
                                   window->setFixedSize(420, 300);
                                   return window;
                               },
                               {}});
        }
        // The list is copied and not moved, as the loop below still reads the names from it.
        MDIForm1 window(m_context->context, preferences, clock, entries);
        window.resize(640, 480);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Taken after the window is on screen, so that a late change by the window system is not
        // mistaken for growth.
        const QRect before = window.geometry();
        QPoint last;
        bool wrapped = false;
        for (const CalculatorEntry& entry : entries) {
            QMdiSubWindow* child = hostOf(window.openCalculator(entry.windowName));
            QCOMPARE(window.geometry(), before);
            // Opening one window may move the others too, so the whole list is checked each time
            // and not just the newest child.
            for (const QMdiSubWindow* open : window.mdiArea()->subWindowList()) {
                QVERIFY2(window.mdiArea()->viewport()->rect().contains(open->geometry()),
                         qPrintable(open->widget()->objectName()));
            }
            // A wrap is a window whose top is higher than the one opened before it. The first
            // cannot count, since `last` starts at 0,0 and the check above rules out a negative
            // top. At most 480 - 300 = 180 pixels are free below a window, so eleven steps without
            // a wrap would have to be 16 pixels or less each.
            wrapped = wrapped || child->pos().y() < last.y();
            last = child->pos();
        }
        QVERIFY2(wrapped, "twelve windows of this size cannot cascade in one run from the corner");
    }

    void initialiseAllResetsTheStateAndClosesTheCalculators() {
        Preferences preferences(m_dir.filePath(QStringLiteral("init.ini")));
        const FixedClock clock(QTime(10, 6));
        auto window = makeMainWindow(preferences, clock);
        window->show();
        auto* annual = qobject_cast<frmAnnual*>(window->openCalculator(QStringLiteral("frmAnnual")));
        annual->findChild<WholeNumberField*>(QStringLiteral("silgEdit2"))->setValue(100000);
        // Calculating fills the shared state, so the test can tell a reset from a state that was
        // empty all along.
        annual->calculate();
        QVERIFY(m_context->state.tax.annualTax > 0);
        window->showAbout();

        // A window with figures: one question, and No keeps everything.
        m_context->messages.answer = false;
        window->initialiseAll();
        // Two children are open, Annual and About, yet the question speaks of 1 window: About is
        // not counted.
        QCOMPARE(m_context->messages.messages.size(), 1);
        QCOMPARE(m_context->messages.messages.front().text,
                 QStringLiteral("Initialise All closes 1 window with figures in them. Go on?"));
        QVERIFY(m_context->state.tax.annualTax > 0);
        QCOMPARE(window->findCalculator(QStringLiteral("frmAnnual")), annual);

        m_context->messages.answer = true;
        window->initialiseAll();
        // The count goes from 1 to 2, so the second call asked once more and did not reuse the
        // earlier answer.
        QCOMPARE(m_context->messages.messages.size(), 2);
        QCOMPARE(m_context->state.tax.annualTax, 0.0);
        QCOMPARE(m_context->state.tax.annualTaxCopy, 0.0);
        QVERIFY(!window->findCalculator(QStringLiteral("frmAnnual")));
        QVERIFY2(window->findCalculator(QStringLiteral("frmAbout")), "the About window stays open");

        auto* reopened = window->openCalculator(QStringLiteral("frmAnnual"));
        // 0 and not 100000: the window was built anew and not just hidden and shown again. The old
        // `annual` pointer is not used after the close.
        QCOMPARE(reopened->findChild<WholeNumberField*>(QStringLiteral("silgEdit2"))->value(), 0.0);
        // Windows as they opened hold no work: no question.
        window->openCalculator(QStringLiteral("frmMonthly"));
        window->initialiseAll();
        // The answer is still set to Yes, so the closing alone would not show whether a question
        // was asked; the unchanged count does.
        QCOMPARE(m_context->messages.messages.size(), 2);
        QVERIFY(!window->findCalculator(QStringLiteral("frmMonthly")));
    }

    void initialiseAllWithNothingOpenOnlyResets() {
        Preferences preferences(m_dir.filePath(QStringLiteral("empty.ini")));
        const FixedClock clock(QTime(10, 6));
        auto window = makeMainWindow(preferences, clock);
        // Written straight into the state, so there is a figure to clear although no calculator
        // has been opened.
        m_context->state.tax.annualTax = 12.0;
        window->initialiseAll();
        QCOMPARE(m_context->state.tax.annualTax, 0.0);
        QVERIFY(window->mdiArea()->subWindowList().isEmpty());
    }

    void onlyTheVehicleAndPackageWindowsCascade() {
        Preferences preferences(m_dir.filePath(QStringLiteral("cascade.ini")));
        const FixedClock clock(QTime(10, 6));
        auto window = makeMainWindow(preferences, clock);
        window->show();
        QMdiSubWindow* annual = hostOf(window->openCalculator(QStringLiteral("frmAnnual")));
        // A place chosen by hand, which a cascade would overwrite. Opening Annual again must leave
        // it alone.
        annual->move(150, 90);
        window->openCalculator(QStringLiteral("frmAnnual"));
        QCOMPARE(annual->pos(), QPoint(150, 90));

        // The effect is looked for on Annual, not on the window being opened, because the cascade
        // rearranges the children already there.
        window->openCalculator(QStringLiteral("frmCompHouse"));
        QVERIFY2(annual->pos() != QPoint(150, 90), "the cascade moves every child window");
    }

    // Qt Test finds these rows by the _data suffix. The minute alone decides: 5 and 0 are
    // multiples of five, 6 and 59 are not, and midnight shows that zero counts.
    void hintShowsOnlyWhenTheMinuteIsAMultipleOfFive_data() {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<bool>("shown");
        QTest::newRow("10:05") << QTime(10, 5) << true;
        QTest::newRow("10:06") << QTime(10, 6) << false;
        QTest::newRow("00:00") << QTime(0, 0) << true;
        QTest::newRow("23:59") << QTime(23, 59) << false;
    }

    void hintShowsOnlyWhenTheMinuteIsAMultipleOfFive() {
        QFETCH(QTime, time);
        QFETCH(bool, shown);
        Preferences preferences(m_dir.filePath(QStringLiteral("hint.ini")));
        // Turns the About box off, so the hint is the one window in question and the last check
        // can demand that About stays away.
        preferences.setViewAbout(false);
        const FixedClock clock(time);
        auto window = makeMainWindow(preferences, clock);
        window->startUp();
        QCOMPARE(window->findCalculator(QStringLiteral("frmF1")) != nullptr, shown);
        QVERIFY(!window->findCalculator(QStringLiteral("frmAbout")));
    }

    void hintClosesOnlyByItsOkButton() {
        Preferences preferences(m_dir.filePath(QStringLiteral("hintclose.ini")));
        // Minute 5 is a multiple of five, so startUp() brings up the hint that this test needs.
        const FixedClock clock(QTime(10, 5));
        auto window = makeMainWindow(preferences, clock);
        window->startUp();
        QWidget* hint = window->findCalculator(QStringLiteral("frmF1"));
        QVERIFY(hint);
        QVERIFY(!(hostOf(hint)->windowFlags() & Qt::WindowCloseButtonHint));
        // Leaving out the close button is not enough: close() can also be called from elsewhere,
        // and the hint must survive that too.
        hostOf(hint)->close();
        QVERIFY(window->findCalculator(QStringLiteral("frmF1")));
        QWidget* about = window->findCalculator(QStringLiteral("frmAbout"));
        QVERIFY2(about, "ViewAbout is on for a new user");
        hint->findChild<QPushButton*>(QStringLiteral("CSCmdBtn1"))->click();
        QVERIFY(!window->findCalculator(QStringLiteral("frmF1")));
    }

    // The About box that greets a new user takes the keys: Enter closes it without a click.
    void enterClosesTheAboutBoxAtStartUp() {
        Preferences preferences(m_dir.filePath(QStringLiteral("enter.ini")));
        const FixedClock clock(QTime(10, 6));
        auto window = makeMainWindow(preferences, clock);
        window->show();
        // The main window is made active before startUp(), so that the About box opened there can
        // take the keyboard focus.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        window->startUp();
        QWidget* about = window->findCalculator(QStringLiteral("frmAbout"));
        QVERIFY(about);
        // The key goes to whichever widget has the focus, so wait until that is one inside the
        // About box; sent earlier it could land elsewhere.
        QTRY_VERIFY(QApplication::focusWidget() && about->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(!window->findCalculator(QStringLiteral("frmAbout")));
    }

    void aboutPreferenceSurvivesARestart() {
        const QString ini = m_dir.filePath(QStringLiteral("about.ini"));
        const FixedClock clock(QTime(10, 6));
        {
            // Each block stands for one run of the program. Window and preferences end with the
            // block, so the ini file is what carries the choice to the next run.
            Preferences preferences(ini);
            auto window = makeMainWindow(preferences, clock);
            window->startUp();
            QWidget* about = window->findCalculator(QStringLiteral("frmAbout"));
            QVERIFY(about);
            auto* check = about->findChild<QCheckBox*>(QStringLiteral("Check1"));
            // The box starts unticked while About is being shown; ticking it means that About
            // stays away at the next start.
            QVERIFY(!check->isChecked());
            check->click();
            about->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
        }
        {
            Preferences preferences(ini);
            auto window = makeMainWindow(preferences, clock);
            window->startUp();
            QVERIFY2(!window->findCalculator(QStringLiteral("frmAbout")), "ticked off: no About at the next start");
            // The preference governs start-up alone: asked for directly, About still opens.
            window->showAbout();
            QWidget* about = window->findCalculator(QStringLiteral("frmAbout"));
            QCOMPARE(hostOf(about)->pos(), QPoint(7, 7));
            auto* check = about->findChild<QCheckBox*>(QStringLiteral("Check1"));
            QVERIFY(check->isChecked());
            check->click();
            // The first run closed About with its button, this one closes the sub-window, so the
            // choice has to be kept either way.
            hostOf(about)->close();
        }
        Preferences preferences(ini);
        auto window = makeMainWindow(preferences, clock);
        window->startUp();
        QVERIFY(window->findCalculator(QStringLiteral("frmAbout")));
    }

    void versionLineHasTwoAndThreeDigitParts() {
        // The second part is filled to two digits and the third to three, so 4 becomes 04 and 0
        // becomes 000. The first part is printed as it is.
        QCOMPARE(versionLine(1, 4, 0), QStringLiteral("Version: 1.04.000"));
        QCOMPARE(versionLine(2, 12, 345), QStringLiteral("Version: 2.12.345"));
    }

    void missingHelpAndCalculatorAreReported() {
        Preferences preferences(m_dir.filePath(QStringLiteral("help.ini")));
        const FixedClock clock(QTime(10, 6));
        auto window = makeMainWindow(preferences, clock);
        window->setHelpFile(QString());
        window->showHelpContents();
        // Nothing creates this folder, so the path is set but leads to no file, which is a
        // different case from having no help file.
        window->setHelpFile(m_dir.filePath(QStringLiteral("nohelp/index.html")));
        window->showHelpForActiveWindow();
        window->setCalculatorPrograms({QStringLiteral("no-such-calculator-program")});
        window->startSystemCalculator();

        const auto& messages = m_context->messages.messages;
        // Three calls, one message each, kept in the order of the calls; the indexes below rely on
        // that order.
        QCOMPARE(messages.size(), 3);
        QCOMPARE(messages[0].text,
                 QStringLiteral("Unable to display Help Contents. There is no Help associated with this project."));
        QCOMPARE(messages[0].title, QStringLiteral("Quorvel 2008"));
        QCOMPARE(messages[0].icon, MessageSink::Icon::Information);
        // The full path changes with the temporary folder, so just the fixed part of it is looked
        // for.
        QVERIFY(messages[1].text.contains(QStringLiteral("nohelp")));
        QCOMPARE(messages[2].text,
                 QStringLiteral("The Microsoft Calculator is not installed or in the Windows directory"));
        QCOMPARE(messages[2].icon, MessageSink::Icon::None);
        QCOMPARE(messages[2].title, applicationTitle());
    }
};

QTEST_MAIN(MainWindowTest)
#include "mdiform1_test.moc"
