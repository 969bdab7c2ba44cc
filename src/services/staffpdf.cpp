/*
 * Turns staff rows into PDF pages: the calculator's own printouts closed by a totals page, or one
 * payslip for each employee. Rows from a list in memory and rows from a caller's feed take the
 * same path, a callback run once for every row, which filters, reports, counts and prints it. The
 * HTML built for a row goes to PdfPages, which lays it out on the one writer. writePdfFile wraps
 * that work: it opens the output, runs the fill step and publishes the file only when the step
 * reports Done. Counts, status and error text travel back in the StaffPdfOutcome that is handed
 * through every stage.
 */
#include "services/staffpdf.h"

#include "batch/numbertext.h"
#include "batch/printoptions.h"
#include "calc/fieldmaking.h"
#include "services/pagehtml.h"
#include "services/reportchart.h"
#include "services/reportdocument.h"
#include "services/reportprinter.h"
#include "services/reporttemplate.h"
#include "services/stafflistmodel.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QSqlField>
#include <QTextDocument>

#include <map>
#include <optional>
#include <string_view>
#include <unistd.h>
#include <variant>

namespace quorvel {
namespace {

// A path fit for a message: a control character in a file name is shown as \xNN, never sent raw.
QString shown(const QString& path) {
    return QString::fromStdString(batch::shownText(QDir::toNativeSeparators(path).toStdString(), std::string::npos));
}

// The printout with the chart the calculator's own Print puts at the end of its page.
QString withPrintoutChart(const QString& page, const batch::Printout& printout, PrintLanguage language) {
    // The taxable income is tested first, so a printout that carries both it and cost parts gets
    // the rate chart alone. With neither, the page comes back unchanged.
    if (printout.taxableIncome) {
        return withReportChart(page, ReportChart{RateChartFigures{*printout.taxableIncome}, language});
    }
    if (!printout.costParts.empty()) {
        return withReportChart(page, ReportChart{costChartFigures(printout.costParts, printout.totalCost)});
    }
    return page;
}

// Pages go one after another onto one PDF writer, each document laid out on the writer itself so
// fonts keep their size, as a single printout is laid out on the printer.
class PdfPages final {
public:
    // The writer keeps using `file`, so the file must outlive this object. The page layout is set
    // here, before begin(), so that the first page has it too.
    explicit PdfPages(QIODevice& file)
        : m_writer(&file) {
        m_writer.setPageLayout(reportPageLayout());
        m_writer.setCreator(QStringLiteral("Quorvel 2008"));
    }

    // begin() must succeed before add() is called, and end() must run before the file is flushed,
    // because the closing part of the PDF is written only then.
    bool begin() { return m_painter.begin(&m_writer); }
    bool end() { return m_painter.end(); }

    // Lays out the HTML as one tall document and paints it a slice at a time. With a page height
    // of 1000, index 2 has its area at 2000 to 3000; moving the painter by -2000 puts that slice
    // at 0 to 1000 on the sheet.
    void add(const QString& html) {
        // The printable area in the writer's own pixels. Layout and slicing must use this same
        // size, or the page breaks of the document would not fall on the edges of the slices.
        const QSizeF page = m_writer.pageLayout().paintRectPixels(m_writer.resolution()).size();
        const std::unique_ptr<QTextDocument> document = newReportDocument(html, &m_writer, ChartPictures::Drawn, page);
        for (int index = 0; index < document->pageCount(); ++index) {
            // begin() already opens the first page, so a new one is asked for only from the second
            // on. The count runs on across calls: documents of two pages and one page ask twice,
            // and each document starts on a fresh page.
            if (m_pages++ > 0) {
                m_writer.newPage();
            }
            const QRectF area(0, index * page.height(), page.width(), page.height());
            // Saved and restored around each page, or the shifts would add up from one page to the
            // next.
            m_painter.save();
            m_painter.translate(0, -area.top());
            QAbstractTextDocumentLayout::PaintContext context;
            // The clip is in document coordinates, hence the unshifted area; it keeps the
            // neighbouring pages' content off this one. The text colour is set to black because
            // the context otherwise starts from the application's palette, which may be a
            // light-on-dark one.
            context.clip = area;
            context.palette.setColor(QPalette::Text, Qt::black);
            document->documentLayout()->draw(&m_painter, context);
            m_painter.restore();
        }
    }

private:
    // Declared before the painter, so it is destroyed after it: a painter still active when a run
    // is given up must end while its device exists.
    QPdfWriter m_writer;
    QPainter m_painter;
    int m_pages = 0;
};

// Each template is read and checked against the first record it prints, once for the whole list.
class Templates final {
public:
    explicit Templates(QString folder)
        : m_folder(std::move(folder)) {}

