// Printing as a clerk meets it in the main window: the preview outlives its calculator, the
// calculator that printed stays the active one, and Printer Setup works on the printer that prints.
#include "services/databaseprintservice.h"
#include "shell/mdiform1.h"
#include "support/program.h"
#include "support/testsupport.h"
#include "widgets/messagesink.h"
#include "windows/common/reportpreview.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPrintDialog>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QtTest>

using namespace quorvel;

namespace {

// Shows every message in its real modal box, as the program does, and answers it with OK once it
// is up; records it as the recording sink does.
class AnsweredMessageSink final : public MessageSink {
public:
    // The order matters. The message is recorded first, with the state of the pointer before any
    // box is up. The timer is set before the box opens, because DialogMessageSink blocks until the
    // box is closed: the timer fires inside the box's own event loop and presses Return there. Set
    // afterwards, it would come too late and the test would hang.
    void show(QWidget* parent, Icon icon, const QString& title, const QString& text) override {
        recorded.show(parent, icon, title, text);
        QTimer::singleShot(0, [] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                QTest::keyClick(box, Qt::Key_Return);
            }
        });
        DialogMessageSink().show(parent, icon, title, text);
    }
    // Questions open no box; the recording sink gives the answer.
    bool ask(QWidget* parent, const QString& title, const QString& text) override {
        return recorded.ask(parent, title, text);
    }
    test::RecordingMessageSink recorded;
};

using test::Program;

// The widget belongs to the main window, so tests must not delete it.
QWidget* openCalculator(const Program& program, const char* name) {
    return program.mainWindow->openCalculator(QString::fromLatin1(name));
}

// Print, a name, then one of the print frame's destination buttons, as a user clicks them.
void print(QWidget* calculator, const char* destination) {
    QTest::mouseClick(calculator->findChild<QPushButton*>(QStringLiteral("cmdPrint")), Qt::LeftButton);
    QTest::keyClicks(calculator->findChild<QLineEdit*>(QStringLiteral("Text1")), QStringLiteral("Thandi"));
    QTest::mouseClick(calculator->findChild<QPushButton*>(QString::fromLatin1(destination)), Qt::LeftButton);
}

// In the main window a calculator's parent is the MDI child window around it, and that is what
// activeSubWindow() returns. The result is null for a calculator that is not in one.
QMdiSubWindow* hostOf(QWidget* calculator) {
    return qobject_cast<QMdiSubWindow*>(calculator->parentWidget());
}

} // namespace

// Each test starts a Program with a real main window, clicks through it as a clerk does, and then
// looks at what is left: which windows live, which one is active, where the focus is and which
// printer was shown.
class PrintFlowTest final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void previewOutlivesItsCalculator_data();
    void previewOutlivesItsCalculator();
    void printingCalculatorStaysActive_data();
    void printingCalculatorStaysActive();
    void printerSetupWorksOnThePrinterThatPrints();
};

// The two rows are two ways for the calculator to go away: its own OK button, and the main
// window's Initialise All.
void PrintFlowTest::previewOutlivesItsCalculator_data() {
    QTest::addColumn<bool>("initialiseAll");
    QTest::newRow("OK") << false;
    QTest::newRow("Initialise All") << true;
}

void PrintFlowTest::previewOutlivesItsCalculator() {
    QFETCH(bool, initialiseAll);
    Program program;
    QVERIFY(program.fixture.isValid());
    QWidget* annual = openCalculator(program, "frmAnnual");
    print(annual, "cmdVR");
    // QPointer turns null by itself when the preview is deleted. The checks below use that twice:
    // it must still be set once the calculator is gone, and must become null after the preview is
    // closed.
    const QPointer<ReportPreview> preview = qobject_cast<ReportPreview*>(program.printing.reportRunner().preview());
    QVERIFY(preview);
    QVERIFY(preview->isWindow());
    // The parent decides the lifetime: a child of the calculator would be deleted along with it.
    // isWindow() above makes sure it is a window of its own although it has a parent.
    QCOMPARE(preview->parentWidget(), program.mainWindow.get());
    // Whole on the screen, however small: at 1366x768 a page-tall preview would lose its bottom.
    QVERIFY(QTest::qWaitForWindowExposed(preview.data()));
    // The available geometry leaves out taskbars and the like, and frameGeometry() includes the
    // title bar, whose size is known only once the window is on the screen.
    const QRect available = preview->screen()->availableGeometry();
    QVERIFY2(available.contains(preview->frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4 off the screen")
                                                                          .arg(preview->frameGeometry().x())
                                                                          .arg(preview->frameGeometry().y())
                                                                          .arg(preview->frameGeometry().width())
                                                                          .arg(preview->frameGeometry().height())));

    if (initialiseAll) {
        program.mainWindow->findChild<QAction*>(QStringLiteral("mnuNew"))->trigger();
    } else {
        QTest::mouseClick(annual->findChild<QPushButton*>(QStringLiteral("cmdOk")), Qt::LeftButton);
    }

    QTRY_VERIFY(!program.mainWindow->findCalculator(QStringLiteral("frmAnnual")));
    // Carries out the deletions still waiting from deleteLater(), so that anything due to go with
    // the calculator is gone before the preview is looked at.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(preview);
    QVERIFY(preview->isVisible());
    preview->close(); // by its own close button
    // Closing has to delete the preview and not just hide it.
    QTRY_VERIFY(!preview);
}

