#pragma once

#include "calc/taxtable.h"
#include "calc/trace.h"
#include "calc/vehiclestate.h"

#include <string>

namespace quorvel {

// Every function here bounds its amounts, distances and days as boundedInput (calc/inputlimits.h)
// says, the engine's working set included, so it gives finite figures for any input.

// Every input of a travel set bounded in place.
void boundTravelInputs(TravelInputs& inputs);

// The figures of the deemed-cost table for one vehicle value.
struct DeemedCost {
    double fixedCost = 0.0; // rand a year
    double fuelCost = 0.0;  // rand per kilometre
    double maintCost = 0.0; // rand per kilometre
};

// The band whose upper bound is not below the value; above 360 000 the last band.
DeemedCost DeemedCostLookup(double vehicleValue, Trace* trace = nullptr);

// What the engine's working ends at: the car allowance window's figures, each as the window shows it,
// or the claim alone, for the car comparison, which shows none of them; None records the detail
// alone, for figures the working has no use for.
enum class TravelWorking { Window, Claim, None };

struct DistanceSplit {
    double bussDist = 0.0;
    double privDist = 0.0;
};

// Splits a total distance over a period of `days` into business and private kilometres;
// a log-book distance `logBookKm` above 0 always wins.
DistanceSplit splitDistance(double totDist, double days, double logBookKm, Trace* trace = nullptr,
                            TravelWorking working = TravelWorking::Window);

// The actual-cost method over the input set named by vehicle.travelMode: writes the working set
// and bussDist, privDist, totDist, totCost, privUse and dedClaim.
void TravelActualCalc(VehicleState& vehicle, Trace* trace = nullptr);

// The deemed-cost method: writes the working set and bussDist, privDist, totDist, fixedCost,
// fixedRate, fuelRate, maintRate, totRate and dedClaim.
void TravelDeemedCalc(VehicleState& vehicle, Trace* trace = nullptr);

// The table tax on the income less the primary rebate, never below 0; the secondary rebate
// never applies. Leaves the income and the tax in `tax`, as every caller of the table does. The
// working calls the tax `what` ("Tax with a company car").
double TaxAfterRebate(TaxState& tax, double annualTaxable, Trace* trace = nullptr,
                      const std::string& what = "Tax for a year");

// A claim with no allowance to cap it stops here.
inline constexpr double claimCeiling = 9999999.97;

} // namespace quorvel
