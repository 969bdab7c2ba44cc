/*
 * Drives the number fields through typing, pasting, editing keys and focus changes, and checks
 * text, value and signals together. A field shows grouped digits while it is away from the focus
 * and plain digits while it is edited; entering selects the whole text, so the first key or a
 * paste replaces the old value. Input that would break the range or the number of decimals is
 * refused as it arrives, while an empty or unfinished text is settled on leaving. Spies are
 * attached after the set-up they must not count.
 */
#include "widgets/decimalfield.h"
#include "widgets/numberfield.h"
#include "widgets/wholenumberfield.h"

#include "fieldform.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;
using quorvel::DecimalField;
using quorvel::NumberField;
using quorvel::WholeNumberField;
using quorvel::test::FieldForm;

namespace {

// Takes the base class, so that the same set-up serves a DecimalField and a plain NumberField.
void configure(NumberField& field, int decimals, double minimum, double maximum) {
    field.setDecimals(decimals);
    field.setRange(minimum, maximum);
}

// Collects the first argument of each recorded signal in order, so one comparison checks how many
// changes came, their values and their sequence.
QList<double> recordedValues(const QSignalSpy& spy) {
    QList<double> values;
    for (const QList<QVariant>& arguments : spy) {
        values.append(arguments.at(0).toDouble());
    }
    return values;
}

} // namespace

class NumberFieldTest final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void typing_data();
    void typing();
    void pasting_data();
    void pasting();
    void contextMenuPasteKeepsLeadingNumber();
    void deletingThePointCannotOverflow();
    void valueChangedFiresOncePerChange();
    void editingKeys();
    void grouping_data();
    void grouping();
    void focusSignalsAndSelection();
    void leavingClampsAndRefillsEmptyField();
    void emptiedFieldStaysEmpty_data();
    void emptiedFieldStaysEmpty();
    void rangeSetsDigitsAndClamps();
    void normaliseDecimalField_data();
    void normaliseDecimalField();
    void sizeHintFitsLargestValue();
};

// A refused key is dropped by itself and the keys after it still count, so "rejected" is the
// number of refused keys and "shown" is what the others make.
void NumberFieldTest::typing_data() {
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("rejected");

    QTest::newRow("digits") << 0 << 0.0 << 99999999.0 << u"1234"_s << u"1234"_s << 1234.0 << 0;
    QTest::newRow("ninth digit refused") << 0 << 0.0 << 99999999.0 << u"123456789"_s << u"12345678"_s << 12345678.0
                                         << 1;
    // The 1 is fine, but the 3 would make 13, above the maximum of 12, so the field stays at 1.
    QTest::newRow("above range refused") << 0 << 0.0 << 12.0 << u"13"_s << u"1"_s << 1.0 << 1;
    QTest::newRow("letters refused") << 0 << 0.0 << 999.0 << u"1a2"_s << u"12"_s << 12.0 << 1;
    QTest::newRow("space refused") << 0 << 0.0 << 999.0 << u"1 2"_s << u"12"_s << 12.0 << 1;
    // Only the point is lost; the 5 then joins the 1 and makes 15.
    QTest::newRow("point in whole field") << 0 << 0.0 << 999.0 << u"1.5"_s << u"15"_s << 15.0 << 1;
    QTest::newRow("minus without negatives") << 0 << 0.0 << 999.0 << u"-5"_s << u"5"_s << 5.0 << 1;
    // A lone minus is accepted as the start of a number once the minimum is below zero.
    QTest::newRow("minus with negatives") << 0 << -999.0 << 999.0 << u"-5"_s << u"-5"_s << -5.0 << 0;
    // -1 is in range, but a second 1 would make -11, below the minimum of -10.
    QTest::newRow("below negative minimum") << 0 << -10.0 << 10.0 << u"-11"_s << u"-1"_s << -1.0 << 1;
    QTest::newRow("third decimal refused") << 2 << 0.0 << 99999999.99 << u"12.345"_s << u"12.34"_s << 12.34 << 1;
    // After the second point is refused, the 3 becomes the second decimal of 1.23.
    QTest::newRow("second point refused") << 2 << 0.0 << 99999999.99 << u"1.2.3"_s << u"1.23"_s << 1.23 << 1;
    // The point may follow 100, because the text still reads as 100; the 5 would make 100.5 and go
    // over the maximum. The unfinished "100." stays as typed while the field has the focus.
    QTest::newRow("percentage") << 3 << 0.0 << 100.0 << u"100.5"_s << u"100."_s << 100.0 << 1;
}