    // The template for the printout, or the error that stops the print.
    const ReportTemplate* find(const batch::Printout& printout, const QSqlRecord& record, QString& error) {
        const QString file = QString::fromStdString(printout.templateFile);
        // Keyed by the template's file name. A template enters the map only after all the checks
        // below have passed, so a hit needs no further test and leaves `error` alone.
        if (const auto known = m_loaded.find(file); known != m_loaded.end()) {
            return &known->second;
        }
        const QString path = QDir(m_folder).filePath(file);
        ReportTemplate::Loaded loaded = ReportTemplate::load(path);
        if (!loaded.report) {
            error = loaded.error;
            return nullptr;
        }
        const QString table = QString::fromStdString(printout.table);
        // Table names are compared without regard to case, so "Payroll" and "PAYROLL" would match.
        if (loaded.report->table().compare(table, Qt::CaseInsensitive) != 0) {
            error = QStringLiteral("The report template \"%1\" prints table \"%2\", not \"%3\".")
                        .arg(shown(path), loaded.report->table(), table);
            return nullptr;
        }
        // A field the record lacks stops the print with the names of all such fields, rather than
        // leaving gaps on the pages.
        if (const QStringList missing = loaded.report->missingFields(record); !missing.isEmpty()) {
            error = QStringLiteral("The report template \"%1\" shows fields that the %2 printout does not have: %3.")
                        .arg(shown(path), table, missing.join(QStringLiteral(", ")));
            return nullptr;
        }
        // The pointer stays valid while more templates are added, since a std::map does not move
        // its elements; it lasts as long as this object.
        return &m_loaded.emplace(file, std::move(*loaded.report)).first->second;
    }

private:
    QString m_folder;
    std::map<QString, ReportTemplate> m_loaded;
};

// The pay period as a line at the head of a page.
QString periodLine(const std::optional<batch::PayPeriod>& period, PrintLanguage language) {
    // No period gives an empty string, so callers can append the result without testing first.
    if (!period) {
        return {};
    }
    // Both texts go in through one arg() call, so a percent sign and digit inside the first text
    // would not be taken for a place to fill.
    return QStringLiteral("<p>%1: <b>%2</b></p>")
        .arg(payPeriodCaption(language), QString::fromStdString(batch::periodText(*period, language)).toHtmlEscaped());
}

// For one row's period: unlike the list's period above, it also states the days worked when the
// row covers part of a month.
QString periodLine(const batch::RowPeriod& period, PrintLanguage language) {
    return QStringLiteral("<p>%1: <b>%2</b></p>")
        .arg(payPeriodCaption(language), rowPeriodText(period, language).toHtmlEscaped());
}

// How many rows of how many a totals page adds up, when not all.
struct ChosenRows {
    std::size_t chosen = 0;
    std::size_t of = 0;
};

// Declared ahead because staffTotalsHtml, which has to stand outside the unnamed namespace, calls
// it before its definition further down.
QString totalsPage(const batch::StaffList& list, const batch::StaffTotals& totals, PrintLanguage language,
                   const std::optional<ChosenRows>& chosen);

} // namespace

// Gives the printout's fields the shape of a database row, in the same order, which is what the
// report templates are checked against and filled from.
QSqlRecord printSqlRecord(const PrintRecord& record) {
    QSqlRecord sql;
    for (const PrintField& field : record) {
        const QVariant value = std::visit(
            [](const auto& v) -> QVariant {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, std::string>) {
                    return QString::fromStdString(v);
                } else if constexpr (std::is_same_v<T, double>) {
                    return v;
                } else {
                    // Whatever is neither text nor a double becomes an int, so a new kind of field
                    // that cannot be cast to int stops the build here, and a wider number would be
                    // narrowed.
                    return static_cast<int>(v);
                }
            },
            field.value);
        // The column takes its type from the converted value, so each field is declared as text,
        // double or int to match what it holds.
        QSqlField column(QString::fromStdString(field.name), value.metaType());
        column.setValue(value);
        sql.append(column);
    }
    return sql;
}

