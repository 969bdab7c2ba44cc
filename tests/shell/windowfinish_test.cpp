#include "shell/calculators.h"
#include "support/testsupport.h"
#include "widgets/numberdisplay.h"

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
// Captions whose access keys are given: where two of them share a letter, that stays.
const QStringList& fixedCaptions() {
    static const QStringList captions = {
        QStringLiteral("&Calculate"),
        QStringLiteral("&Cancel"),
        QStringLiteral("&English print"),
        QStringLiteral("&Afrikaans print"),
        QStringLiteral("&Employer"),
        QStringLiteral("E&mployee"),
        QStringLiteral("E&mployer"),
        QStringLiteral("Emp&loyer"),
        QStringLiteral("Emplo&yee"),
        QStringLiteral("&Furnished"),
        QStringLiteral("&Unfurnished"),
        QStringLiteral("&Self"),
        QStringLiteral("&Help"),
        QStringLiteral("&OK"),
        QStringLiteral("O&K"),
        QStringLiteral("&Print"),
        QStringLiteral("P&rint directly to printer"),
        QStringLiteral("&View/Export report"),
        QStringLiteral("&Settings"),
        QStringLiteral("&R/A Explained"),
        QStringLiteral("&No"),
        QStringLiteral("&Yes"),
    };
    return captions;
}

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

        // Access keys: one letter, one control, within what the window shows at a time: its own
        // controls, with the print, Setup or R/A frame shown over them.
        const QList<QWidget*> frames = {window->findChild<QWidget*>(QStringLiteral("fraPrint")),
                                        window->findChild<QWidget*>(QStringLiteral("Frame3")),
                                        window->findChild<QWidget*>(QStringLiteral("Frame4")), nullptr};
        QStringList clashes;
        for (QWidget* frame : frames) {
            if (frame == nullptr && frames.indexOf(nullptr) != frames.size() - 1) {
                continue;
            }
            const bool frameWasVisible = frame && frame->isVisible();
            if (frame) {
                frame->show();
            }
            QHash<QChar, QString> owners;
            for (QWidget* control : window->findChildren<QWidget*>()) {
                if (!shownAndReachable(control, window.get())) {
                    continue;
                }
                QString caption;
                if (const auto* button = qobject_cast<QAbstractButton*>(control)) {
                    caption = button->text();
                } else if (const auto* label = qobject_cast<QLabel*>(control)) {
                    caption = label->text();
                } else if (const auto* box = qobject_cast<QGroupBox*>(control)) {
                    caption = box->title();
                }
                const QChar key = accessKey(caption);
                if (key.isNull()) {
                    continue;
                }
                const bool bothFixed = fixedCaptions().contains(caption) && fixedCaptions().contains(owners.value(key));
                if (owners.contains(key) && owners.value(key) != caption && !bothFixed) {
                    clashes << QStringLiteral("'%1' in \"%2\" and \"%3\"").arg(key, owners.value(key), caption);
                }
                owners.insert(key, caption);
            }
            if (frame && !frameWasVisible) {
                frame->hide();
            }
        }
        clashes.removeDuplicates();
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
        for (const QWidget* field : chain) {
            QVERIFY2(!qobject_cast<const NumberDisplay*>(field),
                     qPrintable(field->objectName() + QStringLiteral(" is a result, yet Tab stops on it")));
        }
    }
};

QTEST_MAIN(WindowFinishTest)
#include "windowfinish_test.moc"
