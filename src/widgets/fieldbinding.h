#pragma once

#include "calc/fieldtable.h"

#include <QString>

class QWidget;

namespace quorvel {

class NumberDisplay;
class NumberField;

// A window's field bound to its field table: it carries the field's name, so the whole program can
// be checked against the tables, and takes its limits from there rather than from a copy.

// Marks `widget` as the window's field for `field`; a number field also takes the field's places
// and range, and as many digits as the largest value has.
void bindField(QWidget* widget, const InputField& field);
void bindField(NumberField* widget, const InputField& field);
// Marks `display` as showing `field` and gives it the field's places.
void bindOutput(NumberDisplay* display, const OutputField& field);

// The name of the field `widget` is bound to; empty when it is bound to none.
QString boundFieldName(const QWidget* widget);

// The label a window shows for the field, '&' before its access key.
QString fieldLabel(const InputField& field, PrintLanguage language = PrintLanguage::English);
QString fieldLabel(const OutputField& field, PrintLanguage language = PrintLanguage::English);

} // namespace quorvel
