/*
 * Puts a PrintFrame over a field in a small host window, drives it with simulated keys and clicks,
 * and checks what it shows, signals and reports. Every test builds its own Host, so no state
 * passes from one to the next. Child controls are looked up by object name, which makes those
 * names part of what the tests pin down. Signal spies are attached before the key or click they
 * measure, because a spy records only what is emitted after it exists.
 */
#include "windows/common/printframe.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

using quorvel::PrintFrame;
using quorvel::PrintLanguage;

namespace {

// A calculator-sized window with a field the frame must cover.
struct Host {
    explicit Host(bool languageChoice = true, const QString& label = QStringLiteral("Employee name :"),
                  const QString& fieldName = QStringLiteral("Text1"))
        : field(&window)
        , frame(label, languageChoice, &window, fieldName) {
        window.resize(630, 511);
        field.setGeometry(10, 10, 600, 480);
        window.show();
    }
    // Returns null when the frame has no such child, which the language test relies on. The
    // pointer is not const, so controls of a const Host can still be clicked.
    template <class T> T* child(const QString& name) const { return frame.findChild<T*>(name); }

    // The window must be declared first: field and frame take it as parent while being built.
    // Members are destroyed in reverse order, so both leave the window's child list before it goes
    // and it never tries to delete them.
    QWidget window;
    QLineEdit field;
    PrintFrame frame;
};

} // namespace

class PrintFrameTest final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void carriesItsControls();
    void showsOverTheWindowWithFocusInTheName();
    void takesFiftyCharactersAtMost();
    void buttonsAskForTheirDestination_data();
    void buttonsAskForTheirDestination();
    void cancelAndEscHideTheFrame_data();
    void cancelAndEscHideTheFrame();
    void offersTheLanguageOnlyWhenAsked();
};

void PrintFrameTest::carriesItsControls() {
    const Host host(true, QStringLiteral("Taxpayer name :"), QStringLiteral("txtName"));
    QCOMPARE(host.frame.objectName(), QStringLiteral("fraPrint"));
    // isHidden asks about the frame itself; isVisible would also be false merely because a parent
    // is not shown.
    QVERIFY(host.frame.isHidden());
    QCOMPARE(host.frame.palette().color(QPalette::Window), QColor(Qt::cyan));
    // Without this a child widget fills no background of its own, and the controls underneath
    // would show through.
    QVERIFY(host.frame.autoFillBackground());
    QVERIFY(host.child<QLineEdit>(QStringLiteral("txtName")));
    QStringList labels;
    for (const QLabel* label : host.frame.findChildren<QLabel*>()) {
        labels.append(label->text());
    }
    QVERIFY(labels.contains(QStringLiteral("Taxpayer name :")));
    QVERIFY(labels.contains(QStringLiteral("(max.50 chrs.)")));
    QCOMPARE(host.child<QRadioButton>(QStringLiteral("Option1"))->text(), QStringLiteral("&English print"));
    QVERIFY(host.child<QRadioButton>(QStringLiteral("Option1"))->isChecked());
    QCOMPARE(host.child<QRadioButton>(QStringLiteral("Option2"))->text(), QStringLiteral("&Afrikaans print"));
    QCOMPARE(host.child<QPushButton>(QStringLiteral("cmdPD"))->text(), QStringLiteral("P&rint directly to printer"));
    QCOMPARE(host.child<QPushButton>(QStringLiteral("cmdVR"))->text(), QStringLiteral("&View/Export report"));
    QCOMPARE(host.child<QPushButton>(QStringLiteral("cmdCancel"))->text(), QStringLiteral("&Cancel"));
}

