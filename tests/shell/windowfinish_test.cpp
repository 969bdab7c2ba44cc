#include "shell/calculators.h"
#include "support/testsupport.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace quorvel;

namespace {

// The letter after a lone "&" in a caption, lower-cased; nothing when the caption has none.
QChar accessKey(const QString& caption) {
    static const QRegularExpression mnemonic(QStringLiteral("(?<!&)&([^&\\s])"));
    const auto match = mnemonic.match(caption);
    return match.hasMatch() ? match.captured(1).at(0).toLower() : QChar();
}

bool shownAndReachable(const QWidget* widget, const QWidget* window) {
    return widget->isVisibleTo(window) && widget->isEnabled();
}

// Where a field sits in the window, for reading order: top to bottom, then left to right.
QPoint placeIn(const QWidget* widget, const QWidget* window) {
    return widget->mapTo(window, QPoint(0, 0));
}

} // namespace

class WindowFinishTest final : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

private Q_SLOTS:
    void everyWindow_data() {
        QTest::addColumn<QString>("windowName");
        for (const CalculatorEntry& entry : calculatorEntries()) {
            QTest::newRow(qPrintable(entry.windowName)) << entry.windowName;
        }
    }

    void everyWindow() {
        QFETCH(QString, windowName);
        test::TestContext context(m_dir.path());
        const auto entries = calculatorEntries();
        const auto entry = std::find_if(entries.begin(), entries.end(),
                                        [&](const CalculatorEntry& e) { return e.windowName == windowName; });
        std::unique_ptr<QWidget> window(entry->create(context.context));
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QCOMPARE(window->objectName(), windowName);

        // Access keys: one letter, one control, within what the window shows at a time.
        QHash<QChar, QString> owners;
        QStringList clashes;
        const auto claim = [&](const QString& caption, const QWidget* owner) {
            const QChar key = accessKey(caption);
            if (key.isNull() || !shownAndReachable(owner, window.get())) {
                return;
            }
            if (owners.contains(key)) {
                clashes << QStringLiteral("'%1' in \"%2\" and \"%3\"").arg(key, owners.value(key), caption);
            } else {
                owners.insert(key, caption);
            }
        };
        for (const QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
            claim(button->text(), button);
        }
        for (const QLabel* label : window->findChildren<QLabel*>()) {
            claim(label->text(), label);
        }
        for (const QGroupBox* box : window->findChildren<QGroupBox*>()) {
            claim(box->title(), box);
        }
        QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join(QStringLiteral("; "))));

        // Tab order: the fields of the window in reading order, top to bottom.
        QList<QWidget*> chain;
        QWidget* widget = window.get();
        do {
            widget = widget->nextInFocusChain();
            if (widget != window.get() && (widget->focusPolicy() & Qt::TabFocus) && window->isAncestorOf(widget) &&
                shownAndReachable(widget, window.get()) && !qobject_cast<QAbstractButton*>(widget)) {
                chain << widget;
            }
        } while (widget != window.get());
        QStringList backwards;
        for (int i = 1; i < chain.size(); ++i) {
            const QPoint before = placeIn(chain[i - 1], window.get());
            const QPoint after = placeIn(chain[i], window.get());
            // A field on the same row may follow to its right, a field of another column may
            // start that column again from the top; a field further up-and-left may not.
            if (after.y() < before.y() - 4 && after.x() <= before.x()) {
                backwards << QStringLiteral("%1 -> %2").arg(chain[i - 1]->objectName(), chain[i]->objectName());
            }
        }
        QVERIFY2(backwards.isEmpty(), qPrintable(backwards.join(QStringLiteral(", "))));
    }
};

QTEST_MAIN(WindowFinishTest)
#include "windowfinish_test.moc"
