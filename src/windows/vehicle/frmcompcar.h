#pragma once

#include "widgets/calculatorwindow.h"

#include <QString>

class QCheckBox;
class QPushButton;

namespace quorvel {

struct AppContext;
struct CompanyCarState;
class NumberDisplay;
class NumberField;
class PrintFrame;
class WholeNumberField;

// The taxable value of the private use of a company car, for the car and for a second car.
// Its inputs and answers live in the shared vehicle state, so they survive closing the window.
class frmCompCar final : public CalculatorWindow {
    Q_OBJECT
public:
    explicit frmCompCar(AppContext& context, QWidget* parent = nullptr);

    void FBCCCALC();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    CompanyCarState& car() const;
    void buildFields();
    void showAnswers();
    void fieldFocused(NumberField* field);
    void restoreFocusedField();
    void periodRejected();

    AppContext& m_context;
    WholeNumberField* m_carValue = nullptr;
    WholeNumberField* m_months = nullptr;
    NumberField* m_focusField = nullptr; // the value or period field while it has the focus
    double m_focusValue = 0.0;           // what that field held when it got the focus
    NumberDisplay* m_answer1 = nullptr;
    NumberDisplay* m_answer2 = nullptr;
    PrintFrame* m_printFrame = nullptr;
};

} // namespace quorvel
