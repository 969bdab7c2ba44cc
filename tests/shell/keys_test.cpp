// Keys on a real X display (Xvfb with Qt's xcb platform), in the main window as a user has it: Alt and
// a letter act in the window the user is in, and no run of Enter and Tab closes a calculator.
#include "services/clock.h"
#include "services/preferences.h"
#include "shell/calculators.h"
#include "shell/mdiform1.h"
#include "support/testsupport.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace quorvel;

namespace {

// Stands still at 10:06, so whatever the window takes from its clock is the same in each run.
class FixedClock final : public Clock {
public:
    QTime currentTime() const override { return QTime(10, 6); }
};

// The windows a key could open: every shown top-level window and child window, and any open menu.
QStringList openWindows(const MDIForm1& main) {
    // Top-level windows are listed as name/title and child windows by name alone. An open menu is
    // a top-level widget and so appears too. The order of topLevelWidgets() is not fixed, hence
    // the sort.
    QStringList windows;
    for (const QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible()) {
            windows << widget->objectName() + QLatin1Char('/') + widget->windowTitle();
        }
    }
    for (const QMdiSubWindow* child : main.mdiArea()->subWindowList()) {
        if (child->isVisible() && child->widget()) {
            windows << child->widget()->objectName();
        }
    }
    windows.sort();
    return windows;
}

// Gives one "name=text" entry for each line edit, so two snapshots of the same calculator compare
// equal only if no field text changed between them.
QStringList fieldTexts(const QWidget* calculator) {
    QStringList texts;
    for (const QLineEdit* field : calculator->findChildren<QLineEdit*>()) {
        texts << field->objectName() + QLatin1Char('=') + field->text();
    }
    return texts;
}

// The focus chain runs through the whole window, so stops outside the calculator, or in a tool
// window of its own, must be refused. A field inside a hidden frame is not visible and does not
// count either.
bool isTabStop(const QWidget* widget, const QWidget* calculator) {
    return (widget->focusPolicy() & Qt::TabFocus) != 0 && widget->isVisible() && widget->isEnabled() &&
           calculator->isAncestorOf(widget) && widget->window() == calculator->window();
}

// The focus chain is a ring, so the walk ends at the calculator itself when it has no Tab stop.
// Callers can recognise that case by comparing the result with the calculator.
QWidget* firstTabStop(QWidget* calculator) {
    QWidget* field = calculator->nextInFocusChain();
    while (field != calculator && !isTabStop(field, calculator)) {
        field = field->nextInFocusChain();
    }
    return field;
}

} // namespace

class KeysTest final : public QObject {
    Q_OBJECT

private:
    // The main window is built on the context, the preferences and the clock, so it is declared
    // after them and destroyed before them. The folder is shared by all rows of the run; the rest,
    // apart from the clock, is made anew by init().
    QTemporaryDir m_dir;
    std::unique_ptr<test::TestContext> m_context;
    std::unique_ptr<Preferences> m_preferences;
    FixedClock m_clock;
    std::unique_ptr<MDIForm1> m_main;

    QWidget* open(const QString& name) {
        QWidget* calculator = m_main->openCalculator(name);
        QCoreApplication::processEvents();
        return calculator;
    }

