/*
 * Drives a date field with simulated keys and checks its text, its day number and its signals.
 * Dates are compared as day numbers, and 01/03/2007, the first day of the tax year, is both the
 * starting value and the value expected after a refused entry. Tests that type show the form and
 * enter the field first, because keys need a focused widget in an active window. Signal spies are
 * attached after the set-up they must not count.
 */
#include "calc/taxyear.h"
#include "widgets/datefield.h"

#include "fieldform.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using quorvel::DateField;
using quorvel::test::FieldForm;

namespace {

// Turns a calendar date into the day number the field works with, so expected values stay readable
// in the tests.
int day(int year, int month, int dayOfMonth) {
    return quorvel::dayNumberFromCivil({year, month, dayOfMonth});
}

// A field limited to the tax year, showing its first day, as the windows set them up.
struct TaxYearDateForm : FieldForm<DateField> {
    TaxYearDateForm() {
        field->setMinimumDay(quorvel::taxYearFirstDay);
        field->setMaximumDay(quorvel::taxYearLastDay);
        field->setDayNumber(quorvel::taxYearFirstDay);
    }
};

} // namespace

class DateFieldTest final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test pairs the slots by name: typedDate_data fills the table and typedDate runs once for
    // each of its rows.
    void typedDate_data();
    void typedDate();
    void retypingAfterRejection();
    void overwritingOneDigit();
    void incompleteDateRevertsSilently();
    void limitsMovedOnFocusEntry();
    void limitsNeverChangeTheValue();
    void arrowKeysStepWithinLimits();
    void setDayNumberSignalsOnlyChanges();
    void sizeHintFitsADate();
};

void DateFieldTest::typedDate_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("expected");
    QTest::addColumn<int>("rejected");

    QTest::newRow("digits only") << u"15092007"_s << day(2007, 9, 15) << 0;
    // The slashes are typed as keys too and must be neither refused nor counted as digits.
    QTest::newRow("with slashes") << u"15/09/2007"_s << day(2007, 9, 15) << 0;
    QTest::newRow("last allowed day") << u"29022008"_s << quorvel::taxYearLastDay << 0;
    // 30 February has eight digits but names no day, so it is refused once, at the end, and the
    // first day stays.
    QTest::newRow("not a date") << u"30022008"_s << quorvel::taxYearFirstDay << 1;
    QTest::newRow("month 13") << u"01132007"_s << quorvel::taxYearFirstDay << 1;
    // One day before the minimum; the next row is one day after the maximum, so both edges of the
    // range are tested.
    QTest::newRow("before minimum") << u"28022007"_s << quorvel::taxYearFirstDay << 1;
    QTest::newRow("after maximum") << u"01032008"_s << quorvel::taxYearFirstDay << 1;
}

void DateFieldTest::typedDate() {
    QFETCH(QString, keys);
    QFETCH(int, expected);
    QFETCH(int, rejected);

    TaxYearDateForm form;
    QVERIFY(form.show());
    form.enter();
    const QSignalSpy changes(form.field, &DateField::valueChanged);
    const QSignalSpy rejections(form.field, &DateField::entryRejected);

    QTest::keyClicks(form.field, keys);

    QCOMPARE(form.field->dayNumber(), expected);
    QCOMPARE(form.field->text(), QString::fromStdString(quorvel::formatDayNumber(expected)));
    // A complete date signals one change, not one for each digit. Where the first day is expected
    // the value never moved, so no signal may come.
    QCOMPARE(changes.count(), expected == quorvel::taxYearFirstDay ? 0 : 1);
    QCOMPARE(rejections.count(), rejected);
}

void DateFieldTest::retypingAfterRejection() {
    TaxYearDateForm form;
    QVERIFY(form.show());
    form.enter();
    QTest::keyClicks(form.field, u"31022008"_s);
    // The refused entry leaves the restored date wholly selected, which is why the next digits
    // replace it instead of needing a deletion first.
    QCOMPARE(form.field->selectedText(), u"01/03/2007"_s);

    QTest::keyClicks(form.field, u"01062007"_s);

    QCOMPARE(form.field->dayNumber(), day(2007, 6, 1));
}

void DateFieldTest::overwritingOneDigit() {
    TaxYearDateForm form;
    QVERIFY(form.show());
    form.enter();
    QTest::keyClick(form.field, Qt::Key_Home);

    // The digit overwrites the 0 of 01/03/2007 and gives 21/03/2007. The value follows at once,
    // without leaving the field.
    QTest::keyClicks(form.field, u"2"_s);

    QCOMPARE(form.field->text(), u"21/03/2007"_s);
    QCOMPARE(form.field->dayNumber(), day(2007, 3, 21));
}

