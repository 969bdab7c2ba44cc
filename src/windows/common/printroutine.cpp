#include "windows/common/printroutine.h"

#include "calc/sharedstate.h"
#include "services/printservice.h"
#include "widgets/calculatorwindow.h"
#include "widgets/hostwindow.h"
#include "widgets/waitcursor.h"
#include "windows/common/printframe.h"

namespace quorvel {

void printThrough(SharedState& state, PrintService& printing, QWidget* window, PrintFrame* frame, int destination,
                  std::optional<PrintLanguage> language, const std::function<PrintJob()>& job) {
    state.printDest = destination;
    if (language) {
        state.printLanguage = static_cast<int>(*language);
    }
    {
        // Messages and file dialogs on the way lift the hourglass while they wait for the user.
        const WaitCursor hourglass;
        PrintJob built = job();
        if (const auto* calculator = qobject_cast<const CalculatorWindow*>(window);
            calculator != nullptr && frame->includeWorking()) {
            built.working = calculator->printedWorking(built.language, frame->workingView());
        }
        printing.printRecord(window, built, destination);
    }
    frame->putAway();
    activateHostWindow(window);
}

} // namespace quorvel
