#pragma once

#include "widgets/calculatorwindow.h"

#include <QString>

class QCheckBox;

namespace quorvel {

struct AppContext;
struct CompanyHouseState;
class NumberDisplay;
class PrintFrame;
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
    WholeNumberField* inputField(const char* name, double maximum, double* stored);
    void periodRejected();
    void print(int destination);

    AppContext& m_context;
    QString m_employeeName;
    WholeNumberField* m_salary = nullptr;
    WholeNumberField* m_period = nullptr;
    NumberDisplay* m_amount = nullptr;
    PrintFrame* m_printFrame = nullptr;
};

} // namespace quorvel