void NumberFieldTest::typing() {
    QFETCH(int, decimals);
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(QString, keys);
    QFETCH(QString, shown);
    QFETCH(double, value);
    QFETCH(int, rejected);

    FieldForm<DecimalField> form;
    configure(*form.field, decimals, minimum, maximum);
    QVERIFY(form.show());
    form.enter();
    const QSignalSpy rejections(form.field, &NumberField::entryRejected);

    QTest::keyClicks(form.field, keys);

    QCOMPARE(form.field->text(), shown);
    QCOMPARE(form.field->value(), value);
    QCOMPARE(rejections.count(), rejected);
}

// A paste is judged as a whole: either its leading number is taken or nothing changes and one
// rejection is signalled.
void NumberFieldTest::pasting_data() {
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("rejected");

    QTest::newRow("leading number kept") << 0 << u"12abc"_s << u"12"_s << 12.0 << 0;
    // Spaces between the digits are dropped from pasted text, though a typed space is refused.
    QTest::newRow("grouped digits") << 0 << u" 1 234 567"_s << u"1234567"_s << 1234567.0 << 0;
    QTest::newRow("decimal amount") << 2 << u"3.75 rand"_s << u"3.75"_s << 3.75 << 0;
    QTest::newRow("no number") << 0 << u"abc"_s << u"0"_s << 0.0 << 1;
    QTest::newRow("too many digits") << 0 << u"123456789"_s << u"0"_s << 0.0 << 1;
    // Refused outright and not cut to 1.23, since a silently shortened amount could go unnoticed.
    QTest::newRow("too many places") << 2 << u"1.234"_s << u"0.00"_s << 0.0 << 1;
    // Unlike typing, where the minus alone is dropped and 5 remains, a pasted -5 is refused
    // entirely.
    QTest::newRow("negative refused") << 0 << u"-5"_s << u"0"_s << 0.0 << 1;
}

void NumberFieldTest::pasting() {
    QFETCH(int, decimals);
    QFETCH(QString, clipboard);
    QFETCH(QString, shown);
    QFETCH(double, value);
    QFETCH(int, rejected);

    FieldForm<DecimalField> form;
    configure(*form.field, decimals, 0.0, 99999999.99);
    QVERIFY(form.show());
    form.enter();
    // The clipboard is shared by the whole process, so each row sets it anew before pasting.
    QGuiApplication::clipboard()->setText(clipboard);
    const QSignalSpy rejections(form.field, &NumberField::entryRejected);

    QTest::keyClick(form.field, Qt::Key_V, Qt::ControlModifier);

    QCOMPARE(form.field->text(), shown);
    QCOMPARE(form.field->value(), value);
    QCOMPARE(rejections.count(), rejected);
}

void NumberFieldTest::contextMenuPasteKeepsLeadingNumber() {
    FieldForm<WholeNumberField> form;
    form.field->setRange(0, 99999999);
    QVERIFY(form.show());
    form.enter();
    QGuiApplication::clipboard()->setText(u"250 per month"_s);
    // Sent straight to the field as a keyboard request, so the test does not depend on where the
    // mouse pointer is.
    QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(2, 2), form.field->mapToGlobal(QPoint(2, 2)));
    QCoreApplication::sendEvent(form.field, &request);
    QMenu* const menu = form.field->findChild<QMenu*>();
    QVERIFY(menu);
    const QList<QAction*> actions = menu->actions();
    const auto paste = std::find_if(actions.cbegin(), actions.cend(), [](const QAction* action) {
        // Only the start is compared, because Qt may append the shortcut to the label; the label
        // is looked up in Qt's own translation context so that it matches in any language.
        return action->text().startsWith(QLineEdit::tr("&Paste"));
    });
    QVERIFY(paste != actions.cend());

    (*paste)->trigger();
    menu->close();

    QCOMPARE(form.field->text(), u"250"_s);
}

void NumberFieldTest::deletingThePointCannotOverflow() {
    FieldForm<DecimalField> form;
    configure(*form.field, 2, 0.0, 99999999.99);
    QVERIFY(form.show());
    form.enter();
    QTest::keyClicks(form.field, u"99999999.99"_s);
    // Three steps back from the end pass both decimals and the point, leaving the cursor just
    // before the point.
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(form.field, Qt::Key_Left);
    }

    // Without its point the text would read 9999999999, far above the maximum, so the deletion is
    // refused and the text stays whole.
    QTest::keyClick(form.field, Qt::Key_Delete);

    QCOMPARE(form.field->text(), u"99999999.99"_s);
    QCOMPARE(form.field->value(), 99999999.99);
}

