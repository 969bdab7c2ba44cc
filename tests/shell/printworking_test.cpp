// "Include the working": a printout ends with the steps Explain shows, from the library's own trace,
// in the print's language for the tax calculators.
#include "calc/annualtax.h"
#include "calc/periodtax.h"
#include "services/printworking.h"
#include "services/reportdocument.h"
#include "services/reportprinter.h"
#include "shell/calculators.h"
#include "support/printfixture.h"
#include "support/program.h"
#include "widgets/calculatorwindow.h"

#include <QAbstractTextDocumentLayout>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextTable>
#include <QtTest>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>

using namespace quorvel;

// Lets the two types be stored in test data columns and fetched again. The macro has to stand
// outside any namespace, which is why these lines come before the unnamed one.
Q_DECLARE_METATYPE(PrintLanguage)
Q_DECLARE_METATYPE(TraceView)

namespace {

// Reads the cell through a cursor spanning its first to its last position; an empty cell gives an
// empty string.
QString cellText(const QTextTable& table, int row, int column) {
    const QTextTableCell cell = table.cellAt(row, column);
    QTextCursor cursor = cell.firstCursorPosition();
    cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    // A figure is kept on one line with no-break spaces, an abbreviation such as R/A with a joiner
    // after its slash; its text is the same.
    return cursor.selectedText().replace(QChar::Nbsp, QLatin1Char(' ')).remove(QChar(0x2060));
}

// The working at the end of a rendered report, each step as the Explain window writes it.
struct PrintedWorking {
    // Stays false if the report does not end in a three-column table, or if other text comes after
    // that table.
    bool found = false;
    // The last paragraph with text in front of the table.
    QString heading;
    // One line per row, put together so that it can be compared directly with the text of the
    // Explain window.
    QString text;
};

// Reads the working back out of the report's HTML, without relying on how the HTML is written. The
// last table is taken as the working, the nearest text above it as the heading, and its rows are
// joined again into Explain's form. If no such table is there, the result is empty with found
// false, so a test should check found before it trusts the text.
PrintedWorking printedWorking(const QString& html) {
    QTextDocument document;
    document.setHtml(html);
    // A table is a frame too, so the working is the last child frame when the report ends with it.
    // A frame that is not a table makes the cast give null.
    const QList<QTextFrame*> frames = document.rootFrame()->childFrames();
    const auto* table = frames.isEmpty() ? nullptr : qobject_cast<const QTextTable*>(frames.last());
    if (table == nullptr || table->columns() != 3) {
        return {};
    }
    PrintedWorking working;
    // The working ends the printout: nothing of the report's page follows it.
    working.found = true;
    // Goes through the whole document. The heading is overwritten by each text above the table, so
    // the nearest one remains; any text below the table withdraws found. Blank paragraphs count
    // for neither, since HTML import leaves such paragraphs around tables.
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
    // The columns are label, formula and value. For example "Tax", "100 x 2", "= 200" becomes
    // "Tax: 100 x 2 = 200"; "Age", "", "= 40" becomes "Age: 40"; and a row with a label alone,
    // such as a note, stays as it is.
    for (int row = 0; row < table->rows(); ++row) {
        const QString formula = cellText(*table, row, 1);
        const QString value = cellText(*table, row, 2);
        working.text += cellText(*table, row, 0);
        if (!formula.isEmpty()) {
            working.text += QStringLiteral(": ") + formula + QLatin1Char(' ') + value;
        } else if (!value.isEmpty()) {
            working.text += QStringLiteral(": ") + value.mid(2); // "= x" without its "= "
        }
        working.text += QLatin1Char('\n');
    }
    return working;
}

// Where text lies on a paginated document, from the top of its first line to the foot of its last.
struct Lines {
    qreal top = 0.0;
    qreal bottom = 0.0;
};

// Widens the span by each laid-out line of the block. Line rectangles are relative to their block,
// so they are first moved by the block's place in the document. The span is optional so that the
// first line sets it: starting from 0 to 0 would pull the top up to the start of the document.
// From 100 to 115, a further line from 115 to 130 gives 100 to 130.
void addLines(const QTextDocument& document, const QTextBlock& block, std::optional<Lines>& lines) {
    const QPointF origin = document.documentLayout()->blockBoundingRect(block).topLeft();
    for (int index = 0; index < block.layout()->lineCount(); ++index) {
        const QRectF line = block.layout()->lineAt(index).rect().translated(origin);
        lines = lines ? Lines{std::min(lines->top, line.top()), std::max(lines->bottom, line.bottom())}
                      : Lines{line.top(), line.bottom()};
    }
}

// The cells of a row can wrap to different heights, so the span is taken over all columns: a row
// counts as whole only if its tallest cell is.
Lines rowLines(const QTextDocument& document, const QTextTable& table, int row) {
    std::optional<Lines> lines;
    for (int column = 0; column < table.columns(); ++column) {
        const QTextTableCell cell = table.cellAt(row, column);
        for (int position = cell.firstPosition(); position <= cell.lastPosition();) {
            const QTextBlock block = document.findBlock(position);
            addLines(document, block, lines);
            // A block's length includes its separator, so this lands on the start of the next
            // block and the loop moves on even over an empty one.
            position = block.position() + block.length();
        }
    }
    return lines.value_or(Lines{});
}

// The printout's pages of text, as a PDF reader extracts them.
QStringList pdfPages(const QString& pdfPath) {
    // The extracted text has a form feed between pages. simplified() turns line ends into single
    // spaces, so a sentence that wraps on paper can be found as one string.
    QStringList pages = test::pdfText(pdfPath).split(QLatin1Char('\f'));
    for (QString& page : pages) {
        page = page.simplified();
    }
    return pages;
}

using Typing = QList<QPair<QString, QString>>;
using LibraryTrace = std::function<Trace(PrintLanguage)>;

// Days are numbered one by one: 39172 - 39142 = 30, and counting both ends gives the 31 days of
// March.
constexpr int marchFirst = 39142; // 01/03/2007
constexpr int marchLast = 39172;  // 31/03/2007

// Part of a year, so that the working has labels long enough to wrap; and its every step, longer
// than a page.
Trace partYearTrace(PrintLanguage language) {
    AnnualInput input;
    input.age = 40;
    input.salary = 100000;
    input.bonus = 10000;
    // March to July have 31 + 30 + 31 + 30 + 31 = 153 days, which reaches 1 August; 30 more reach
    // the 31st.
    input.endDate = marchFirst + 183; // 31/08/2007
    TaxState tax;
    Trace trace(language);
    calculateAnnualTax(input, tax, &trace);
    return trace;
}

// The same figures as the "annual" row of taxPrintoutsFollowThePrintLanguage_data() types into the
// window. The two must be changed together, or the comparison is between different taxpayers.
Trace annualTrace(PrintLanguage language) {
    AnnualInput input;
    input.age = 40;
    input.salary = 150000;
    input.commissions = 20000;
    input.bonus = 12000;
    input.travelAllowance = 30000;
    TaxState tax;
    Trace trace(language);
    calculateAnnualTax(input, tax, &trace);
    return trace;
}

// Returns a function, so that the test can ask for the same calculation in either language. Kind
// and parameters are captured by value because it is called long after the data row was built. The
// figures 67, 9000, 3000, 2000 and 400 are those the monthly, weekly and daily rows type, whatever
// the period.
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
        // Added to the same trace after the tax, because the texts are compared as a whole and the
        // order of the steps counts. The setup has to be the one init() writes for the windows.
        calculateUifAndSdl(kind, input, deliveredPeriodSetup, &trace);
        return trace;
    };
}

} // namespace

