#include "printing/printroutine.h"

#include "printing/printframe.h"
#include "printing/printservice.h"
#include "shell/sharedstate.h"
#include "widgets/hostwindow.h"
#include "widgets/waitcursor.h"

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
        printing.printRecord(window, job(), destination);
    }
    frame->putAway();
    activateHostWindow(window);
}

} // namespace quorvel
