// Runs on a real X display (Xvfb with Qt's xcb platform): the offscreen platform accepts geometry
// and keys a screen would not.
#include "services/clock.h"
#include "services/preferences.h"
#include "shell/calculators.h"
#include "shell/mdiform1.h"
#include "support/accesskeys.h"
#include "support/testsupport.h"
#include "widgets/hostwindow.h"

#include <QAbstractScrollArea>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace quorvel;

namespace {

// Gives the main window a constant time of day, so nothing it does with the time can differ
// between runs.
class FixedClock final : public Clock {
public:
    QTime currentTime() const override { return QTime(10, 6); }
};

// The window names from the calculator table. They serve as names of data rows and as the keys for
// openCalculator and findCalculator, so a calculator added to the table is tested without a change
// here.
QStringList calculatorNames() {
    QStringList names;
    for (const CalculatorEntry& entry : calculatorEntries()) {
        names << entry.windowName;
    }
    return names;
}

// Every shown control of the calculator that lies, even in part, outside the main window's
// visible MDI area.
QStringList outside(const QMdiArea* area, const QWidget* calculator) {
    const QWidget* viewport = area->viewport();
    const QRect visible = viewport->rect();
    QStringList cut;
    const auto host = qobject_cast<const QMdiSubWindow*>(calculator->parentWidget());
    // A sub window's geometry is relative to the MDI viewport, so it can be compared with the
    // viewport's rectangle directly. A calculator that is not hosted in a sub window is reported
    // as cut as well.
    if (!host || !visible.contains(host->geometry())) {
        cut << calculator->objectName() + QStringLiteral(" window");
    }
    for (const QWidget* control : calculator->findChildren<QWidget*>()) {
        // Hidden and zero-sized controls have nothing on screen to cut off, and their positions
        // may be left over from the design.
        if (!control->isVisible() || control->size().isEmpty()) {
            continue;
        }
        // A control's position is relative to its own parent, which may be a frame inside the
        // calculator, so it is mapped to the viewport first. In a viewport 800 wide, a control
        // placed at 750 and 60 wide would end at 810 and be listed.
        const QRect placed(control->mapTo(viewport, QPoint(0, 0)), control->size());
        if (!visible.contains(placed)) {
            cut << QStringLiteral("%1.%2 at %3,%4 %5x%6")
                       .arg(calculator->objectName(), control->objectName())
                       .arg(placed.x())
                       .arg(placed.y())
                       .arg(placed.width())
                       .arg(placed.height());
        }
    }
    return cut;
}

// Out of line: inlined through QPointer, GCC warns of a null dereference the check rules out.
[[gnu::noinline]] bool shown(const QPointer<QWidget>& window) {
    const QWidget* widget = window.data();
    return widget != nullptr && widget->isVisible();
}

// Takes a snapshot of the calculator's line edits as name=text entries. Two snapshots of the same
// window can be compared as lists, and a difference names the field that changed.
QStringList fieldTexts(const QWidget* calculator) {
    QStringList texts;
    for (const QLineEdit* field : calculator->findChildren<QLineEdit*>()) {
        texts << field->objectName() + QLatin1Char('=') + field->text();
    }
    return texts;
}

} // namespace

// Drives the real main window with mouse clicks and keys. Before each test or data row, init
// builds a context, preferences and a main window; cleanup takes them down again. Tests open
// calculators through open() and then look at geometry, focus or visibility, waiting where the
// window system answers late.
class DesktopTest final : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<test::TestContext> m_context;
    std::unique_ptr<Preferences> m_preferences;
    FixedClock m_clock;
    // Declared last, so it is destroyed before the context, preferences and clock that it was
    // constructed with.
    std::unique_ptr<MDIForm1> m_main;

    // A first run: no remembered geometry, no About window.
    void startMainWindow() {
        m_main = std::make_unique<MDIForm1>(m_context->context, *m_preferences, m_clock);
        // A program name that cannot be found, so that triggering the calculator command in the
        // menu key test does not start a real program on the desktop.
        m_main->setCalculatorPrograms({QStringLiteral("no-such-calculator-program")});
        m_main->startUp();
        m_main->activateWindow();
        // Key presses and focus checks mean nothing until the window is active, and on X11
        // activation arrives some time after it was asked for.
        QVERIFY(QTest::qWaitForWindowActive(m_main.get()));
    }

    // Opens a calculator and lets the pending show and layout events run, so that callers measure
    // the settled window. The result may be null, which callers check.
    QWidget* open(const QString& name) {
        QWidget* calculator = m_main->openCalculator(name);
        QCoreApplication::processEvents();
        return calculator;
    }

