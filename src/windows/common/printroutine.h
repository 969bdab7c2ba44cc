#pragma once

#include "services/printservice.h"

#include <QString>

#include <functional>

class QAbstractButton;

namespace quorvel {

struct AppContext;
class CalculatorWindow;
class PrintFrame;

// What a calculator tells its print frame. Every printout is built from a calculation of the
// inputs as they stand, made just before: a record never pairs typed figures with older results.
struct PrintWiring {
    // The caption before "(max.50 chrs.)".
    QString nameCaption = QStringLiteral("Employee name :");
    // English and Afrikaans offered; the choice is remembered for the run only when `remembersLanguage`.
    bool languageChoice = false;
    bool remembersLanguage = true;
    // Calculates from the fields as shown; false when a check refused, after saying why.
    std::function<bool()> recalculate;
    // The job for the name the frame holds, in the language chosen there (English without a choice).
    std::function<PrintJob(const QString& name, PrintLanguage language)> job;
};

// Builds the window's print frame and wires it once for every calculator: `printButton` recalculates
// and, unless refused, opens the frame; each print recalculates again, remembers the destination,
// builds and prints the job under the hourglass, then puts the frame away and leaves the window active.
PrintFrame* wirePrintFrame(CalculatorWindow& window, AppContext& context, QAbstractButton* printButton,
                           PrintWiring wiring);

} // namespace quorvel