// Adds up the chosen rows itself; the overload below is for a caller that already has the sums.
QString staffTotalsHtml(const batch::StaffList& list, PrintLanguage language, const batch::RowChoice& rows) {
    return staffTotalsHtml(list, list.totals(rows), language, rows);
}

// `rows` serves only for the "Chosen rows" line here. It does not filter anything, so `totals`
// must already have been added up over the same rows.
QString staffTotalsHtml(const batch::StaffList& list, const batch::StaffTotals& totals, PrintLanguage language,
                        const batch::RowChoice& rows) {
    return totalsPage(list, totals, language,
                      rows ? std::optional<ChosenRows>(ChosenRows{rows->size(), list.size()}) : std::nullopt);
}

namespace {

// Builds the page from sums that are already finished; the list supplies only the calculator, its
// captions and the pay period, never row figures. That lets it serve rows that came from a feed
// and are not in `list`.
QString totalsPage(const batch::StaffList& list, const batch::StaffTotals& totals, PrintLanguage language,
                   const std::optional<ChosenRows>& chosen) {
    const batch::CalcSpec& calc = list.calculator();
    QString html = pageStart();
    html += QStringLiteral("<h2 align=\"center\">%1</h2>")
                .arg(pageText(language, "Payroll totals", "Betaalstaat totale").toHtmlEscaped());
    html += QStringLiteral("<p>%1: %2</p>")
                .arg(pageText(language, "Calculator", "Sakrekenaar"),
                     QString::fromStdString(batch::calculatorTitle(calc, language)).toHtmlEscaped());
    html += periodLine(list.payPeriod(), language);
    if (chosen) {
        // The inner text is completed first: 3 chosen of 10 becomes "Chosen rows: 3 of 10", which
        // then fills the paragraph.
        html += QStringLiteral("<p>%1</p>")
                    .arg(pageText(language, "Chosen rows: %1 of %2", "Gekose rye: %1 van %2")
                             .arg(chosen->chosen)
                             .arg(chosen->of));
    }
    html += QStringLiteral("<p>%1: %2; %3: %4</p>")
                .arg(pageText(language, "Employees printed", "Werknemers gedruk"))
                .arg(totals.valid)
                .arg(pageText(language, "refused rows left out", "geweierde rye weggelaat"))
                .arg(totals.refused);
    html += QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"2\">");
    // One index picks the caption, the paidInput test and the sum, so `inputCents` must run
    // parallel to the calculator's inputs. The outputs below follow the same rule with
    // `outputCents`.
    for (std::size_t i = 0; i < calc.inputs.size(); ++i) {
        if (list.paidInput(i)) {
            html += amountRow(QString::fromStdString(batch::inputCaption(calc, i, language)), totals.inputCents[i]);
        }
    }
    for (std::size_t i = 0; i < calc.outputs.size(); ++i) {
        if (list.paidOutput(i)) {
            html += amountRow(QString::fromStdString(batch::outputCaption(calc, i, language)), totals.outputCents[i]);
        }
    }
    if (totals.paid) {
        html += amountRow(QString::fromStdString(batch::netPayCaption().in(language)), totals.netCents, true);
    }
    html += QStringLiteral("</table>");
    // This block hangs on the period held in the totals, while the line at the head of the page
    // comes from the list's own period.
    if (totals.period) {
        html += paidOverHtml(PaidOver{totals.payeCents, totals.uifCents, totals.sdlCents}, language);
    }
    return html + QStringLiteral("</body></html>");
}

// What a fill step tells writePdfFile. On Failed the step must already have set the outcome's
// error, because no message is added for it.
enum class Filled { Done, Cancelled, Failed };

