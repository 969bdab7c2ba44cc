/*
 * Entry checks that hand back a message when an amount or a period is refused, and nullopt when it
 * passes.
 */
#include "calc/vehiclechecks.h"

#include "calc/inputlimits.h"

namespace quorvel {
namespace {

// Callers pass the field to write first and its rival second; on refusal the field keeps its old
// value.
std::optional<CheckMessage> storeOneOfTwo(double& field, double other, double amount) {
    amount = boundedInput(amount);
    if (amount > 0.0 && other > 0.0) {
        return CheckMessage{"Single Payment",
                            "Only one amount for either Wear & Tear or Lease payments will be accepted"};
    }
    // An amount of 0 gets here even while the other field is filled, so either can be cleared.
    field = amount;
    return std::nullopt;
}

} // namespace

std::optional<CheckMessage> storeWearTear(TravelInputs& inputs, double amount) {
    return storeOneOfTwo(inputs.wearTear, inputs.leasePay, amount);
}

std::optional<CheckMessage> storeLeasePay(TravelInputs& inputs, double amount) {
    return storeOneOfTwo(inputs.leasePay, inputs.wearTear, amount);
}

// Negating the range test also refuses NaN, which fails both comparisons.
std::optional<CheckMessage> periodOfUseCheck(double months) {
    // A negative period would turn the benefit into a credit, so it is refused with the rest.
    if (!(months >= 0.0 && months <= largestMonthsOfUse)) {
        return periodOfUseMessage();
    }
    return std::nullopt;
}

CheckMessage periodOfUseMessage() {
    return {"Incorrect period of use!", "The period of use may only be between 1 and 12 months"};
}

} // namespace quorvel
