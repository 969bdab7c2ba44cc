#pragma once

#include "calc/printrecord.h"
#include "calc/trace.h"
#include "services/reportchart.h"

#include <QString>

#include <optional>
#include <vector>

class QWidget;

namespace quorvel {

// One report a calculator prints: the table its record goes to, the template run over it, the
// preview window's title, the language of the template's own captions and the working the printout
// ends with, empty where it is not asked for.
struct PrintJob {
    QString table;
    PrintRecord record;
    QString templateFile;
    QString previewTitle;
    PrintLanguage language = PrintLanguage::English;
    std::vector<TraceStep> working = {};
    std::optional<ReportChart> chart = std::nullopt; // drawn at the end of the page, with its figures under it
    TraceView workingView = TraceView::Working;      // which of the two the steps of `working` are
};

// What the windows need from printing.
class PrintService {
public:
    virtual ~PrintService() = default;
    // Writes the job's record over the one record of its table in the print database, then runs
    // the report template (a name such as "Annual.rpt" in the program's folder) to a preview
    // window (destination 0) or to the printer (1). Reports any failure to the user itself;
    // returns false when nothing was printed.
    virtual bool printRecord(QWidget* parent, const PrintJob& job, int destination) = 0;
    // Printer Setup: lets the user choose the printer and its options, which every later print
    // of the run uses.
    virtual void setUpPrinter(QWidget* parent) = 0;
};

} // namespace quorvel
