#pragma once

namespace quorvel {

// The vehicle and house windows keep their inputs here so that they survive closing and
// reopening a window; Initialise All puts them back to their defaults.
struct VehicleState {
    void reset() { *this = VehicleState{}; }
};

} // namespace quorvel
