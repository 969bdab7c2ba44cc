/*
 * Checks the HTML help in the help folder beside the test program, both as plain files and through
 * HelpWindow. The first two tests read the pages from disk and look at titles, links and required
 * phrases; the last two ask a HelpWindow to search the same folder and to open topics. The
 * expected page names come from calculatorEntries(), so a calculator added there outside the File
 * menu needs its page before the tests pass again. The tests keep no shared state and can run in
 * any order.
 */
#include "shell/calculators.h"
#include "shell/helpwindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QtTest>

using namespace quorvel;

namespace {

// The path follows the test program, not the working directory, so the pages must lie beside the
// binary wherever the test is started from.
QString helpFolder() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/help");
}

// A page that cannot be opened and a page without content both come back empty, so callers test
// for both with one isEmpty().
QString readPage(const QString& page) {
    QFile file(QDir(helpFolder()).filePath(page));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The lazy group stops at the first closing tag, and the dot also matches line breaks, so a title
// split over two lines is still found. Without a match the result is empty.
QString titleOf(const QString& html) {
    static const QRegularExpression title(QStringLiteral("<title>(.*?)</title>"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    return title.match(html).captured(1).trimmed();
}

QStringList pagesFound(const HelpWindow& help, const QString& keywords) {
    QStringList pages;
    for (const auto& [page, title] : help.search(keywords)) {
        pages.append(page);
    }
    return pages;
}

// Every calculator the main window offers has a page named after its window; the staff list, offered
// under File, works over them and has a page of its own without a worked example.
QStringList calculatorPages() {
    QStringList pages;
    for (const CalculatorEntry& entry : calculatorEntries()) {
        if (entry.command.place != MenuPlace::File) {
            pages.append(entry.windowName);
        }
    }
    return pages;
}

} // namespace

class HelpPagesTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyCalculatorHasATitledPageThatTheContentsLinks() {
        const QString contents = readPage(QStringLiteral("index.html"));
        QVERIFY2(!contents.isEmpty(), qPrintable(helpFolder() + QStringLiteral("/index.html is missing")));
        const QStringList pages = calculatorPages();
        // An empty list would let the loop below pass without checking a page.
        QVERIFY(!pages.isEmpty());
        for (const QString& name : pages) {
            const QString html = readPage(name + QStringLiteral(".html"));
            QVERIFY2(!html.isEmpty(), qPrintable(name + QStringLiteral(".html is missing or empty")));
            QVERIFY2(!titleOf(html).isEmpty(), qPrintable(name + QStringLiteral(".html has no title")));
            // The match is on the exact attribute: for frmAnnual the contents must hold
            // href="frmAnnual.html", so a link with an anchor after the file name does not count.
            QVERIFY2(contents.contains(QStringLiteral("href=\"%1.html\"").arg(name)),
                     qPrintable(QStringLiteral("the contents do not link ") + name));
            QVERIFY2(html.contains(QStringLiteral("href=\"index.html\"")),
                     qPrintable(name + QStringLiteral(".html does not link back to the contents")));
            // Each calculator page carries a worked example and the way to export.
            QVERIFY2(html.contains(QStringLiteral("Worked example")), qPrintable(name));
            QVERIFY2(html.contains(QStringLiteral("suitcase")), qPrintable(name));
        }
        // calculatorPages() leaves out the File entries, so frmStaffList is named here. A missing
        // page fails as well, because readPage() then yields no title.
        for (const QString& page :
             {QStringLiteral("frmAbout.html"), QStringLiteral("settings.html"), QStringLiteral("printing.html"),
              QStringLiteral("files.html"), QStringLiteral("cli.html"), QStringLiteral("frmStaffList.html")}) {
            QVERIFY2(!titleOf(readPage(page)).isEmpty(), qPrintable(page + QStringLiteral(" has no title")));
            QVERIFY2(contents.contains(QStringLiteral("href=\"%1\"").arg(page)),
                     qPrintable(QStringLiteral("the contents do not link ") + page));
        }
    }

    void everyRelativeLinkLeadsToAnExistingPage() {
        // Any double-quoted href counts, whichever element carries it, so a linked style sheet has
        // to exist too.
        static const QRegularExpression link(QStringLiteral("href=\"([^\"]*)\""),
                                             QRegularExpression::CaseInsensitiveOption);
        const QDir folder(helpFolder());
        const QStringList pages = folder.entryList({QStringLiteral("*.html")}, QDir::Files);
        QVERIFY(pages.size() >= calculatorPages().size() + 6);
        int links = 0;
        for (const QString& page : pages) {
            auto matches = link.globalMatch(readPage(page));
            while (matches.hasNext()) {
                const QString target = matches.next().captured(1);
                // This runs before the anchor is cut off, so a colon anywhere in the target skips
                // the link.
                if (target.contains(QLatin1Char(':'))) {
                    continue; // an address outside the help
                }
                // "frmAnnual.html#rates" gives "frmAnnual.html", while "#rates" gives an empty
                // name and is skipped as a link within its own page. Only the file is checked, not
                // the anchor.
                const QString file = target.section(QLatin1Char('#'), 0, 0);
                if (file.isEmpty()) {
                    continue;
                }
                ++links;
                QVERIFY2(folder.exists(file), qPrintable(page + QStringLiteral(" links to missing ") + target));
            }
        }
        // Guards against a pattern that matches too little: with no links found, the loop above
        // would pass without testing anything.
        QVERIFY(links > 50);
    }

    void theSearchFindsPagesByKeyword() {
        const HelpWindow help(helpFolder());
        const QStringList rebate = pagesFound(help, QStringLiteral("rebate"));
        for (const QString& page : {QStringLiteral("frmAnnual.html"), QStringLiteral("frmMonthly.html"),
                                    QStringLiteral("frmWeekly.html"), QStringLiteral("frmDaily.html"),
                                    QStringLiteral("frmQuorvelAnn.html"), QStringLiteral("frmStelvarMon.html")}) {
            QVERIFY2(rebate.contains(page), qPrintable(page + QStringLiteral(" not found for rebate")));
        }
        // A search that returned every page would satisfy the checks above; this one and the last
        // check below rule that out.
        QVERIFY(!rebate.contains(QStringLiteral("frmCompHouse.html")));

        // Several words must all be present: the SITE ceiling is the annual calculator's alone.
        QCOMPARE(pagesFound(help, QStringLiteral("SITE ceiling")), QStringList{QStringLiteral("frmAnnual.html")});
        QVERIFY(pagesFound(help, QStringLiteral("deemed-cost 47 512")).contains(QStringLiteral("frmCarAll1.html")));
        QVERIFY(pagesFound(help, QStringLiteral("11 662")).contains(QStringLiteral("settings.html")));
        QVERIFY(pagesFound(help, QStringLiteral("suitcase PDF ODT")).contains(QStringLiteral("printing.html")));
        QVERIFY(pagesFound(help, QStringLiteral("--csv")).contains(QStringLiteral("cli.html")));
        QVERIFY(pagesFound(help, QStringLiteral("Crysprin.mdb .local/share")).contains(QStringLiteral("files.html")));
        QVERIFY(pagesFound(help, QStringLiteral("furnished 18 %")).contains(QStringLiteral("frmCompHouse.html")));
        QVERIFY(pagesFound(help, QStringLiteral("no-such-word-anywhere")).isEmpty());
    }

    void topicsOpenTheirOwnPageAndUnknownOnesTheContents() {
        HelpWindow help(helpFolder());
        // Topics are window names without an ending, while currentPage() reports the file name:
        // "frmMonthly" becomes "frmMonthly.html".
        help.showTopic(QStringLiteral("frmMonthly"));
        QCOMPARE(help.currentPage(), QStringLiteral("frmMonthly.html"));
        auto* browser = help.findChild<QTextBrowser*>(QStringLiteral("helpBrowser"));
        QVERIFY(browser);
        QVERIFY(browser->toPlainText().contains(
            QStringLiteral("The Start and End dates entered must be for the same Month")));
        QCOMPARE(browser->documentTitle(), titleOf(readPage(QStringLiteral("frmMonthly.html"))));

        // Asked for while another page is showing, so staying on frmMonthly.html would fail. The
        // known topic after it proves that the window still leaves the contents.
        help.showTopic(QStringLiteral("frmNoSuchWindow"));
        QCOMPARE(help.currentPage(), QStringLiteral("index.html"));
        help.showTopic(QStringLiteral("frmCompHouse"));
        QCOMPARE(help.currentPage(), QStringLiteral("frmCompHouse.html"));
        help.close();
    }
};

QTEST_MAIN(HelpPagesTest)
#include "helppages_test.moc"
