/*
 * Runs the staff list window as a user would, through its buttons, table, filter and close box,
 * and checks the labels, the model, the saved file and the text of the printed PDF. The window's
 * dialogs are replaced by callbacks that answer from fields of the test class, so no modal box can
 * hold up a run. A test sets those answers, performs a step, then reads back the recorded
 * questions and messages. The last two tests reach the window through the main form, where
 * Initialise All and Exit have questions of their own.
 */
#include "support/printfixture.h"
#include "shell/calculators.h"
#include "services/clock.h"
#include "shell/helpwindow.h"
#include "shell/mdiform1.h"
#include "services/preferences.h"
#include "windows/staff/frmstafflist.h"
#include "services/stafflistmodel.h"
#include "support/testsupport.h"

#include <QAbstractProxyModel>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

using namespace quorvel;

namespace {

// The main form takes a clock, and a constant time keeps these tests independent of the hour they
// run at.
class FixedClock final : public Clock {
public:
    QTime currentTime() const override { return QTime(10, 6); }
};

// Input columns are counted from zero, so 1 is the second input. This holds for the calculator a
// new window starts with; another calculator may order its inputs differently.
int salaryColumn(const StaffListModel& model) {
    return model.inputColumn(1); // age, then salary
}

} // namespace

class StaffListWindowTest final : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Built anew by init(), so messages recorded in one test are not counted in the next.
    std::unique_ptr<test::TestContext> m_context;
    // Texts of the unsaved-edits questions in the order they came; the tests use the size as a
    // count.
    QList<QString> m_asked;
    // init() leaves this as the previous test set it, so a test that expects the question must set
    // its answer first.
    StaffListDialogs::Unsaved m_answer = StaffListDialogs::Unsaved::Cancel;
    QString m_savePath;
    // An empty value stands for the user cancelling the language question.
    std::optional<PrintLanguage> m_language;
    int m_languageAsked = 0;

    std::unique_ptr<frmStaffList> makeWindow() {
        auto window = std::make_unique<frmStaffList>(m_context->context);
        // The unique_ptr owns the window. With delete-on-close set, close() would destroy it as
        // well, and the tests also show and inspect the window after closing it.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->setDialogs(dialogs());
        return window;
    }

    // The callbacks capture this and read the fields when they are called, so a test can change an
    // answer between two clicks without setting the dialogs again.
    StaffListDialogs dialogs() {
        StaffListDialogs d;
        d.openFile = [](QWidget*, const QString&) { return QStringLiteral(QV_SAMPLE_LIST); };
        d.saveFile = [this](QWidget*, const QString&, const QString&) { return m_savePath; };
        d.printLanguage = [this](QWidget*) {
            ++m_languageAsked;
            return m_language;
        };
        d.unsaved = [this](QWidget*, const QString& text) {
            m_asked << text;
            return m_answer;
        };
        return d;
    }

    // A missing label gives a text such as "(no lblTotals)", so the comparison fails with a
    // readable reason instead of a null pointer being followed.
    static QString label(const QWidget& window, const char* name) {
        const auto* shown = window.findChild<QLabel*>(QString::fromLatin1(name));
        return shown ? shown->text() : QStringLiteral("(no %1)").arg(QString::fromLatin1(name));
    }

