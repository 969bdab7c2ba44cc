#pragma once

#include "windows/periodtax/periodwindow.h"

namespace quorvel {

// Tax, UIF and skills levy on one day's pay.
class frmDaily final : public PeriodWindow {
    Q_OBJECT
public:
    explicit frmDaily(AppContext& context, QWidget* parent = nullptr);

private:
    PeriodParameters parameters() const override { return {}; }
    PrintRecord printRecord(const std::string& employeeName, PrintLanguage language) const override;
};

} // namespace quorvel