void NumberFieldTest::valueChangedFiresOncePerChange() {
    FieldForm<DecimalField> form;
    configure(*form.field, 2, 0.0, 99999999.99);
    QVERIFY(form.show());
    form.enter();
    const QSignalSpy changes(form.field, &NumberField::valueChanged);

    QTest::keyClicks(form.field, u"120"_s);
    QTest::keyClick(form.field, Qt::Key_Backspace);
    QTest::keyClicks(form.field, u".5"_s); // "12." reads as 12: no change until the 5
    form.field->setValue(12.5);            // the same value
    form.field->setValue(3.0);
    form.leave(); // "3.00" reads as 3: no change

    // The digits give 1, 12 and 120, Backspace gives 12, the 5 gives 12.5 and the last setValue
    // gives 3. An extra or missing signal would break the list.
    QCOMPARE(recordedValues(changes), (QList<double>{1.0, 12.0, 120.0, 12.0, 12.5, 3.0}));
}

void NumberFieldTest::editingKeys() {
    FieldForm<WholeNumberField> form;
    form.field->setRange(0, 99999999);
    QVERIFY(form.show());
    form.enter();
    QTest::keyClicks(form.field, u"123"_s);

    QTest::keyClick(form.field, Qt::Key_Backspace);
    QCOMPARE(form.field->text(), u"12"_s);
    QTest::keyClick(form.field, Qt::Key_Home);
    // From 12 with the cursor at the start, Delete removes the 1 and leaves 2.
    QTest::keyClick(form.field, Qt::Key_Delete);
    QCOMPARE(form.field->text(), u"2"_s);
    QTest::keyClick(form.field, Qt::Key_End);
    QTest::keyClick(form.field, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClicks(form.field, u"7"_s); // replaces the selection
    QCOMPARE(form.field->value(), 7.0);
    QTest::keyClick(form.field, Qt::Key_Backspace);
    // An emptied field really shows nothing while it is edited, although its value reads as 0.
    QCOMPARE(form.field->text(), QString());
    QCOMPARE(form.field->value(), 0.0);
}

// "away" is the text without the focus and "editing" the text with it; they differ only in the
// grouping spaces, as in 1 234.50 and 1234.50.
void NumberFieldTest::grouping_data() {
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("away");
    QTest::addColumn<QString>("editing");

    QTest::newRow("whole") << 0 << 1234567.0 << u"1 234 567"_s << u"1234567"_s;
    QTest::newRow("amount") << 2 << 1234.5 << u"1 234.50"_s << u"1234.50"_s;
    QTest::newRow("percentage") << 3 << 1.0 << u"1.000"_s << u"1.000"_s;
    QTest::newRow("negative") << 2 << -98765.4 << u"-98 765.40"_s << u"-98765.40"_s;
    QTest::newRow("tie rounded away from zero") << 2 << 0.125 << u"0.13"_s << u"0.13"_s;
}

void NumberFieldTest::grouping() {
    QFETCH(int, decimals);
    QFETCH(double, value);
    QFETCH(QString, away);
    QFETCH(QString, editing);

    FieldForm<DecimalField> form;
    configure(*form.field, decimals, -99999999.0, 99999999.0);
    QVERIFY(form.show());
    form.field->setValue(value);
    // Read back instead of reusing the row's value, because a field may hold the rounded figure
    // for a tie such as 0.125. What matters is that entering and leaving do not alter it.
    const double shownValue = form.field->value();
    QCOMPARE(form.field->text(), away);

    form.enter();
    QCOMPARE(form.field->text(), editing);
    QCOMPARE(form.field->value(), shownValue);

    form.leave();
    QCOMPARE(form.field->text(), away);
    QCOMPARE(form.field->value(), shownValue);
}

void NumberFieldTest::focusSignalsAndSelection() {
    FieldForm<WholeNumberField> form;
    form.field->setRange(0, 99999999);
    QVERIFY(form.show());
    form.field->setValue(4500);
    const QSignalSpy entered(form.field, &NumberField::focusEntered);
    const QSignalSpy left(form.field, &NumberField::focusLeft);

    QTest::mouseClick(form.field, Qt::LeftButton);
    // Waits for the selection, which may be made only after the click has been handled. The text
    // is already without grouping, so it is 4500 and not 4 500.
    QTRY_COMPARE(form.field->selectedText(), u"4500"_s);
    QTest::keyClicks(form.field, u"9"_s); // typing replaces the whole value
    QCOMPARE(form.field->value(), 9.0);
    form.leave();

    QCOMPARE(entered.count(), 1);
    QCOMPARE(left.count(), 1);
    QVERIFY(!form.field->hasSelectedText());
}

void NumberFieldTest::leavingClampsAndRefillsEmptyField() {
    FieldForm<WholeNumberField> form;
    form.field->setRange(1, 12);
    QVERIFY(form.show());
    form.enter();
    QTest::keyClick(form.field, Qt::Key_Backspace);
    // Attached after Backspace has emptied the field, so the list below holds only the refill to 1
    // made on leaving.
    const QSignalSpy changes(form.field, &NumberField::valueChanged);

    form.leave(); // empty reads 0, below the minimum

    QCOMPARE(form.field->text(), u"1"_s);
    QCOMPARE(recordedValues(changes), QList<double>{1.0});
}

// Zero lies within the range here, so an emptied field may stay empty after it is left, unlike one
// whose minimum is 1. Only the row that applies the zero rule gets its zero written back.
void NumberFieldTest::emptiedFieldStaysEmpty_data() {
    QTest::addColumn<int>("decimals");
    QTest::addColumn<bool>("grouping");
    QTest::addColumn<bool>("zeroRule");
    QTest::addColumn<QString>("afterLeaving");

    QTest::newRow("whole rand") << 0 << true << false << QString();
    QTest::newRow("age") << 0 << false << false << QString();
    QTest::newRow("percentage") << 3 << true << false << QString();
    QTest::newRow("percentage with the zero rule") << 3 << true << true << u"0.000"_s;
}

void NumberFieldTest::emptiedFieldStaysEmpty() {
    QFETCH(int, decimals);
    QFETCH(bool, grouping);
    QFETCH(bool, zeroRule);
    FieldForm<NumberField> form;
    configure(*form.field, decimals, 0.0, 99999999.0);
    form.field->setDigitGrouping(grouping);
    if (zeroRule) {
        // Connects the rule to leaving the field, so that the empty text becomes 0.000 without a
        // second change of value.
        QObject::connect(form.field, &NumberField::focusLeft, form.field, &NumberField::normaliseDecimalField);
    }
    // Needs only to differ from zero, so that emptying the field counts as a change, even in the
    // rows without decimals.
    form.field->setValue(4.5);
    QVERIFY(form.show());
    const QSignalSpy changes(form.field, &NumberField::valueChanged);

    form.enter();
    QTest::keyClick(form.field, Qt::Key_Delete); // all text is selected on entry
    form.leave();
    QTEST(form.field->text(), "afterLeaving");
    form.enter(); // entering and leaving again changes nothing
    QTEST(form.field->text(), "afterLeaving");
    form.leave();

    QTEST(form.field->text(), "afterLeaving");
    QCOMPARE(form.field->value(), 0.0);
    // Emptying is the single change. Neither the zero written back nor the second visit may signal
    // another.
    QCOMPARE(recordedValues(changes), QList<double>{0.0});
}

void NumberFieldTest::rangeSetsDigitsAndClamps() {
    WholeNumberField field;
    field.setValue(500);
    const QSignalSpy changes(&field, &NumberField::valueChanged);

    // A maximum of 12 needs two digits, so the length becomes 2, and the old 500 is brought down
    // to 12 with one signal.
    field.setRange(0, 12);

    QCOMPARE(field.maxLength(), 2);
    QCOMPARE(field.value(), 12.0);
    QCOMPARE(recordedValues(changes), QList<double>{12.0});
    field.setMaxLength(3);
    field.setRange(0, 99999999); // a length set by the window stays, whatever the order
    QCOMPARE(field.maxLength(), 3);
}

// A text that reads as zero is written out with all its places, while any other number stays as
// typed: 0.5 is not padded to 0.50.
void NumberFieldTest::normaliseDecimalField_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("shown");

    QTest::newRow("point only") << u"."_s << u"0.00"_s;
    QTest::newRow("zero with places") << u"0.0"_s << u"0.00"_s;
    QTest::newRow("number kept") << u"0.5"_s << u"0.5"_s;
}

