#pragma once

#include "calc/fieldtable.h"

#include <string>

namespace quorvel {

// The shortest plain decimal that reads back as `value` ("0", "11662", "0.5"), as a default is
// written in the help and the command line's description.
std::string defaultText(double value);

// A number input of `decimals` places from `minimum` to `maximum`, defaulting to `defaultValue`.
InputField numberInput(std::string name, Caption caption, Unit unit, int decimals, double maximum,
                       double defaultValue = 0.0, double minimum = 0.0);
// A date within the tax year, defaulting to the day number `defaultDay`.
InputField dateInput(std::string name, Caption caption, int defaultDay);

// `field` with the window's own label, '&' before its access key.
InputField labelled(InputField field, std::string windowLabel);

} // namespace quorvel