    // Focus in `widget`, as a click leaves it, and wait until the window system agrees.
    static bool focusOn(QWidget* widget) {
        // Activation comes first because focus in an inactive window only takes effect once that
        // window becomes active. The result is false when the wait times out, so callers wrap the
        // call in QVERIFY.
        widget->activateWindow();
        widget->setFocus(Qt::MouseFocusReason);
        return QTest::qWaitFor([widget] { return QApplication::focusWidget() == widget; });
    }

private Q_SLOTS:
    // A failure here stops the whole run, so the key tests are not carried out on another platform
    // plugin.
    void initTestCase() { QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb")); }

    // Runs before each data row, so no row sees windows or focus left by another. The preference
    // and the program list are set before startUp(), which then already works with them.
    void init() {
        m_context = std::make_unique<test::TestContext>(m_dir.path());
        m_preferences = std::make_unique<Preferences>(m_dir.filePath(QStringLiteral("keys.ini")));
        m_preferences->setViewAbout(false);
        m_main = std::make_unique<MDIForm1>(m_context->context, *m_preferences, m_clock);
        m_main->setCalculatorPrograms({QStringLiteral("no-such-calculator-program")});
        m_main->startUp();
        m_main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_main.get()));
    }

    // A menu can still be open here, as menusStayInReach() ends with one showing, so it is closed
    // before its window goes. The main window is released before the objects it was given.
    void cleanup() {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
        }
        m_main.reset();
        m_preferences.reset();
        m_context.reset();
    }

    // Captions that share their letter with a main-menu title, and the tool windows beside a
    // calculator: the key reaches the expected control of that window and opens nothing else.
    // `frame` is shown first (a command that opens it); `action` is "click:", "check:" or "focus:".
    void altKeysActWhereTheUserIs_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("frame");
        QTest::addColumn<QChar>("letter");
        QTest::addColumn<QString>("action");
        // The weekly row, for example, opens frmWeekly, clicks cmdPrint, presses Alt+E and expects
        // one click on Option1.
        const auto row = [](const char* name, const char* window, const char* frame, char letter, const char* action) {
            QTest::newRow(name) << QString::fromLatin1(window) << QString::fromLatin1(frame)
                                << QChar::fromLatin1(letter) << QString::fromLatin1(action);
        };
        row("Annual Calculate, not Car Calculations", "frmAnnual", "", 'c', "click:cmdCalculate");
        row("Monthly Settings", "frmMonthly", "", 's', "click:cmdSettings");
        row("Weekly English print, not Stelvar", "frmWeekly", "cmdPrint", 'e', "check:Option1");
        row("Daily print frame Cancel, not Calculate", "frmDaily", "cmdPrint", 'c', "click:cmdCancel");
        row("Company car Employee, not Company House", "frmCompCar", "", 'm', "check:chkFuelEmployee");
        row("Company car Employer", "frmCompCar", "", 'e', "check:chkFuelEmployer");
        row("Company car Calculate", "frmCompCar", "", 'c', "click:cmdCalculate");
        row("Company house Furnished, not File", "frmCompHouse", "", 'f', "check:chkFurnished");
        row("Company house Employer, not MS-Calculator", "frmCompHouse", "", 'm', "check:chkEmployer");
        row("Company house Self", "frmCompHouse", "", 's', "check:chkSelf");
        row("Car allowance Calculate", "frmCarAll1", "", 'c', "click:cmdCalculate");
        row("Car comparison Calculate", "frmCarComparison", "", 'c', "click:cmdCalculate");
        row("Quorvel monthly Calculate", "frmQuorvelMon", "", 'c', "click:cmdCalculate");
        row("Stelvar annual Settings", "frmStelvarAnn", "", 's', "click:cmdSettings");
        row("Setup frame Cancel", "frmMonthly", "cmdSettings", 'c', "click:cmdSetupCancel");
        row("Working panel Close", "frmAnnual", "cmdExplain", 'l', "click:cmdCloseWorking");
        row("Working panel Copy", "frmAnnual", "cmdExplain", 'c', "click:cmdCopyWorking");
        // "none:" names no button: the row passes if the focus stays where it was and nothing
        // opens.
        row("Working panel keeps a letter it does not use", "frmAnnual", "cmdExplain", 'g', "none:");
        row("Tax rate chart keeps a letter it does not use", "frmAnnual", "cmdChart", 'l', "none:");
        row("Car chart keeps a menu letter", "frmCarComparison", "cmdChart", 'f', "none:");
    }

    void altKeysActWhereTheUserIs() {
        QFETCH(QString, window);
        QFETCH(QString, frame);
        QFETCH(QChar, letter);
        QFETCH(QString, action);
        QWidget* calculator = open(window);
        QVERIFY(calculator);
        QWidget* start = firstTabStop(calculator);
        QVERIFY(focusOn(start));
        if (!frame.isEmpty()) {
            auto* opener = calculator->findChild<QAbstractButton*>(frame);
            QVERIFY(opener);
            opener->click();
            QCoreApplication::processEvents();
            // Opening a frame may move the focus, and the key must start from where the user now
            // is. For a tool window the loop below replaces this choice.
            start = QApplication::focusWidget();
            // A tool window beside the calculator: the key goes to its text or table, as a click leaves it.
            for (QWidget* tool : calculator->findChildren<QWidget*>()) {
                if (tool->isWindow() && tool->windowType() == Qt::Tool && tool->isVisible()) {
                    QVERIFY(QTest::qWaitForWindowActive(tool));
                    for (QAbstractScrollArea* area : tool->findChildren<QAbstractScrollArea*>()) {
                        // The last area that accepts focus wins; without one, the widget chosen
                        // before is kept.
                        start = area->focusPolicy() == Qt::NoFocus ? start : area;
                    }
                    QVERIFY(focusOn(start));
                }
            }
            QVERIFY(start);
        }
        // Where the two options exclude each other, choosing Option2 leaves Option1 unchecked, so
        // a row that expects Option1 must see it really change.
        if (auto* afrikaans = calculator->findChild<QRadioButton*>(QStringLiteral("Option2"));
            afrikaans && afrikaans->isVisible()) {
            afrikaans->setChecked(true);
        }
        // This is the main window for a calculator or a frame inside it, and the tool window for a
        // tool, so the target is looked up only where the key is sent.
        QWidget* keysWindow = start->window();
        const QString kind = action.section(QLatin1Char(':'), 0, 0);
        const QString target = action.section(QLatin1Char(':'), 1);
        auto* button = target.isEmpty() ? nullptr : keysWindow->findChild<QAbstractButton*>(target);
        if (!target.isEmpty()) {
            QVERIFY2(button, qPrintable(target));
        }
        // Without a target there is no button to watch and the spy stays null; only the "click"
        // and "check" branches below use it.
        std::unique_ptr<QSignalSpy> clicks(button ? new QSignalSpy(button, &QAbstractButton::clicked) : nullptr);
        const bool wasChecked = button && button->isChecked();
        // Taken after the frame was opened, so a tool window that belongs to the row is not
        // reported as newly opened.
        const QStringList before = openWindows(*m_main);
        QWidget* focusBefore = QApplication::focusWidget();

        // Qt's letter keys are consecutive, so 'c' is two after 'a' and gives Key_C. The letters
        // in the rows must be lower case for this to hold.
        QTest::keyClick(focusBefore, static_cast<Qt::Key>(Qt::Key_A + (letter.unicode() - u'a')), Qt::AltModifier);
        QTest::qWait(50);

        QCOMPARE(QApplication::activePopupWidget(), nullptr);
        if (kind == QLatin1String("click")) {
            QCOMPARE(clicks->count(), 1);
        } else if (kind == QLatin1String("check")) {
            QCOMPARE(clicks->count(), 1);
            // A box that was already checked is cleared by the click, so its state proves nothing
            // then and the click count alone decides.
            QVERIFY(button->isChecked() || wasChecked);
        } else {
            QCOMPARE(QApplication::focusWidget(), focusBefore);
        }
        // Only the frame or window the key closes may go; nothing opens.
        QStringList after = openWindows(*m_main);
        for (const QString& shown : after) {
            QVERIFY2(before.contains(shown), qPrintable(QStringLiteral("opened: ") + shown));
        }
        QVERIFY(m_main->findCalculator(window));
    }

    // The menus stay in reach from a calculator: F10, and a letter the calculator leaves free.
    void menusStayInReach() {
        QWidget* calculator = open(QStringLiteral("frmAnnual"));
        QVERIFY(focusOn(firstTabStop(calculator)));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
        QTRY_VERIFY(m_main->menuBar()->activeAction() != nullptr);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        // Focus is put back explicitly, so Alt+T starts from a calculator field as F10 did.
        QVERIFY(focusOn(firstTabStop(calculator)));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_T, Qt::AltModifier);
        QTRY_COMPARE(QApplication::activePopupWidget(), m_main->findChild<QMenu*>(QStringLiteral("mnuTaxCalc")));
    }

    // Enter twice in a field, and Enter on the last Tab stop: the calculator stays open with its figures.
    void enterAndTabKeepTheWindow_data() {
        QTest::addColumn<QString>("window");
        // The rows come from the calculator list, so a new calculator is covered without a change
        // here.
        for (const CalculatorEntry& entry : calculatorEntries()) {
            if (entry.windowName != QLatin1String("frmStaffList")) {
                QTest::newRow(qPrintable(entry.windowName)) << entry.windowName;
            }
        }
    }

    void enterAndTabKeepTheWindow() {
        QFETCH(QString, window);
        QWidget* calculator = open(window);
        QVERIFY(calculator);
        // Turns null when the widget is destroyed, so the checks below can notice a closed window
        // without touching a dangling pointer.
        const QPointer<QWidget> alive = calculator;
        QWidget* first = firstTabStop(calculator);
        QVERIFY(first != calculator);

        // The window opens with the focus in its first Tab stop.
        QTRY_COMPARE(QApplication::focusWidget(), first);
        if (auto* field = qobject_cast<QLineEdit*>(first)) {
            // Selecting everything first makes the 4 replace the old text: "120" becomes "4", not
            // "1204".
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(field, QStringLiteral("4"));
        }
        const auto answerMessages = [] {
            // A check that refuses shows its message: answer it, the window must still be there.
            if (QWidget* box = QApplication::activeModalWidget()) {
                QTest::keyClick(box, Qt::Key_Return);
            }
        };
        for (int press = 0; press < 2; ++press) {
            // Must be started before the key press: a message box that runs its own event loop
            // keeps keyClick() from returning, and only a timer already pending can answer it.
            QTimer::singleShot(100, answerMessages);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            // Waits longer than the timer's 100 ms, so the answer belongs to this press and cannot
            // fall into the next one.
            QTest::qWait(150);
            QVERIFY(alive);
            QVERIFY(m_main->findCalculator(window));
        }
        // Taken after both presses, so figures that Enter has calculated are part of what must be
        // kept.
        const QStringList figures = fieldTexts(calculator);

        // Tab along the chain to its last stop in the window, then Enter.
        QVERIFY(focusOn(first));
        QWidget* last = first;
        // Goes once round the ring back to the first stop; the last match met on the way is the
        // final Tab stop.
        for (QWidget* next = first->nextInFocusChain(); next != first; next = next->nextInFocusChain()) {
            if (isTabStop(next, calculator)) {
                last = next;
            }
        }
        // The limit ends the loop if Tab never arrives at the last stop, and the comparison after
        // it then fails instead of the test hanging. On the way the focus may not leave the
        // calculator or land on cmdOk.
        for (int tabs = 0; tabs < 400 && QApplication::focusWidget() != last; ++tabs) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY(calculator->isAncestorOf(QApplication::focusWidget()));
            QVERIFY(QApplication::focusWidget()->objectName() != QLatin1String("cmdOk"));
        }
        QCOMPARE(QApplication::focusWidget(), last);
        QTimer::singleShot(100, answerMessages);
        QTest::keyClick(last, Qt::Key_Return);
        QTest::qWait(150);
        QVERIFY(alive);
        QVERIFY(m_main->findCalculator(window));
        // Enter on the last stop may show a message, but it must not change the text of a field.
        QCOMPARE(fieldTexts(calculator), figures);
    }
};

QTEST_MAIN(KeysTest)
#include "keys_test.moc"
