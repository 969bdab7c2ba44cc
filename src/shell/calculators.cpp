#include "shell/calculators.h"

#include "periodtax/frmannual.h"

namespace quorvel {
namespace {

template <class Window> CalculatorEntry entry(const char* name, bool cascade) {
    return {QString::fromLatin1(name), cascade, [](AppContext& context) { return new Window(context); }};
}

} // namespace

std::vector<CalculatorEntry> calculatorEntries() {
    return {
        entry<frmAnnual>("frmAnnual", false),
    };
}

} // namespace quorvel
