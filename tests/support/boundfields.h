#pragma once

#include "calc/fieldtable.h"
#include "calc/inputlimits.h"
#include "widgets/fieldbinding.h"
#include "widgets/numberdisplay.h"
#include "widgets/numberfield.h"

#include <QCheckBox>
#include <QLabel>
#include <QStringList>
#include <QWidget>
#include <QtTest>

#include <stdexcept>

namespace quorvel::test {

// A label's text without the spaces an old form padded it with to line up its columns.
inline QString unpadded(QString text) {
    while (text.endsWith(QLatin1Char(' '))) {
        text.chop(1);
    }
    return text;
}

// Whether `widget` lies inside one of `skipped` (a frame that belongs to another table).
inline bool insideAny(const QWidget* widget, const QList<const QWidget*>& skipped) {
    for (const QWidget* frame : skipped) {
        if (frame->isAncestorOf(widget)) {
            return true;
        }
    }
    return false;
}

// The label `window` shows for `field`: the text of its buddy label, else of a check box itself,
// else of any label showing the table's own label. Empty where the window shows none of its own.
inline QString shownLabel(const QWidget& window, const QWidget* field, const InputField& input) {
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        if (label->buddy() == field) {
            return unpadded(label->text());
        }
    }
    if (const auto* box = qobject_cast<const QCheckBox*>(field)) {
        return box->text();
    }
    if (input.label.empty()) {
        return {};
    }
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        if (unpadded(label->text()) == fieldLabel(input)) {
            return fieldLabel(input);
        }
    }
    return QStringLiteral("(no label shows it)");
}

// Every field of `window` bound to `table` shows the table's label and takes its range and places;
// every input of the table but those in `unbound` is bound exactly once, and those not at all.
// Fields inside `skipped` are bound to another table and left alone.
inline void checkBoundFields(const QWidget& window, const FieldTable& table, const QStringList& unbound = {},
                             const QList<const QWidget*>& skipped = {}) {
    QMap<QString, int> bound;
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
        const QString name = boundFieldName(widget);
        if (name.isEmpty() || insideAny(widget, skipped)) {
            continue;
        }
        const std::string key = name.toStdString();
        const QByteArray where = (window.objectName() + QLatin1Char('.') + widget->objectName()).toUtf8();
        if (const auto* display = qobject_cast<const NumberDisplay*>(widget)) {
            try {
                QVERIFY2(display->decimals() == table.output(key).decimals, where.constData());
            } catch (const std::out_of_range&) {
                QFAIL(("shows no output of the table: " + where).constData());
            }
            continue;
        }
        const InputField* input = nullptr;
        try {
            input = &table.input(key);
        } catch (const std::out_of_range&) {
            QFAIL(("is bound to no input of the table: " + where).constData());
        }
        ++bound[name];
        const QString shown = shownLabel(window, widget, *input);
        if (!shown.isEmpty() || !input->label.empty()) {
            QVERIFY2(shown == fieldLabel(*input), (where + ": " + shown.toUtf8()).constData());
        }
        if (const auto* number = qobject_cast<const NumberField*>(widget)) {
            QVERIFY2(number->decimals() == input->decimals, where.constData());
            QVERIFY2(number->minimum() == input->minimum, where.constData());
            QVERIFY2(number->maximum() == input->maximum, where.constData());
            QVERIFY2(number->maxLength() == wholeDigits(input->maximum), where.constData());
        }
    }
    for (const InputField& input : table.inputs) {
        const QString name = QString::fromStdString(input.name);
        const int expected = unbound.contains(name) ? 0 : 1;
        QVERIFY2(bound.value(name) == expected,
                 (window.objectName() + QStringLiteral(": input %1 bound %2 times").arg(name).arg(bound.value(name)))
                     .toUtf8()
                     .constData());
    }
}

} // namespace quorvel::test
