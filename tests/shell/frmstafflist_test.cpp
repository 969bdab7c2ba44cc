/*
 * Drives the staff list window as a user would, with clicks, keys and cell edits, and then checks
 * the labels, the list model, the files on disk, the text of printed PDFs and the recorded
 * messages. The window's dialogs are replaced by lambdas that answer from members of the test
 * class and note what was asked, so a test sets the members first, acts, then reads the notes. Qt
 * Test calls init before each test to renew the context and most of those members. The temporary
 * folder is shared by all the tests, so files from one are still there for the next.
 */
#include "services/clock.h"
#include "services/preferences.h"
#include "services/stafflistmodel.h"
#include "shell/calculators.h"
#include "shell/helpwindow.h"
#include "shell/mdiform1.h"
#include "support/printfixture.h"
#include "support/testsupport.h"
#include "widgets/wholenumberfield.h"
#include "windows/staff/frmstafflist.h"

#include <QAbstractProxyModel>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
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

#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace quorvel;

namespace {

// Holds the time at 10:06, so nothing the main window takes from its clock differs from one run to
// the next.
class FixedClock final : public Clock {
public:
    QTime currentTime() const override { return QTime(10, 6); }
};

// Input columns are counted from 0 apart from the name, so 1 here is the same position as texts[1]
// in a list row, which undoAndRedoByKeys reads back after an edit through this column.
int salaryColumn(const StaffListModel& model) {
    return model.inputColumn(1); // age, then salary
}

// An empty path gives empty bytes, which lets everyWritingPathKeepsWhatItMayNotReplace call this
// for targets that have no file to watch. A file that cannot be opened gives a marker instead, so
// it never compares equal to an empty file, and a search for a saved name in it simply finds
// nothing.
QByteArray bytesOf(const QString& path) {
    if (path.isEmpty()) {
        return {};
    }
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// A QVERIFY that fails in this helper returns from the helper alone: the test is recorded as
// failed, but its caller runs on. The file is flushed and closed when the local QFile is
// destroyed, so the bytes are on disk when the function returns.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A fresh copy of the sample at `path`, whatever an earlier test left there.
void copySample(const QString& path) {
    // QFile::copy refuses to overwrite an existing file, so whatever is there has to go first. The
    // result of the removal is ignored because on a first use there is nothing to remove.
    QFile::remove(path);
    QVERIFY(QFile::copy(QStringLiteral(QV_SAMPLE_LIST), path));
}

// Asks for the effective user, as that is the one the kernel checks when a file changes owner or a
// device node is made.
bool isRoot() {
    return ::geteuid() == 0;
}

// A name in each place a CSV writer may forget to guard, and one already guarded by hand.
const QStringList formulaNames{QStringLiteral("=HYPERLINK(\"http://x\")"), QStringLiteral("+27 11"),
                               QStringLiteral("-2+3"), QStringLiteral("@SUM(A1)"), QStringLiteral("'=kept")};

} // namespace

class StaffListWindowTest final : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Built anew by init for each test, so messages and settings paths do not carry over. Windows
    // are locals of the tests and are therefore gone before the next init replaces the context
    // they were made with.
    std::unique_ptr<test::TestContext> m_context;
    QList<QString> m_asked;
    // Answer to the question about unsaved edits. init does not reset it, so a test that can reach
    // that question sets the answer itself.
    StaffListDialogs::Unsaved m_answer = StaffListDialogs::Unsaved::Cancel;
    // The path the save dialog gives back, for Save as and for Export results alike. Several tests
    // also open this file as the list, and then the Save button writes to it as well.
    QString m_savePath;
    QList<QString> m_confirmed;
    // Starts as No in each test, so anything that has to be confirmed is refused until the test
    // says otherwise.
    bool m_confirmAnswer = false;
    // An empty value stands for the user cancelling the print dialog.
    std::optional<PrintLanguage> m_language;
    std::optional<RowScope> m_scope; // the suggested rows when none
    QList<PrintOffer> m_offers;
    // Counts the print dialogs that offered a choice of language, while m_offers keeps all of
    // them. The difference is what shows that a list was printed without the language being asked.
    int m_languageAsked = 0;

    // The unique_ptr owns the window, so deletion on close has to be off: otherwise Qt would
    // delete an object that is still owned here, and asksBeforeUnsavedEditsGo could not show its
    // window again after closing it. The dialogs are installed before the window is handed out, so
    // no test can run into a real modal dialog that waits for a user.
    std::unique_ptr<frmStaffList> makeWindow() {
        auto window = std::make_unique<frmStaffList>(m_context->context);
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->setDialogs(dialogs());
        return window;
    }

    // The lambdas hold this and read the members when they are called, not when they are
    // installed, so a test can change an answer between two clicks on the same window. Tests that
    // get their window from MDIForm1 instead of makeWindow install the same set themselves.
    StaffListDialogs dialogs() {
        StaffListDialogs d;
        d.openFile = [](QWidget*, const QString&) { return QStringLiteral(QV_SAMPLE_LIST); };
        d.saveFile = [this](QWidget*, const QString&, const QString&) { return m_savePath; };
        d.printOptions = [this](QWidget*, const PrintOffer& offer) -> std::optional<PrintChoice> {
            m_languageAsked += offer.languages ? 1 : 0;
            m_offers << offer;
            if (!m_language) {
                return std::nullopt;
            }
            // With no scope set the dialog accepts the rows the window suggests, so a test that
            // leaves m_scope alone checks the window's own choice between filtered, selected and
            // all rows.
            return PrintChoice{*m_language, m_scope.value_or(offer.suggested)};
        };
        // Gives the same details on each call, whatever is passed in.
        // chosenRowsArePrintedAndTotalled looks for this name and the first reference number on
        // the payslip.
        d.employer = [](QWidget*, const EmployerDetails&) -> std::optional<EmployerDetails> {
            return EmployerDetails{QStringLiteral("Karoo Bakery (Pty) Ltd"), QStringLiteral("7123456789"),
                                   QStringLiteral("U123456789"), QStringLiteral("L123456789")};
        };
        d.confirm = [this](QWidget*, const QString& text) {
            m_confirmed << text;
            return m_confirmAnswer;
        };
        d.unsaved = [this](QWidget*, const QString& text) {
            m_asked << text;
            return m_answer;
        };
        return d;
    }

    // A label that is not found gives a text with its name in it, such as (no lblTotals), so a
    // renamed widget shows up as a failed comparison that says which one instead of a crash on a
    // null pointer.
    static QString label(const QWidget& window, const char* name) {
        const auto* shown = window.findChild<QLabel*>(QString::fromLatin1(name));
        return shown ? shown->text() : QStringLiteral("(no %1)").arg(QString::fromLatin1(name));
    }

private Q_SLOTS:
    void init() {
        m_context = std::make_unique<test::TestContext>(m_dir.path());
        m_asked.clear();
        m_confirmed.clear();
        m_confirmAnswer = false;
        m_savePath = m_dir.filePath(QStringLiteral("saved.csv"));
        m_language = PrintLanguage::Afrikaans;
        m_scope.reset();
        m_offers.clear();
        m_languageAsked = 0;
    }

