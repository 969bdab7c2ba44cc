#pragma once

#include "widgets/calculatorwindow.h"

#include <QString>

class QCheckBox;

namespace quorvel {

struct AppContext;
struct CompanyHouseState;
struct InputField;
class NumberDisplay;
class WholeNumberField;

// The taxable value of housing an employer provides. Its inputs and last result live in the
// shared vehicle state, so they survive closing the window.
class frmCompHouse final : public CalculatorWindow {
    Q_OBJECT
public:
    explicit frmCompHouse(AppContext& context, QWidget* parent = nullptr);

    void RACCCALC();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    CompanyHouseState& house() const;
    void buildFields();
    WholeNumberField* inputField(const char* name, const InputField& input, double* stored);
    void periodRejected();

    AppContext& m_context;
    WholeNumberField* m_salary = nullptr;
    WholeNumberField* m_period = nullptr;
    NumberDisplay* m_amount = nullptr;
};

} // namespace quorvel