// Each test opens one calculator by itself or lays out a report directly, reads the working back
// with printedWorking(), by its lines or from a PDF, and compares it with Explain or with a trace
// made here by the library.
class PrintWorkingTest final : public QObject {
    Q_OBJECT

private:
    // Declared before the window, which is created on its context and so has to be destroyed
    // first; cleanup() keeps to the same order.
    std::unique_ptr<test::Program> m_program;
    std::unique_ptr<QWidget> m_window;

    template <class T> T* child(const QString& name) const {
        T* found = m_window->findChild<T*>(name);
        if (!found) {
            qFatal("no control %s", qPrintable(name));
        }
        return found;
    }

    // Creates the calculator on the program's context and waits until it is on the screen, because
    // print() clicks at positions that depend on the finished layout.
    void open(const QString& windowName) {
        for (const CalculatorEntry& entry : calculatorEntries()) {
            if (entry.windowName == windowName) {
                m_window.reset(entry.create(m_program->context));
            }
        }
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    // Selects the old text first, so that a figure the window opened with is replaced and not
    // extended.
    void type(const QString& field, const QString& text) {
        auto* edit = child<QLineEdit>(field);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, text);
    }

    // Print, as a user asks for it, to the preview; returns the report as it was rendered.
    QString print(bool withWorking, PrintLanguage language = PrintLanguage::English,
                  TraceView view = TraceView::Working) {
        child<QPushButton>(QStringLiteral("cmdPrint"))->click();
        // English takes the language the frame offers, without pressing a button. The tests
        // therefore print in English before they ask for Afrikaans.
        if (language == PrintLanguage::Afrikaans) {
            child<QRadioButton>(QStringLiteral("Option2"))->click();
        }
        // On the boxes themselves: a check box is as wide as the frame, its caption is not.
        const auto tick = [](QCheckBox* box, bool wanted) {
            // Clicks only if the box is not already as wanted, so it makes no difference whether
            // the frame kept its ticks from the last print.
            if (box->isChecked() != wanted) {
                QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
            }
        };
        tick(child<QCheckBox>(QStringLiteral("chkWorking")), withWorking);
        if (withWorking) {
            // Looked up inside the print frame and not through child(), which searches the whole
            // window and could find a box of the same name elsewhere. It is left alone when no
            // working is wanted.
            tick(m_window->findChild<QWidget*>(QStringLiteral("fraPrint"))
                     ->findChild<QCheckBox*>(QStringLiteral("chkEveryStep")),
                 view == TraceView::Detail);
        }
        child<QPushButton>(QStringLiteral("cmdVR"))->click();
        if (!m_program->recording.messages.isEmpty()) {
            // Puts the program's own message in the test log, where it explains an empty or
            // unexpected report.
            qWarning("%s", qPrintable(m_program->recording.messages.last().text));
        }
        const ReportRunner::Rendered rendered = m_program->printing.reportRunner().render();
        return rendered.html;
    }

