/*
 * Connects a calculator's print button, its print frame and the print service. A print runs in a
 * fixed order: calculate, read the frame's choices, build the job, print it, hide the frame,
 * activate the window. The window and the context are captured by reference, so both must outlive
 * the frame's connections.
 */
#include "windows/common/printroutine.h"

#include "calc/sharedstate.h"
#include "services/appcontext.h"
#include "services/printservice.h"
#include "widgets/calculatorwindow.h"
#include "widgets/hostwindow.h"
#include "widgets/waitcursor.h"
#include "windows/common/printframe.h"

#include <QAbstractButton>

#include <memory>

namespace quorvel {
namespace {

void printJob(CalculatorWindow& window, AppContext& context, PrintFrame& frame, const PrintWiring& wiring,
              int destination) {
    if (!wiring.recalculate()) {
        // The refusal has been shown; nothing goes to paper.
        frame.putAway();
        return;
    }
    const PrintLanguage language = frame.language();
    context.state.printDest = destination;
    if (wiring.remembersLanguage) {
        context.state.printLanguage = static_cast<int>(language);
    }
    {
        // Messages and file dialogs on the way lift the hourglass while they wait for the user.
        const WaitCursor hourglass;
        PrintJob built = wiring.job(frame.name(), language);
        if (frame.includeWorking()) {
            built.workingView = frame.workingView();
            // The steps are asked for in the language of the built job, which the wiring's
            // callback has filled in.
            built.working = window.printedWorking(built.language, built.workingView);
        }
        context.printing.printRecord(&window, built, destination);
    }
    // The block above has ended, so its hourglass is gone before the focus moves.
    frame.putAway();
    activateHostWindow(&window);
}

} // namespace

PrintFrame* wirePrintFrame(CalculatorWindow& window, AppContext& context, QAbstractButton* printButton,
                           PrintWiring wiring) {
    auto* frame = new PrintFrame(wiring.nameCaption, wiring.languageChoice, &window);
    window.addOverlay(frame);
    // Both lambdas outlive this call and share one constant copy. The move must come after the
    // frame has taken its caption and language choice from the wiring.
    const auto shared = std::make_shared<const PrintWiring>(std::move(wiring));
    // The frame is the context object: the connection ends with it, so the captured pointer is not
    // used after its destruction.
    QObject::connect(printButton, &QAbstractButton::clicked, frame, [shared, frame] {
        if (shared->recalculate()) {
            frame->showOver();
        }
    });
    QObject::connect(frame, &PrintFrame::printRequested, frame, [&window, &context, frame, shared](int destination) {
        printJob(window, context, *frame, *shared, destination);
    });
    return frame;
}

} // namespace quorvel
