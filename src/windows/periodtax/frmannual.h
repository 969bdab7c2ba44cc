#pragma once

#include "calc/annualtax.h"
#include "calc/fieldtable.h"
#include "widgets/calculatorwindow.h"

#include <QString>

class QLabel;
class QPushButton;

namespace quorvel {

struct AppContext;
class DateField;
class NumberDisplay;
class TaxRateChart;
class WholeNumberField;

// Tax on a year's or part-year's remuneration, split into SITE and PAYE.
class frmAnnual final : public CalculatorWindow {
    Q_OBJECT
public:
    explicit frmAnnual(AppContext& context, QWidget* parent = nullptr);

    const AnnualInput& input() const { return m_input; }
    // The input as the last calculation used it, as the printout shows it.
    const AnnualInput& used() const { return m_used; }
    const AnnualResult& result() const { return m_result; }
    const TaxRateChart* taxRateChart() const { return m_taxRateChart; }

    // False, with the message shown, when the dates are refused.
    bool calculate();

private:
    void buildFields();
    WholeNumberField* amountField(const InputField& input, const char* name, double* stored);
    void startDateFocused();
    void endDateFocused();
    void startDateRejected();
    void endDateRejected();

    AppContext& m_context;
    AnnualInput m_input;
    AnnualInput m_used;
    QLabel* m_medicalNote = nullptr;
    AnnualResult m_result;
    DateField* m_startDate = nullptr;
    DateField* m_endDate = nullptr;
    NumberDisplay* m_site = nullptr;
    NumberDisplay* m_paye = nullptr;
    NumberDisplay* m_total = nullptr;
    TaxRateChart* m_taxRateChart = nullptr;
};

} // namespace quorvel
