#pragma once

#include <QString>

#include <functional>
#include <vector>

class QWidget;

namespace quorvel {

struct AppContext;

// Where the main window's menu offers a calculator.
enum class MenuPlace { None, File, Quorvel, Stelvar, TaxCalcs, CarCalcs, MenuBar };

struct MenuCommand {
    MenuPlace place = MenuPlace::None;
    const char* actionName = ""; // the action's objectName, e.g. "mnuAnnual"
    const char* caption = "";    // with its access key, e.g. "&Annual"
};

// One calculator: how the main window makes its window and where the menu offers it. The list's
// order is the order Initialise All closes them in, and within a menu the order of its commands.
// The window's help page is help/<windowName>.html.
struct CalculatorEntry {
    QString windowName; // the window's objectName, e.g. "frmAnnual"
    bool cascade;       // opening it arranges every child window in a cascade
    std::function<QWidget*(AppContext&)> create;
    MenuCommand command;
    // The command line's calculator that computes what the window does; empty for none.
    const char* batchName = "";
};

// Every calculator the program offers.
std::vector<CalculatorEntry> calculatorEntries();

} // namespace quorvel
