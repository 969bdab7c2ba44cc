#pragma once

#include "windows/periodtax/periodwindow.h"

namespace quorvel {

class DateField;
class NumberDisplay;
class WholeNumberField;

// Tax, UIF and skills levy on one month's pay, or on a part of one month.
class frmMonthly final : public PeriodWindow {
    Q_OBJECT
public:
    explicit frmMonthly(AppContext& context, QWidget* parent = nullptr);

    int startDate() const { return m_startDay; }
    int endDate() const { return m_endDay; }

private:
    std::optional<CheckMessage> check() const override;
    QString controlFor(const std::string& input) const override;
    PeriodParameters parameters() const override;
    void showOwnResults() override;
    PrintRecord printRecord(const std::string& employeeName, PrintLanguage language) const override;
    // The date field for `input`, showing the day `*stored` holds and keeping it there.
    DateField* dateField(const char* input, const char* name, int* stored);
    void dateRejected(DateField* field, const CheckMessage& message);

    int m_startDay;
    int m_endDay;
    NumberDisplay* m_taxableTravel = nullptr;
    DateField* m_startDate = nullptr;
};

} // namespace quorvel
