#pragma once

#include "core/printrecord.h"

#include <QString>

class QWidget;

namespace quorvel {

// What a calculator window needs from printing: write its record, then run its template.
class PrintService {
public:
    virtual ~PrintService() = default;
    // Writes `record` over the one record of `table` in the print database, then runs the
    // report template `templateFile` (a name such as "Annual.rpt" in the program's folder) to
    // the preview window titled `previewTitle` (destination 0) or to the printer (1).
    // Reports any failure to the user itself; returns false when nothing was printed.
    virtual bool printRecord(QWidget* parent, const QString& table, const PrintRecord& record,
                             const QString& templateFile, const QString& previewTitle, int destination) = 0;
};

} // namespace quorvel
