// "Include the working": a printout ends with the steps Explain shows, from the library's own trace,
// in the print's language for the tax calculators.
#include "calc/annualtax.h"
#include "calc/periodtax.h"
#include "services/printworking.h"
#include "services/reportpreview.h"
#include "shell/calculators.h"
#include "support/program.h"
#include "widgets/calculatorwindow.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QtTest>

#include <functional>
#include <memory>

using namespace quorvel;

namespace {

// Selects from the first to the last position in the cell and returns that text. A cell of several
// paragraphs would come back with paragraph separators in it, not line feeds.
QString cellText(const QTextTable& table, int row, int column) {
    const QTextTableCell cell = table.cellAt(row, column);
    QTextCursor cursor = cell.firstCursorPosition();
    cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    // A figure is kept on one line with no-break spaces; its text is the same.
    return cursor.selectedText().replace(QChar::Nbsp, QLatin1Char(' '));
}

// The working at the end of a rendered report, each step as the Explain window writes it.
struct PrintedWorking {
    // True only when the last top-level frame is a three-column table and no text follows it.
    bool found = false;
    // The last non-blank paragraph before the table.
    QString heading;
    // One line for each table row, laid out so that it can be compared directly with the Explain
    // window's text.
    QString text;
};

// Loads the HTML into a text document and takes the last frame directly under the root as the
// working. Anything that does not fit gives a default result with found false, so callers check
// found before they trust the rest.
PrintedWorking printedWorking(const QString& html) {
    QTextDocument document;
    document.setHtml(html);
    const QList<QTextFrame*> frames = document.rootFrame()->childFrames();
    // A table is a kind of frame, and the cast gives null for a frame that is not a table. Tables
    // nested in other tables are not in this list.
    const auto* table = frames.isEmpty() ? nullptr : qobject_cast<const QTextTable*>(frames.last());
    if (table == nullptr || table->columns() != 3) {
        return {};
    }
    PrintedWorking working;
    // The working ends the printout: nothing of the report's page follows it.
    working.found = true;
    // Walks every paragraph, those in the table's cells included; these match neither branch. The
    // heading is overwritten as the walk goes on, so the one nearest the table remains.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.text().trimmed().isEmpty()) {
            continue;
        }
        if (block.position() < table->firstPosition()) {
            working.heading = block.text();
        } else if (block.position() > table->lastPosition()) {
            working.found = false;
        }
    }
    for (int row = 0; row < table->rows(); ++row) {
        const QString formula = cellText(*table, row, 1);
        const QString value = cellText(*table, row, 2);
        working.text += cellText(*table, row, 0);
        // The columns are label, formula and value. With "a + b" and "= 3" the line reads "label:
        // a + b = 3"; without a formula it reads "label: 3"; with neither, the label stands alone.
        if (!formula.isEmpty()) {
            working.text += QStringLiteral(": ") + formula + QLatin1Char(' ') + value;
        } else if (!value.isEmpty()) {
            working.text += QStringLiteral(": ") + value.mid(2); // "= x" without its "= "
        }
        working.text += QLatin1Char('\n');
    }
    return working;
}

using Typing = QList<QPair<QString, QString>>;
using LibraryTrace = std::function<Trace(PrintLanguage)>;

// Day numbers, one per day: 39172 - 39142 = 30, so the period is 31 days with both ends counted.
constexpr int marchFirst = 39142; // 01/03/2007
constexpr int marchLast = 39172;  // 31/03/2007

// The figures here have to equal those typed in the "annual" data row, or the window and the
// library would explain different sums.
Trace annualTrace(PrintLanguage language) {
    AnnualInput input;
    input.age = 40;
    input.salary = 150000;
    input.commissions = 20000;
    input.bonus = 12000;
    input.travelAllowance = 30000;
    // Takes the calculated results, which are dropped; the tests compare only the trace.
    TaxState tax;
    Trace trace(language);
    calculateAnnualTax(input, tax, &trace);
    return trace;
}