// Opens the PDF as batch::OutputFile does, lets `fill` add the pages and puts the file in place only
// when every page is there: a cancel or a failure leaves an existing file untouched.
template <class Fill>
StaffPdfOutcome writePdfFile(const QString& pdfPath, const batch::OutputRules& rules, StaffPdfOutcome outcome,
                             Fill fill) {
    // Tested before the output is opened, to give a message that names the real cause. A relative
    // name is resolved against the current folder.
    if (!QFileInfo(pdfPath).absoluteDir().exists()) {
        outcome.error =
            QStringLiteral("The file \"%1\" cannot be written: its folder does not exist.").arg(shown(pdfPath));
        return outcome;
    }
    // A copy, because the caller's rules are const and a check is added only when they bring none;
    // a caller's own mayReplace is used as it is.
    batch::OutputRules checked = rules;
    if (!checked.mayReplace) {
        // A file named by mistake (the list itself, a letter) is not turned into a PDF.
        checked.mayReplace = [](int fd) {
            char start[5] = {};
            // An empty answer allows the replacement, a text is the reason against it. An empty
            // file gives a count of 0 and may be replaced; one holding only the four bytes "%PDF"
            // is refused, as all five must match.
            const ssize_t count = ::read(fd, start, sizeof start);
            return count <= 0 || std::string_view(start, static_cast<std::size_t>(count)) == "%PDF-"
                       ? std::string()
                       : std::string("it is not a PDF file");
        };
    }
    batch::OutputFile output(QFile::encodeName(pdfPath).toStdString(), checked);
    QFile file;
    // The descriptor belongs to `output`, which still needs it for publish(), so QFile writes
    // through it without closing it. The message below takes its reason from whichever of the two
    // failed.
    if (output.fd() < 0 || !file.open(output.fd(), QIODevice::WriteOnly, QFileDevice::DontCloseHandle)) {
        outcome.error =
            QStringLiteral("The file \"%1\" cannot be written: %2.")
                .arg(shown(pdfPath), output.fd() < 0 ? QString::fromStdString(output.failure()) : file.errorString());
        return outcome;
    }
    {
        // The enclosing block ends the painter and the writer before the file is flushed and
        // closed, and also on each early return from it.
        PdfPages pages(file);
        if (!pages.begin()) {
            outcome.error = QStringLiteral("The file \"%1\" could not be written.").arg(shown(pdfPath));
            return outcome;
        }
        switch (fill(pages, outcome)) {
        case Filled::Done:
            break;
        case Filled::Cancelled:
            outcome.status = StaffPdfOutcome::Status::Cancelled;
            return outcome;
        case Filled::Failed:
            return outcome;
        }
        // Finishing the document can itself fail, so its result is tested before anything is
        // published.
        if (!pages.end()) {
            outcome.error = QStringLiteral("The file \"%1\" could not be written.").arg(shown(pdfPath));
            return outcome;
        }
    }
    // The result and its error text are taken before close(), which ignores a failed flush and
    // clears the error. A failed flush also skips publish(), so a short file is not put in place.
    const bool flushed = file.flush();
    const QString flushError = file.errorString();
    file.close();
    if (!flushed || !output.publish()) {
        outcome.error = QStringLiteral("The file \"%1\" could not be written: %2.")
                            .arg(shown(pdfPath), flushed ? QString::fromStdString(output.failure()) : flushError);
        return outcome;
    }
    // Reached only after publish() has succeeded; every earlier return leaves this status unset.
    outcome.status = StaffPdfOutcome::Status::Written;
    return outcome;
}

QString totalEarningsText(PrintLanguage language) {
    return pageText(language, "Total earnings", "Totale verdienste");
}

// The calculator's own printout with the period its figures were worked on stated above it, when
// the row or the list chose one.
QString withPeriod(const QString& page, const std::optional<batch::RowPeriod>& period, PrintLanguage language) {
    // A row whose period was not chosen keeps its printout exactly as the template made it.
    if (!period || !period->chosen) {
        return page;
    }
    QString html = page;
    // The line goes right after the opening body tag, attributes included. In "<html><body>text"
    // the tag starts at 6 and its ">" is at 11, so the line is inserted at 12. Without such a tag
    // it goes at the very front.
    const qsizetype body = html.indexOf(QStringLiteral("<body"));
    const qsizetype at = body < 0 ? 0 : html.indexOf(QLatin1Char('>'), body) + 1;
    return html.insert(at, periodLine(*period, language));
}

