/*
 * Shows the HTML pages of one folder in a text browser, beside a search list that is refilled as
 * the user types. Opening a topic, following a search result and going back or forward all change
 * the browser's source, and the window title follows from that one signal. The folder is read from
 * disk at each search, so there is no index to keep up to date.
 */
#include "shell/helpwindow.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QShortcut>
#include <QSplitter>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

namespace quorvel {
namespace {

const QString contentsPage = QStringLiteral("index.html");

// The match is lazy and spans line breaks, so it stops at the first closing tag and copes with a
// title set over several lines. A page without a title gives the fallback, which search sets to
// its file name.
QString pageTitle(const QString& html, const QString& fallback) {
    const QRegularExpression titlePattern(QStringLiteral("<title>(.*?)</title>"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    const auto match = titlePattern.match(html);
    return match.hasMatch() ? match.captured(1).trimmed() : fallback;
}

// Going through a text document drops tags and resolves entities, so a search for "table" does not
// find every page that merely contains a table tag.
QString plainText(const QString& html) {
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText();
}

} // namespace

// Qt::Window makes this a window of its own even with a parent; the parent still deletes it.
HelpWindow::HelpWindow(QString helpFolder, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_helpFolder(std::move(helpFolder)) {
    setObjectName(QStringLiteral("helpWindow"));
    setWindowTitle(QStringLiteral("Quorvel 2008 Help"));
    resize(860, 620);

    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("helpBrowser"));
    // Pages are opened by bare file name, such as "frmAnnual.html", and found through this path.
    m_browser->setSearchPaths({m_helpFolder});
    m_browser->setOpenExternalLinks(true);
    connect(m_browser, &QTextBrowser::sourceChanged, this,
            [this] { setWindowTitle(QStringLiteral("Quorvel 2008 Help - ") + m_browser->documentTitle()); });

    auto* toolbar = new QToolBar(this);
    toolbar->addAction(QStringLiteral("&Contents"), this, &HelpWindow::showContents);
    auto* back = toolbar->addAction(QStringLiteral("&Back"), m_browser, &QTextBrowser::backward);
    auto* forward = toolbar->addAction(QStringLiteral("&Forward"), m_browser, &QTextBrowser::forward);
    // The history starts empty and the browser signals only changes, so both buttons have to start
    // disabled.
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(m_browser, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);

    auto* searchPanel = new QWidget(this);
    auto* searchLayout = new QVBoxLayout(searchPanel);
    auto* searchLabel = new QLabel(QStringLiteral("&Search for:"), searchPanel);
    m_searchField = new QLineEdit(searchPanel);
    m_searchField->setObjectName(QStringLiteral("helpSearchField"));
    m_searchField->setPlaceholderText(QStringLiteral("keyword, e.g. rebate"));
    searchLabel->setBuddy(m_searchField);
    m_results = new QListWidget(searchPanel);
    m_results->setObjectName(QStringLiteral("helpSearchResults"));
    searchLayout->addWidget(searchLabel);
    searchLayout->addWidget(m_searchField);
    searchLayout->addWidget(m_results);
    connect(m_searchField, &QLineEdit::textChanged, this, &HelpWindow::runSearch);
    const auto openFound = [this](const QListWidgetItem* item) {
        const QString page = item->data(Qt::UserRole).toString();
        // The "No topic holds" line carries no page and must not open anything.
        if (!page.isEmpty()) {
            m_browser->setSource(QUrl(page));
        }
    };
    connect(m_results, &QListWidget::itemActivated, this, openFound);
    connect(m_results, &QListWidget::itemClicked, this, openFound);

    auto* splitter = new QSplitter(this);
    splitter->addWidget(searchPanel);
    splitter->addWidget(m_browser);
    // The search panel keeps a stretch of 0, so width gained by enlarging the window goes to the
    // page.
    splitter->setStretchFactor(1, 3);

    auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(close, &QShortcut::activated, this, &QWidget::close);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(toolbar);
    layout->addWidget(splitter);
}

void HelpWindow::showContents() {
    showTopic(QString());
}

// "frmAnnual" becomes "frmAnnual.html". The existence check comes before loading, so a window
// without a page of its own leads to the contents instead of an empty browser. The window is then
// shown and brought to the front even if it was already open behind another.
void HelpWindow::showTopic(const QString& topic) {
    const QString page = topic.isEmpty() ? contentsPage : topic + QStringLiteral(".html");
    const bool exists = QFile::exists(QDir(m_helpFolder).filePath(page));
    m_browser->setSource(QUrl(exists ? page : contentsPage));
    show();
    raise();
    activateWindow();
}

void HelpWindow::showSearch() {
    showContents();
    // The window has been shown by now, so the field can take the focus. An earlier keyword stays
    // in it, selected, and typing replaces it.
    m_searchField->setFocus();
    m_searchField->selectAll();
}

QString HelpWindow::currentPage() const {
    return m_browser->source().fileName();
}

// Every word must occur somewhere in the title or text, in any order and as part of a longer word:
// "TAX rebate" finds a page with "rebates" and "taxable". Blank input gives an empty list, not
// every page. Results come in file name order, and a page that cannot be opened is left out.
QList<QPair<QString, QString>> HelpWindow::search(const QString& keywords) const {
    QList<QPair<QString, QString>> found;
    const QStringList words = keywords.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    if (words.isEmpty()) {
        return found;
    }
    const QDir folder(m_helpFolder);
    for (const QString& page : folder.entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name)) {
        QFile file(folder.filePath(page));
        if (!file.open(QIODevice::ReadOnly)) {
            continue;
        }
        const QString html = QString::fromUtf8(file.readAll());
        const QString title = pageTitle(html, page);
        const QString text = title + QLatin1Char(' ') + plainText(html);
        const bool all = std::all_of(words.begin(), words.end(),
                                     [&text](const QString& word) { return text.contains(word, Qt::CaseInsensitive); });
        if (all) {
            found.append({page, title});
        }
    }
    return found;
}

// Runs at each change of the field. The list shows titles, while the page file travels in the
// item's user data for openFound to read.
void HelpWindow::runSearch() {
    m_results->clear();
    const QString keywords = m_searchField->text();
    const auto found = search(keywords);
    for (const auto& [page, title] : found) {
        auto* item = new QListWidgetItem(title, m_results);
        item->setData(Qt::UserRole, page);
    }
    // An emptied or blank field also finds nothing, but shows a bare list with no message.
    if (found.isEmpty() && !keywords.trimmed().isEmpty()) {
        auto* item = new QListWidgetItem(QStringLiteral("No topic holds \"%1\".").arg(keywords.trimmed()), m_results);
        // Without flags the line is disabled and cannot be selected like a result.
        item->setFlags(Qt::NoItemFlags);
    }
}

} // namespace quorvel
