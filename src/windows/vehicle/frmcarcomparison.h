#pragma once

#include "calc/carcomparison.h"
#include "widgets/calculatorwindow.h"
#include "windows/vehicle/singlepayment.h"

#include <QString>

class QGridLayout;
class QRadioButton;

namespace quorvel {

struct AppContext;
struct VehicleState;
class CarChart;
class NumberDisplay;
class WholeNumberField;

// The annual tax with no vehicle benefit, with a company car and with a travel allowance, side
// by side. The inputs live in the shared vehicle state; the comparison runs again each time the
// window becomes active, so it follows the flags last set in the car allowance window.
class frmCarComparison final : public CalculatorWindow {
    Q_OBJECT
public:
    explicit frmCarComparison(AppContext& context, QWidget* parent = nullptr);

    const CarComparisonValues& values() const { return m_values; }
    const CarChart* carChart() const { return m_carChart; }

    // False when there is no taxable income to compare on; the figures shown stay as they were.
    bool compare();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    VehicleState& vehicle() const;
    WholeNumberField* newField(const char* name);
    WholeNumberField* storedField(const char* name, double* stored);
    WholeNumberField* inputField(const char* name, const char* input, double* stored);
    NumberDisplay* newDisplay(const char* name, const char* output);
    void buildLeftSide(QGridLayout* grid);
    void buildRightSide(QGridLayout* grid);
    void forgetTypedOverOnInputChange();
    void buildButtons();
    void storeWearTear(double amount);
    void storeLeasePay(double amount);
    void activated();
    void fillInputs();
    void showFigures();
    void showFigure(WholeNumberField* field, double value);

    AppContext& m_context;
    SinglePaymentRefusal m_singlePayment;
    CarComparisonValues m_values;
    bool m_filling = false;   // while the window itself fills its fields, they store nothing
    bool m_typedOver = false; // a figure of the comparison typed over since it last ran

    WholeNumberField* m_taxInc = nullptr;
    WholeNumberField* m_ptComit = nullptr;
    WholeNumberField* m_carVal = nullptr;
    WholeNumberField* m_taxAmount = nullptr;
    WholeNumberField* m_taxAmount2 = nullptr;
    NumberDisplay* m_taxComit1 = nullptr;
    NumberDisplay* m_taxComit2 = nullptr;
    QRadioButton* m_no = nullptr;
    QRadioButton* m_yes = nullptr;
    WholeNumberField* m_origVal = nullptr;
    WholeNumberField* m_allRec = nullptr;
    WholeNumberField* m_closeKm = nullptr;
    WholeNumberField* m_openKm = nullptr;
    WholeNumberField* m_bussKm = nullptr;
    WholeNumberField* m_fuelOil = nullptr;
    WholeNumberField* m_repMain = nullptr;
    WholeNumberField* m_insLic = nullptr;
    WholeNumberField* m_otherExp = nullptr;
    WholeNumberField* m_wearTear = nullptr;
    WholeNumberField* m_leasePay = nullptr;
    NumberDisplay* m_taxComit3 = nullptr;
    CarChart* m_carChart = nullptr;
};

} // namespace quorvel
