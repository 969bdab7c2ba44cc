#pragma once

#include <cstdint>
#include <string>

namespace quorvel {

// The inputs of one travel allowance calculation: rand, kilometres and days.
struct TravelInputs {
    std::int16_t recKept = 0; // 1 when an accurate record of the travel was kept
    double origVal = 0.0;
    double allRec = 0.0;
    double closeKm = 0.0;
    double openKm = 0.0;
    double bussKm = 0.0; // from a log book; 0 when none was kept
    double fuelOil = 0.0;
    double repMain = 0.0;
    double insLic = 0.0;
    double otherExp = 0.0;
    double wearTear = 0.0;
    double leasePay = 0.0;
    double days = 0.0;
};

// The results of the last travel allowance calculation; a method leaves the fields it does not
// write as the last calculation that did left them.
struct TravelResults {
    double bussDist = 0.0;
    double privDist = 0.0;
    double totDist = 0.0;
    double totCost = 0.0;
    double privUse = 0.0;
    double dedClaim = 0.0;
    double fixedCost = 0.0; // rand a year
    double fixedRate = 0.0; // cents per kilometre, as are the three below
    double fuelRate = 0.0;
    double maintRate = 0.0;
    double totRate = 0.0;
};

// travelMode values: which window's input set the engine reads.
inline constexpr std::int16_t travelModeCarAllowance = 1;
inline constexpr std::int16_t travelModeCarComparison = 3;

// Payer and furnishing choices of the company car and company house: 1 or 2.
inline constexpr double choiceFirst = 1.0;
inline constexpr double choiceSecond = 2.0;

// The company car: fuel and maintenance paid by 1 the employer or 2 the employee.
struct CompanyCarState {
    double fbccCarValue = 0.0;
    double fbccFuelBy = choiceFirst;
    double fbccMaintBy = choiceFirst;
    double fbccMonths = 0.0;
    double fbccAns1 = 0.0;
    double fbccAns2 = 0.0;
};

// The company house: 1 unfurnished or 2 furnished; power paid by 1 the employee or 2 the employer.
struct CompanyHouseState {
    double raccSalary = 0.0;
    double raccFurn = choiceFirst;
    double raccPower = choiceFirst;
    double raccRooms = 0.0;
    double raccRent = 0.0;
    double raccPeriod = 0.0;
    double raccRate = 0.0;
    double raccAmount = 0.0; // negative when the rent exceeds the benefit
};

// The vehicle and house windows keep their inputs here so that they survive closing and
// reopening a window; Initialise All puts them back to their defaults.
struct VehicleState {
    TravelInputs carAllIn;  // the car allowance window's inputs
    TravelInputs carCompIn; // the car comparison window's inputs
    TravelInputs working;   // the set the last engine calculation worked on
    std::int16_t travelMode = 0;
    std::int16_t inclFuel = 1;
    std::int16_t inclMaint = 1;
    std::string carName;
    TravelResults travelResults;

    CompanyCarState companyCar;

    double cmpTaxInc = 0.0;
    double cmpCarVal = 0.0;

    CompanyHouseState companyHouse;

    void reset() { *this = VehicleState{}; }
};

} // namespace quorvel
