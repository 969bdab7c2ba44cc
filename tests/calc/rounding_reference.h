#pragma once

#include <string>

// The rounding as it was first written: the exact decimal expansion printed to 80 places and read
// back. Slow, but plainly right, so the fast rounding is compared against it.
namespace quorvel::reference {

double roundHalfAwayFromZero(double value, int decimals);
std::string formatAmount(double value, int decimals, bool groupDigits);
double roundHalfEven(double value, int decimals);

} // namespace quorvel::reference
