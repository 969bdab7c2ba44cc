#include "printing/printroutine.h"

#include "printing/printframe.h"
#include "printing/printservice.h"
#include "shell/sharedstate.h"
#include "widgets/waitcursor.h"

namespace quorvel {

void printThrough(SharedState& state, PrintService& printing, QWidget* window, PrintFrame* frame, int destination,
                  std::optional<PrintLanguage> language, const std::function<PrintJob()>& job) {
    state.printDest = destination;
    if (language) {
        state.printLanguage = static_cast<int>(*language);
    }
    {
        const WaitCursor hourglass;
        const PrintJob printed = job();
        printing.printRecord(window, printed.table, printed.record, printed.templateFile, printed.previewTitle,
                             destination);
    }
    frame->hide();
}

} // namespace quorvel
