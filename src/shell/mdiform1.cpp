#include "shell/mdiform1.h"

#include "core/sharedstate.h"
#include "printing/printservice.h"
#include "shell/appcontext.h"
#include "shell/clock.h"
#include "shell/frmabout.h"
#include "shell/frmf1.h"
#include "shell/helpwindow.h"
#include "shell/preferences.h"
#include "widgets/messagesink.h"
#include "widgets/waitcursor.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QProcess>
#include <QScreen>
#include <QShortcut>
#include <QStandardPaths>

namespace quorvel {
namespace {

const QString mainCaption = QStringLiteral("Quorvel 2008");
constexpr int twipsPerPixel = 15;
constexpr int aboutOffsetPixels = (100 + twipsPerPixel / 2) / twipsPerPixel;

// Closed by Initialise All, in this order.
const QStringList initialiseAllOrder = {
    QStringLiteral("frmAnnual"),        QStringLiteral("frmMonthly"),    QStringLiteral("frmWeekly"),
    QStringLiteral("frmDaily"),         QStringLiteral("frmCompCar"),    QStringLiteral("frmCarAll1"),
    QStringLiteral("frmCarComparison"), QStringLiteral("frmCompHouse"),  QStringLiteral("frmQuorvelMon"),
    QStringLiteral("frmQuorvelAnn"),    QStringLiteral("frmStelvarMon"), QStringLiteral("frmStelvarAnn"),
};

constexpr Qt::WindowFlags calculatorFlags = Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                            Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                            Qt::WindowCloseButtonHint;
constexpr Qt::WindowFlags aboutFlags = Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                       Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
constexpr Qt::WindowFlags hintFlags = Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint;

QAction* namedAction(QMenu* menu, const char* name, const QString& caption) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

void namedSeparator(QMenu* menu, const char* name) {
    menu->addSeparator()->setObjectName(QString::fromLatin1(name));
}

QMenu* namedMenu(QMenuBar* bar, const char* name, const QString& caption) {
    QMenu* menu = bar->addMenu(caption);
    menu->setObjectName(QString::fromLatin1(name));
    menu->menuAction()->setObjectName(QString::fromLatin1(name));
    return menu;
}

} // namespace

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
    // The frame is small; a calculator larger than what is left of it stays reachable.
    m_mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdiArea);
    resize(9450 / twipsPerPixel, 7665 / twipsPerPixel);
    buildMenu();
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    f1->setContext(Qt::ApplicationShortcut);
    connect(f1, &QShortcut::activated, this, &MDIForm1::showHelpForActiveWindow);
}

MDIForm1::~MDIForm1() = default;

void MDIForm1::buildMenu() {
    QMenuBar* bar = menuBar();
    const auto open = [this](QAction* action, const char* windowName) {
        const QString name = QString::fromLatin1(windowName);
        const bool available = std::any_of(m_calculators.begin(), m_calculators.end(),
                                           [&name](const CalculatorEntry& entry) { return entry.windowName == name; });
        action->setEnabled(available);
        connect(action, &QAction::triggered, this, [this, name] { openCalculator(name); });
    };

    QMenu* file = namedMenu(bar, "mnuFile", QStringLiteral("&File"));
    connect(namedAction(file, "mnuNew", QStringLiteral("&Initialise All")), &QAction::triggered, this,
            &MDIForm1::initialiseAll);
    namedSeparator(file, "Space1");
    connect(namedAction(file, "mnuPrinterSet", QStringLiteral("&Printer Setup")), &QAction::triggered, this,
            &MDIForm1::showPrinterSetup);
    namedSeparator(file, "Space2");
    connect(namedAction(file, "mnuExit", QStringLiteral("E&xit")), &QAction::triggered, this, &QWidget::close);

    QMenu* quorvel = namedMenu(bar, "mnuQuorvel", QStringLiteral("&Quorvel"));
    open(namedAction(quorvel, "mnuQuorvelMon", QStringLiteral("&Monthly")), "frmQuorvelMon");
    open(namedAction(quorvel, "mnuQuorvelAnn", QStringLiteral("&Annual")), "frmQuorvelAnn");

    QMenu* stelvar = namedMenu(bar, "mnuStelvar", QStringLiteral("St&elvar"));
    open(namedAction(stelvar, "mnuStelvarMon", QStringLiteral("&Monthly")), "frmStelvarMon");
    open(namedAction(stelvar, "mnuStelvarAnn", QStringLiteral("&Annual")), "frmStelvarAnn");

    QMenu* tax = namedMenu(bar, "mnuTaxCalc", QStringLiteral("&TaxCalcs"));
    open(namedAction(tax, "mnuAnnual", QStringLiteral("&Annual")), "frmAnnual");
    open(namedAction(tax, "mnuMonthly", QStringLiteral("&Monthly")), "frmMonthly");
    open(namedAction(tax, "mnuWeekly", QStringLiteral("&Weekly")), "frmWeekly");
    open(namedAction(tax, "mnuDaily", QStringLiteral("&Daily")), "frmDaily");

    QMenu* cars = namedMenu(bar, "mnuCarCalcs", QStringLiteral("&Car Calculations"));
    open(namedAction(cars, "mnuCompCar", QStringLiteral("&Company car")), "frmCompCar");
    open(namedAction(cars, "mnuCarAll1", QStringLiteral("Car Allowance")), "frmCarAll1");
    open(namedAction(cars, "mnuCarComparison", QStringLiteral("Car Comparison")), "frmCarComparison");

    QAction* house = bar->addAction(QStringLiteral("Co&mpany House"));
    house->setObjectName(QStringLiteral("mnuCompHouse"));
    open(house, "frmCompHouse");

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
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        move(available.x() + (available.width() - frameGeometry().width()) / 2,
             available.y() + (available.height() - frameGeometry().height()) / 2);
    }
    show();
    QApplication::processEvents();
    m_helpFile = m_context.appFolder + QStringLiteral("/help/index.html");
    initialiseAll();
    const QString databases = m_context.databaseFolder.isEmpty() ? m_context.appFolder : m_context.databaseFolder;
    m_context.state.printDbPath = (databases + QStringLiteral("/Crysprin.mdb")).toStdString();
    m_context.state.settingsDbPath = (databases + QStringLiteral("/Settings.mdb")).toStdString();

    if (m_preferences.viewAbout()) {
        const WaitCursor hourglass;
        auto* about = new frmAbout(m_preferences);
        placeAtStartUp(addChild(about, aboutFlags));
    }
    if (m_clock.currentTime().minute() % 5 == 0) {
        placeAtStartUp(addChild(new frmF1, hintFlags));
    }
}