    // Print all: the language, then the file through the program's chooser, then one PDF of every
    // computed row in that language; the window has the focus back when it is done.
    void printAllWritesEveryEmployeeToOnePdf() {
        // The context holds a bare pointer to this local, so the chooser is declared before the
        // window and is destroyed after it.
        test::RecordingFileChooser chooser;
        m_context->context.files = &chooser;
        const auto window = makeWindow();
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QVERIFY(window->openFile(QStringLiteral(QV_SAMPLE_LIST)));
        // The table shows a sorting and filtering model laid over the list, so cells are set
        // through table->model() with its own indexes. Nothing is sorted or filtered here, which
        // makes row 0 of the view row 0 of the list.
        auto* table = window->findChild<QTableView*>(QStringLiteral("tblStaff"));
        // Thandi is refused: her end date comes before her start date.
        QVERIFY(table->model()->setData(table->model()->index(0, window->model().inputColumn(8)),
                                        QStringLiteral("10/03/2007")));
        // Input 8 is the start date and input 9 the end date. The 5th lies before the 10th, so the
        // row ends up with an error and no figures.
        QVERIFY(table->model()->setData(table->model()->index(0, window->model().inputColumn(9)),
                                        QStringLiteral("05/03/2007")));
        QVERIFY(window->model().list().rows()[0].figures.error);
        auto* print = window->findChild<QPushButton*>(QStringLiteral("cmdPrintAll"));
        QVERIFY(print);

        m_language = std::nullopt; // the language is asked and the user cancels: no file asked for
        QTest::mouseClick(print, Qt::LeftButton);
        // The dialog was shown and counted before the user cancelled it, and the cancel stops the
        // print before the file chooser is reached.
        QCOMPARE(m_languageAsked, 1);
        QVERIFY(chooser.questions.isEmpty());

        m_language = PrintLanguage::Afrikaans;
        chooser.answer = m_dir.filePath(QStringLiteral("payroll")); // ".pdf" is added
        QTest::mouseClick(print, Qt::LeftButton);
        QCOMPARE(chooser.questions.size(), 1);
        QCOMPARE(chooser.questions.first().filters, QStringList{QStringLiteral("PDF document (*.pdf)")});
        const QString text = test::pdfText(m_dir.filePath(QStringLiteral("payroll.pdf")));
        // The sample has six rows and the refused one is skipped, so the Afrikaans heading appears
        // five times. This also shows that the page of totals does not carry that heading.
        QCOMPARE(text.count(QStringLiteral("Maandelikse Inkomste")), 5);
        QVERIFY(!text.contains(QStringLiteral("Thandi Mokoena")));
        QVERIFY(text.contains(QStringLiteral("Betaalstaat totale")));
        QCOMPARE(m_context->messages.messages.size(), 1);
        QCOMPARE(m_context->messages.messages.first().text,
                 QStringLiteral("5 printouts and a page of totals were written to %1. 1 refused row was left out.")
                     .arg(m_dir.filePath(QStringLiteral("payroll.pdf"))));
        // Focus can come back after the click has returned, once the event loop has run, so this
        // polls instead of checking once.
        QTRY_VERIFY(table->hasFocus());

        // A gross-to-net list prints in English without asking.
        m_answer = StaffListDialogs::Unsaved::Discard;
        // The two edited dates make the list unsaved, and Discard lets the change of calculator
        // through. That leaves a list with no rows, so New is clicked to get the row 0 that the
        // next edit writes to.
        QVERIFY(window->chooseCalculator(QStringLiteral("gross-to-net")));
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("cmdNew")), Qt::LeftButton);
        QVERIFY(table->model()->setData(table->model()->index(0, window->model().inputColumn(2)),
                                        QStringLiteral("300000")));
        chooser.answer = m_dir.filePath(QStringLiteral("package.pdf"));
        QTest::mouseClick(print, Qt::LeftButton);
        // One count from the cancelled print and one from the Afrikaans print; the gross-to-net
        // print adds none.
        QCOMPARE(m_languageAsked, 2);
        QVERIFY(test::pdfText(chooser.answer).contains(QStringLiteral("Stelvar Salary Package Calculation")));
    }

    // Print all, Print payslips and the totals take the filter's rows, else two or more selected
    // rows, and the dialog is told which.
    void chosenRowsArePrintedAndTotalled() {
        test::RecordingFileChooser chooser;
        m_context->context.files = &chooser;
        const auto window = makeWindow();
        window->show();
        QVERIFY(window->openFile(QStringLiteral(QV_SAMPLE_LIST)));
        auto* table = window->findChild<QTableView*>(QStringLiteral("tblStaff"));
        // Of the six names only Pieter van Wyk contains this text, so the view, the totals and the
        // suggested print rows all come down to one.
        window->findChild<QLineEdit*>(QStringLiteral("txtFilter"))->setText(QStringLiteral("van"));
        QVERIFY2(label(*window, "lblTotals").startsWith(QStringLiteral("Totals of the 1 rows the filter shows: ")),
                 qPrintable(label(*window, "lblTotals")));
        // Pieter's PAYE, UIF both sides and levy.
        QVERIFY2(label(*window, "lblPayOver").endsWith(QStringLiteral("= <b>10\u00a0344.32</b>")),
                 qPrintable(label(*window, "lblPayOver")));
        // ... and the line says they are not the whole list's.
        QVERIFY2(label(*window, "lblPayOver")
                     .startsWith(QStringLiteral("<b>Paid over by the employer, the 1 rows the filter shows only:</b>")),
                 qPrintable(label(*window, "lblPayOver")));

        m_language = PrintLanguage::English;
        // The employer's details have to be entered before the payslips are printed, since the
        // name and number from the dialog are looked for in the PDF below.
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("cmdEmployer")), Qt::LeftButton);
        chooser.answer = m_dir.filePath(QStringLiteral("one.pdf"));
        // The list has no pay period and the rows no dates: asked first, and No prints nothing.
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("cmdPrintPayslips")), Qt::LeftButton);
        QCOMPARE(m_confirmed,
                 QStringList{QStringLiteral(
                     "No pay period is chosen for 1 of the payslips (the list has none and those rows no dates of "
                     "their own): their figures are worked on March 2007, the dates the calculator starts with. "
                     "Print them anyway?\n\nChoose No and set the pay period beside the calculator first.")});
        QVERIFY(chooser.questions.isEmpty());
        m_confirmAnswer = true;
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("cmdPrintPayslips")), Qt::LeftButton);
        // Both clicks got as far as the print dialog, the one answered with No as well. The
        // chooser was reached once, so the question about the pay period stands between the two
        // dialogs.
        QCOMPARE(m_offers.size(), 2);
        QCOMPARE(chooser.questions.size(), 1);
        QCOMPARE(chooser.questions.first().caption, QStringLiteral("Print payslips to a PDF file"));
        // The suggestion is built from the list's own file: its folder, then its base name with
        // -payslips.pdf in place of the extension.
        QCOMPARE(chooser.questions.first().suggested, QFileInfo(QStringLiteral(QV_SAMPLE_LIST)).absolutePath() +
                                                          QStringLiteral("/staff-sample-payslips.pdf"));
        QCOMPARE(m_offers.last().suggested, RowScope::Filtered);
        QCOMPARE(m_offers.last().filtered, 1);
        QCOMPARE(m_offers.last().all, 6);
        const QString slips = test::pdfText(chooser.answer);
        QCOMPARE(slips.count(QStringLiteral("Payslip")), 1);
        for (const char* expected : {"Pieter van Wyk", "Karoo Bakery (Pty) Ltd", "7123456789", "Net pay"}) {
            QVERIFY2(slips.contains(QString::fromUtf8(expected)), expected);
        }

        // The filter outranks a selection, so it has to be cleared before selected rows can count.
        // Clearing it also brings back the full view, in which rows 1 and 3 are Pieter and Johan.
        // Each select call adds to the selection instead of replacing it, which gives the two rows
        // that are the least the window takes as a choice.
        window->findChild<QLineEdit*>(QStringLiteral("txtFilter"))->clear();
        table->selectionModel()->select(table->model()->index(1, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
        table->selectionModel()->select(table->model()->index(3, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QVERIFY(label(*window, "lblTotals").startsWith(QStringLiteral("Totals of the 2 selected rows: ")));
        chooser.answer = m_dir.filePath(QStringLiteral("two.pdf"));
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("cmdPrintAll")), Qt::LeftButton);
        QCOMPARE(m_offers.last().suggested, RowScope::Selected);
        QCOMPARE(m_offers.last().selected, 2);
        const QString two = test::pdfText(chooser.answer);
        QCOMPARE(two.count(QStringLiteral("Monthly Check")), 2);
        QVERIFY(two.contains(QStringLiteral("Pieter van Wyk")) && two.contains(QStringLiteral("Johan Botha")));
        QVERIFY(!two.contains(QStringLiteral("Thandi Mokoena")));
        QVERIFY(two.contains(QStringLiteral("Chosen rows: 2 of 6")));

        // The user may still print everyone with rows selected.
        m_scope = RowScope::All;
        chooser.answer = m_dir.filePath(QStringLiteral("all.pdf"));
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("cmdPrintAll")), Qt::LeftButton);
        QCOMPARE(test::pdfText(chooser.answer).count(QStringLiteral("Monthly Check")), 6);
    }

    // A July list with a starter on the 16th and a row added by mistake: the blank row is no employee,
    // the starter's days show beside the row and on the payslip, and every slip states its period.
    void aMonthWithAStarterAndABlankRow() {
        test::RecordingFileChooser chooser;
        m_context->context.files = &chooser;
        const auto window = makeWindow();
        window->show();
        QVERIFY(window->openFile(QStringLiteral(QV_SAMPLE_LIST)));
        auto* period = window->findChild<QComboBox*>(QStringLiteral("cmbPayPeriod"));
        period->setCurrentIndex(period->findText(QStringLiteral("July 2007")));
        // setCurrentIndex changes the box but does not emit activated, which Qt sends only when a
        // user picks an entry. Without this line the window would show July and the list would
        // still have no period.
        Q_EMIT period->activated(period->currentIndex());
        StaffListModel& model = window->model();
        // Naledi starts on the 16th, and both the 16th and the 31st count as worked, which gives
        // the 16 of 31 days checked below.
        QVERIFY(model.setData(model.index(2, model.inputColumn(8)), QStringLiteral("16/07/2007"), Qt::EditRole));
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("cmdAddRow")), Qt::LeftButton);
        // Add row leaves an editor open on the name of the new row. It is closed here with nothing
        // typed, so the row stays blank and the list has seven rows but six employees.
        window->commitEdit();
        QCOMPARE(model.rowCount(), 7);
        QCOMPARE(label(*window, "lblCounts"),
                 QStringLiteral("6 employees, 6 computed, 1 blank row (no employee) - not saved"));
        QVERIFY(
            label(*window, "lblPayOver").startsWith(QStringLiteral("<b>Paid over by the employer, all 6 employees:")));
        QVERIFY2(label(*window, "lblPartMonths").startsWith(QStringLiteral("Part month (row 3,")),
                 qPrintable(label(*window, "lblPartMonths")));
        QCOMPARE(model.headerData(2, Qt::Vertical, Qt::DisplayRole).toString(), QStringLiteral("3  (16 of 31 days)"));
        // Net pay in the list. Naledi's 7 800 for 16 days by hand: annualised 181 350, tax 37 530 - 7 740
        // = 29 790, a twelfth times 16/31 is 1 281.29, UIF 78.00, so 6 440.71.
        QCOMPARE(model.headerData(model.netPayColumn(), Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("Net pay"));
        // The part month is first scaled up to a full one: 7 800 times 31/16 is 15 112.50, and
        // twelve of those make the 181 350 the tax is worked on. The tax for the month is then
        // scaled back by the same 16/31, and 7 800 - 1 281.29 - 78.00 leaves 6 440.71.
        QCOMPARE(model.data(model.index(2, model.netPayColumn()), Qt::DisplayRole).toString(),
                 QStringLiteral("6 440.71"));
        QVERIFY(label(*window, "lblTotals").contains(QStringLiteral("Net\u00a0pay")));

        m_language = PrintLanguage::English;
        chooser.answer = m_dir.filePath(QStringLiteral("july.pdf"));
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("cmdPrintPayslips")), Qt::LeftButton);
        QVERIFY(m_confirmed.isEmpty()); // every row has a period
        // The print dialog counts employees and not rows, so the blank seventh row is left out of
        // the offer and of the PDF.
        QCOMPARE(m_offers.last().all, 6);
        const QString slips = test::pdfText(chooser.answer);
        QCOMPARE(slips.count(QStringLiteral("Payslip")), 6);
        // Five slips name the month and the sixth gives its own dates and days instead, so the two
        // counts add up to the six payslips.
        QCOMPARE(slips.count(QStringLiteral("July 2007")), 5);
        QCOMPARE(slips.count(QStringLiteral("16/07/2007 - 31/07/2007 (16 of 31 days worked)")), 1);
        QCOMPARE(m_context->messages.messages.last().text,
                 QStringLiteral("6 payslips were written to %1.").arg(chooser.answer));
    }

    // Ctrl+Z undoes a delete and an edit in turn, Ctrl+Shift+Z and Ctrl+Y redo; Delete rows asks nothing.
    void undoAndRedoByKeys() {
        const auto window = makeWindow();
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QVERIFY(window->openFile(QStringLiteral(QV_SAMPLE_LIST)));
        auto* table = window->findChild<QTableView*>(QStringLiteral("tblStaff"));
        // The edit is made first and the delete second, so the undo stack has to give them back
        // the other way round. The edited row is number 2 and the deleted one number 0, which lets
        // the checks below tell the two steps apart.
        QVERIFY(
            table->model()->setData(table->model()->index(2, salaryColumn(window->model())), QStringLiteral("9100")));
        table->setCurrentIndex(table->model()->index(0, 0));
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("cmdDeleteRows")), Qt::LeftButton);
        QCOMPARE(window->model().rowCount(), 5);
        QVERIFY(m_asked.isEmpty());
        QVERIFY(m_context->messages.messages.isEmpty());
        // The click on the button may have taken the focus, so it is put back on the table, where
        // the shortcuts are then pressed.
        table->setFocus();
        QTest::keyClick(table, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(window->model().rowCount(), 6);
        QCOMPARE(window->model().list().rows()[0].name, std::string("Thandi Mokoena"));
        // The first undo brings back the deleted row at its old place and leaves the salary edit
        // alone: Naledi is at row 2 again, still with 9100.
        QCOMPARE(window->model().list().rows()[2].texts[1], std::string("9100"));
        QTest::keyClick(table, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(window->model().list().rows()[2].texts[1], std::string("7800"));
        // Undoing everything done since the file was opened makes the list count as unmodified
        // again, so it would close without a question.
        QVERIFY(!window->model().modified());
        QTest::keyClick(table, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(window->model().list().rows()[2].texts[1], std::string("9100"));
        QTest::keyClick(table, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(window->model().rowCount(), 5);
        auto* edit = window->findChild<QMenu*>(QStringLiteral("mnuEdit"));
        QVERIFY(edit);
        // After the redo the delete is the last step done, and the menu entry names the step that
        // the next undo would take back.
        QCOMPARE(edit->actions().first()->text(), QStringLiteral("&Undo Delete a row"));
    }

    // Add row opens the new row's name for typing, whether clicked, reached by its key or clicked
    // while the filter has the focus (and hides rows).
    void addRowIsReadyForTheName() {
        enum class Way { Click, AccessKey, FromFilter };
        for (const Way way : {Way::Click, Way::AccessKey, Way::FromFilter}) {
            const auto window = makeWindow();
            window->show();
            window->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(window.get()));
            QVERIFY(window->openFile(QStringLiteral(QV_SAMPLE_LIST)));
            auto* add = window->findChild<QPushButton*>(QStringLiteral("cmdAddRow"));
            auto* filter = window->findChild<QLineEdit*>(QStringLiteral("txtFilter"));
            // Keys that land in the pay period box would pick another entry by its first letters.
            // The index is kept here and compared at the end to show that none of the typed name
            // went there.
            const int month = window->findChild<QComboBox*>(QStringLiteral("cmbPayPeriod"))->currentIndex();
            switch (way) {
            case Way::Click:
                QTest::mouseClick(add, Qt::LeftButton);
                break;
            case Way::AccessKey:
                QTest::keyClick(window.get(), Qt::Key_D, Qt::AltModifier);
                break;
            case Way::FromFilter:
                filter->setFocus();
                QTest::keyClicks(filter, QStringLiteral("van"));
                QTest::mouseClick(add, Qt::LeftButton);
                break;
            }
            // An access key clicks its button a moment later, as the button shows itself pressed.
            auto* table = window->findChild<QTableView*>(QStringLiteral("tblStaff"));
            // The cell editor is a child of the table's viewport, so a focus widget with that
            // parent means the new row is open for typing. The wait is needed because the typing
            // below goes to whichever widget has the focus at that moment.
            QTRY_VERIFY(QApplication::focusWidget() != nullptr &&
                        QApplication::focusWidget()->parentWidget() == table->viewport());
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Sean O'Neill"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            // The delegate commits on Enter once the events are handled.
            QTRY_VERIFY2(window->model().list().rows().back().name == "Sean O'Neill",
                         QByteArray::number(static_cast<int>(way)).constData());
            QCOMPARE(window->model().rowCount(), 7);
            // Adding a row empties the filter. With "van" still in it the new row would be hidden,
            // as its name does not match.
            QVERIFY(filter->text().isEmpty());
            QCOMPARE(window->findChild<QComboBox*>(QStringLiteral("cmbPayPeriod"))->currentIndex(), month);
        }
    }

    // The month chosen for the list shows in every row without dates and comes back with the file.
    void payPeriodIsChosenAndRestored() {
        QFile::remove(m_savePath);
        QVERIFY(QFile::copy(QStringLiteral(QV_SAMPLE_LIST), m_savePath));
        // The save path is shared with other tests, and a period file left beside it would already
        // give the list a month before this test chooses one.
        QFile::remove(m_savePath + QStringLiteral(".period"));
        {
            // This window lives in a block of its own and is destroyed before the second one opens
            // the file, so the month seen there can only have come from disk.
            const auto window = makeWindow();
            QVERIFY(window->openFile(m_savePath));
            auto* period = window->findChild<QComboBox*>(QStringLiteral("cmbPayPeriod"));
            QVERIFY(period);
            const int july = period->findText(QStringLiteral("July 2007"));
            // findText gives -1 for a text it does not find, so an index above 0 means that July
            // is in the box and is not its first entry.
            QVERIFY(july > 0);
            period->setCurrentIndex(july);
            Q_EMIT period->activated(july);
            // Months of the tax year are counted from 0 at March, so April is 1, May 2, June 3 and
            // July 4.
            QCOMPARE(window->model().list().payPeriod(), std::optional<batch::PayPeriod>(batch::taxYearMonth(4)));
            QVERIFY(window->model().modified());
            QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("cmdSave")), Qt::LeftButton);
        }
        const auto window = makeWindow();
        QVERIFY(window->openFile(m_savePath));
        QCOMPARE(window->findChild<QComboBox*>(QStringLiteral("cmbPayPeriod"))->currentText(),
                 QStringLiteral("July 2007"));
        window->model().undoStack().undo(); // nothing to undo in a list just opened
        // Taking the month from the file is part of opening the list and not a step on the undo
        // stack. If it were, this undo would drop July and leave the list without a period.
        QCOMPARE(window->model().list().payPeriod(), std::optional<batch::PayPeriod>(batch::taxYearMonth(4)));
    }

    // Opens the sample by the Open button, whose dialog lambda gives its path, and compares the
    // label texts whole. They contain no-break spaces between thousands and a word joiner in the
    // heading, so the expected strings need the same characters: an ordinary space looks alike in
    // the source but does not match.
    void opensTheSampleAndShowsWhatIsPaidOver() {
        const auto window = makeWindow();
        window->show();
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("cmdOpen")), Qt::LeftButton);
        QCOMPARE(window->model().rowCount(), 6);
        QCOMPARE(
            label(*window, "lblPayOver"),
            QStringLiteral("<b>Paid over by the employer, all 6 employees:</b> PAYE (tax deductions) 36\u00a0939.76 + "
                           "UIF (employee and employer) 1\u00a0166.96 + Skills levy 1\u00a0508.01 = "
                           "<b>39\u00a0614.73</b>"));
        QVERIFY2(label(*window, "lblTotals").contains(QStringLiteral("Remuneration/\u2060salary\u00a0131\u00a0700.00")),
                 qPrintable(label(*window, "lblTotals")));

        // One salary changed through the table: Naledi now earns what Sipho does.
        auto* table = window->findChild<QTableView*>(QStringLiteral("tblStaff"));
        QAbstractItemModel* shown = table->model();
        // Naledi goes from 7 800 to 3 900. The 3 900 less takes 702.00 off PAYE, which is 18%,
        // then 78.00 off UIF, 1% for each of the two sides, and 39.00 off the levy, 1%. The total
        // falls by 819.00, from 39 614.73 to 38 795.73.
        QVERIFY(shown->setData(shown->index(2, salaryColumn(window->model())), QStringLiteral("3900")));
        QCOMPARE(
            label(*window, "lblPayOver"),
            QStringLiteral("<b>Paid over by the employer, all 6 employees:</b> PAYE (tax deductions) 36\u00a0237.76 + "
                           "UIF (employee and employer) 1\u00a0088.96 + Skills levy 1\u00a0469.01 = "
                           "<b>38\u00a0795.73</b>"));
        QVERIFY(label(*window, "lblCounts").endsWith(QStringLiteral("not saved")));

        // Sorting by salary and filtering by name work on the view, not on the list.
        table->sortByColumn(salaryColumn(window->model()), Qt::DescendingOrder);
        QCOMPARE(shown->index(0, 0).data().toString(), QStringLiteral("Ayesha Patel"));
        window->findChild<QLineEdit*>(QStringLiteral("txtFilter"))->setText(QStringLiteral("van"));
        QCOMPARE(shown->rowCount(), 1);
        QCOMPARE(shown->index(0, 0).data().toString(), QStringLiteral("Pieter van Wyk"));
        // The view is sorted by salary and filtered down to one row at this point, yet row 0 of
        // the list is still the first employee in the file. A row number from the view therefore
        // must not be used on the list without mapping it.
        QCOMPARE(window->model().list().rows()[0].name, std::string("Thandi Mokoena"));
    }

    // Goes through the answers in turn on one window: no question for an unedited list, Cancel
    // keeping the window open and the rows in place, then Save writing the file and letting the
    // window close.
    void asksBeforeUnsavedEditsGo() {
        const auto window = makeWindow();
        window->show();
        QVERIFY(window->openFile(QStringLiteral(QV_SAMPLE_LIST)));
        QVERIFY(window->close()); // nothing edited: nothing asked
        QVERIFY(m_asked.isEmpty());

        window->show();
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("cmdAddRow")), Qt::LeftButton);
        QCOMPARE(window->model().rowCount(), 7);
        m_answer = StaffListDialogs::Unsaved::Cancel;
        QVERIFY(!window->close());
        QCOMPARE(m_asked.size(), 1);
        QVERIFY(window->isVisible());
        // A new list is refused as well while the user keeps the edits.
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("cmdNew")), Qt::LeftButton);
        QCOMPARE(window->model().rowCount(), 7);

        // Saved where the list came from; a copy here, so the shipped sample stays as it is.
        copySample(m_savePath);
        // openFile itself does not ask: the added row is still unsaved and the answer is still
        // Cancel, yet the file is opened. The question belongs to closing the window and to the
        // New button.
        QVERIFY(window->openFile(m_savePath));
        m_answer = StaffListDialogs::Unsaved::Save;
        QVERIFY(window->model().insertRows(0, 1));
        // The inserted row is given a name because a row with neither a name nor an input would
        // raise the question about empty rows when it is saved.
        QVERIFY(window->model().setData(window->model().index(0, 0), QStringLiteral("New Hire"), Qt::EditRole));
        QVERIFY(window->close());
        QCOMPARE(bytesOf(m_savePath).count('\n'), 8); // header, the new row, six employees
    }

    // A row left empty cannot live in a CSV file (a blank line is no row): saving says so and asks,
    // and what is saved is what the table then shows, so reopening gives the same rows.
    void emptyRowsAreAskedAboutNotLostUnseen() {
        const auto window = makeWindow();
        copySample(m_savePath);
        QVERIFY(window->openFile(m_savePath));
        const QByteArray before = bytesOf(m_savePath);
        QVERIFY(window->model().insertRows(6, 3));
        // The three new rows are numbers 6, 7 and 8. The one in the middle gets a salary and no
        // name, which is enough for it to be kept, so two rows count as empty.
        QVERIFY(window->model().setData(window->model().index(7, salaryColumn(window->model())), QStringLiteral("9000"),
                                        Qt::EditRole));
        auto* save = window->findChild<QPushButton*>(QStringLiteral("cmdSave"));
        m_confirmAnswer = false;
        QTest::mouseClick(save, Qt::LeftButton);
        QCOMPARE(m_confirmed.size(), 1);
        QVERIFY2(m_confirmed.first().startsWith(QStringLiteral("2 rows have neither a name nor an input")),
                 qPrintable(m_confirmed.first()));
        // No stops the whole save: the file is byte for byte what it was and the table still has
        // all nine rows, the empty ones included.
        QCOMPARE(bytesOf(m_savePath), before);
        QCOMPARE(window->model().rowCount(), 9);

        m_confirmAnswer = true;
        QTest::mouseClick(save, Qt::LeftButton);
        // After Yes the empty rows leave the table as well as the file, nine less two, so the list
        // on screen and the one read back just below have the same seven rows.
        QCOMPARE(window->model().rowCount(), 7);
        QVERIFY(!window->model().modified());
        QVERIFY(window->openFile(m_savePath));
        QCOMPARE(window->model().rowCount(), 7);
    }

    // Save replaces the file only as the user last saw it: a change made by another program since
    // is asked about, and kept unless the user chooses to replace it.
    void saveAsksWhenAnotherProgramChangedTheFile() {
        const auto window = makeWindow();
        copySample(m_savePath);
        QVERIFY(window->openFile(m_savePath));
        auto* save = window->findChild<QPushButton*>(QStringLiteral("cmdSave"));
        QVERIFY(window->model().setData(window->model().index(0, 0), QStringLiteral("Thandi M."), Qt::EditRole));
        QTest::mouseClick(save, Qt::LeftButton);
        QVERIFY(m_confirmed.isEmpty()); // unchanged outside: saved without a question
        QVERIFY(bytesOf(m_savePath).contains("Thandi M.,"));

        // Plays the other program: a line is added to the file behind the window's back, after the
        // window has read it and saved it once.
        QFile appended(m_savePath);
        QVERIFY(appended.open(QIODevice::Append));
        appended.write("Added Outside,30,5000,0,0,0,0,0,0\n");
        appended.close();
        const QByteArray outside = bytesOf(m_savePath);
        // Gives the list something new to save, since the save above left it unmodified.
        QVERIFY(window->model().setData(window->model().index(1, 0), QStringLiteral("Pieter vW"), Qt::EditRole));
        m_confirmAnswer = false;
        QTest::mouseClick(save, Qt::LeftButton);
        QCOMPARE(m_confirmed.size(), 1);
        QVERIFY(m_confirmed.first().contains(QStringLiteral("changed by another program")));
        QCOMPARE(bytesOf(m_savePath), outside);
        QVERIFY(window->model().modified());

        m_confirmAnswer = true;
        QTest::mouseClick(save, Qt::LeftButton);
        QCOMPARE(m_confirmed.size(), 2);
        // Replacing means writing the window's list as it stands. The line added outside is not
        // merged in, which is why the user is asked first.
        QVERIFY(!bytesOf(m_savePath).contains("Added Outside"));
        QVERIFY(!window->model().modified());
    }

    // A name a spreadsheet would run as a formula is written as text in every CSV that carries
    // names, and the list reads back the very names it saved.
    void formulaLookingNamesAreWrittenAsText() {
        const auto window = makeWindow();
        QVERIFY(window->openFile(QStringLiteral(QV_SAMPLE_LIST)));
        for (int row = 0; row < formulaNames.size(); ++row) {
            QVERIFY(window->model().setData(window->model().index(row, 0), formulaNames[row], Qt::EditRole));
        }
        const QString results = m_dir.filePath(QStringLiteral("results.csv"));
        QVERIFY(window->model().exportResults(results).isEmpty());
        QVERIFY(window->model().saveInputs(m_savePath).isEmpty());
        for (const QString& path : {results, m_savePath}) {
            const QList<QByteArray> lines = bytesOf(path).split('\n');
            for (int row = 0; row < formulaNames.size(); ++row) {
                const QByteArray first = lines.at(row + 1).left(2);
                QVERIFY2(first.startsWith('\'') || first.startsWith("\"'"), lines.at(row + 1).constData());
            }
        }
        QVERIFY(window->openFile(m_savePath));
        for (int row = 0; row < formulaNames.size(); ++row) {
            // The last name in the set has an apostrophe of its own. If reading took one off
            // without saving having added one, '=kept would come back as =kept, so the guard has
            // to be undone exactly.
            QCOMPARE(window->model().index(row, 0).data().toString(), formulaNames[row]);
        }
    }

    // Save, Save as and Export results write where the user said and nowhere else: each target
    // either takes the file or is refused with the user's bytes as they were.
    void everyWritingPathKeepsWhatItMayNotReplace() {
        // Written means no message and a file that holds the edit. Refused means exactly one
        // message and the old bytes untouched. InPlace is for a pipe or a device, which takes the
        // bytes but must still be a pipe or a device afterwards and not have been replaced by a
        // regular file.
        enum class Outcome { Written, Refused, InPlace };
        struct Target {
            // More than a label for failures: the loop compares it with "fifo" and "link to the
            // list" to choose the extra steps for those two, so renaming either means changing the
            // comparisons too.
            const char* name;
            // Makes the target beside the list; gives the path to choose and the file to watch.
            std::function<QString(const QString& list, QString& watched)> make;
            Outcome saveAs;
            Outcome exportResults;
            bool needsRoot = false;
        };
        const auto plain = [](const QString& at, const QByteArray& bytes) {
            writeBytes(at, bytes);
            return at;
        };
        const QString dir = m_dir.filePath(QStringLiteral("targets"));
        const std::vector<Target> targets{
            {"new", [&](const QString&, QString&) { return dir + QStringLiteral("/new.csv"); }, Outcome::Written,
             Outcome::Written},
            {"existing",
             [&](const QString&, QString&) { return plain(dir + QStringLiteral("/old.csv"), "name,salary\nOld,1\n"); },
             Outcome::Written, Outcome::Written},
            {"read-only",
             [&](const QString&, QString& watched) {
                 // Root may open a file of mode 0444 for writing, so when the tests run as root
                 // the refusal cannot come from a failed open and has to come from a look at the
                 // file itself.
                 watched = plain(dir + QStringLiteral("/ro.csv"), "kept\n");
                 ::chmod(QFile::encodeName(watched).constData(), 0444);
                 return watched;
             },
             Outcome::Refused, Outcome::Refused},
            {"other owner",
             [&](const QString&, QString& watched) {
                 watched = plain(dir + QStringLiteral("/theirs.csv"), "theirs\n");
                 [[maybe_unused]] const int changed = ::chown(QFile::encodeName(watched).constData(), 65534, 65534);
                 return watched;
             },
             Outcome::Refused, Outcome::Refused, true},
            // Save as through a link to the list saves the list; its results never replace it.
            {"link to the list",
             [&](const QString& list, QString& watched) {
                 // The file to watch is the list behind the link, not the link. Save as writes
                 // through it, and the check on isSymLink below makes sure that the link was not
                 // swapped for a regular file on the way.
                 watched = list;
                 QFile::link(list, dir + QStringLiteral("/link.csv"));
                 return dir + QStringLiteral("/link.csv");
             },
             Outcome::Written, Outcome::Refused},
            {"fifo",
             [&](const QString&, QString&) {
                 const QString at = dir + QStringLiteral("/pipe.csv");
                 ::mkfifo(QFile::encodeName(at).constData(), 0600);
                 return at;
             },
             Outcome::InPlace, Outcome::InPlace},
            {"device",
             [&](const QString&, QString&) {
                 // What is written to this target is not read back. The InPlace case checks that
                 // no message came and that the path is still not a regular file.
                 const QString at = dir + QStringLiteral("/null.csv");
                 ::mknod(QFile::encodeName(at).constData(), S_IFCHR | 0666, makedev(1, 3));
                 return at;
             },
             Outcome::InPlace, Outcome::InPlace, true},
            {"folder",
             [&](const QString&, QString&) {
                 // No file is named to watch, so for the folder the refusal is judged by the one
                 // message and, when exporting, by the list being unchanged.
                 QDir().mkpath(dir + QStringLiteral("/folder.csv"));
                 return dir + QStringLiteral("/folder.csv");
             },
             Outcome::Refused, Outcome::Refused},
        };
        for (const Target& target : targets) {
            if (target.needsRoot && !isRoot()) {
                qInfo("skipped \"%s\": only root can give a file to another user or make a device", target.name);
                continue;
            }
            // Both ways of writing start from an emptied folder, a new copy of the sample, a new
            // window and a newly made target, so a file written by Save as cannot change what
            // Export results meets.
            for (const bool exporting : {false, true}) {
                const QByteArray what = QByteArray(target.name) + (exporting ? " by Export" : " by Save as");
                QDir(dir).removeRecursively();
                QDir().mkpath(dir);
                const QString list = dir + QStringLiteral("/list.csv");
                QFile::copy(QStringLiteral(QV_SAMPLE_LIST), list);
                const auto window = makeWindow();
                QVERIFY(window->openFile(list));
                // Makes the list unsaved and leaves a word that the sample does not have in the
                // first column, so finding it in a target proves that this window wrote there.
                QVERIFY(window->model().setData(window->model().index(0, 0), QStringLiteral("Edited"), Qt::EditRole));
                QString watched;
                // The target is made after the list has been copied, because the link points at
                // that copy, and before its bytes are taken for the later comparison.
                const QString chosen = target.make(list, watched);
                const QByteArray before = bytesOf(watched);
                const QByteArray listBefore = bytesOf(list);
                m_savePath = chosen;
                m_context->messages.messages.clear();
                // A pipe gets its reader, as a user's would, so writing it does not wait forever.
                QByteArray piped;
                std::thread reader;
                if (QByteArray(target.name) == "fifo") {
                    // Opening a pipe waits until its other end is opened too, and the click below
                    // writes on this thread, so the reading has to go on in another. No check may
                    // stand between this start and the join: a QVERIFY that returned early would
                    // destroy a thread not yet joined, which ends the program.
                    reader = std::thread([&chosen, &piped] { piped = bytesOf(chosen); });
                }
                QTest::mouseClick(window->findChild<QPushButton*>(exporting ? QStringLiteral("cmdExport")
                                                                            : QStringLiteral("cmdSaveAs")),
                                  Qt::LeftButton);
                // Waits until the pipe has been read to its end. The bytes collected by the other
                // thread may be looked at only after this.
                if (reader.joinable()) {
                    reader.join();
                }
                const Outcome expected = exporting ? target.exportResults : target.saveAs;
                const QFileInfo after(chosen);
                switch (expected) {
                case Outcome::Written:
                    QVERIFY2(m_context->messages.messages.isEmpty(), what.constData());
                    QVERIFY2(bytesOf(chosen).contains("Edited,"), what.constData());
                    QVERIFY2(QFileInfo(chosen).isSymLink() == (QByteArray(target.name) == "link to the list"),
                             what.constData());
                    break;
                case Outcome::InPlace:
                    QVERIFY2(m_context->messages.messages.isEmpty(), what.constData());
                    QVERIFY2(!after.isFile(), what.constData()); // still the pipe or the device
                    if (QByteArray(target.name) == "fifo") {
                        QVERIFY2(piped.contains("Edited,"), what.constData());
                    }
                    break;
                case Outcome::Refused:
                    QVERIFY2(m_context->messages.messages.size() == 1, what.constData());
                    if (!watched.isEmpty() && !QFileInfo(watched).isDir()) {
                        QVERIFY2(bytesOf(watched) == before, what.constData());
                    }
                    // Exporting must leave the list file as it was whatever the target. It matters
                    // most for the link, where the chosen path leads back to the list.
                    QVERIFY2(!exporting || bytesOf(list) == listBefore, what.constData());
                    break;
                }
                // Neither a save that went through nor a refused one may leave a working file
                // behind. Hidden entries are listed as well, as such a file could have a name
                // starting with a dot.
                QVERIFY2(QDir(dir)
                             .entryList({QStringLiteral("*quorvel-unfinished*")}, QDir::AllEntries | QDir::Hidden)
                             .isEmpty(),
                         what.constData());
                // After an export or a refusal the edit is still unsaved, so closing would ask;
                // Discard lets the window go before the next round empties the folder.
                m_answer = StaffListDialogs::Unsaved::Discard;
                window->close();
            }
        }
        QDir(dir).removeRecursively();
    }

    // Save keeps the list's file as the user's: a list opened from a file the user may no longer
    // write is refused, not replaced, and Save as keeps the edits elsewhere.
    void saveRefusesAReadOnlyListAndSaveAsKeepsIt() {
        const auto window = makeWindow();
        const QString list = m_dir.filePath(QStringLiteral("readonly.csv"));
        QFile::copy(QStringLiteral(QV_SAMPLE_LIST), list);
        ::chmod(QFile::encodeName(list).constData(), 0444);
        // Mode 0444 still allows reading, so the list opens as usual and the refusal comes at
        // Save.
        QVERIFY(window->openFile(list));
        const QByteArray before = bytesOf(list);
        QVERIFY(window->model().setData(window->model().index(0, 0), QStringLiteral("Edited"), Qt::EditRole));
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("cmdSave")), Qt::LeftButton);
        QCOMPARE(m_context->messages.messages.size(), 1);
        QVERIFY2(m_context->messages.messages.first().text.contains(QStringLiteral("read-only")),
                 qPrintable(m_context->messages.messages.first().text));
        QCOMPARE(bytesOf(list), before);
        // A refused save must not mark the list as saved, or the window would close later without
        // asking and the edit would be lost.
        QVERIFY(window->model().modified());
        m_savePath = m_dir.filePath(QStringLiteral("kept.csv"));
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("cmdSaveAs")), Qt::LeftButton);
        QVERIFY(bytesOf(m_savePath).contains("Edited,"));
        QVERIFY(!window->model().modified());
        // After Save as the list belongs to the new file, so the next plain Save goes there and no
        // longer meets the read-only one.
        QCOMPARE(window->model().path(), m_savePath);
    }

    // With the settings unreadable (locked by another program, damaged), a row that would take a
    // stored rate is refused rather than computed with the delivered one; its own rate computes.
    void unreadableSettingsAreNeverReplacedByDeliveredRates() {
        const QString settings = m_dir.filePath(QStringLiteral("Settings.mdb"));
        writeBytes(settings, "not a database");
        // Set before the window is made and the file opened, so the rows are worked out with the
        // unreadable settings already in place.
        m_context->state.settingsDbPath = settings.toStdString();
        const auto window = makeWindow();
        const QString list = m_dir.filePath(QStringLiteral("rates.csv"));
        // The first row leaves its four rates empty and so needs the stored ones, while the second
        // brings all four itself. One error and one computed row show that the refusal is decided
        // row by row and not for the whole list.
        writeBytes(list,
                   "name,salary,employeeUIF,employerUIF,skillLevy,uifLimit\nStored,10000,,,,\nOwn,10000,1,1,1,11662\n");
        QVERIFY(window->openFile(list));
        const auto& rows = window->model().list().rows();
        QVERIFY(rows[0].figures.error);
        QVERIFY(!rows[1].figures.error);
    }

    // Notes where the pay period goes are replaced only when the user says so; a pipe there never is.
    void saveAsksBeforeReplacingWhatIsBesideTheList() {
        m_savePath = m_dir.filePath(QStringLiteral("beside.csv")); // the other tests' list has nothing beside it
        const auto window = makeWindow();
        copySample(m_savePath);
        QVERIFY(window->openFile(m_savePath));
        const QByteArray list = bytesOf(m_savePath);
        // A list with a pay period is saved as two files, the CSV and a .period file beside it.
        // Setting July therefore makes the next save want the path where the notes are put below.
        window->model().setPayPeriod(batch::taxYearMonth(4));
        const QString period = m_savePath + QStringLiteral(".period");
        const QByteArray notes("Thandi: overtime to be paid in August\n");
        QFile file(period);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(notes) == notes.size());
        file.close();
        auto* save = window->findChild<QPushButton*>(QStringLiteral("cmdSave"));
        m_confirmAnswer = false;
        QTest::mouseClick(save, Qt::LeftButton);
        QCOMPARE(m_confirmed.size(), 1);
        QVERIFY2(m_confirmed.first().contains(period), qPrintable(m_confirmed.first()));
        QCOMPARE(bytesOf(period), notes);
        // No leaves both files alone. Had the CSV been written before the question, the list on
        // disk and its period could no longer belong together.
        QCOMPARE(bytesOf(m_savePath), list);
        QVERIFY(window->model().modified());

        m_confirmAnswer = true;
        QTest::mouseClick(save, Qt::LeftButton);
        QCOMPARE(m_confirmed.size(), 2);
        // The whole content of a period file: the word period, then the first and last day as
        // day/month/year, then a newline.
        QCOMPARE(bytesOf(period), QByteArray("period 01/07/2007 31/07/2007\n"));
        QVERIFY(!window->model().modified());

        QVERIFY(QFile::remove(period));
        // This pipe has no reader, unlike the one in everyWritingPathKeepsWhatItMayNotReplace. An
        // ordinary open for writing would wait on it for ever, so the refusal has to come before
        // that.
        QCOMPARE(::mkfifo(QFile::encodeName(period).constData(), 0644), 0);
        window->model().setPayPeriod(batch::taxYearMonth(5));
        QTest::mouseClick(save, Qt::LeftButton);
        QCOMPARE(m_confirmed.size(), 2); // nothing to ask: a pipe is never replaced
        QCOMPARE(m_context->messages.messages.size(), 1);
        QVERIFY2(m_context->messages.messages.first().text.contains(period),
                 qPrintable(m_context->messages.messages.first().text));
        QVERIFY(QFileInfo(period).exists() && !QFileInfo(period).isFile());
        QVERIFY(window->model().modified());
        QVERIFY(QFile::remove(period));
    }

    // A period file that gives no period is said, naming it, and the list is not opened under
    // "Each row's own".
    void aPeriodFileThatGivesNoneKeepsTheListShut() {
        const auto window = makeWindow();
        const QString list = m_dir.filePath(QStringLiteral("garbage.csv"));
        copySample(list);
        QFile file(list + QStringLiteral(".period"));
        // The line starts with the right word but has no dates that can be read, so it fails on
        // its content and not for want of a file.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("period sometime in July\n") > 0);
        file.close();
        QVERIFY(!window->openFile(list));
        QCOMPARE(m_context->messages.messages.size(), 1);
        QVERIFY2(m_context->messages.messages.first().text.startsWith(list + QStringLiteral(".period: ")),
                 qPrintable(m_context->messages.messages.first().text));
        // The CSV itself is a good copy of the sample, yet none of its rows are taken: the list
        // and its period are opened together or not at all.
        QCOMPARE(window->model().rowCount(), 0);
    }

    void aBadFileSaysSoAndKeepsTheList() {
        const auto window = makeWindow();
        QVERIFY(window->openFile(QStringLiteral(QV_SAMPLE_LIST)));
        const QString bad = m_dir.filePath(QStringLiteral("bad.csv"));
        QFile file(bad);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The header has a wage column where the other lists have salary, and the message names
        // row 1, so the header line counts as the first row of the file.
        file.write("name,wage\nA,1\n");
        file.close();
        QVERIFY(!window->openFile(bad));
        QCOMPARE(m_context->messages.messages.size(), 1);
        QVERIFY(m_context->messages.messages.first().text.startsWith(bad + QStringLiteral(": row 1")));
        // The failed open leaves the earlier list in place with its six rows, and the title still
        // names that list's file.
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
        main.show();
        auto* file = main.findChild<QMenu*>(QStringLiteral("mnuFile"));
        QVERIFY(file);
        const QList<QAction*> actions = file->actions();
        QCOMPARE(actions.at(0)->objectName(), QStringLiteral("mnuStaffList"));
        QCOMPARE(actions.at(1)->objectName(), QStringLiteral("mnuNew"));
        actions.at(0)->trigger();
        auto* window = qobject_cast<frmStaffList*>(main.findCalculator(QStringLiteral("frmStaffList")));
        QVERIFY(window);
        // This window was made by the main window and not by makeWindow, so its dialogs have to be
        // replaced here, before anything below can open one.
        window->setDialogs(dialogs());
        // F1 over it shows its own help page.
        main.setHelpFile(QStringLiteral(QV_HELP_FOLDER "/index.html"));
        main.showHelpForActiveWindow();
        const HelpWindow* help = main.findChild<HelpWindow*>();
        QVERIFY(help);
        QCOMPARE(help->currentPage(), QStringLiteral("frmStaffList.html"));
        QVERIFY(window->model().insertRows(0, 1));
        // The edit makes the list unsaved, and the name is later searched for in the saved file to
        // tell whether Initialise All wrote it.
        QVERIFY(window->model().setData(window->model().index(0, 0), QStringLiteral("Sean O'Neill"), Qt::EditRole));
        auto* annual = main.openCalculator(QStringLiteral("frmAnnual"));
        annual->findChild<WholeNumberField*>(QStringLiteral("silgEdit2"))->setValue(100000);
        const QString question =
            QStringLiteral("Initialise All closes the staff list, which has changes that are not saved. Save them?");
        const QString figures = QStringLiteral("Initialise All closes 1 window with figures in them. Go on?");
        // Initialise All asks about the list as closing it does, then about the calculators' figures.
        struct Case {
            // answer is for the question about the unsaved list, goOn for the one about the
            // calculators' figures. asked and told are the texts expected from each, and an empty
            // list means that the question must not come up.
            StaffListDialogs::Unsaved answer;
            bool goOn;
            QStringList asked;
            QStringList told;
            bool listStays;
            bool saved;
        };
        // The cases share one window and must run in this order. Cancel stops everything, so the
        // second question is not reached although goOn is true. Save then writes the list, but No
        // to the second question keeps the windows. In the third the list is already saved, so
        // nothing is asked about it and its answer goes unused; Yes closes the windows, and saved
        // stays true because of the file from the second case.
        const Case cases[] = {
            {StaffListDialogs::Unsaved::Cancel, true, {question}, {}, true, false},
            {StaffListDialogs::Unsaved::Save, false, {question}, {figures}, true, true},
            {StaffListDialogs::Unsaved::Discard, true, {}, {figures}, false, true},
        };
        // Clears away a file left at the shared save path, so the first case can show that Cancel
        // wrote nothing.
        QFile::remove(m_savePath);
        for (const Case& each : cases) {
            m_asked.clear();
            m_context->messages.messages.clear();
            m_answer = each.answer;
            m_context->messages.answer = each.goOn;
            actions.at(1)->trigger();
            QCOMPARE(m_asked, each.asked);
            QStringList told;
            for (const auto& message : m_context->messages.messages) {
                told << message.text;
            }
            QCOMPARE(told, each.told);
            QCOMPARE(main.findCalculator(QStringLiteral("frmStaffList")) != nullptr, each.listStays);
            QCOMPARE(bytesOf(m_savePath).contains("Sean O'Neill"), each.saved);
        }
        QTRY_VERIFY(!main.findCalculator(QStringLiteral("frmAnnual")));
    }

    // A cell still being typed is part of the list when the program asks about unsaved edits, by
    // whichever way the window is closed, and Save keeps it; Initialise All counts it as work.
    void aHalfTypedCellIsAskedAboutAndSaved() {
        enum class Way { Exit, InitialiseAll, CloseButton };
        for (const Way way : {Way::Exit, Way::InitialiseAll, Way::CloseButton}) {
            const QByteArray what = way == Way::Exit ? "Exit" : way == Way::InitialiseAll ? "Initialise All" : "x";
            Preferences preferences(m_dir.filePath(QStringLiteral("typing.ini")));
            FixedClock clock;
            MDIForm1 main(m_context->context, preferences, clock, calculatorEntries());
            main.show();
            QVERIFY(QTest::qWaitForWindowExposed(&main));
            main.findChild<QAction*>(QStringLiteral("mnuStaffList"))->trigger();
            auto* window = qobject_cast<frmStaffList*>(main.findCalculator(QStringLiteral("frmStaffList")));
            QVERIFY(window);
            window->setDialogs(dialogs());
            copySample(m_savePath);
            QVERIFY(window->openFile(m_savePath));
            auto* table = window->findChild<QTableView*>(QStringLiteral("tblStaff"));
            const QModelIndex cell = table->model()->index(0, 0);
            table->setCurrentIndex(cell);
            table->edit(cell);
            // The editor that the table opens for a cell is found as a line edit inside its
            // viewport; the check after it makes sure that it is really there and on show.
            auto* editor = table->viewport()->findChild<QLineEdit*>();
            QVERIFY2(editor && editor->isVisible(), what.constData());
            // A freshly opened editor has its whole text selected, and typing would replace it.
            // End drops the selection and puts the cursor behind the name, so it becomes Thandi
            // Mokoena Jr.
            QTest::keyClick(editor, Qt::Key_End);
            QTest::keyClicks(editor, QStringLiteral(" Jr"));
            QVERIFY2(!window->model().modified(), what.constData()); // still only in the editor

            m_asked.clear();
            m_answer = StaffListDialogs::Unsaved::Save;
            switch (way) {
            case Way::Exit:
                main.findChild<QAction*>(QStringLiteral("mnuExit"))->trigger();
                break;
            case Way::InitialiseAll:
                main.findChild<QAction*>(QStringLiteral("mnuNew"))->trigger();
                break;
            case Way::CloseButton:
                // Inside the main window the list sits in an MDI subwindow, and it is that frame
                // which its close button closes, so the close is sent to the parent.
                qobject_cast<QMdiSubWindow*>(window->parentWidget())->close();
                break;
            }
            // Once and not twice: the question must come although the model was still unmodified a
            // moment ago, and must not be repeated as the close passes from one window to another.
            QCOMPARE(m_asked.size(), 1);
            QVERIFY2(bytesOf(m_savePath).contains("Thandi Mokoena Jr,"), what.constData());
        }
    }

    // Exit asks about unsaved edits too: Cancel keeps the program and the list, Discard lets it go.
    void exitAsksFirst() {
        Preferences preferences(m_dir.filePath(QStringLiteral("exit.ini")));
        FixedClock clock;
        MDIForm1 main(m_context->context, preferences, clock, calculatorEntries());
        main.show();
        main.findChild<QAction*>(QStringLiteral("mnuStaffList"))->trigger();
        auto* window = qobject_cast<frmStaffList*>(main.findCalculator(QStringLiteral("frmStaffList")));
        QVERIFY(window);
        window->setDialogs(dialogs());
        // An added row counts as an unsaved change even while it is blank, so this is enough to
        // make Exit ask.
        QVERIFY(window->model().insertRows(0, 1));
        QAction* exit = main.findChild<QAction*>(QStringLiteral("mnuExit"));
        m_answer = StaffListDialogs::Unsaved::Cancel;
        exit->trigger();
        QCOMPARE(m_asked.size(), 1);
        QVERIFY(main.isVisible());
        QVERIFY(main.findCalculator(QStringLiteral("frmStaffList")));
        m_answer = StaffListDialogs::Unsaved::Discard;
        exit->trigger();
        // Cancel does not settle the matter for later: the second Exit asks again, and this time
        // Discard lets the program close.
        QCOMPARE(m_asked.size(), 2);
        QVERIFY(!main.isVisible());
    }
};

// Makes the application object and runs the private slots. The moc output is included below
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(StaffListWindowTest)
#include "frmstafflist_test.moc"
