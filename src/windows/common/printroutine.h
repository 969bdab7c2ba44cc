#pragma once

#include "services/printservice.h"

#include <functional>
#include <optional>

class QWidget;

namespace quorvel {

struct SharedState;
class PrintFrame;

// A calculator's answer to its print frame: remembers the destination (and the language, where the
// window fixes one), builds and prints the job under the hourglass, then puts the frame away and
// leaves the window active with its focus.
void printThrough(SharedState& state, PrintService& printing, QWidget* window, PrintFrame* frame, int destination,
                  std::optional<PrintLanguage> language, const std::function<PrintJob()>& job);

} // namespace quorvel
