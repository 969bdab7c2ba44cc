#pragma once

#include <QString>

#include <functional>
#include <vector>

class QWidget;

namespace quorvel {

struct AppContext;

// How the main window makes one calculator window.
struct CalculatorEntry {
    QString windowName; // the window's objectName, e.g. "frmAnnual"
    bool cascade;       // opening it arranges every child window in a cascade
    std::function<QWidget*(AppContext&)> create;
};

// Every calculator the program offers; a menu command whose window is not listed stays disabled.
std::vector<CalculatorEntry> calculatorEntries();

} // namespace quorvel
