#pragma once

#include "windows/periodtax/periodwindow.h"

namespace quorvel {

// Tax, UIF and skills levy on one week's pay, or on a week of fewer days than the normal one.
class frmWeekly final : public PeriodWindow {
    Q_OBJECT
public:
    explicit frmWeekly(AppContext& context, QWidget* parent = nullptr);

    const PeriodParameters& weekDays() const { return m_days; }

private:
    std::optional<CheckMessage> check() const override;
    QString controlFor(const std::string& input) const override;
    PeriodParameters parameters() const override { return m_days; }
    PrintRecord printRecord(const std::string& employeeName, PrintLanguage language) const override;
    WholeNumberField* dayCountField(const char* input, const char* name, int* stored);

    PeriodParameters m_days;
};

} // namespace quorvel
