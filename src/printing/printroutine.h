#pragma once

#include "core/printrecord.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace quorvel {

struct SharedState;
class PrintService;
class PrintFrame;

// One report a calculator prints: the table its record goes to, the template run over it and the
// preview window's title.
struct PrintJob {
    QString table;
    PrintRecord record;
    QString templateFile;
    QString previewTitle;
};

// A calculator's answer to its print frame: remembers the destination (and the language, where the
// window fixes one), builds and prints the job under the hourglass, then puts the frame away.
void printThrough(SharedState& state, PrintService& printing, QWidget* window, PrintFrame* frame, int destination,
                  std::optional<PrintLanguage> language, const std::function<PrintJob()>& job);

} // namespace quorvel
