#pragma once

#include <QWidget>

class QLineEdit;
class QListWidget;
class QTextBrowser;

namespace quorvel {

// The program's own help viewer: our HTML pages with contents, back and forward, and a keyword
// search over the pages' titles and text.
class HelpWindow final : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(QString helpFolder, QWidget* parent = nullptr);

    void showContents();
    // Opens `topic` (a page name such as "frmAnnual"); the contents when there is no such page.
    void showTopic(const QString& topic);
    void showSearch();
    // The pages whose title or text holds every word of `keywords`, as (page file, title).
    QList<QPair<QString, QString>> search(const QString& keywords) const;
    QString currentPage() const;

private:
    void runSearch();
    QString m_helpFolder;
    QTextBrowser* m_browser = nullptr;
    QLineEdit* m_searchField = nullptr;
    QListWidget* m_results = nullptr;
};

} // namespace quorvel
