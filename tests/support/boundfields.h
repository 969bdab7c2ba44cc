#pragma once

#include "calc/fieldtable.h"
#include "calc/inputlimits.h"
#include "widgets/datefield.h"
#include "widgets/fieldbinding.h"
#include "widgets/numberdisplay.h"
#include "widgets/numberfield.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QMap>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <QtTest>

#include <algorithm>

namespace quorvel::test {

// What a window does differently from showing each input of its table as a labelled field.
struct BoundFieldRules {
    // Inputs the window fixes by what it is (its period, a choice another window makes), so it
    // shows no field for them.
    QStringList fixed = {};
    // Inputs the window shows with no label of their own: beside another field whose label they go
    // by, or on a line the user words.
    QStringList unlabelled = {};
    // The window's labels carry the spaces an old form padded them with to line up its columns.
    bool padded = false;
};

// A label's text without the spaces an old form padded it with to line up its columns.
inline QString unpadded(QString text) {
    while (text.endsWith(QLatin1Char(' '))) {
        text.chop(1);
    }
    return text;
}

// The label `window` shows for `field`: the text of its buddy label, else of a check box itself,
// else of any label showing the table's own label. Empty for a button the table gives no label of
// its own (a choice worded by its caption).
inline QString shownLabel(const QWidget& window, const QWidget* field, const InputField& input, bool padded) {
    const auto text = [padded](const QString& shown) { return padded ? unpadded(shown) : shown; };
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        if (label->buddy() == field) {
            return text(label->text());
        }
    }
    if (const auto* box = qobject_cast<const QCheckBox*>(field)) {
        return box->text();
    }
    if (input.label.empty() && qobject_cast<const QAbstractButton*>(field) != nullptr) {
        return {};
    }
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        if (text(label->text()) == fieldLabel(input)) {
            return fieldLabel(input);
        }
    }
    return QStringLiteral("(no label shows it)");
}

// How `widget`, bound to `input`, differs from it: its label, kind, range, places, digits and the
// value it opens with; empty where it follows the input.
inline QStringList inputDifferences(const QWidget& window, const QWidget* widget, const InputField& input,
                                    const BoundFieldRules& rules) {
    QStringList differences;
    const auto compare = [&differences](const char* what, const QVariant& shown, const QVariant& said) {
        if (shown != said) {
            differences << QStringLiteral("%1 %2, not %3").arg(QLatin1String(what), shown.toString(), said.toString());
        }
    };
    const QString shown = shownLabel(window, widget, input, rules.padded);
    if (rules.unlabelled.contains(QString::fromStdString(input.name))) {
        compare("own label", shown, QStringLiteral("(no label shows it)"));
    } else if (!shown.isEmpty() || !input.label.empty()) {
        compare("label", shown, fieldLabel(input));
    }
    if (const auto* number = qobject_cast<const NumberField*>(widget)) {
        compare("number field", true, input.kind == InputKind::Number);
        compare("places", number->decimals(), input.decimals);
        compare("minimum", number->minimum(), input.minimum);
        compare("maximum", number->maximum(), input.maximum);
        compare("digits", number->maxLength(), wholeDigits(input.maximum));
        compare("default", number->value(), input.defaultValue);
    } else if (const auto* date = qobject_cast<const DateField*>(widget)) {
        compare("date field", true, input.kind == InputKind::Date);
        compare("default", date->dayNumber(), input.defaultValue);
    } else if (qobject_cast<const QAbstractButton*>(widget) == nullptr) {
        differences << QStringLiteral("a field of no kind this check knows");
    }
    return differences;
}

// Every field of `window` bound to `table` shows the table's label and takes its kind, range, places
// and default; every result it shows has the output's places; every input of the table but the
// fixed ones is bound exactly once, and those not at all. A difference names the field and both
// values.
inline void checkBoundFields(const QWidget& window, const FieldTable& table, const BoundFieldRules& rules = {}) {
    QMap<QString, int> bound;
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
        const QString name = boundFieldName(widget);
        if (name.isEmpty()) {
            continue;
        }
        const std::string key = name.toStdString();
        const QString where = window.objectName() + QLatin1Char('.') + widget->objectName() + QLatin1Char(' ') + name;
        if (const auto* display = qobject_cast<const NumberDisplay*>(widget)) {
            const auto output = std::find_if(table.outputs.begin(), table.outputs.end(),
                                             [&key](const OutputField& field) { return field.name == key; });
            QVERIFY2(output != table.outputs.end(),
                     qPrintable(where + QStringLiteral(" shows no output of the table")));
            QVERIFY2(display->decimals() == output->decimals,
                     qPrintable(where +
                                QStringLiteral(": places %1, not %2").arg(display->decimals()).arg(output->decimals)));
            continue;
        }
        const auto input = std::find_if(table.inputs.begin(), table.inputs.end(),
                                        [&key](const InputField& field) { return field.name == key; });
        QVERIFY2(input != table.inputs.end(), qPrintable(where + QStringLiteral(" is bound to no input of the table")));
        ++bound[name];
        const QStringList differences = inputDifferences(window, widget, *input, rules);
        QVERIFY2(differences.isEmpty(), qPrintable(where + QStringLiteral(": ") + differences.join(u"; ")));
    }
    for (const QString& name : rules.fixed) {
        QVERIFY2(std::any_of(table.inputs.begin(), table.inputs.end(),
                             [&name](const InputField& field) { return field.name == name.toStdString(); }),
                 qPrintable(window.objectName() + QStringLiteral(" fixes %1, which is no input").arg(name)));
    }
    for (const InputField& input : table.inputs) {
        const QString name = QString::fromStdString(input.name);
        const int expected = rules.fixed.contains(name) ? 0 : 1;
        QVERIFY2(bound.value(name) == expected,
                 qPrintable(window.objectName() +
                            QStringLiteral(": input %1 bound %2 times").arg(name).arg(bound.value(name))));
    }
}

} // namespace quorvel::test
