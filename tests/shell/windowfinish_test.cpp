#include "services/clock.h"
#include "services/preferences.h"
#include "shell/calculators.h"
#include "shell/mdiform1.h"
#include "support/accesskeys.h"
#include "support/testsupport.h"
#include "widgets/calculatorwindow.h"
#include "widgets/numberdisplay.h"

#include "widgets/numberfield.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QtTest>

#include <array>

using namespace quorvel;

namespace {

class FixedClock final : public Clock {
public:
    QTime currentTime() const override { return QTime(10, 6); }
};

bool shownAndReachable(const QWidget* widget, const QWidget* window) {
    return widget->isVisibleTo(window) && widget->isEnabled();
}

// A frame shown over a window's fields by one of its commands, and the command that hides it.
struct Overlay {
    const char* command;
    const char* frame;
    const char* close;
};

const std::array<Overlay, 4>& overlays() {
    static const std::array<Overlay, 4> table = {{
        {nullptr, nullptr, nullptr}, // no frame
        {"cmdSettings", "Frame3", "cmdSetupOK"},
        {"cmdRAExpl", "Frame4", "cmdRAOK"},
        {"cmdPrint", "fraPrint", "cmdCancel"},
    }};
    return table;
}

// Letters that more than one shown and enabled control answers to right now.
QStringList liveKeyClashes(const QWidget* window) {
    QHash<QChar, QStringList> owners;
    for (const QWidget* control : window->findChildren<QWidget*>()) {
        if (!control->isVisible() || !control->isEnabled()) {
            continue;
        }
        QChar key;
        if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
            key = button->shortcut().isEmpty() ? QChar() : QChar(button->shortcut()[0].key()).toLower();
        } else if (const auto* label = qobject_cast<const QLabel*>(control); label && label->buddy()) {
            key = test::accessKey(label->text());
        }
        if (!key.isNull()) {
            owners[key] << control->objectName() + QLatin1Char('"') + test::captionOf(control) + QLatin1Char('"');
        }
    }
    QStringList clashes;
    for (auto owner = owners.cbegin(); owner != owners.cend(); ++owner) {
        if (owner.value().size() > 1) {
            clashes << QStringLiteral("'%1' in %2").arg(owner.key(), owner.value().join(QStringLiteral(", ")));
        }
    }
    return clashes;
}

// The letters of the main menu's titles, read from the main window itself.
QString mainMenuLetters(test::TestContext& context, const QString& iniPath) {
    Preferences preferences(iniPath);
    const FixedClock clock;
    MDIForm1 mainWindow(context.context, preferences, clock);
    QString letters;
    for (const QAction* title : mainWindow.menuBar()->actions()) {
        letters += test::accessKey(title->text());
    }
    return letters;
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

        // Access keys: a letter reaches one control of the window, whichever frame shows; only two
        // given captions may share one. A caption of ours keeps off the main menu's letters too.
        const QString menuLetters = mainMenuLetters(context, m_dir.filePath(QStringLiteral("menu.ini")));
        QHash<QChar, QStringList> owners;
        for (const QWidget* control : window->findChildren<QWidget*>()) {
            const QString caption = test::captionOf(control);
            const QChar key = test::accessKey(caption);
            if (!key.isNull() && !owners.value(key).contains(caption)) {
                owners[key] << caption;
            }
        }
        QStringList clashes;
        for (auto owner = owners.cbegin(); owner != owners.cend(); ++owner) {
            const QStringList& captions = owner.value();
            const auto given = [](const QString& caption) { return test::givenCaptions().contains(caption); };
            const bool allGiven = std::all_of(captions.begin(), captions.end(), given);
            if (captions.size() > 1 && !allGiven) {
                clashes << QStringLiteral("'%1' in \"%2\"").arg(owner.key(), captions.join(QStringLiteral("\", \"")));
            }
            for (const QString& caption : captions) {
                if (!given(caption) && menuLetters.contains(owner.key())) {
                    clashes << QStringLiteral("'%1' of \"%2\" is a main-menu letter").arg(owner.key(), caption);
                }
            }
        }
        QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join(QStringLiteral("; "))));

        // Car comparison prints only a comparison against a taxable income.
        if (auto* income = window->findChild<NumberField*>(QStringLiteral("numTaxInc"))) {
            income->setValue(250000);
        }

        // What a key press meets: with each frame shown by its own command, every live key reaches
        // one control only (Qt would take turns between two, so a key would act at random).
        for (const Overlay& overlay : overlays()) {
            auto* command =
                overlay.command ? window->findChild<QAbstractButton*>(QString::fromLatin1(overlay.command)) : nullptr;
            auto* frame = overlay.frame ? window->findChild<QWidget*>(QString::fromLatin1(overlay.frame)) : nullptr;
            if (overlay.frame && (command == nullptr || frame == nullptr)) {
                continue;
            }
            if (command != nullptr) {
                command->click();
            }
            QVERIFY2(frame == nullptr || frame->isVisible(), overlay.frame);
            const QStringList live = liveKeyClashes(window.get());
            QVERIFY2(live.isEmpty(), qPrintable(QString::fromLatin1(overlay.frame ? overlay.frame : "window") +
                                                QStringLiteral(": ") + live.join(QStringLiteral("; "))));
            if (frame != nullptr) {
                window->findChild<QAbstractButton*>(QString::fromLatin1(overlay.close))->click();
                QVERIFY2(!frame->isVisible(), overlay.frame);
            }
        }

        // Tab order: the fields of the window in reading order, top to bottom.
        QList<QWidget*> stops;
        QWidget* widget = window.get();
        do {
            widget = widget->nextInFocusChain();
            if (widget != window.get() && (widget->focusPolicy() & Qt::TabFocus) && window->isAncestorOf(widget) &&
                shownAndReachable(widget, window.get())) {
                stops << widget;
            }
        } while (widget != window.get());
        QList<QWidget*> chain;
        std::copy_if(stops.begin(), stops.end(), std::back_inserter(chain),
                     [](const QWidget* stop) { return !qobject_cast<const QAbstractButton*>(stop); });
        // Tab then Enter from the last field calculates; it must never reach OK first and close
        // the window with what was typed.
        QVERIFY(!chain.isEmpty());
        // The staff list computes each row as it is typed: it has no Calculate button to reach.
        if (const auto* calculator = qobject_cast<const CalculatorWindow*>(window.get());
            windowName != QStringLiteral("frmStaffList")) {
            QVERIFY(calculator);
            const qsizetype afterLast = stops.indexOf(chain.last()) + 1;
            QCOMPARE(afterLast < stops.size() ? stops.at(afterLast)->objectName() : QString(),
                     calculator->defaultButton()->objectName());
        }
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