// An empty `totalLabel` leaves out the total row, and `total` is then ignored. With no lines the
// heading and table are still printed.
QString linesTable(const QString& heading, const std::vector<batch::PayslipLine>& lines, const QString& totalLabel,
                   std::int64_t total, PrintLanguage language) {
    QString html = QStringLiteral("<h3>%1</h3><table width=\"100%\" cellspacing=\"0\" cellpadding=\"2\">")
                       .arg(heading.toHtmlEscaped());
    for (const batch::PayslipLine& line : lines) {
        html += amountRow(QString::fromStdString(line.caption.in(language)), line.cents);
    }
    if (!totalLabel.isEmpty()) {
        html += amountRow(totalLabel, total, true);
    }
    return html + QStringLiteral("</table>");
}

// The year's sums a payslip shows below the period's own figures, captioned as the certificate and
// the period's columns caption them.
QString yearToDateHtml(const PayFigures& sums, PrintLanguage language) {
    // Finds a caption by its certificate code: the number gives an index into certificateCodes,
    // and the words there are taken in the language asked for. The numbers below must therefore be
    // codes which that table holds.
    const auto code = [language](int number) {
        return QString::fromUtf8(certificateCodes.at(certificateCodeIndex(number)).holds(language));
    };
    const auto caption = [language](const Caption& words) { return QString::fromStdString(words.in(language)); };
    QString html = QStringLiteral("<h3>%1</h3><table width=\"100%\" cellspacing=\"0\" cellpadding=\"2\">")
                       .arg(pageText(language, "Year to date", "Jaar tot datum"));
    // The earnings are one sum here, not line by line; the amounts after it are separate sums, and
    // net pay closes the table as a total row.
    html += amountRow(totalEarningsText(language), sums.earnings());
    html += amountRow(code(4102), sums.paye);
    html += amountRow(caption(uifEmployeeCaption()), sums.uifEmployee);
    html += amountRow(code(4001), sums.pension);
    html += amountRow(code(4006), sums.retirementAnnuity);
    html += amountRow(code(4005), sums.medicalAid);
    html += amountRow(caption(batch::netPayCaption()), sums.netPay, true);
    return html + QStringLiteral("</table>");
}

// What one PDF run is told and tells: the rows come from `feed`, each printed as it comes.
struct PdfRun {
    // Every member but `expected` is a reference, so the caller's arguments and locals must live
    // until the run ends. The writers below use it only within their own call.
    const batch::StaffList& calculator; // their calculator and pay period
    const StaffRowFeed& feed;
    std::size_t expected; // the computed rows, for the progress; 0 when not known
    const StaffPdfProgress& progress;
    const std::function<void(std::size_t, const batch::StaffRow&)>& refused;
    const batch::RowChoice& rows;                  // the rows of `calculator` the feed hands on, for the totals page
    const std::optional<batch::RowRanges>& ranges; // the rows of the feed to print, counted from 1
};