// Returns a function that holds copies of the kind and parameters, so it can sit in a data column
// and be called later, once for each language. Its figures have to match those typed in the
// monthly, weekly and daily rows.
LibraryTrace periodTrace(PeriodKind kind, PeriodParameters params) {
    return [kind, params](PrintLanguage language) {
        PeriodTaxInput input;
        input.age = 67;
        input.salary = 9000;
        input.bonus = 3000;
        input.travelAllowance = 2000;
        input.medicalAid = 400;
        TaxState tax;
        Trace trace(language);
        calculatePeriodTax(kind, input, params, tax, &trace);
        // Adds to the same trace after the tax. The texts are compared whole, so the order of the
        // two calls fixes the order of the expected steps.
        calculateUifAndSdl(kind, input, deliveredPeriodSetup, &trace);
        return trace;
    };
}

} // namespace

// Drives the real calculator windows by their control names. A test opens one window, types and
// calculates, then compares the printed working with the Explain text or with a trace worked out
// directly by the library.
class PrintWorkingTest final : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::Program> m_program;
    // Created with the program's context, so it has to be destroyed before m_program. Being
    // declared after it gives that order, and cleanup keeps to it too.
    std::unique_ptr<QWidget> m_window;

    // Finds a control by name and ends the whole run when there is none, so callers can use the
    // pointer without a check.
    template <class T> T* child(const QString& name) const {
        T* found = m_window->findChild<T*>(name);
        if (!found) {
            qFatal("no control %s", qPrintable(name));
        }
        return found;
    }

    void open(const QString& windowName) {
        for (const CalculatorEntry& entry : calculatorEntries()) {
            if (entry.windowName == windowName) {
                m_window.reset(entry.create(m_program->context));
            }
        }
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    // Ctrl+A selects what the field already holds, so the typed keys replace it instead of adding
    // to it. Key events are sent so that the field reacts as it does to a user.
    void type(const QString& field, const QString& text) {
        auto* edit = child<QLineEdit>(field);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, text);
    }

    // Print, as a user asks for it, to the preview; returns the report as it was rendered.
    QString print(bool withWorking, PrintLanguage language = PrintLanguage::English) {
        // Pressed first, as the language and working choices are made after asking to print.
        child<QPushButton>(QStringLiteral("cmdPrint"))->click();
        // Nothing is clicked for English, so it relies on the language the window already has
        // selected. Tests that need both print in English first.
        if (language == PrintLanguage::Afrikaans) {
            child<QRadioButton>(QStringLiteral("Option2"))->click();
        }
        auto* include = child<QCheckBox>(QStringLiteral("chkWorking"));
        // The box can keep its state from an earlier print, so it is clicked only when it differs
        // from what is asked for.
        if (include->isChecked() != withWorking) {
            // On the box itself: the check box is as wide as the frame, its caption is not.
            QTest::mouseClick(include, Qt::LeftButton, {}, QPoint(6, include->height() / 2));
        }
        child<QPushButton>(QStringLiteral("cmdVR"))->click();
        // A message does not fail the test by itself. It is logged so that a later failure on
        // missing output can be explained.
        if (!m_program->recording.messages.isEmpty()) {
            qWarning("%s", qPrintable(m_program->recording.messages.last().text));
        }
        const ReportRunner::Rendered rendered = m_program->printing.reportRunner().render();
        return rendered.html;
    }

    // Presses Explain on each call, so the text reflects the window as it is now and not an
    // earlier showing.
    QString explained() {
        child<QPushButton>(QStringLiteral("cmdExplain"))->click();
        return child<QPlainTextEdit>(QStringLiteral("txtWorking"))->toPlainText();
    }

