#pragma once

#include "calc/checkmessage.h"
#include "calc/vehiclestate.h"

#include <optional>
#include <string>

namespace quorvel {

// Where a window's record goes, which report template prints it and the preview's title.
struct VehicleReport {
    const char* table;
    const char* templateFile;
    const char* previewTitle;
};

// Wear and tear and lease payments exclude each other: a typed amount above 0 is refused while
// the other holds one, and then it is not stored. 0 is always stored; an amount is bounded first as
// boundedInput (calc/inputlimits.h) says.
std::optional<CheckMessage> storeWearTear(TravelInputs& inputs, double amount);
std::optional<CheckMessage> storeLeasePay(TravelInputs& inputs, double amount);

// The company car's and company house's period field takes at most largestMonthsOfUse (calc/inputlimits.h); 0 passes,
// NaN does not.
std::optional<CheckMessage> periodOfUseCheck(double months);
// What the period field says when it refuses an entry.
CheckMessage periodOfUseMessage();

// A pair of check boxes acting as one two-way choice: what checking or unchecking the first
// (1) or the second (2) box stores.
inline double choiceFromFirstBox(bool checked) {
    return checked ? choiceFirst : choiceSecond;
}
inline double choiceFromSecondBox(bool checked) {
    return checked ? choiceSecond : choiceFirst;
}

} // namespace quorvel
