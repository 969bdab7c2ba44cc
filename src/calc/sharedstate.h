#pragma once

#include "calc/taxtable.h"
#include "calc/vehiclestate.h"

#include <string>

namespace quorvel {

// The calculator state shared by the whole run; owned by the application and handed to windows.
struct SharedState {
    TaxState tax;
    std::string printDbPath;
    std::string settingsDbPath;
    int printDest = 0;     // 1 straight to the printer, 0 the preview window
    int printLanguage = 0; // 0 English, 1 Afrikaans
    VehicleState vehicle;

    // Resets the tax results and the vehicle and housing calculators' state; the paths stay.
    void initialiseAll();
};

} // namespace quorvel