private Q_SLOTS:
    void initTestCase() {
        // A failure here stops the whole run, as Qt Test skips the test functions when
        // initTestCase fails.
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        // The size the run was set up for, so a mistyped screen does not pass unnoticed.
        const QString wanted = qEnvironmentVariable("QV_SCREEN");
        // The variable has the form width x height, such as 1024x768. When it is not set, the size
        // is not checked.
        if (!wanted.isEmpty()) {
            const QSize screen = QGuiApplication::primaryScreen()->size();
            QCOMPARE(QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height()), wanted);
        }
    }

    void init() {
        m_context = std::make_unique<test::TestContext>(m_dir.path());
        m_preferences = std::make_unique<Preferences>(m_dir.filePath(QStringLiteral("desktop.ini")));
        // The folder lasts for the whole run, so the preferences file of the previous test is
        // removed before a new main window starts. The About window is switched off because it
        // would take the activation that startMainWindow waits for.
        QFile::remove(m_dir.filePath(QStringLiteral("desktop.ini")));
        m_preferences->setViewAbout(false);
        startMainWindow();
    }

    void cleanup() {
        // The main window goes first, since it was given references to the two objects released
        // after it.
        m_main.reset();
        m_preferences.reset();
        m_context.reset();
    }

    void mainWindowFitsTheScreen() {
        const QRect available = m_main->screen()->availableGeometry();
        // The frame geometry includes the title bar and borders, and the available area leaves out
        // desktop panels, so this is stricter than comparing the window's contents with the
        // screen.
        QVERIFY2(available.contains(m_main->frameGeometry()), "the main window runs off the screen");
    }

    void everyCalculatorOpensWholeAlone_data() {
        QTest::addColumn<QString>("name");
        for (const QString& name : calculatorNames()) {
            QTest::newRow(qPrintable(name)) << name;
        }
    }

    void everyCalculatorOpensWholeAlone() {
        QFETCH(QString, name);
        // Remembered so that the end of the test can show that opening and closing a calculator
        // leaves the main window's size and place as they were.
        const QRect before = m_main->geometry();
        QWidget* calculator = open(name);
        QVERIFY(calculator);
        const QStringList cut = outside(m_main->mdiArea(), calculator);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
        // The check above looks at what is visible now; a scroll bar would mean that the area has
        // grown beyond its viewport.
        QVERIFY(!m_main->mdiArea()->verticalScrollBar()->isVisible());
        QVERIFY(!m_main->mdiArea()->horizontalScrollBar()->isVisible());
        qobject_cast<QMdiSubWindow*>(calculator->parentWidget())->close();
        QCoreApplication::processEvents();
        QCOMPARE(m_main->geometry(), before);
    }

    // All twelve open, the cascade wrapping as it must; then Initialise All closes them and the
    // main window is where it was.
    void allTwelveOpenWholeInTheCascade() {
        const QRect before = m_main->geometry();
        for (const QString& name : calculatorNames()) {
            QVERIFY(open(name));
        }
        // The positions are checked in a second loop, after the last window has opened, because a
        // later opening could still move or resize what was there.
        for (const QString& name : calculatorNames()) {
            const QStringList cut = outside(m_main->mdiArea(), m_main->findCalculator(name));
            QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
        }
        m_main->initialiseAll();
        QCoreApplication::processEvents();
        QCOMPARE(m_main->geometry(), before);
        // Either result shows that the calculators are gone: an empty area, or sub windows left in
        // the list among which the first calculator can no longer be found.
        QVERIFY(m_main->mdiArea()->subWindowList().isEmpty() ||
                !m_main->findCalculator(calculatorNames().constFirst()));
    }

    void geometryOutlivesTheRun() {
        const QRect available = m_main->screen()->availableGeometry();
        // Moves the window off the corner and keeps it smaller than the screen. With 1024 x 768
        // available, dividing by 1.2 gives 853 x 640, so 900 x 600 becomes 853 x 600 and still
        // fits after the shift of 40.
        const QRect chosen(available.topLeft() + QPoint(40, 30), QSize(900, 600).boundedTo(available.size() / 1.2));
        m_main->setGeometry(chosen);
        // The window manager applies a new geometry in its own time, so the comparison is retried
        // instead of made at once.
        QTRY_COMPARE(m_main->geometry(), chosen);
        m_main->close();
        // Only the main window is replaced. Context and preferences stay, so the second window can
        // learn the chosen geometry from what the first one left there.
        m_main.reset();
        startMainWindow();
        QTRY_COMPARE(m_main->geometry(), chosen);
    }

    // From a field of each calculator, Alt and a main-menu letter opens that menu, unless one of the
    // calculator's own captions takes the letter: then the calculator has it.
    void menuKeysReachTheMenusFromEveryCalculator_data() {
        QTest::addColumn<QString>("name");
        for (const QString& name : calculatorNames()) {
            QTest::newRow(qPrintable(name)) << name;
        }
    }

    void menuKeysReachTheMenusFromEveryCalculator() {
        QFETCH(QString, name);
        QWidget* calculator = open(name);
        QVERIFY(calculator);
        QString givenLetters;
        for (const QWidget* control : calculator->findChildren<QWidget*>()) {
            const QString caption = test::captionOf(control);
            // Counts letters of visible controls in the same top-level window. A separate window
            // belonging to the calculator is left out, as its captions do not compete for these
            // keys.
            if (control->isVisible() && control->window() == calculator->window()) {
                givenLetters += test::accessKey(caption);
            }
        }
        QWidget* field = calculator->nextInFocusChain();
        // Walks the focus chain to the first visible, enabled control of this calculator that Tab
        // can reach. The chain is circular, so a calculator without such a control brings the walk
        // back to itself and ends the loop.
        while (field != calculator && !(field->focusPolicy() & Qt::TabFocus && field->isVisible() &&
                                        field->isEnabled() && calculator->isAncestorOf(field))) {
            field = field->nextInFocusChain();
        }
        QStringList missed;
        QStringList titles;
        for (QAction* title : m_main->menuBar()->actions()) {
            const QChar key = test::accessKey(title->text());
            if (key.isNull() || givenLetters.contains(key) || !title->menu()) {
                continue;
            }
            titles << title->text();
            // Each menu is tried twice, because opening and closing it once must not leave the
            // field or the menu bar in a state where the next press is lost.
            for (int press = 0; press < 2; ++press) {
                field->setFocus(Qt::OtherFocusReason);
                QTRY_COMPARE(QApplication::focusWidget(), field);
                // Turns the caption's letter into a key code by its distance from a: for f that is
                // 5, and Qt::Key_A + 5 is Qt::Key_F. This relies on accessKey returning a
                // lower-case letter.
                QTest::keyClick(field, static_cast<Qt::Key>(Qt::Key_A + (key.unicode() - u'a')), Qt::AltModifier);
                QTest::qWait(20);
                if (QApplication::activePopupWidget() != title->menu()) {
                    // Misses are collected and reported together after the loop, with the widget
                    // that had the focus, which usually shows where the key went.
                    missed << title->text() + QStringLiteral(" (focus on ") +
                                  (QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                               : QString()) +
                                  QLatin1Char(')');
                }
                // An open popup takes the keyboard, so it must be closed before the next press,
                // whichever menu it belongs to.
                if (QWidget* popup = QApplication::activePopupWidget()) {
                    popup->close();
                }
                QTest::qWait(20);
            }
        }
        QVERIFY2(missed.isEmpty(), qPrintable(missed.join(QStringLiteral(", "))));
        // Without at least one menu tried, an empty list of misses would prove nothing.
        QVERIFY(!titles.isEmpty());

        // The two commands on the menu bar share their letter with each other only.
        if (!givenLetters.contains(QLatin1Char('m'))) {
            QSignalSpy house(m_main->findChild<QAction*>(QStringLiteral("mnuCompHouse")), &QAction::triggered);
            QSignalSpy calc(m_main->findChild<QAction*>(QStringLiteral("mnuMSCalculator")), &QAction::triggered);
            field->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(field, Qt::Key_M, Qt::AltModifier);
            // Two commands answer to Alt+M, and one press may trigger just one of them. Which one
            // is left open, so the two counts are added before comparing.
            QTRY_COMPARE(house.count() + calc.count(), 1);
        }
    }

    // The Explain window stands beside its calculator, narrowed to the room there where it must be,
    // so the figures it explains stay in sight.
    void explainStandsBesideItsCalculator_data() {
        QTest::addColumn<QString>("name");
        for (const QString& name : calculatorNames()) {
            // The staff list explains no calculation.
            if (name != QStringLiteral("frmStaffList")) {
                QTest::newRow(qPrintable(name)) << name;
            }
        }
    }

    void explainStandsBesideItsCalculator() {
        QFETCH(QString, name);
        QWidget* calculator = open(name);
        QVERIFY(calculator);
        calculator->findChild<QPushButton*>(QStringLiteral("cmdExplain"))->click();
        // The panel is a window of its own on screen but still a child object of the calculator,
        // which is why findChild reaches it.
        auto* panel = calculator->findChild<QWidget*>(QStringLiteral("frmWorking"));
        QVERIFY(panel);
        // The frame's size and place are not reliable until the window system has shown the panel,
        // so the measurements wait for that.
        QVERIFY(QTest::qWaitForWindowExposed(panel));
        const QRect available = panel->screen()->availableGeometry();
        const QRect host = hostFrameOnScreen(calculator);
        const QRect placed = panel->frameGeometry();
        QVERIFY2(available.contains(placed), "the Explain window runs off the screen");
        QVERIFY2(!placed.intersects(host), "the Explain window covers its calculator");
        // Its title bar included: higher than the calculator's it would stand over the main menu.
        QVERIFY2(placed.top() >= host.top(), "the Explain window stands over the main menu");
    }

    // A window beside a calculator closes alone with Escape or Ctrl+W: the calculator keeps its
    // figures. Ctrl+W once reached the calculator's own Close shortcut.
    void closeKeysCloseOnlyTheWindowBeside_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("beside");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        struct Beside {
            const char* name;
            const char* command;
            const char* window;
        };
        const Beside windows[] = {{"frmQuorvelAnn", "cmdChart", "costChart"},
                                  {"frmCarComparison", "cmdChart", "carChart"},
                                  {"frmAnnual", "cmdChart", "taxRateChart"},
                                  {"frmMonthly", "cmdExplain", "frmWorking"}};
        // Each of the four windows is closed once with either key, which makes eight rows named
        // after the window and the key.
        for (const Beside& beside : windows) {
            QTest::addRow("%s Escape", beside.window)
                << beside.name << beside.command << beside.window << int(Qt::Key_Escape) << int(Qt::NoModifier);
            QTest::addRow("%s Ctrl+W", beside.window)
                << beside.name << beside.command << beside.window << int(Qt::Key_W) << int(Qt::ControlModifier);
        }
    }

    void closeKeysCloseOnlyTheWindowBeside() {
        QFETCH(QString, name);
        QFETCH(QString, command);
        QFETCH(QString, beside);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        // A QPointer, because the fault this test looks for would close and perhaps delete the
        // calculator; the later check then sees null instead of a dangling pointer.
        const QPointer<QWidget> calculator = open(name);
        QVERIFY(calculator);
        auto* field = calculator->findChild<QLineEdit*>();
        QVERIFY(field);
        field->setFocus();
        // Ctrl+A selects the old text so that the typed digits replace it. Tab then leaves the
        // field, so any reformatting is over before the snapshot is taken and cannot be mistaken
        // for a change caused by the closing key.
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, QStringLiteral("12345"));
        QTest::keyClick(field, Qt::Key_Tab); // taken and shown as the calculator shows it

        calculator->findChild<QPushButton*>(command)->click();
        const QPointer<QWidget> window = calculator->findChild<QWidget*>(beside);
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
        const QStringList before = fieldTexts(calculator);
        // The key goes where a user's would: to the window's table or text, as a click there leaves it.
        QWidget* focused = nullptr;
        for (QAbstractScrollArea* area : window->findChildren<QAbstractScrollArea*>()) {
            // Keeps the last scroll area that accepts focus and passes over those that do not. The
            // window must have at least one, as the check below insists.
            focused = area->focusPolicy() == Qt::NoFocus ? focused : area;
        }
        QVERIFY(focused);
        focused->setFocus(Qt::MouseFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), focused);
        QTest::keyClick(focused, static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers));
        QTRY_VERIFY(!shown(window));

        // Lets any further close event take effect first; a calculator that was about to close as
        // well would otherwise still look open.
        QCoreApplication::processEvents();
        QVERIFY(shown(calculator));
        // Comparing the pointer makes sure that it is the same window, not one opened again under
        // the same name with fresh fields.
        QCOMPARE(m_main->findCalculator(name), calculator.data());
        QCOMPARE(fieldTexts(calculator), before);
    }
};

QTEST_MAIN(DesktopTest)
#include "desktop_test.moc"
