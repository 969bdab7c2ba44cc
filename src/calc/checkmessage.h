#pragma once

#include <string>

namespace quorvel {

// Why a check refuses an entry or a calculation, as a window shows it (error icon, one OK button):
// the title, the text, and the input it concerns by its batch name ("startDate"), so that a window
// puts the focus on that input's control and a batch row names the column. Empty where no one
// input is at fault.
struct CheckMessage {
    std::string title;
    std::string text;
    std::string input = {};
    friend bool operator==(const CheckMessage&, const CheckMessage&) = default;
};

} // namespace quorvel
