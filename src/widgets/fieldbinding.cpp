/*
 * Ties widgets to the calculation's field descriptions: binding stores the field's name on the
 * widget and copies over the format and limits that kind of widget takes, and boundFieldName()
 * reads the name back.
 */
#include "widgets/fieldbinding.h"

#include "calc/inputlimits.h"
#include "widgets/numberdisplay.h"
#include "widgets/numberfield.h"

#include <QVariant>
#include <QWidget>

namespace quorvel {
namespace {

// Written and read under this one key, as a dynamic property that needs no member in the widget
// classes.
constexpr const char* fieldProperty = "quorvelField";

void mark(QWidget* widget, const std::string& name) {
    widget->setProperty(fieldProperty, QString::fromStdString(name));
}

} // namespace

void bindField(QWidget* widget, const InputField& field) {
    mark(widget, field.name);
}

// Chosen by the pointer's static type: a number field passed as a plain QWidget* gets its name
// only, without decimals, length or range.
void bindField(NumberField* widget, const InputField& field) {
    mark(widget, field.name);
    widget->setDecimals(field.decimals);
    widget->setMaxLength(wholeDigits(field.maximum));
    widget->setRange(field.minimum, field.maximum);
}

void bindOutput(NumberDisplay* display, const OutputField& field) {
    mark(display, field.name);
    display->setDecimals(field.decimals);
}

// Empty for a widget that was never bound.
QString boundFieldName(const QWidget* widget) {
    return widget->property(fieldProperty).toString();
}

QString fieldLabel(const InputField& field, PrintLanguage language) {
    return QString::fromStdString(windowLabel(field, language));
}

QString fieldLabel(const OutputField& field, PrintLanguage language) {
    return QString::fromStdString(windowLabel(field, language));
}

} // namespace quorvel
