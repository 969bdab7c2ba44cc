/*
 * Runs the main window: it builds the menus from the calculator catalogue, hosts each calculator
 * as a child window and keeps its own frame on the screen. A menu command carries a window name to
 * openCalculator, which brings an open window forward or makes one through the catalogue's
 * factory. The children's object names tie the parts together, since finding, closing and showing
 * help for a window all go by them. Call startUp once after construction; it shows the window and
 * sets the help and database paths that later commands use.
 */
#include "shell/mdiform1.h"

#include "calc/sharedstate.h"
#include "services/appcontext.h"
#include "services/clock.h"
#include "services/preferences.h"
#include "services/printservice.h"
#include "shell/frmabout.h"
#include "shell/frmf1.h"
#include "shell/helpwindow.h"
#include "widgets/calculatorwindow.h"
#include "widgets/messagesink.h"
#include "widgets/waitcursor.h"
#include "windows/staff/frmstafflist.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QProcess>
#include <QScreen>
#include <QShortcut>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace quorvel {
namespace {

const QString mainCaption = QStringLiteral("Quorvel 2008");
constexpr int twipsPerPixel = 15;
// Adding half a divisor before dividing rounds to the nearest pixel: 100 twips are (100 + 7) / 15
// = 7 pixels, where plain division would give 6.
constexpr int aboutOffsetPixels = (100 + twipsPerPixel / 2) / twipsPerPixel;
// The first run's size: the largest calculator whole, with room to spare for the cascade.
constexpr int firstRunWidth = 1000;
constexpr int firstRunHeight = 760;
constexpr QSize assumedDecoration(8, 36);
constexpr int frameSettleMs = 300;

// CustomizeWindowHint turns the default decorations off, so a child gets only those listed: a
// calculator can be minimised but has no maximise button.
constexpr Qt::WindowFlags calculatorFlags = Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                            Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                            Qt::WindowCloseButtonHint;
constexpr Qt::WindowFlags aboutFlags = Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                       Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
// A title and nothing else: without a system menu or close button, the hint offers only its own
// OK.
constexpr Qt::WindowFlags hintFlags = Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint;

QAction* namedAction(QMenu* menu, const char* name, const QString& caption) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

void namedSeparator(QMenu* menu, const char* name) {
    menu->addSeparator()->setObjectName(QString::fromLatin1(name));
}

// A menu and the action that shows it on the bar are two objects; both get the name, so either can
// be looked up by it.
QMenu* namedMenu(QMenuBar* bar, const char* name, const QString& caption) {
    QMenu* menu = bar->addMenu(caption);
    menu->setObjectName(QString::fromLatin1(name));
    menu->menuAction()->setObjectName(QString::fromLatin1(name));
    return menu;
}

} // namespace

// The context, preferences and clock are kept by reference and must outlive the window. The menus
// are built from m_calculators, so the catalogue has to be moved in before buildMenu runs. The
// calculator programs are tried in the order given here.
MDIForm1::MDIForm1(AppContext& context, Preferences& preferences, const Clock& clock,
                   std::vector<CalculatorEntry> calculators, QWidget* parent)
    : QMainWindow(parent)
    , m_context(context)
    , m_preferences(preferences)
    , m_clock(clock)
    , m_calculators(std::move(calculators))
    , m_calculatorPrograms{QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"),
                           QStringLiteral("galculator"),       QStringLiteral("mate-calc"),
                           QStringLiteral("qalculate-gtk"),    QStringLiteral("xcalc")} {
    setObjectName(QStringLiteral("MDIForm1"));
    setWindowTitle(mainCaption);
    m_mdiArea = new QMdiArea(this);
    m_mdiArea->setObjectName(QStringLiteral("mdiArea"));
    m_mdiArea->setBackground(QColor(192, 192, 192));
    // Only a main window the user made smaller than a calculator needs these.
    m_mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdiArea);
    resize(firstRunWidth, firstRunHeight);
    buildMenu();
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    // F1 has to work from any window of the program, not just while this one is active.
    f1->setContext(Qt::ApplicationShortcut);
    connect(f1, &QShortcut::activated, this, &MDIForm1::showHelpForActiveWindow);
    // The menus by keyboard whatever letters the active calculator takes for itself.
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(f10, &QShortcut::activated, this, [this] {
        menuBar()->setFocus(Qt::ShortcutFocusReason);
        // value(0) gives null for an empty bar, where indexing would fail.
        menuBar()->setActiveAction(menuBar()->actions().value(0));
    });
}