void NumberFieldTest::normaliseDecimalField() {
    QFETCH(QString, keys);
    QFETCH(QString, shown);

    FieldForm<DecimalField> form;
    configure(*form.field, 2, 0.0, 99999999.99);
    QVERIFY(form.show());
    form.enter();
    QTest::keyClicks(form.field, keys);

    // Called directly while the field still has the focus, so the formatting done on leaving
    // cannot blur the result.
    form.field->normaliseDecimalField();

    QCOMPARE(form.field->text(), shown);
    QVERIFY(!form.field->hasSelectedText());
}

void NumberFieldTest::sizeHintFitsLargestValue() {
    DecimalField amount;
    configure(amount, 2, 0.0, 99999999.99);
    WholeNumberField age;
    age.setRange(0, 999);
    amount.setValue(99999999.99);

    // The amount has no focus, so its text carries the grouping spaces and the hint must leave
    // room for them as well.
    QVERIFY(amount.sizeHint().width() > amount.fontMetrics().horizontalAdvance(amount.text()));
    // The widths follow the range: three digits for the age need less room than eight with two
    // decimals.
    QVERIFY(age.sizeHint().width() < amount.sizeHint().width());
}

int runNumberFieldTests(int argc, char** argv) {
    NumberFieldTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "numberfield_test.moc"
