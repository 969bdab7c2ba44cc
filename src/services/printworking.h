#pragma once

#include "calc/printrecord.h"
#include "calc/trace.h"

#include <QString>

#include <vector>

namespace quorvel {

// The caption of the print frame's choice to end the printout with the working.
QString includeWorkingCaption();

// The heading the working, or every step, is printed under, in the print's language.
QString workingHeading(PrintLanguage language, TraceView view = TraceView::Working);

// The working as HTML: the heading, then a table with one row a step (label, formula, result),
// every text escaped. Empty when there are no steps.
QString workingHtml(const std::vector<TraceStep>& steps, PrintLanguage language, TraceView view);

// The report's page followed by the working, inside the same document.
QString withWorking(const QString& reportHtml, const std::vector<TraceStep>& steps, PrintLanguage language,
                    TraceView view = TraceView::Working);

} // namespace quorvel