private Q_SLOTS:
    // Qt Test calls this before each test function. The temporary folder is shared by the whole
    // run, which is why the tests use different file names in it.
    void init() {
        m_context = std::make_unique<test::TestContext>(m_dir.path());
        m_asked.clear();
        m_savePath = m_dir.filePath(QStringLiteral("saved.csv"));
        m_language = PrintLanguage::Afrikaans;
        m_languageAsked = 0;
    }

    // Print all: the language, then the file through the program's chooser, then one PDF of every
    // computed row in that language; the window has the focus back when it is done.
    void printAllWritesEveryEmployeeToOnePdf() {
        // Declared ahead of the window, so it is destroyed after it.
        test::RecordingFileChooser chooser;
        m_context->context.files = &chooser;
        const auto window = makeWindow();
        window->show();
        // A widget can only hold the keyboard focus in an active window, and the focus is checked
        // after printing.
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QVERIFY(window->openFile(QStringLiteral(QV_SAMPLE_LIST)));
        auto* table = window->findChild<QTableView*>(QStringLiteral("tblStaff"));
        // Thandi is refused: her end date comes before her start date.
        QVERIFY(table->model()->setData(table->model()->index(0, window->model().inputColumn(8)),
                                        QStringLiteral("10/03/2007")));
        // With the start at 10 March, an end of 5 March makes the period run backwards.
        QVERIFY(table->model()->setData(table->model()->index(0, window->model().inputColumn(9)),
                                        QStringLiteral("05/03/2007")));
        QVERIFY(window->model().list().rows()[0].figures.error);
        auto* print = window->findChild<QPushButton*>(QStringLiteral("cmdPrintAll"));
        QVERIFY(print);

        m_language = std::nullopt; // the language is asked and the user cancels: no file asked for
        QTest::mouseClick(print, Qt::LeftButton);
        QCOMPARE(m_languageAsked, 1);
        QVERIFY(chooser.questions.isEmpty());

        m_language = PrintLanguage::Afrikaans;
        chooser.answer = m_dir.filePath(QStringLiteral("payroll")); // ".pdf" is added
        QTest::mouseClick(print, Qt::LeftButton);
        // The cancelled attempt added no question, so this one belongs to the second click.
        QCOMPARE(chooser.questions.size(), 1);
        QCOMPARE(chooser.questions.first().filters, QStringList{QStringLiteral("PDF document (*.pdf)")});
        const QString text = test::pdfText(m_dir.filePath(QStringLiteral("payroll.pdf")));
        // The heading occurs once for each printed employee: six sample rows less the refused one
        // gives 5.
        QCOMPARE(text.count(QStringLiteral("Maandelikse Inkomste")), 5);
        QVERIFY(!text.contains(QStringLiteral("Thandi Mokoena")));
        QVERIFY(text.contains(QStringLiteral("Betaalstaat totale")));
        QCOMPARE(m_context->messages.messages.size(), 1);
        QCOMPARE(m_context->messages.messages.first().text,
                 QStringLiteral("5 printouts and a page of totals were written to %1. 1 refused row was left out.")
                     .arg(m_dir.filePath(QStringLiteral("payroll.pdf"))));
        // Focus may come back only once pending events have run, so the check is retried for a
        // while.
        QTRY_VERIFY(table->hasFocus());

        // A gross-to-net list prints in English without asking.
        m_answer = StaffListDialogs::Unsaved::Discard;
        QVERIFY(window->chooseCalculator(QStringLiteral("gross-to-net")));
        // New provides the row 0 that the next step writes to.
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("cmdNew")), Qt::LeftButton);
        QVERIFY(table->model()->setData(table->model()->index(0, window->model().inputColumn(2)),
                                        QStringLiteral("300000")));
        chooser.answer = m_dir.filePath(QStringLiteral("package.pdf"));
        QTest::mouseClick(print, Qt::LeftButton);
        // Still 2, from the cancelled and the completed Afrikaans attempts; this click added none.
        QCOMPARE(m_languageAsked, 2);
        QVERIFY(test::pdfText(chooser.answer).contains(QStringLiteral("Stelvar Salary Package Calculation")));
    }

    void opensTheSampleAndShowsWhatIsPaidOver() {
        const auto window = makeWindow();
        window->show();
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("cmdOpen")), Qt::LeftButton);
        QCOMPARE(window->model().rowCount(), 6);
        // The total is the sum of the three parts: 36 939.76 + 1 166.96 + 1 508.01 = 39 614.73.
        QCOMPARE(label(*window, "lblPayOver"),
                 QStringLiteral("<b>Paid over:</b> PAYE 36 939.76 + UIF (employee and employer) 1 166.96 + skills "
                                "levy 1 508.01 = <b>39 614.73</b>"));
        // The totals label groups thousands with no-break spaces, so an ordinary space here would
        // not match.
        QVERIFY2(label(*window, "lblTotals").contains(QStringLiteral("salary\u00a0131\u00a0700.00")),
                 qPrintable(label(*window, "lblTotals")));

        // One salary changed through the table: Naledi now earns what Sipho does.
        auto* table = window->findChild<QTableView*>(QStringLiteral("tblStaff"));
        QAbstractItemModel* shown = table->model();
        QVERIFY(shown->setData(shown->index(2, salaryColumn(window->model())), QStringLiteral("3900")));
        // PAYE falls by 702.00, UIF by 78.00 and the levy by 39.00, together the 819.00 between 39
        // 614.73 and 38 795.73. A part left stale would break the sum.
        QCOMPARE(label(*window, "lblPayOver"),
                 QStringLiteral("<b>Paid over:</b> PAYE 36 237.76 + UIF (employee and employer) 1 088.96 + skills "
                                "levy 1 469.01 = <b>38 795.73</b>"));
        QVERIFY(label(*window, "lblCounts").endsWith(QStringLiteral("not saved")));

        // Sorting by salary and filtering by name work on the view, not on the list.
        table->sortByColumn(salaryColumn(window->model()), Qt::DescendingOrder);
        // Row numbers in the table's model are positions on screen, so row 0 is now the highest
        // salary.
        QCOMPARE(shown->index(0, 0).data().toString(), QStringLiteral("Ayesha Patel"));
        window->findChild<QLineEdit*>(QStringLiteral("txtFilter"))->setText(QStringLiteral("van"));
        QCOMPARE(shown->rowCount(), 1);
        QCOMPARE(shown->index(0, 0).data().toString(), QStringLiteral("Pieter van Wyk"));
        // The list behind the view keeps its file order in spite of the sort and the filter.
        QCOMPARE(window->model().list().rows()[0].name, std::string("Thandi Mokoena"));
    }

    void asksBeforeUnsavedEditsGo() {
        const auto window = makeWindow();
        window->show();
        QVERIFY(window->openFile(QStringLiteral(QV_SAMPLE_LIST)));
        QVERIFY(window->close()); // nothing edited: nothing asked
        QVERIFY(m_asked.isEmpty());

        // The accepted close only hid the window, so it can be shown again.
        window->show();
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("cmdAddRow")), Qt::LeftButton);
        QCOMPARE(window->model().rowCount(), 7);
        m_answer = StaffListDialogs::Unsaved::Cancel;
        // close() returns false when the window refuses to go, which is what Cancel must cause.
        QVERIFY(!window->close());
        QCOMPARE(m_asked.size(), 1);
        QVERIFY(window->isVisible());
        // A new list is refused as well while the user keeps the edits.
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("cmdNew")), Qt::LeftButton);
        QCOMPARE(window->model().rowCount(), 7);

        // Saved where the list came from; a copy here, so the shipped sample stays as it is.
        QFile::copy(QStringLiteral(QV_SAMPLE_LIST), m_savePath);
        // The added row is still unsaved and the answer is still Cancel, yet the load must
        // succeed: opening by path is not held back by that answer.
        QVERIFY(window->openFile(m_savePath));
        m_answer = StaffListDialogs::Unsaved::Save;
        // A row inserted straight into the model has to count as an edit, just like one added with
        // the button.
        QVERIFY(window->model().insertRows(0, 1));
        QVERIFY(window->close());
        QFile saved(m_savePath);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // Line ends are counted, so the last employee's line must finish with one too.
        QCOMPARE(saved.readAll().count('\n'), 8); // header, the new row, six employees
    }

    void aBadFileSaysSoAndKeepsTheList() {
        const auto window = makeWindow();
        QVERIFY(window->openFile(QStringLiteral(QV_SAMPLE_LIST)));
        const QString bad = m_dir.filePath(QStringLiteral("bad.csv"));
        QFile file(bad);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("name,wage\nA,1\n");
        // Closed before the window reads it, so that the buffered text is on disk.
        file.close();
        QVERIFY(!window->openFile(bad));
        QCOMPARE(m_context->messages.messages.size(), 1);
        QVERIFY(m_context->messages.messages.first().text.startsWith(bad + QStringLiteral(": row 1")));
        // The failed load must leave both the rows and the title of the earlier file in place.
        QCOMPARE(window->model().rowCount(), 6);
        QCOMPARE(window->windowTitle(), QStringLiteral("Staff List - staff-sample.csv"));
        // Another calculator starts an empty list of its own, no longer that file.
        QVERIFY(window->chooseCalculator(QStringLiteral("weekly")));
        QCOMPARE(window->model().rowCount(), 0);
        QCOMPARE(window->windowTitle(), QStringLiteral("Staff List"));
        QCOMPARE(window->model().list().calculator().name, std::string("weekly"));
    }

    void fileMenuOpensItAndInitialiseAllAsksFirst() {
        Preferences preferences(m_dir.filePath(QStringLiteral("prefs.ini")));
        FixedClock clock;
        MDIForm1 main(m_context->context, preferences, clock, calculatorEntries());
        auto* file = main.findChild<QMenu*>(QStringLiteral("mnuFile"));
        QVERIFY(file);
        const QList<QAction*> actions = file->actions();
        // The positions are checked first because the test triggers these actions by index.
        QCOMPARE(actions.at(0)->objectName(), QStringLiteral("mnuStaffList"));
        QCOMPARE(actions.at(1)->objectName(), QStringLiteral("mnuNew"));
        actions.at(0)->trigger();
        auto* window = qobject_cast<frmStaffList*>(main.findCalculator(QStringLiteral("frmStaffList")));
        QVERIFY(window);
        // The main form made this window itself, so the callbacks are put in afterwards, before
        // any edit could bring up a real dialog.
        window->setDialogs(dialogs());
        // F1 over it shows its own help page.
        main.setHelpFile(QStringLiteral(QV_HELP_FOLDER "/index.html"));
        main.showHelpForActiveWindow();
        const HelpWindow* help = main.findChild<HelpWindow*>();
        QVERIFY(help);
        QCOMPARE(help->currentPage(), QStringLiteral("frmStaffList.html"));
        // One row is enough for the window to count as having figures in it.
        QVERIFY(window->model().insertRows(0, 1));
        // Initialise All asks once for every window with work, the list included; No keeps it.
        m_context->messages.answer = false;
        actions.at(1)->trigger();
        QCOMPARE(m_context->messages.messages.size(), 1);
        QCOMPARE(m_context->messages.messages.last().text,
                 QStringLiteral("Initialise All closes 1 window with figures in them. Go on?"));
        QVERIFY(main.findCalculator(QStringLiteral("frmStaffList")));
        m_context->messages.answer = true;
        actions.at(1)->trigger();
        // The window may be removed only when the event loop runs, hence the retry.
        QTRY_VERIFY(!main.findCalculator(QStringLiteral("frmStaffList")));
        // The question from Initialise All takes the place of the window's own, so the user is not
        // asked twice.
        QCOMPARE(m_asked.size(), 0);
    }

    // Exit asks about unsaved edits too: Cancel keeps the program and the list, Discard lets it go.
    void exitAsksFirst() {
        Preferences preferences(m_dir.filePath(QStringLiteral("exit.ini")));
        FixedClock clock;
        MDIForm1 main(m_context->context, preferences, clock, calculatorEntries());
        // Shown so that isVisible() can tell a refused exit from a completed one.
        main.show();
        main.findChild<QAction*>(QStringLiteral("mnuStaffList"))->trigger();
        auto* window = qobject_cast<frmStaffList*>(main.findCalculator(QStringLiteral("frmStaffList")));
        QVERIFY(window);
        window->setDialogs(dialogs());
        QVERIFY(window->model().insertRows(0, 1));
        QAction* exit = main.findChild<QAction*>(QStringLiteral("mnuExit"));
        m_answer = StaffListDialogs::Unsaved::Cancel;
        exit->trigger();
        QCOMPARE(m_asked.size(), 1);
        QVERIFY(main.isVisible());
        QVERIFY(main.findCalculator(QStringLiteral("frmStaffList")));
        m_answer = StaffListDialogs::Unsaved::Discard;
        exit->trigger();
        // One question for each attempt to exit, two in all.
        QCOMPARE(m_asked.size(), 2);
        QVERIFY(!main.isVisible());
    }
};

// The moc output is included below because the class with Q_OBJECT is defined in this source file
// and not in a header.
QTEST_MAIN(StaffListWindowTest)
#include "frmstafflist_test.moc"