MDIForm1::~MDIForm1() = default;

// The order of the calls is the order on screen. Commands placed straight on the bar therefore
// come between Car Calculations and MS-Calculator, and the staff list stands above Initialise All
// in the File menu.
void MDIForm1::buildMenu() {
    QMenuBar* bar = menuBar();
    // The calculators' commands of one place, in the catalogue's order.
    const auto addCommands = [this](MenuPlace place, const std::function<QAction*(const MenuCommand&)>& add) {
        for (const CalculatorEntry& entry : m_calculators) {
            if (entry.command.place == place) {
                QAction* action = add(entry.command);
                action->setObjectName(QString::fromLatin1(entry.command.actionName));
                // The name is copied into the handler, which runs long after this loop's reference
                // has ended.
                connect(action, &QAction::triggered, this, [this, name = entry.windowName] { openCalculator(name); });
            }
        }
    };
    const auto inMenu = [&addCommands](MenuPlace place, QMenu* menu) {
        addCommands(place,
                    [menu](const MenuCommand& command) { return menu->addAction(QString::fromUtf8(command.caption)); });
    };

    QMenu* file = namedMenu(bar, "mnuFile", QStringLiteral("&File"));
    inMenu(MenuPlace::File, file);
    connect(namedAction(file, "mnuNew", QStringLiteral("&Initialise All")), &QAction::triggered, this,
            &MDIForm1::initialiseAll);
    namedSeparator(file, "Space1");
    connect(namedAction(file, "mnuPrinterSet", QStringLiteral("&Printer Setup")), &QAction::triggered, this,
            &MDIForm1::showPrinterSetup);
    namedSeparator(file, "Space2");
    connect(namedAction(file, "mnuExit", QStringLiteral("E&xit")), &QAction::triggered, this, &QWidget::close);

    inMenu(MenuPlace::Quorvel, namedMenu(bar, "mnuQuorvel", QStringLiteral("&Quorvel")));
    inMenu(MenuPlace::Stelvar, namedMenu(bar, "mnuStelvar", QStringLiteral("St&elvar")));
    inMenu(MenuPlace::TaxCalcs, namedMenu(bar, "mnuTaxCalc", QStringLiteral("&TaxCalcs")));
    inMenu(MenuPlace::CarCalcs, namedMenu(bar, "mnuCarCalcs", QStringLiteral("&Car Calculations")));
    addCommands(MenuPlace::MenuBar,
                [bar](const MenuCommand& command) { return bar->addAction(QString::fromUtf8(command.caption)); });

    QAction* calculator = bar->addAction(QStringLiteral("&MS-Calculator"));
    calculator->setObjectName(QStringLiteral("mnuMSCalculator"));
    connect(calculator, &QAction::triggered, this, &MDIForm1::startSystemCalculator);

    QMenu* help = namedMenu(bar, "mnuHelp", QStringLiteral("&Help"));
    connect(namedAction(help, "mnuContents", QStringLiteral("C&ontents")), &QAction::triggered, this,
            &MDIForm1::showHelpContents);
    QAction* search = namedAction(help, "mnuHelpSearchForHelpOn", QStringLiteral("&Search For Help On..."));
    search->setVisible(false);
    connect(search, &QAction::triggered, this, &MDIForm1::showHelpSearch);
    namedSeparator(help, "Space3");
    connect(namedAction(help, "mnuAbout", QStringLiteral("&About Quorvel2008...")), &QAction::triggered, this,
            &MDIForm1::showAbout);
}