    // Presses Explain and reads what it lists. The tests also call this after printing, to see
    // that the window's own working is unchanged.
    QString explained() {
        child<QPushButton>(QStringLiteral("cmdExplain"))->click();
        return child<QPlainTextEdit>(QStringLiteral("txtWorking"))->toPlainText();
    }

private Q_SLOTS:
    void init() {
        m_program = std::make_unique<test::Program>(test::Program::Start::WindowsAlone);
        QVERIFY(m_program->fixture.isValid());
        // The windows work with the same setup that periodTrace() passes to the library; with
        // another one the two could give different figures.
        QVERIFY(m_program->settings.writeSetup(deliveredPeriodSetup));
    }
    void cleanup() {
        // The previews belong to no calculator here, so they are deleted by hand while the report
        // runner still exists.
        for (QWidget* preview : m_program->printing.reportRunner().previews()) {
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
        // Taken from the program's own list, so a new calculator is tested without a change here.
        // An empty Typing means the calculator prints the figures it opens with.
        for (const CalculatorEntry& entry : calculatorEntries()) {
            // Car comparison compares, and so prints, only against a taxable income.
            if (entry.windowName == QStringLiteral("frmCarComparison")) {
                QTest::newRow(qPrintable(entry.windowName))
                    << entry.windowName << Typing{{QStringLiteral("numTaxInc"), QStringLiteral("250000")}};
            } else if (entry.windowName != QStringLiteral("frmStaffList")) {
                QTest::newRow(qPrintable(entry.windowName)) << entry.windowName << Typing{};
            }
        }
        // The loop above already has a monthly row with nothing typed; this one and the next add a
        // case with a figure entered.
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
        // The box starts unticked, so the working has to be asked for.
        QVERIFY(!include->isChecked());

        const QString plain = print(false);
        QVERIFY(!plain.isEmpty());
        // Checked in two places: the runner was given no steps, and the report has no heading for
        // them.
        QVERIFY(m_program->printing.reportRunner().working().empty());
        QVERIFY(!plain.contains(workingHeading(PrintLanguage::English)));

        const PrintedWorking working = printedWorking(print(true));
        QVERIFY(working.found);
        QCOMPARE(working.heading, workingHeading(PrintLanguage::English));
        // Compared as a whole text, so a missing, extra or reordered step fails as well as a wrong
        // figure.
        QCOMPARE(working.text, explained());
        QVERIFY(!working.text.isEmpty());

        // Every step, asked for in the frame, prints under its own heading.
        const PrintedWorking everyStep = printedWorking(print(true, PrintLanguage::English, TraceView::Detail));
        QVERIFY(everyStep.found);
        QCOMPARE(everyStep.heading, QStringLiteral("Every step"));
        QVERIFY(!everyStep.text.isEmpty());
    }

    // The foot of the page falls on each line of the working in turn, as the report above it grows:
    // no row is ever cut in two, the heading keeps its first rows, and a working that fits on a page
    // is never split over two.
    void theWorkingIsNeverCutByTheFootOfAPage_data() {
        QTest::addColumn<PrintLanguage>("language");
        QTest::addColumn<TraceView>("view");
        QTest::newRow("working") << PrintLanguage::English << TraceView::Working;
        QTest::newRow("working in Afrikaans") << PrintLanguage::Afrikaans << TraceView::Working;
        QTest::newRow("every step, longer than a page") << PrintLanguage::English << TraceView::Detail;
    }

    void theWorkingIsNeverCutByTheFootOfAPage() {
        QFETCH(PrintLanguage, language);
        QFETCH(TraceView, view);
        const std::vector<TraceStep> steps = partYearTrace(language).shown(view);
        QPrinter printer(QPrinter::HighResolution);
        // Writing to PDF gives the page a size without a real printer. The page is set up before
        // pageRect() is read, since the rectangle depends on it.
        printer.setOutputFormat(QPrinter::PdfFormat);
        setUpReportPage(printer);
        const QSizeF page = printer.pageRect(QPrinter::DevicePixel).size();
        // Pages lie one below the other in a single run of coordinates. With a page 1000 high, 999
        // is on page 0 and 1000 on page 1.
        const auto pageOf = [&page](qreal y) { return static_cast<int>(std::floor(y / page.height())); };
        QSet<int> firstPages;
        // In pixels of the report's HTML; a little more than a page.
        for (int above = 0; above < 1100; above += 5) {
            const QString html = withWorking(
                QStringLiteral("<html><body><p>Report</p><p style=\"margin-top: %1px;\">Its foot</p></body></html>")
                    .arg(above),
                steps, language, view);
            const std::unique_ptr<QTextDocument> document =
                newReportDocument(html, &printer, ChartPictures::Drawn, page);
            const auto* table = qobject_cast<const QTextTable*>(document->rootFrame()->childFrames().constLast());
            QVERIFY(table);
            QCOMPARE(table->rows(), static_cast<int>(steps.size()));
            // Starts just above the table and goes back over empty paragraphs to the nearest text,
            // which has to be the heading.
            QTextBlock headingBlock = document->findBlock(table->firstPosition() - 1);
            while (headingBlock.text().isEmpty()) {
                headingBlock = headingBlock.previous();
            }
            QCOMPARE(headingBlock.text(), workingHeading(language, view));
            std::optional<Lines> heading;
            addLines(*document, headingBlock, heading);
            QVERIFY(heading);

            const QString where = QStringLiteral(" with %1 px above").arg(above);
            const int headingPage = pageOf(heading->top);
            // Measured from the top of the heading to the bottom of the last row, against the page
            // less its top and bottom margins. If that fits, every row must be on the heading's
            // page; if it is longer, only the first three rows must be.
            const bool fits = rowLines(*document, *table, table->rows() - 1).bottom - heading->top <=
                              page.height() - 2 * document->documentMargin();
            for (int row = 0; row < table->rows(); ++row) {
                const Lines lines = rowLines(*document, *table, row);
                // The bottom is moved up by one, because a row that ends exactly at the foot still
                // belongs to that page. With a page 1000 high, a row from 980 to 1000 would
                // otherwise count as cut: 1000 falls on page 1, 999 on page 0.
                QVERIFY2(pageOf(lines.top) == pageOf(lines.bottom - 1.0),
                         qPrintable(QStringLiteral("row %1 is cut").arg(row) + where));
                if (fits || row < 3) {
                    QVERIFY2(pageOf(lines.top) == headingPage,
                             qPrintable(QStringLiteral("row %1 is not under the heading").arg(row) + where));
                }
            }
            firstPages.insert(headingPage);
        }
        // The sweep did carry the working over the foot of the page.
        QCOMPARE(firstPages.size(), 2);
    }

    // As printed: the closing note, cut by the foot of the page, once left its first line on one page
    // and printed it again with the rest on the next.
    void theClosingNoteIsPrintedOnceAndWhole() {
        const std::vector<TraceStep> steps = partYearTrace(PrintLanguage::English).shown(TraceView::Working);
        const QString opening = QStringLiteral("Figures are shown to the cent;");
        const QString closing = QStringLiteral("by a cent.");
        // Makes sure the last step really is the closing note, so that a change in its wording
        // fails here and not as a puzzling count below.
        QVERIFY(QString::fromStdString(steps.back().label).startsWith(opening));
        QTemporaryDir folder;
        const QString pdf = folder.filePath(QStringLiteral("working.pdf"));
        // Twenty-four PDFs, from 540 to 655. This test reads the file as written and not the
        // layout, because a line printed twice shows only in the output.
        for (int above = 540; above < 660; above += 5) {
            const QString html = withWorking(
                QStringLiteral("<html><body><p>Report</p><p style=\"margin-top: %1px;\">Its foot</p></body></html>")
                    .arg(above),
                steps, PrintLanguage::English, TraceView::Working);
            // A result that tests true means the PDF could not be written. Each pass writes over
            // the same file.
            QVERIFY(!writeReportPdf(html, pdf));
            const QStringList pages = pdfPages(pdf);
            const QString where = QStringLiteral(" with %1 px above: ").arg(above) + pages.join(QStringLiteral(" | "));
            // Counted over all pages together: a note begun on one page and printed again on the
            // next would give 2.
            QCOMPARE(pages.join(QLatin1Char(' ')).count(opening), 1);
            const auto page = std::find_if(pages.begin(), pages.end(),
                                           [&opening](const QString& text) { return text.contains(opening); });
            // The note's last words must be on the page that has its first words, and so must the
            // heading.
            QVERIFY2(page->contains(closing), qPrintable(where));
            QVERIFY2(page->contains(workingHeading(PrintLanguage::English)), qPrintable(where));
        }
    }

    // The four tax calculators work their figures out again in the print's language: the library's
    // trace in that language, figure for figure the one the window explains in English.
    void taxPrintoutsFollowThePrintLanguage_data() {
        QTest::addColumn<QString>("windowName");
        QTest::addColumn<Typing>("typing");
        QTest::addColumn<LibraryTrace>("library");
        // What is typed here must agree with annualTrace(), figure for figure; the other rows
        // agree with periodTrace() in the same way.
        QTest::newRow("annual") << QStringLiteral("frmAnnual")
                                << Typing{{QStringLiteral("silgEdit1"), QStringLiteral("40")},
                                          {QStringLiteral("silgEdit2"), QStringLiteral("150000")},
                                          {QStringLiteral("silgEdit3"), QStringLiteral("20000")},
                                          {QStringLiteral("silgEdit4"), QStringLiteral("12000")},
                                          {QStringLiteral("silgEdit8"), QStringLiteral("30000")}}
                                << LibraryTrace(annualTrace);
        // No dates are typed, so March 2007 has to be the period the window works on by itself for
        // the two texts to agree.
        QTest::newRow("monthly") << QStringLiteral("frmMonthly")
                                 << Typing{{QStringLiteral("silgEdit9"), QStringLiteral("67")},
                                           {QStringLiteral("silgEdit10"), QStringLiteral("9000")},
                                           {QStringLiteral("silgEdit12"), QStringLiteral("3000")},
                                           {QStringLiteral("silgEdit13"), QStringLiteral("2000")},
                                           {QStringLiteral("silgEdit15"), QStringLiteral("400")}}
                                 << periodTrace(PeriodKind::Month, monthParameters(marchFirst, marchLast));
        // The 5 and 3 typed last are the same 5 and 3 that end the PeriodParameters.
        QTest::newRow("weekly") << QStringLiteral("frmWeekly")
                                << Typing{{QStringLiteral("silgEdit14"), QStringLiteral("67")},
                                          {QStringLiteral("sidbEdit2"), QStringLiteral("9000")},
                                          {QStringLiteral("sidbEdit4"), QStringLiteral("3000")},
                                          {QStringLiteral("sidbEdit6"), QStringLiteral("2000")},
                                          {QStringLiteral("silgEdit18"), QStringLiteral("400")},
                                          {QStringLiteral("silgEdit21"), QStringLiteral("5")},
                                          {QStringLiteral("silgEdit22"), QStringLiteral("3")}}
                                << periodTrace(PeriodKind::Week, PeriodParameters{31, 31, 5, 3});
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
        const Trace english = library(PrintLanguage::English);
        const Trace afrikaans = library(PrintLanguage::Afrikaans);
        // Checked before anything is printed: it shows that the window and the library were given
        // the same inputs, so a later difference comes from printing.
        QCOMPARE(explained(), QString::fromStdString(english.text(TraceView::Working)));

        const PrintedWorking printedEnglish = printedWorking(print(true));
        QCOMPARE(printedEnglish.text, QString::fromStdString(english.text(TraceView::Working)));

        const PrintedWorking printedAfrikaans = printedWorking(print(true, PrintLanguage::Afrikaans));
        QVERIFY(printedAfrikaans.found);
        QCOMPARE(printedAfrikaans.heading, workingHeading(PrintLanguage::Afrikaans));
        QCOMPARE(printedAfrikaans.text, QString::fromStdString(afrikaans.text(TraceView::Working)));
        // Step for step the same figures as the English working, each in other words.
        QCOMPARE(afrikaans.steps().size(), english.steps().size());
        // The equal sizes checked just above keep the index valid for both traces. The figures
        // must be the same text in both languages and the labels must differ, so a step left
        // untranslated fails and is named by its English label.
        for (std::size_t i = 0; i < english.steps().size(); ++i) {
            QCOMPARE(afrikaans.steps()[i].valueText, english.steps()[i].valueText);
            QVERIFY2(afrikaans.steps()[i].label != english.steps()[i].label, english.steps()[i].label.c_str());
        }
        const PrintedWorking everyStep = printedWorking(print(true, PrintLanguage::Afrikaans, TraceView::Detail));
        QCOMPARE(everyStep.heading, QStringLiteral("Elke stap"));
        // Every step has a heading of its own in Afrikaans too, and its text is again the
        // library's, in the fuller view.
        QCOMPARE(everyStep.text, QString::fromStdString(afrikaans.text(TraceView::Detail)));
        // The window still explains in English; working again for the print left its figures alone.
        QCOMPARE(explained(), QString::fromStdString(english.text(TraceView::Working)));
    }
};

QTEST_MAIN(PrintWorkingTest)
#include "printworking_test.moc"