QMdiSubWindow* MDIForm1::addChild(QWidget* widget, Qt::WindowFlags flags) {
    QMdiSubWindow* child = m_mdiArea->addSubWindow(widget, flags);
    child->setAttribute(Qt::WA_DeleteOnClose);
    child->setWindowIcon(QIcon());
    child->adjustSize();
    child->show();
    m_mdiArea->setActiveSubWindow(child);
    return child;
}

void MDIForm1::placeAtStartUp(QMdiSubWindow* child) {
    child->move((width() - child->width()) / 2, (height() - child->height()) / 4);
    child->raise();
}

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
        growToShow(child);
    }
    if (entry->cascade) {
        m_mdiArea->cascadeSubWindows();
    }
    return child->widget();
}

void MDIForm1::growToShow(const QMdiSubWindow* child) {
    // The frame opens at its classic size; a calculator that does not fit in it makes it grow,
    // as far as the screen allows, rather than hide its results below the edge.
    const QRect viewport = m_mdiArea->viewport()->rect();
    const QRect placed = child->geometry();
    const QSize missing(std::max(0, placed.right() - viewport.right()),
                        std::max(0, placed.bottom() - viewport.bottom()));
    if (missing.isNull()) {
        return;
    }
    QSize wanted = size() + missing + QSize(2, 2);
    if (const QScreen* screen = this->screen()) {
        const QRect available = screen->availableGeometry();
        const QSize decoration = frameGeometry().size() - size();
        resize(wanted.boundedTo(available.size() - decoration).expandedTo(size()));
        // Keep the grown frame on the screen.
        const QRect frame = frameGeometry();
        const int left = std::max(available.left(), std::min(frame.left(), available.right() - frame.width() + 1));
        const int top = std::max(available.top(), std::min(frame.top(), available.bottom() - frame.height() + 1));
        move(left, top);
    } else {
        resize(wanted);
    }
}

void MDIForm1::initialiseAll() {
    {
        const WaitCursor hourglass;
        m_context.state.initialiseAll();
    }
    for (const QString& name : initialiseAllOrder) {
        if (QMdiSubWindow* child = findSubWindow(name)) {
            child->close();
        }
    }
}

void MDIForm1::showAbout() {
    QMdiSubWindow* child = findSubWindow(QStringLiteral("frmAbout"));
    if (!child) {
        child = addChild(new frmAbout(m_preferences), aboutFlags);
    }
    child->move(aboutOffsetPixels, aboutOffsetPixels);
    m_mdiArea->setActiveSubWindow(child);
    child->raise();
}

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
    helpWindow().showTopic(active && active->widget() ? active->widget()->objectName() : QString());
}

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