void PrintFrameTest::showsOverTheWindowWithFocusInTheName() {
    Host host;
    host.window.show();
    // Qt reports a focus widget only while a window is active, so the focus check below needs this
    // wait.
    QVERIFY(QTest::qWaitForWindowActive(&host.window));

    host.frame.showOver();

    QVERIFY(host.frame.isVisible());
    // Raised: the last child is drawn over the window's other controls.
    QCOMPARE(host.window.children().constLast(), &host.frame);
    // Centres are whole pixels, so the two may differ by rounding; the limit leaves room for one
    // pixel on each axis.
    QVERIFY((host.frame.geometry().center() - host.window.rect().center()).manhattanLength() <= 2);
    QTRY_COMPARE(QApplication::focusWidget(), host.frame.nameField());
}

void PrintFrameTest::takesFiftyCharactersAtMost() {
    Host host;
    QSignalSpy changes(&host.frame, &PrintFrame::nameChanged);
    const QString fifty = QStringLiteral("Nomvula Precious Dlamini-Van der Merwe Holdings 50");
    QCOMPARE(fifty.size(), 50);

    QTest::keyClicks(host.frame.nameField(), fifty + QStringLiteral("XYZ"));

    QCOMPARE(host.frame.name(), fifty);
    // 53 keys are sent but 50 signals come: a key beyond the limit changes nothing and emits
    // nothing.
    QCOMPARE(changes.size(), 50);
    QCOMPARE(changes.constLast().at(0).toString(), fifty);
}

void PrintFrameTest::buttonsAskForTheirDestination_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("destination");
    QTest::newRow("printer") << QStringLiteral("cmdPD") << 1;
    QTest::newRow("preview") << QStringLiteral("cmdVR") << 0;
}

void PrintFrameTest::buttonsAskForTheirDestination() {
    QFETCH(QString, button);
    QFETCH(int, destination);
    Host host;
    host.frame.showOver();
    QSignalSpy requests(&host.frame, &PrintFrame::printRequested);
    QSignalSpy cancels(&host.frame, &PrintFrame::cancelled);

    QTest::mouseClick(host.child<QPushButton>(button), Qt::LeftButton);

    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.front().at(0).toInt(), destination);
    QCOMPARE(cancels.size(), 0);
}

void PrintFrameTest::cancelAndEscHideTheFrame_data() {
    QTest::addColumn<bool>("byEsc");
    QTest::newRow("Cancel") << false;
    QTest::newRow("Esc in the name") << true;
}

void PrintFrameTest::cancelAndEscHideTheFrame() {
    QFETCH(bool, byEsc);
    Host host;
    host.window.show();
    host.frame.showOver();
    QSignalSpy cancels(&host.frame, &PrintFrame::cancelled);
    QSignalSpy requests(&host.frame, &PrintFrame::printRequested);

    if (byEsc) {
        // Esc goes to the name field, not to the frame, so the frame has to react to a key pressed
        // in its child.
        QTest::keyClick(host.frame.nameField(), Qt::Key_Escape);
    } else {
        QTest::mouseClick(host.child<QPushButton>(QStringLiteral("cmdCancel")), Qt::LeftButton);
    }

    QVERIFY(host.frame.isHidden());
    QCOMPARE(cancels.size(), 1);
    QCOMPARE(requests.size(), 0);
}

void PrintFrameTest::offersTheLanguageOnlyWhenAsked() {
    const Host period;
    QCOMPARE(period.frame.language(), PrintLanguage::English);
    QTest::mouseClick(period.child<QRadioButton>(QStringLiteral("Option2")), Qt::LeftButton);
    QCOMPARE(period.frame.language(), PrintLanguage::Afrikaans);

    // Without the choice the frame has no radio buttons at all, and language() still has to answer
    // English.
    const Host vehicle(false);
    QVERIFY(!vehicle.child<QRadioButton>(QStringLiteral("Option1")));
    QVERIFY(!vehicle.child<QRadioButton>(QStringLiteral("Option2")));
    QCOMPARE(vehicle.frame.language(), PrintLanguage::English);
}

QTEST_MAIN(PrintFrameTest)
#include "printframe_test.moc"