// Prints and adds up in a single pass, because a feed hands its rows on as they come. Problems met
// inside the callback are only noted, and the verdict is given after the feed has returned.
StaffPdfOutcome writePdf(const PdfRun& run, PrintLanguage language, const QString& reportFolder, const QString& pdfPath,
                         const batch::OutputRules& rules) {
    return writePdfFile(pdfPath, rules, StaffPdfOutcome{}, [&](PdfPages& pages, StaffPdfOutcome& outcome) {
        Templates templates(reportFolder);
        batch::StaffTotals totals = run.calculator.startTotals();
        batch::RowFilter filter(run.ranges);
        bool stopped = false; // a template that cannot print, or a cancel: the rest is only read
        bool cancelled = false;
        const auto error = run.feed([&](const batch::StaffRow& row) {
            // Must be called for each row, before any return, as the filter counts rows by these
            // calls; the number given to `refused` and the range check after the feed rest on that
            // count.
            const bool chosen = filter.next();
            // Comes before the choice is tested, so a refused row outside the chosen ranges is
            // reported too.
            if (row.figures.error && run.refused) {
                run.refused(filter.rows(), row);
            }
            if (!chosen) {
                return;
            }
            // Stands ahead of the test for a stop, so the refused count in the outcome still
            // covers chosen rows read after a cancel or a template error.
            run.calculator.addToTotals(totals, row);
            // Once stopped, no more printouts are made. Blank rows, and rows for which printout()
            // gives nothing, add no page.
            const std::optional<batch::Printout> printout =
                stopped || batch::blankRow(row) ? std::nullopt : run.calculator.printout(row, language);
            if (!printout) {
                return;
            }
            const QSqlRecord record = printSqlRecord(printout->record);
            // The error goes straight into the outcome, so the test on `stopped` after the feed
            // has no message left to set.
            const ReportTemplate* report = templates.find(*printout, record, outcome.error);
            if (report == nullptr) {
                stopped = true;
                return;
            }
            // The chart is added to the template's page first and the period line is then put in
            // at its head, so the two do not disturb each other.
            pages.add(withPeriod(withPrintoutChart(report->toHtml(record, language), *printout, language),
                                 run.calculator.rowPeriod(row), language));
            ++outcome.printed;
            // Called after the row is printed and counted: the first call reports 1, and a row
            // whose call asks to cancel is still in the count.
            if (run.progress && !run.progress(outcome.printed, run.expected)) {
                cancelled = true;
                stopped = true;
            }
        });
        // Must come before the totals are read, here for the refused count and later for the
        // totals page.
        run.calculator.finishTotals(totals);
        outcome.refused = totals.refused;
        // A read error comes first and replaces any template error noted earlier, as it concerns
        // the rows themselves.
        if (error) {
            outcome.error = QString::fromStdString(error->message);
            return Filled::Failed;
        }
        // Can be judged only now that the filter has seen all the rows, which is one reason why a
        // stopped run goes on reading.
        if (const std::string beyond = filter.beyond(); !beyond.empty()) {
            outcome.error = QString::fromStdString(beyond);
            return Filled::Failed;
        }
        // Tested before `stopped`, because a cancel sets both flags and would otherwise be
        // reported as a failure.
        if (cancelled) {
            return Filled::Cancelled;
        }
        if (stopped) {
            return Filled::Failed;
        }
        // Without a single printed row no file is made, not even one with the totals page alone.
        if (outcome.printed == 0) {
            outcome.error = nothingToPrintText();
            return Filled::Failed;
        }
        std::optional<ChosenRows> shown;
        // A choice from the list is counted against the list's size. With neither a choice nor
        // ranges, `shown` stays empty and the totals page has no such line.
        if (run.rows) {
            shown = ChosenRows{run.rows->size(), run.calculator.size()};
        } else if (run.ranges) {
            // The rows came from the feed, so both numbers are the filter's; the list's size says
            // nothing about them.
            shown = ChosenRows{filter.chosen(), filter.rows()};
        }
        // Added after the last printout and not counted in `printed`, which is a number of rows.
        pages.add(totalsPage(run.calculator, totals, language, shown));
        return Filled::Done;
    });
}

