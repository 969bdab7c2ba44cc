#pragma once

namespace quorvel {

// A salary package window's copy of the eight values of the settings store.
// Percentages are percent (1 means 1 %); uifLimit is rand per month.
struct PackageSetup {
    double pensionCont = 0.0;
    double employerPenCont = 0.0;
    double employeeUIF = 0.0;
    double employerUIF = 0.0;
    double skillLevy = 0.0;
    double provCont = 0.0;
    double employerProvCont = 0.0;
    double uifLimit = 0.0;
};

// A period tax window's copy of the four UIF and levy values of the settings store.
struct PeriodSetup {
    double employeeUIF = 0.0;
    double employerUIF = 0.0;
    double skillLevy = 0.0;
    double uifLimit = 0.0;
};

// The values the program is delivered with, held here once: the delivered store carries them,
// and a window works with them when the store cannot be read.
inline constexpr PackageSetup deliveredPackageSetup{0.0, 0.0, 1.0, 1.0, 1.0, 0.0, 0.0, 11662.0};
inline constexpr PeriodSetup deliveredPeriodSetup{deliveredPackageSetup.employeeUIF, deliveredPackageSetup.employerUIF,
                                                  deliveredPackageSetup.skillLevy, deliveredPackageSetup.uifLimit};

} // namespace quorvel