void DateFieldTest::incompleteDateRevertsSilently() {
    TaxYearDateForm form;
    QVERIFY(form.show());
    form.enter();
    const QSignalSpy changes(form.field, &DateField::valueChanged);
    const QSignalSpy rejections(form.field, &DateField::entryRejected);
    const QSignalSpy left(form.field, &DateField::focusLeft);
    // Day and month only; without a year there is no date to accept or refuse, so leaving restores
    // the old one and neither signal fires.
    QTest::keyClicks(form.field, u"1509"_s);

    form.leave();

    QCOMPARE(form.field->text(), u"01/03/2007"_s);
    QCOMPARE(form.field->dayNumber(), quorvel::taxYearFirstDay);
    QCOMPARE(changes.count(), 0);
    QCOMPARE(rejections.count(), 0);
    QCOMPARE(left.count(), 1);
}

// The annual window: the start date may not pass the end date, set when the start field is entered.
void DateFieldTest::limitsMovedOnFocusEntry() {
    TaxYearDateForm form;
    const int endDate = day(2007, 8, 31);
    // Connected before the form is shown, so the limit is in force whenever the field gets the
    // focus, before a key can arrive.
    QObject::connect(form.field, &DateField::focusEntered, form.field,
                     [&form, endDate] { form.field->setMaximumDay(endDate); });
    QVERIFY(form.show());
    const QSignalSpy rejections(form.field, &DateField::entryRejected);

    form.enter();
    // 15 September lies inside the tax year but after the end date of 31 August, so only the moved
    // limit can refuse it.
    QTest::keyClicks(form.field, u"15092007"_s);
    QCOMPARE(rejections.count(), 1);
    QCOMPARE(form.field->dayNumber(), quorvel::taxYearFirstDay);

    // The end date itself is accepted: the limit is inclusive, and the rejection count stays at 1.
    QTest::keyClicks(form.field, u"31082007"_s);
    QCOMPARE(rejections.count(), 1);
    QCOMPARE(form.field->dayNumber(), endDate);
}

void DateFieldTest::limitsNeverChangeTheValue() {
    TaxYearDateForm form;
    form.field->setDayNumber(day(2007, 9, 15));
    const QSignalSpy changes(form.field, &DateField::valueChanged);

    form.field->setMaximumDay(day(2007, 8, 31));
    // The minimum now lies after the maximum, and 15 September fits neither. Both limits are kept
    // as given, and the value stays, since limits apply to what is entered and not to what is
    // already there.
    form.field->setMinimumDay(day(2007, 10, 1));

    QCOMPARE(form.field->dayNumber(), day(2007, 9, 15));
    QCOMPARE(form.field->text(), u"15/09/2007"_s);
    QCOMPARE(changes.count(), 0);
    QCOMPARE(form.field->minimumDay(), day(2007, 10, 1));
    QCOMPARE(form.field->maximumDay(), day(2007, 8, 31));
}

void DateFieldTest::arrowKeysStepWithinLimits() {
    TaxYearDateForm form;
    // Starts on 28/02/2008, so one step up reaches the limit and a second has nowhere to go.
    form.field->setDayNumber(quorvel::taxYearLastDay - 1);
    QVERIFY(form.show());
    form.enter();
    const QSignalSpy changes(form.field, &DateField::valueChanged);

    QTest::keyClick(form.field, Qt::Key_Up);
    QTest::keyClick(form.field, Qt::Key_Up); // already on the latest allowed day
    QCOMPARE(form.field->text(), u"29/02/2008"_s);
    QTest::keyClick(form.field, Qt::Key_Down);

    QCOMPARE(form.field->dayNumber(), quorvel::taxYearLastDay - 1);
    // One change up and one down; the step refused at the limit must not signal.
    QCOMPARE(changes.count(), 2);
}

void DateFieldTest::setDayNumberSignalsOnlyChanges() {
    DateField field;
    field.setDayNumber(quorvel::taxYearFirstDay);
    const QSignalSpy changes(&field, &DateField::valueChanged);

    // Setting the day already shown is silent, so the only signal recorded below comes from the
    // second call and carries the new day number.
    field.setDayNumber(quorvel::taxYearFirstDay);
    field.setDayNumber(quorvel::taxYearLastDay);

    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.at(0).at(0).toInt(), quorvel::taxYearLastDay);
    QCOMPARE(field.text(), u"29/02/2008"_s);
}

void DateFieldTest::sizeHintFitsADate() {
    const DateField field;
    // Strictly wider than the text alone, so that some room is left for the frame and margins
    // around it.
    QVERIFY(field.sizeHint().width() > field.fontMetrics().horizontalAdvance(u"29/02/2008"_s));
}

int runDateFieldTests(int argc, char** argv) {
    DateFieldTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "datefield_test.moc"