// An empty answer stands for a cancelled file dialog. "failing" takes the report file away, and
// "messageBoxes" shows the error in a real box, which takes the activation and has to give it
// back, instead of only recording it.
void PrintFlowTest::printingCalculatorStaysActive_data() {
    QTest::addColumn<QString>("destination");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("failing");
    QTest::addColumn<bool>("messageBoxes");
    QTest::newRow("print error") << "cmdPD" << QString() << true << false;
    QTest::newRow("print error in its box") << "cmdPD" << QString() << true << true;
    QTest::newRow("PDF file chosen") << "cmdPD"
                                     << "direct.pdf" << false << false;
    QTest::newRow("PDF file cancelled") << "cmdPD" << QString() << false << false;
    QTest::newRow("preview") << "cmdVR" << QString() << false << false;
}

// With Annual and Car Allowance open, Annual prints: afterwards Annual is still the active
// child window, its focus still inside it, and any message was read with the normal pointer.
void PrintFlowTest::printingCalculatorStaysActive() {
    QFETCH(QString, destination);
    QFETCH(QString, answer);
    QFETCH(bool, failing);
    QFETCH(bool, messageBoxes);
    AnsweredMessageSink answered;
    // The sink is declared before the program, so it outlives the windows that report to it.
    // Without one the program records messages itself, and shownMessages refers to whichever list
    // is in use.
    Program program(Program::Start::MainWindow, messageBoxes ? &answered : nullptr);
    const QList<test::RecordingMessageSink::Message>& shownMessages =
        messageBoxes ? answered.recorded.messages : program.recording.messages;
    QVERIFY(program.fixture.isValid());
    program.mainWindow->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(program.mainWindow.get()));
    if (failing) {
        // With its report file gone, Annual cannot print. The removal is checked, because a file
        // left in place would turn this into a row without an error.
        QVERIFY(QFile::remove(QDir(program.fixture.folder()).filePath(QStringLiteral("Annual.rpt"))));
    }
    program.files.answer = answer.isEmpty() ? QString() : QDir(program.fixture.folder()).filePath(answer);
    // Opened first, so that Annual ends up active and there is another child window the activation
    // could wrongly move to.
    QVERIFY(openCalculator(program, "frmCarAll1"));
    QWidget* annual = openCalculator(program, "frmAnnual");
    QCOMPARE(program.mainWindow->mdiArea()->activeSubWindow(), hostOf(annual));

    print(annual, destination.toLatin1().constData());

    // A cancelled file dialog is not an error, so only the failing rows expect a message.
    QCOMPARE(shownMessages.size(), failing ? 1 : 0);
    for (const auto& message : shownMessages) {
        QCOMPARE(message.title, DatabasePrintService::errorTitle());
        QVERIFY(!message.underHourglass);
    }
    for (const auto& question : std::as_const(program.files.questions)) {
        QVERIFY(!question.underHourglass);
    }
    // The hourglass must have been taken off again on each of these paths, failure and cancel
    // included.
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    QVERIFY(!annual->findChild<QWidget*>(QStringLiteral("fraPrint"))->isVisible());
    if (destination != QLatin1String("cmdVR")) { // a preview is a window of its own and takes the activation
        // The window system gives the activation back in its own time, hence the retry.
        QTRY_VERIFY(program.mainWindow->isActiveWindow());
    }
    QCOMPARE(program.mainWindow->mdiArea()->activeSubWindow(), hostOf(annual));
    // Asks the main window for its own focus widget, which it remembers even while the preview has
    // the activation; the application's focus widget would then lie elsewhere.
    QWidget* focus = program.mainWindow->focusWidget();
    QVERIFY2(focus && annual->isAncestorOf(focus), focus ? qPrintable(focus->objectName()) : "no focus");
    // The destination button just clicked is hidden with the print frame, so the focus has to be
    // moved on, and it belongs on Print.
    QCOMPARE(focus, annual->findChild<QWidget*>(QStringLiteral("cmdPrint")));
}

void PrintFlowTest::printerSetupWorksOnThePrinterThatPrints() {
    Program program;
    const QPrinter* shown = nullptr;
    // Queued before the menu action, since trigger() does not return until the dialog is closed.
    // Inside the dialog's event loop the timer notes its printer and then cancels it.
    QTimer::singleShot(0, [&] {
        if (auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
            shown = dialog->printer();
            dialog->reject();
        }
    });

    program.mainWindow->findChild<QAction*>(QStringLiteral("mnuPrinterSet"))->trigger();

    // Compares addresses: the dialog must work on the very printer object that prints, not on
    // another with equal settings. If no print dialog came up, shown is still null and this fails.
    QCOMPARE(shown, &program.printing.printer().printer());
}

QTEST_MAIN(PrintFlowTest)
#include "printflow_test.moc"
