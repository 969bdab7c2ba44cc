#include "widgets/messagesink.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

using quorvel::DialogMessageSink;
using quorvel::MessageSink;

// Messages quote what files hold: a header of markup is shown as the characters it is, never drawn
// large and red over the real message.
class MessageSinkTest final : public QObject {
    Q_OBJECT

    struct Seen {
        Qt::TextFormat format = Qt::AutoText;
        QString text;
        bool found = false;
    };

    // Answers the box the next call opens, noting how it shows its text.
    static void answerNextBox(Seen& seen) {
        QTimer::singleShot(0, [&seen] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr) {
                return;
            }
            seen = {box->textFormat(), box->text(), true};
            box->done(QMessageBox::No);
        });
    }

private Q_SLOTS:
    void fileTextIsShownAsPlainText_data() {
        QTest::addColumn<bool>("asking");
        QTest::newRow("a message") << false;
        QTest::newRow("a question") << true;
    }

    void fileTextIsShownAsPlainText() {
        QFETCH(bool, asking);
        const QString text = QStringLiteral(
            "staff.csv: row 1 (the header), column 2: \"<font color=red size=7>The list was saved.</font>\"");
        DialogMessageSink sink;
        Seen seen;
        answerNextBox(seen);
        if (asking) {
            QVERIFY(!sink.ask(nullptr, QStringLiteral("Staff List"), text));
        } else {
            sink.show(nullptr, MessageSink::Icon::Warning, QStringLiteral("Staff List"), text);
        }
        QVERIFY(seen.found);
        QCOMPARE(seen.format, Qt::PlainText);
        QCOMPARE(seen.text, text);
    }
};

int runMessageSinkTests(int argc, char** argv) {
    MessageSinkTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "messagesink_test.moc"
