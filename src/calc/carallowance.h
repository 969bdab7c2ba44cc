#pragma once

#include "calc/printrecord.h"
#include "calc/taxyear.h"
#include "calc/trace.h"
#include "calc/vehiclechecks.h"
#include "calc/vehiclestate.h"

#include <optional>
#include <string>

namespace quorvel {

// The car allowance window's period; every load starts from the whole tax year.
struct CarAllowanceDates {
    int carAlStart = taxYearFirstDay;
    int carAlEnd = taxYearLastDay;
};

// The deemed-cost layout as shown: whole numbers, the four rates with one decimal.
struct DeemedLayout {
    double bussDist = 0.0;
    double privDist = 0.0;
    double totDist = 0.0;
    double fixedCost = 0.0; // fixedCost over fractionKm, times fractionDays over yearDays
    double fractionKm = 0.0;
    double fractionDays = 0.0;
    double yearDays = 0.0;
    double fixedRate = 0.0;
    double fuelRate = 0.0;
    double maintRate = 0.0;
    double totRate = 0.0;
    double dedClaim = 0.0;
};

// The actual-cost layout as shown, in whole numbers; the claim shows twice.
struct ActualLayout {
    double bussDist = 0.0;
    double privDist = 0.0;
    double totDist = 0.0;
    double totCost = 0.0;
    double privUse = 0.0;
    double travelExpenses = 0.0;
    double dedClaim = 0.0;
};

// What a calculation shows: the period, and each layout it refilled (a layout it left alone
// keeps its figures on screen until the next calculation that fills it).
struct CarAllowanceView {
    double days = 0.0;
    std::optional<DeemedLayout> deemed;
    std::optional<ActualLayout> actual;
};

// Counts the period from the dates into carAllIn.days and runs the method "Accurate record kept"
// chooses. Without a vehicle value or a period the deemed-cost layout and its results are 0. First
// bounds carAllIn in place (calc/inputlimits.h) and moves both dates into the tax year; a period
// that ends before it starts counts 0 days.
CarAllowanceView calculateCarAllowance(VehicleState& vehicle, const CarAllowanceDates& dates, Trace* trace = nullptr);

// The date fields' refusals; nothing when the date (no value: not a date) lies in the field's range.
std::optional<CheckMessage> carAllowanceStartDateCheck(std::optional<int> startDay, int carAlEnd);
std::optional<CheckMessage> carAllowanceEndDateCheck(std::optional<int> endDay, int carAlStart);

// The "traveldeduction" record: the common fields, then those of the method of carAllIn.recKept.
PrintRecord travelDeductionPrintRecord(const VehicleState& vehicle, const CarAllowanceDates& dates,
                                       const std::string& employeeName);

// The template follows the method: "caeprk.rpt" with a record kept, "caepnrk.rpt" without.
VehicleReport carAllowanceReport(std::int16_t recKept);

} // namespace quorvel