void MDIForm1::startUp() {
    // A geometry from another screen set-up is brought back onto this one by Qt.
    if (!restoreGeometry(m_preferences.mainWindowGeometry())) {
        // Reached when there is no usable saved geometry, as on a first run.
        placeAtFirstRun();
    }
    show();
    // Lets the window system act on the show, so that the frame may already be known when the next
    // line measures it.
    QApplication::processEvents();
    // The frame's arrival cannot be awaited directly, so the fit is tried now, again after a
    // delay, and once from moveEvent. It changes nothing when the frame already lies on the
    // screen.
    fitFrameOnScreen();
    // A window manager may add its frame a moment after the window shows.
    QTimer::singleShot(frameSettleMs, this, &MDIForm1::fitFrameOnScreen);
    // Until this is set, helpAvailable reports that the program has no help.
    m_helpFile = m_context.appFolder + QStringLiteral("/help/index.html");
    initialiseAll();
    // A separate database folder wins; without one the databases are looked for beside the
    // program.
    const QString databases = m_context.databaseFolder.isEmpty() ? m_context.appFolder : m_context.databaseFolder;
    m_context.state.printDbPath = (databases + QStringLiteral("/Crysprin.mdb")).toStdString();
    m_context.state.settingsDbPath = (databases + QStringLiteral("/Settings.mdb")).toStdString();

    if (m_preferences.viewAbout()) {
        const WaitCursor hourglass;
        auto* about = new frmAbout(m_preferences);
        placeAtStartUp(addChild(about, aboutFlags));
    }
    // The hint depends on the minute of starting: it appears at 10:05 or 10:10 but not at 10:07.
    // It is added after the About box, so it lies on top and has the keys when both are shown.
    if (m_clock.currentTime().minute() % 5 == 0) {
        placeAtStartUp(addChild(new frmF1, hintFlags));
    }
}

void MDIForm1::placeAtFirstRun() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        return;
    }
    // Room for the largest calculator with its child-window frame, the menu bar and a margin;
    // a smaller screen gives what it has.
    const QRect available = screen->availableGeometry();
    // Before the first show the window manager has not framed the window yet; leave room for a
    // title bar and borders so that the frame it adds stays on the screen.
    QSize decoration = frameGeometry().size() - geometry().size();
    // Equal frame and window sizes mean that no frame is known yet, so an assumed one is
    // subtracted instead.
    if (decoration.isNull()) {
        decoration = assumedDecoration;
    }
    const QSize wanted(firstRunWidth, firstRunHeight);
    // With 1024 by 728 available and the assumed 8 by 36, the limit is 1016 by 692, so the wanted
    // 1000 by 760 becomes 1000 by 692.
    resize(wanted.boundedTo(available.size() - decoration));
    move(available.x() + (available.width() - frameGeometry().width()) / 2,
         available.y() + (available.height() - frameGeometry().height()) / 2);
}

// Works on the screen the window is now on, which need not be the primary one. A maximised or
// full-screen window is left to the window manager, and one that already fits is not touched.
void MDIForm1::fitFrameOnScreen() {
    const QScreen* screen = this->screen();
    if (screen == nullptr || isMaximized() || isFullScreen()) {
        return;
    }
    const QRect available = screen->availableGeometry();
    const QRect frame = frameGeometry();
    if (available.contains(frame)) {
        return;
    }
    const QSize decoration = frame.size() - geometry().size();
    // Shrinking comes before moving: std::clamp needs a lower bound no greater than its upper one,
    // and that holds once the framed size fits the screen.
    resize(size().boundedTo(available.size() - decoration));
    const QSize framed = size() + decoration;
    // QRect's right() is the last pixel inside, hence the + 1. On a screen from 0 to 1919, a frame
    // 1000 wide may start no further right than 1920 - 1000 = 920, so one at 1100 moves to 920.
    move(std::clamp(frame.x(), available.left(), available.right() + 1 - framed.width()),
         std::clamp(frame.y(), available.top(), available.bottom() + 1 - framed.height()));
}

