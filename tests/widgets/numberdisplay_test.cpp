/*
 * Checks the read-only amount display and the plain text field. A display holds the amount as it
 * was set and, apart from it, the rounded value its text stands for; the tests keep the two apart.
 * The text field's maximum length governs both what can be typed and how wide the field asks to
 * be. Focus and key tests go through a FieldForm, the others need no window.
 */
#include "widgets/numberdisplay.h"
#include "widgets/textfield.h"

#include "fieldform.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using quorvel::NumberDisplay;
using quorvel::TextField;
using quorvel::test::FieldForm;

class DisplayAndTextTest final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void shownAmount_data();
    void shownAmount();
    void startsEmptyAndClears();
    void readOnlyButFocusable();
    void textFieldKeepsItsLength();
    void textFieldSizeFollowsLength();
};

void DisplayAndTextTest::shownAmount_data() {
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<double>("shownValue");

    // The amount is a hair under 1444.225, so it rounds down to 1444.22; rounding that first
    // nudged it onto the tie would show 1 444.23.
    QTest::newRow("binary value just below the tie") << 2 << 1444.2249999999995 << u"1 444.22"_s << 1444.22;
    // 0.125 is exact in binary, so this is a true tie, and it goes up to 0.13 where rounding half
    // to even would give 0.12.
    QTest::newRow("tie away from zero") << 2 << 0.125 << u"0.13"_s << 0.13;
    // Rounds to zero from below, where a plain conversion could leave "-0.00".
    QTest::newRow("negative zero shows no sign") << 2 << -0.004 << u"0.00"_s << 0.0;
    QTest::newRow("whole rands") << 0 << 1234567.5 << u"1 234 568"_s << 1234568.0;
    QTest::newRow("negative amount") << 2 << -2500.0 << u"-2 500.00"_s << -2500.0;
}

void DisplayAndTextTest::shownAmount() {
    QFETCH(int, decimals);
    QFETCH(double, amount);
    QFETCH(QString, shown);
    QFETCH(double, shownValue);

    NumberDisplay display;
    display.setDecimals(decimals);
    display.setAmount(amount);

    QCOMPARE(display.text(), shown);
    // The amount stays unrounded: 0.125 is still 0.125 while shownValue gives 0.13.
    QCOMPARE(display.amount(), amount);
    QCOMPARE(display.shownValue(), shownValue);
}

void DisplayAndTextTest::startsEmptyAndClears() {
    NumberDisplay display;
    QCOMPARE(display.text(), QString());
    QCOMPARE(display.shownValue(), 0.0);

    display.setAmount(12.5);
    // Changing the decimals formats the stored 12.5 again, and the tie rounds up to 13.
    display.setDecimals(0); // reshows the same amount
    QCOMPARE(display.text(), u"13"_s);
    display.clearAmount();

    QCOMPARE(display.text(), QString());
    QVERIFY(!display.hasAmount());
    QCOMPARE(display.amount(), 0.0);
}

void DisplayAndTextTest::readOnlyButFocusable() {
    FieldForm<NumberDisplay> form;
    form.field->setAmount(3060.0);
    QVERIFY(form.show());
    form.enter();

    // The digit must change nothing, while Ctrl+A still selects: the display refuses edits but not
    // the focus or the selection.
    QTest::keyClicks(form.field, u"9"_s);
    QTest::keyClick(form.field, Qt::Key_A, Qt::ControlModifier);

    QVERIFY(form.field->hasFocus());
    QCOMPARE(form.field->text(), u"3 060.00"_s);
    QCOMPARE(form.field->selectedText(), u"3 060.00"_s);
    QVERIFY(form.field->alignment() & Qt::AlignRight);
}

void DisplayAndTextTest::textFieldKeepsItsLength() {
    FieldForm<TextField> form;
    form.field->setMaxLength(50);
    QVERIFY(form.show());
    form.enter();
    const QSignalSpy changes(form.field, &QLineEdit::textChanged);

    // Ten characters too many; they are dropped, and the change count of 50 shows that they signal
    // nothing.
    QTest::keyClicks(form.field, QString(60, u'a'));

    QCOMPARE(form.field->text(), QString(50, u'a'));
    QCOMPARE(changes.count(), 50);
}

void DisplayAndTextTest::textFieldSizeFollowsLength() {
    TextField shortField;
    shortField.setMaxLength(5);
    TextField nameField;
    nameField.setMaxLength(50);

    // The width follows the maximum length, not the content: both fields are empty.
    QVERIFY(shortField.sizeHint().width() < nameField.sizeHint().width());
    QVERIFY(shortField.sizeHint().width() > shortField.fontMetrics().horizontalAdvance(u"xxxxx"_s));
}

int runDisplayAndTextTests(int argc, char** argv) {
    DisplayAndTextTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "numberdisplay_test.moc"
