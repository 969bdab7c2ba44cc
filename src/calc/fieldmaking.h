#pragma once

#include "calc/fieldtable.h"

#include <cstddef>
#include <string>
#include <vector>

namespace quorvel {

// A number input of `decimals` places from `minimum` to `maximum`, defaulting to `defaultValue`.
InputField numberInput(std::string name, Caption caption, Unit unit, int decimals, double maximum,
                       double defaultValue = 0.0, double minimum = 0.0);
// A whole-number input without a caption of its own (the vehicle windows' fields).
InputField wholeInput(std::string name, double maximum, Unit unit, double defaultValue = 0.0, double minimum = 0.0);
// A date within the tax year, defaulting to the day number `defaultDay`.
InputField dateInput(std::string name, Caption caption, int defaultDay);
// One of `choices`, read case-insensitively, defaulting to the one at `defaultIndex`.
InputField choiceInput(std::string name, std::vector<std::string> choices, std::size_t defaultIndex);

// `field` with the window's own label, '&' before its access key.
InputField labelled(InputField field, std::string windowLabel);

// A figure shown with `decimals` places, with the window's label where it has one.
OutputField outputField(std::string name, Caption caption, int decimals, Unit unit, std::string windowLabel = {});

// What several calculators' inputs and outputs are called, written once so that a staff file names
// a concept the same way whichever calculator reads it.
Caption ageCaption();
Caption travelAllowanceCaption();
Caption startDateCaption();
Caption endDateCaption();
Caption uifEmployeeCaption();
Caption uifEmployerCaption();
Caption skillsLevyCaption();

} // namespace quorvel