void MDIForm1::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    // The window manager's frame arrives with a move, some time after the window shows.
    if (!m_frameFitted && isVisible() && frameGeometry().size() != size()) {
        // Set before the call, because fitFrameOnScreen may move the window and so come back here.
        // As this happens once, the user can later drag the window partly off the screen.
        m_frameFitted = true;
        fitFrameOnScreen();
    }
}

void MDIForm1::closeEvent(QCloseEvent* event) {
    // A staff list with unsaved edits asks first; its Cancel keeps the program running.
    if (QMdiSubWindow* staff = findSubWindow(QStringLiteral("frmStaffList")); staff != nullptr && !staff->close()) {
        event->ignore();
        return;
    }
    // Saved only after the staff list has agreed to close, so a cancelled exit stores nothing.
    m_preferences.setMainWindowGeometry(saveGeometry());
    QMainWindow::closeEvent(event);
}

// The child window takes ownership of the widget and deletes itself with it on closing, so callers
// must not keep or delete the widget. Sizing comes before showing, so the child opens at the size
// its content asks for.
QMdiSubWindow* MDIForm1::addChild(QWidget* widget, Qt::WindowFlags flags) {
    QMdiSubWindow* child = m_mdiArea->addSubWindow(widget, flags);
    child->setAttribute(Qt::WA_DeleteOnClose);
    child->adjustSize();
    child->show();
    m_mdiArea->setActiveSubWindow(child);
    return child;
}

// Centred across, with a quarter of the spare height above: in a window of 1000 by 760, a child of
// 340 by 350 goes to (330, 102).
void MDIForm1::placeAtStartUp(QMdiSubWindow* child) {
    child->move((width() - child->width()) / 2, (height() - child->height()) / 4);
    // Active, so that the keys reach it: Enter closes the About box without a click.
    m_mdiArea->setActiveSubWindow(child);
    child->raise();
}

// Compares the name of the widget inside, not of the child window around it. Gives null when no
// such window is open.
QMdiSubWindow* MDIForm1::findSubWindow(const QString& windowName) const {
    for (QMdiSubWindow* child : m_mdiArea->subWindowList()) {
        // A closed child lingers until deleted; it no longer counts as open.
        if (child->widget() && child->widget()->objectName() == windowName && !child->isHidden()) {
            return child;
        }
    }
    return nullptr;
}

QWidget* MDIForm1::findCalculator(const QString& windowName) const {
    QMdiSubWindow* child = findSubWindow(windowName);
    return child ? child->widget() : nullptr;
}

// Keeps one window for each name: choosing a command again restores and raises the open window
// with its figures instead of making a second. An unknown name opens nothing and gives null.
QWidget* MDIForm1::openCalculator(const QString& windowName) {
    const auto entry = std::find_if(m_calculators.begin(), m_calculators.end(),
                                    [&windowName](const CalculatorEntry& e) { return e.windowName == windowName; });
    if (entry == m_calculators.end()) {
        return nullptr;
    }
    const WaitCursor hourglass;
    QMdiSubWindow* child = findSubWindow(windowName);
    if (child) {
        child->showNormal();
        m_mdiArea->setActiveSubWindow(child);
        child->raise();
    } else {
        child = addChild(entry->create(m_context), calculatorFlags);
        // Placing and focusing follow addChild because both need a shown child: its final size for
        // the one, visible fields for the other.
        keepInside(child);
        focusFirstField(child->widget());
    }
    // This applies to a window brought forward as well as to a new one. The window was raised just
    // before, so the cascade reaches it last and leaves it on top.
    if (entry->cascade) {
        cascadeChildren();
    }
    return child->widget();
}