// One payslip a page for each computed row the run hands on and chooses.
StaffPdfOutcome writePayslips(const PdfRun& run, PrintLanguage language, const EmployerDetails& employer,
                              const QString& pdfPath, const batch::OutputRules& rules) {
    StaffPdfOutcome start;
    // Tested before writePdfFile, so a calculator without payslips never opens the output.
    if (!run.calculator.calculator().payslip) {
        start.error = QStringLiteral("The %1 calculator gives no payslips.")
                          .arg(QString::fromStdString(batch::calculatorTitle(run.calculator.calculator(), language)));
        return start;
    }
    return writePdfFile(pdfPath, rules, start, [&](PdfPages& pages, StaffPdfOutcome& outcome) {
        batch::RowFilter filter(run.ranges);
        bool cancelled = false; // the rest is only read
        const auto error = run.feed([&](const batch::StaffRow& row) {
            // As in writePdf, the filter must see every row before any return.
            const bool chosen = filter.next();
            if (row.figures.error && run.refused) {
                run.refused(filter.rows(), row);
            }
            if (!chosen) {
                return;
            }
            // Stands before the error test, so a blank row that carries an error does not raise
            // the refused count.
            if (batch::blankRow(row)) {
                return; // no employee
            }
            if (row.figures.error) {
                // Refused rows are counted here because a payslip run keeps no totals; the count
                // goes on after a cancel.
                ++outcome.refused;
                return;
            }
            // After a cancel no slip is worked out, and the rows that remain only pass through the
            // counts above.
            const std::optional<batch::Payslip> slip = cancelled ? std::nullopt : run.calculator.payslip(row);
            if (!slip) {
                return;
            }
            pages.add(payslipHtml(*slip, QString::fromStdString(row.name), employer, run.calculator.rowPeriod(row),
                                  language));
            ++outcome.printed;
            if (run.progress && !run.progress(outcome.printed, run.expected)) {
                cancelled = true;
            }
        });
        if (error) {
            outcome.error = QString::fromStdString(error->message);
            return Filled::Failed;
        }
        // The same order as in writePdf: a read error, then a range error, outranks a cancel.
        if (const std::string beyond = filter.beyond(); !beyond.empty()) {
            outcome.error = QString::fromStdString(beyond);
            return Filled::Failed;
        }
        if (cancelled) {
            return Filled::Cancelled;
        }
        if (outcome.printed == 0) {
            outcome.error = nothingToPrintText();
            return Filled::Failed;
        }
        return Filled::Done;
    });
}

} // namespace

// Each page's HTML is asked for only when its turn comes, in order from 0, so just one is held at
// a time. `printed` counts these documents, not sheets, as a long one may fill several. A count of
// 0 is refused before the file is opened.
StaffPdfOutcome writeHtmlPdf(std::size_t count, const std::function<QString(std::size_t)>& page, const QString& pdfPath,
                             const batch::OutputRules& rules) {
    StaffPdfOutcome start;
    if (count == 0) {
        start.error = nothingToPrintText();
        return start;
    }
    return writePdfFile(pdfPath, rules, start, [&](PdfPages& pages, StaffPdfOutcome& outcome) {
        for (std::size_t index = 0; index < count; ++index) {
            pages.add(page(index));
            ++outcome.printed;
        }
        return Filled::Done;
    });
}

QString nothingToPrintText() {
    return QStringLiteral("There is no computed row to print: add an employee or correct the refused rows.");
}

// A part month adds its days: 10 worked in a month of 30 gives the period followed by " (10 of 30
// days worked)". Otherwise the period stands alone.
QString rowPeriodText(const batch::RowPeriod& period, PrintLanguage language) {
    QString shown = QString::fromStdString(batch::periodText(period.period, language));
    if (period.partMonth()) {
        shown += pageText(language, " (%1 of %2 days worked)", " (%1 van %2 dae gewerk)")
                     .arg(period.daysWorked)
                     .arg(period.daysInMonth);
    }
    return shown;
}

// Earnings and deductions each close with a total, and net pay follows in a table of its own. The
// total figures come from the slip's own methods, not from adding up the printed rows.
QString payslipHtml(const batch::Payslip& slip, const QString& employee, const EmployerDetails& employer,
                    const std::optional<batch::RowPeriod>& period, PrintLanguage language,
                    const std::optional<PayFigures>& yearToDate) {
    QString html = pageStart();
    html += QStringLiteral("<h2 align=\"center\">%1</h2>").arg(pageText(language, "Payslip", "Betaalstrokie"));
    html += QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"2\">");
    html += employerRows(
        EmployerLines{employer.name, {}, employer.payeReference, employer.uifReference, employer.sdlReference},
        language);
    html += detailRow(employeeCaption(language), employee);
    if (period) {
        html += detailRow(payPeriodCaption(language), rowPeriodText(*period, language));
    }
    html += QStringLiteral("</table>");
    html += linesTable(pageText(language, "Earnings", "Verdienste"), slip.earnings, totalEarningsText(language),
                       slip.earningsCents(), language);
    html += linesTable(pageText(language, "Deductions", "Aftrekkings"), slip.deductions,
                       pageText(language, "Total deductions", "Totale aftrekkings"), slip.deductionsCents(), language);
    html += QStringLiteral("<p></p><table width=\"100%\" cellspacing=\"0\" cellpadding=\"2\">%1</table>")
                .arg(amountRow(QString::fromStdString(batch::netPayCaption().in(language)), slip.netCents(), true));
    // The empty label drops the total row, so the 0 is never printed. The section stands below net
    // pay because these amounts do not lower it.
    html += linesTable(
        pageText(language, "Paid by the employer, not deducted", "Deur die werkgewer betaal, nie afgetrek nie"),
        slip.employer, {}, 0, language);
    if (yearToDate) {
        html += yearToDateHtml(*yearToDate, language);
    }
    return html + QStringLiteral("</body></html>");
}