private Q_SLOTS:
    // Qt Test calls this before each data row as well as each test, so no row sees another's
    // window, settings or previews.
    void init() {
        m_program = std::make_unique<test::Program>(test::Program::Start::WindowsAlone);
        QVERIFY(m_program->fixture.isValid());
        // periodTrace works out its expected steps with this same setup; a different one stored
        // here could make the two disagree.
        QVERIFY(m_program->settings.writeSetup(deliveredPeriodSetup));
    }
    void cleanup() {
        // Previews go first, then the window, then the program that both depend on.
        for (ReportPreview* preview : m_program->printing.reportRunner().previews()) {
            delete preview;
        }
        m_window.reset();
        m_program.reset();
    }

    // Every calculator with a print frame: the working printed is the working Explain lists, and
    // only when it is asked for.
    void everyPrintoutCarriesTheExplainedWorking_data() {
        QTest::addColumn<QString>("windowName");
        QTest::addColumn<Typing>("typing");
        // The rows come from the program's own list, so a calculator added there is tested without
        // a change here.
        for (const CalculatorEntry& entry : calculatorEntries()) {
            // Car comparison compares, and so prints, only against a taxable income.
            if (entry.windowName == QStringLiteral("frmCarComparison")) {
                QTest::newRow(qPrintable(entry.windowName))
                    << entry.windowName << Typing{{QStringLiteral("numTaxInc"), QStringLiteral("250000")}};
            } else if (entry.windowName != QStringLiteral("frmStaffList")) {
                QTest::newRow(qPrintable(entry.windowName)) << entry.windowName << Typing{};
            }
        }
        // This window already has a row with nothing typed; the extra row makes it work with real
        // amounts.
        QTest::newRow("monthly with a salary")
            << QStringLiteral("frmMonthly") << Typing{{QStringLiteral("silgEdit10"), QStringLiteral("25000")}};
        QTest::newRow("net to gross with a net salary")
            << QStringLiteral("frmQuorvelMon") << Typing{{QStringLiteral("numNetMonSalReq"), QStringLiteral("12000")}};
    }

    void everyPrintoutCarriesTheExplainedWorking() {
        QFETCH(QString, windowName);
        QFETCH(Typing, typing);
        open(windowName);
        for (const auto& [field, text] : typing) {
            type(field, text);
        }
        child<QPushButton>(QStringLiteral("cmdCalculate"))->click();
        auto* include = child<QCheckBox>(QStringLiteral("chkWorking"));
        QCOMPARE(include->text(), QStringLiteral("Include the working"));
        // The box starts unticked, so a printout leaves the working out unless the user asks for
        // it.
        QVERIFY(!include->isChecked());

        // The plain print comes first, while the box is still unticked, to show that neither the
        // runner nor the page carries a working.
        const QString plain = print(false);
        QVERIFY(!plain.isEmpty());
        QVERIFY(m_program->printing.reportRunner().working().empty());
        QVERIFY(!plain.contains(workingHeading(PrintLanguage::English)));

        const PrintedWorking working = printedWorking(print(true));
        QVERIFY(working.found);
        QCOMPARE(working.heading, workingHeading(PrintLanguage::English));
        QCOMPARE(working.text, explained());
        // Two empty texts would compare equal above, so the working must also have something in
        // it.
        QVERIFY(!working.text.isEmpty());
    }

    // The four tax calculators work their figures out again in the print's language: the library's
    // trace in that language, figure for figure the one the window explains in English.
    void taxPrintoutsFollowThePrintLanguage_data() {
        QTest::addColumn<QString>("windowName");
        QTest::addColumn<Typing>("typing");
        QTest::addColumn<LibraryTrace>("library");
        // Each row pairs the figures typed into a window with a library call given the same
        // figures. Change one side and the other has to follow.
        QTest::newRow("annual") << QStringLiteral("frmAnnual")
                                << Typing{{QStringLiteral("silgEdit1"), QStringLiteral("40")},
                                          {QStringLiteral("silgEdit2"), QStringLiteral("150000")},
                                          {QStringLiteral("silgEdit3"), QStringLiteral("20000")},
                                          {QStringLiteral("silgEdit4"), QStringLiteral("12000")},
                                          {QStringLiteral("silgEdit8"), QStringLiteral("30000")}}
                                << LibraryTrace(annualTrace);
        // The age and amounts are the ones fixed in periodTrace; the period comes from the two
        // March day numbers.
        QTest::newRow("monthly") << QStringLiteral("frmMonthly")
                                 << Typing{{QStringLiteral("silgEdit9"), QStringLiteral("67")},
                                           {QStringLiteral("silgEdit10"), QStringLiteral("9000")},
                                           {QStringLiteral("silgEdit12"), QStringLiteral("3000")},
                                           {QStringLiteral("silgEdit13"), QStringLiteral("2000")},
                                           {QStringLiteral("silgEdit15"), QStringLiteral("400")}}
                                 << periodTrace(PeriodKind::Month, monthParameters(marchFirst, marchLast));
        // The 5 and 3 typed last are also the last two period parameters, so they have to be
        // changed together.
        QTest::newRow("weekly") << QStringLiteral("frmWeekly")
                                << Typing{{QStringLiteral("silgEdit14"), QStringLiteral("67")},
                                          {QStringLiteral("sidbEdit2"), QStringLiteral("9000")},
                                          {QStringLiteral("sidbEdit4"), QStringLiteral("3000")},
                                          {QStringLiteral("sidbEdit6"), QStringLiteral("2000")},
                                          {QStringLiteral("silgEdit18"), QStringLiteral("400")},
                                          {QStringLiteral("silgEdit21"), QStringLiteral("5")},
                                          {QStringLiteral("silgEdit22"), QStringLiteral("3")}}
                                << periodTrace(PeriodKind::Week, PeriodParameters{31, 31, 5, 3});
        // Daily tax is worked out with default period parameters, so only the age and the amounts
        // are typed.
        QTest::newRow("daily") << QStringLiteral("frmDaily")
                               << Typing{{QStringLiteral("silgEdit23"), QStringLiteral("67")},
                                         {QStringLiteral("sidbEdit1"), QStringLiteral("9000")},
                                         {QStringLiteral("sidbEdit4"), QStringLiteral("3000")},
                                         {QStringLiteral("sidbEdit6"), QStringLiteral("2000")},
                                         {QStringLiteral("silgEdit24"), QStringLiteral("400")}}
                               << periodTrace(PeriodKind::Day, PeriodParameters{});
    }

    void taxPrintoutsFollowThePrintLanguage() {
        QFETCH(QString, windowName);
        QFETCH(Typing, typing);
        QFETCH(LibraryTrace, library);
        open(windowName);
        for (const auto& [field, text] : typing) {
            type(field, text);
        }
        child<QPushButton>(QStringLiteral("cmdCalculate"))->click();
        // Both traces come straight from the library, apart from the window, so they are an
        // independent expectation for the screen and for the printouts.
        const Trace english = library(PrintLanguage::English);
        const Trace afrikaans = library(PrintLanguage::Afrikaans);
        // Settles that window and library agree before any printing, so a later mismatch points to
        // the printout.
        QCOMPARE(explained(), QString::fromStdString(english.text(TraceView::Working)));

        const PrintedWorking printedEnglish = printedWorking(print(true));
        QCOMPARE(printedEnglish.text, QString::fromStdString(english.text(TraceView::Working)));

        const PrintedWorking printedAfrikaans = printedWorking(print(true, PrintLanguage::Afrikaans));
        QVERIFY(printedAfrikaans.found);
        QCOMPARE(printedAfrikaans.heading, workingHeading(PrintLanguage::Afrikaans));
        QCOMPARE(printedAfrikaans.text, QString::fromStdString(afrikaans.text(TraceView::Working)));
        // Step for step the same figures as the English working, each in other words.
        QCOMPARE(afrikaans.steps().size(), english.steps().size());
        // The sizes are compared first because the loop uses one index for both lists. Values must
        // be equal and labels must differ, so a step left untranslated fails and its English label
        // is shown.
        for (std::size_t i = 0; i < english.steps().size(); ++i) {
            QCOMPARE(afrikaans.steps()[i].valueText, english.steps()[i].valueText);
            QVERIFY2(afrikaans.steps()[i].label != english.steps()[i].label, english.steps()[i].label.c_str());
        }
        // The window still explains in English; working again for the print left its figures alone.
        QCOMPARE(explained(), QString::fromStdString(english.text(TraceView::Working)));
    }
};

// Supplies main with the application object the widgets need. The moc file is included at the end
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(PrintWorkingTest)
#include "printworking_test.moc"