void MDIForm1::focusFirstField(QWidget* calculator) {
    // A new window starts in its first field, with the cursor showing, unless it chose a field itself.
    QWidget* focused = QApplication::focusWidget();
    if (focused != nullptr && calculator->isAncestorOf(focused)) {
        return;
    }
    // The focus chain is a ring, so coming back to the calculator means that no field qualified,
    // and the focus stays where it was. The chain also runs through widgets outside this
    // calculator, which is why ancestry and window are checked.
    for (QWidget* next = calculator->nextInFocusChain(); next != calculator; next = next->nextInFocusChain()) {
        if ((next->focusPolicy() & Qt::TabFocus) != 0 && next->isVisible() && next->isEnabled() &&
            calculator->isAncestorOf(next) && next->window() == calculator->window()) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void MDIForm1::keepInside(QMdiSubWindow* child) const {
    // Qt places a new child where it overlaps least, which may lie partly beyond the edge.
    const QRect area = m_mdiArea->viewport()->rect();
    const QRect placed = child->geometry();
    // In an area 990 wide, a child 600 wide placed at 500 moves to 390. One 1100 wide would get
    // -110, and the outer max makes that 0, so its top left corner with the title stays in reach
    // and the rest runs off to the right.
    const int left = std::max(0, std::min(placed.left(), area.width() - placed.width()));
    const int top = std::max(0, std::min(placed.top(), area.height() - placed.height()));
    child->move(left, top);
}

// Goes from the bottom child to the top one, so each covers the one before and leaves its title
// visible. Hidden, minimised and maximised children neither move nor take up a step.
void MDIForm1::cascadeChildren() {
    const QRect area = m_mdiArea->viewport()->rect();
    QPoint next(0, 0);
    for (QMdiSubWindow* child : m_mdiArea->subWindowList(QMdiArea::StackingOrder)) {
        if (child->isHidden() || child->isMinimized() || child->isMaximized()) {
            continue;
        }
        // The height the frame adds to the content, mostly the title bar. With 30, children go to
        // (0, 0), (30, 30), (60, 60) and so on.
        const int step = child->height() - child->widget()->height();
        // A child that would cross the edge starts again at the top left corner. One larger than
        // the whole area always lands there.
        if (!area.contains(QRect(next, child->size()))) {
            next = QPoint(0, 0);
        }
        child->move(next);
        // At least one pixel, so that a frame without height cannot put children exactly on top of
        // each other.
        next += QPoint(std::max(step, 1), std::max(step, 1));
    }
}

int MDIForm1::windowsHoldingWork() const {
    int holding = 0;
    for (const CalculatorEntry& entry : m_calculators) {
        // The cast gives null both for a calculator that is not open and for a window of another
        // class, and neither is counted.
        if (const auto* calculator = qobject_cast<const CalculatorWindow*>(findCalculator(entry.windowName))) {
            holding += calculator->holdsFigures() ? 1 : 0;
        }
    }
    return holding;
}

// Asks its questions before resetting or closing anything, so an answer of Cancel or No leaves
// every window open. startUp also runs it, when there are no children yet and so nothing to ask.
void MDIForm1::initialiseAll() {
    // A staff list with unsaved changes is asked about as closing it is: Save, Discard or Cancel.
    auto* staff = qobject_cast<frmStaffList*>(findCalculator(QStringLiteral("frmStaffList")));
    if (staff != nullptr && staff->hasUnsavedWork() &&
        !staff->mayDiscard(QStringLiteral("Initialise All closes the staff list, which has changes that are not "
                                          "saved. Save them?"))) {
        return;
    }
    // One question for the calculators' figures, which cannot be saved.
    if (const int holding = windowsHoldingWork(); holding > 0) {
        const QString text = QStringLiteral("Initialise All closes %1 %2 with figures in them. Go on?")
                                 .arg(holding)
                                 .arg(holding == 1 ? QStringLiteral("window") : QStringLiteral("windows"));
        if (!m_context.messages.ask(this, applicationTitle(), text)) {
            return;
        }
    }
    // Told only now that both questions are passed. Earlier, a No to the second would leave a list
    // open that later closes without asking about its changes.
    if (staff != nullptr) {
        staff->discardOnClose(); // saved or given up above
    }
    {
        const WaitCursor hourglass;
        m_context.state.initialiseAll();
    }
    // Goes through the catalogue, so the About box and the F1 hint stay open. One close for each
    // entry is enough, since openCalculator keeps a single window for each name.
    for (const CalculatorEntry& entry : m_calculators) {
        if (QMdiSubWindow* child = findSubWindow(entry.windowName)) {
            child->close();
        }
    }
}

// An open box is used again but still moved back to its corner, 7 pixels in from the left and the
// top.
void MDIForm1::showAbout() {
    QMdiSubWindow* child = findSubWindow(QStringLiteral("frmAbout"));
    if (!child) {
        child = addChild(new frmAbout(m_preferences), aboutFlags);
    }
    child->move(aboutOffsetPixels, aboutOffsetPixels);
    m_mdiArea->setActiveSubWindow(child);
    child->raise();
}

// Shows the message itself, so callers just stop on false. An empty path and a missing file get
// different texts. The file is checked at each call, so help that is put in place during the run
// is found.
bool MDIForm1::helpAvailable() {
    if (m_helpFile.isEmpty()) {
        m_context.messages.show(this, MessageSink::Icon::Information, windowTitle(),
                                QStringLiteral("Unable to display Help Contents. There is no Help associated with this "
                                               "project."));
        return false;
    }
    if (!QFileInfo::exists(m_helpFile)) {
        m_context.messages.show(this, MessageSink::Icon::None, applicationTitle(),
                                QStringLiteral("Cannot open the help file %1: the file does not exist.")
                                    .arg(QDir::toNativeSeparators(m_helpFile)));
        return false;
    }
    return true;
}

// Made on first use, with the folder taken from m_helpFile at that moment, so helpAvailable has to
// be asked first. This window is its parent and deletes it.
HelpWindow& MDIForm1::helpWindow() {
    if (!m_helpWindow) {
        m_helpWindow = new HelpWindow(QFileInfo(m_helpFile).absolutePath(), this);
    }
    return *m_helpWindow;
}

void MDIForm1::showHelpContents() {
    if (helpAvailable()) {
        helpWindow().showContents();
    }
}

void MDIForm1::showHelpSearch() {
    if (helpAvailable()) {
        helpWindow().showSearch();
    }
}

void MDIForm1::showHelpForActiveWindow() {
    if (!helpAvailable()) {
        return;
    }
    const QMdiSubWindow* active = m_mdiArea->activeSubWindow();
    // The child's object name doubles as the page name: with frmAnnual active, F1 asks for
    // "frmAnnual.html". With no active child the topic is empty, which showTopic takes as the
    // contents.
    helpWindow().showTopic(active && active->widget() ? active->widget()->objectName() : QString());
}

// Stops at the first program that is both found and started; one that is found but fails to start
// passes the turn to the next. The message appears only when the whole list has failed. A detached
// program keeps running after this one ends.
void MDIForm1::startSystemCalculator() {
    for (const QString& program : m_calculatorPrograms) {
        const QString path = QStandardPaths::findExecutable(program);
        // An argument list, never a shell string.
        if (!path.isEmpty() && QProcess::startDetached(path, {})) {
            return;
        }
    }
    m_context.messages.show(this, MessageSink::Icon::None, applicationTitle(),
                            QStringLiteral("The Microsoft Calculator is not installed or in the Windows directory"));
}

void MDIForm1::showPrinterSetup() {
    // The printer every later print of the run goes to; Cancel and failures are ignored.
    m_context.printing.setUpPrinter(this);
}

} // namespace quorvel
