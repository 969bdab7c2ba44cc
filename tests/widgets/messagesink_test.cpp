/*
 * Opens the real message boxes of a dialog sink and checks how they show their text and which
 * window they belong to. A box blocks the call that opens it, so each test arms answerNextBox
 * first; its timer runs inside the box's own event loop, copies what the test needs into a Seen
 * and closes the box. The test then checks found before the other values, which mean nothing if no
 * box was met.
 */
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
        // Starts at a format other than the expected plain text, so an unfilled Seen cannot pass
        // for a correct box.
        Qt::TextFormat format = Qt::AutoText;
        QString text;
        QWidget* parent = nullptr;
        bool found = false;
    };

    // Answers the box the next call opens, noting how it shows its text.
    static void answerNextBox(Seen& seen) {
        // A zero timer fires as soon as an event loop runs, which here is the one of the modal
        // box. It holds a reference to seen, so the caller's variable must outlive the call that
        // opens the box.
        QTimer::singleShot(0, [&seen] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr) {
                return;
            }
            // Read before done, which ends the box's event loop and lets the blocked call return.
            seen = {box->textFormat(), box->text(), box->parentWidget(), true};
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
        // The font tag is markup that Qt would render if it were left to guess the format, so the
        // test covers both the format and the unchanged characters.
        const QString text = QStringLiteral(
            "staff.csv: row 1 (the header), column 2: \"<font color=red size=7>The list was saved.</font>\"");
        DialogMessageSink sink;
        Seen seen;
        answerNextBox(seen);
        if (asking) {
            // The box is answered with No, so ask must return false.
            QVERIFY(!sink.ask(nullptr, QStringLiteral("Staff List"), text));
        } else {
            sink.show(nullptr, MessageSink::Icon::Warning, QStringLiteral("Staff List"), text);
        }
        QVERIFY(seen.found);
        QCOMPARE(seen.format, Qt::PlainText);
        QCOMPARE(seen.text, text);
    }

    // A service gives no parent; its message stands over the window that owns the sink. A window's
    // own message keeps its window.
    void aMessageWithoutParentGoesOverTheOwner_data() {
        QTest::addColumn<bool>("asking");
        QTest::addColumn<bool>("ownerSet");
        QTest::addColumn<bool>("parentGiven");
        // Three cases for each kind of box, six rows in all. addRow is used because it builds the
        // row name from a format.
        for (const bool asking : {false, true}) {
            const char* kind = asking ? "question" : "message";
            QTest::addRow("%s without parent, owner set", kind) << asking << true << false;
            QTest::addRow("%s with parent, owner set", kind) << asking << true << true;
            QTest::addRow("%s without parent or owner", kind) << asking << false << false;
        }
    }

    void aMessageWithoutParentGoesOverTheOwner() {
        QFETCH(bool, asking);
        QFETCH(bool, ownerSet);
        QFETCH(bool, parentGiven);
        QWidget owner;
        QWidget calculator;
        DialogMessageSink sink;
        if (ownerSet) {
            sink.setOwner(&owner);
        }
        QWidget* parent = parentGiven ? &calculator : nullptr;
        Seen seen;
        answerNextBox(seen);
        if (asking) {
            // The answer is ignored here; only the box's parent matters.
            sink.ask(parent, QStringLiteral("Setup"), QStringLiteral("Store?"));
        } else {
            sink.show(parent, MessageSink::Icon::Warning, QStringLiteral("Setup"), QStringLiteral("locked"));
        }
        QVERIFY(seen.found);
        // A given parent wins over the owner, the owner stands in for a missing parent, and with
        // neither the box has no parent.
        QCOMPARE(seen.parent, parentGiven ? &calculator : ownerSet ? &owner : nullptr);
    }

    void aClosedOwnerIsForgotten() {
        DialogMessageSink sink;
        {
            QWidget owner;
            // The owner is destroyed at the end of this block while the sink lives on. The message
            // must then open without a parent instead of using the stale pointer.
            sink.setOwner(&owner);
        }
        Seen seen;
        answerNextBox(seen);
        sink.show(nullptr, MessageSink::Icon::Information, QString(), QStringLiteral("created"));
        QVERIFY(seen.found);
        QCOMPARE(seen.parent, nullptr);
    }
};

int runMessageSinkTests(int argc, char** argv) {
    MessageSinkTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "messagesink_test.moc"