namespace {

// The rows of a list in memory that `rows` chooses, handed on in order.
StaffRowFeed chosenRowsFeed(const batch::StaffList& list, const batch::RowChoice& rows) {
    // The feed holds references to the list and the choice and must not outlive either; the
    // writers below run it within their own call. It returns no error, as there is no file to
    // read.
    return [&list, &rows](const std::function<void(const batch::StaffRow&)>& take) {
        for (const std::size_t row : batch::chosenRows(list, rows)) {
            take(list.rows()[row]);
        }
        return std::optional<batch::StaffLoadError>();
    };
}

} // namespace

// The list is added up once beforehand, so that progress can be told how many valid rows to
// expect. The feed has already applied `rows`, hence the empty ranges: the choice is not made
// twice.
StaffPdfOutcome writeStaffPdf(const batch::StaffList& list, PrintLanguage language, const QString& reportFolder,
                              const QString& pdfPath, const StaffPdfProgress& progress, const batch::OutputRules& rules,
                              const batch::RowChoice& rows) {
    const StaffRowFeed feed = chosenRowsFeed(list, rows);
    const std::function<void(std::size_t, const batch::StaffRow&)> none;
    const std::optional<batch::RowRanges> fed;
    return writePdf(PdfRun{list, feed, list.totals(rows).valid, progress, none, rows, fed}, language, reportFolder,
                    pdfPath, rules);
}

// `calculator` lends its calculator and pay period, while the rows come from `feed`. With no
// progress function the run cannot be cancelled, and the number of rows is not known ahead, hence
// the 0.
StaffPdfOutcome writeStaffPdf(const batch::StaffList& calculator, const StaffRowFeed& feed, PrintLanguage language,
                              const QString& reportFolder, const QString& pdfPath,
                              const std::function<void(std::size_t number, const batch::StaffRow&)>& refused,
                              const batch::OutputRules& rules, const std::optional<batch::RowRanges>& rows) {
    const StaffPdfProgress none;
    const batch::RowChoice fed;
    return writePdf(PdfRun{calculator, feed, 0, none, refused, fed, rows}, language, reportFolder, pdfPath, rules);
}

// Takes the expected count and the choice of rows as the printout run does, but needs no template
// folder: the page is built by payslipHtml.
StaffPdfOutcome writePayslipsPdf(const batch::StaffList& list, PrintLanguage language, const EmployerDetails& employer,
                                 const QString& pdfPath, const StaffPdfProgress& progress, const batch::RowChoice& rows,
                                 const batch::OutputRules& rules) {
    const StaffRowFeed feed = chosenRowsFeed(list, rows);
    const std::function<void(std::size_t, const batch::StaffRow&)> none;
    const std::optional<batch::RowRanges> fed;
    return writePayslips(PdfRun{list, feed, list.totals(rows).valid, progress, none, rows, fed}, language, employer,
                         pdfPath, rules);
}

// For payslips from a feed: `rows` counts the feed's rows from 1, and the empty choice `fed`
// stands in because nothing is picked from the list itself.
StaffPdfOutcome writePayslipsPdf(const batch::StaffList& calculator, const StaffRowFeed& feed, PrintLanguage language,
                                 const EmployerDetails& employer, const QString& pdfPath,
                                 const std::function<void(std::size_t number, const batch::StaffRow&)>& refused,
                                 const batch::OutputRules& rules, const std::optional<batch::RowRanges>& rows) {
    const StaffPdfProgress none;
    const batch::RowChoice fed;
    return writePayslips(PdfRun{calculator, feed, 0, none, refused, fed, rows}, language, employer, pdfPath, rules);
}

} // namespace quorvel
