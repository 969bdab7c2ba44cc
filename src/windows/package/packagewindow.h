/*
 * Holds the state of one salary package window: the inputs as typed, the setup, the last result
 * and the widgets that show them. A derived window picks the family and the period through the
 * protected constructor, and both stay fixed for its lifetime. Other code can read the state
 * through const accessors, while changes come from the fields, the settings frame and calculate().
 * The widget pointers are filled once while the window is built, and Qt's parent ownership deletes
 * the widgets.
 */
#pragma once

#include "calc/fieldtable.h"
#include "calc/package.h"
#include "widgets/calculatorwindow.h"

#include <QString>

#include <array>

class QGridLayout;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace quorvel {

struct AppContext;
class CostChart;
class DecimalField;
class NumberDisplay;
class NumberField;
class SetupFrame;
class WholeNumberField;

// What the four salary package windows share: net to gross or gross to net, for a year or a month.
// Amounts in the left column, the employer's side in the "Cost to company" frame beside them.
class PackageWindow : public CalculatorWindow {
    Q_OBJECT
public:
    PackageFamily family() const { return m_family; }
    PackagePeriod period() const { return m_period; }
    // The references returned here show live state: input() changes as the user types, and
    // result() is replaced by the next calculation.
    const PackageInput& input() const { return m_input; }
    const PackageSetup& setup() const { return m_setup; }
    const PackageResult& result() const { return m_result; }
    const CostChart* costChart() const { return m_costChart; }

    // Works on the current inputs and can change them too: the principal members may be capped,
    // and the allowed R/A amount replaces the requested one.
    void calculate();

protected:
    PackageWindow(AppContext& context, PackageFamily family, PackagePeriod period, QWidget* parent);

private:
    void buildFields();
    void buildExpenseRows();
    void buildResultRows();
    QGroupBox* buildRaFrame();
    void buildCommands();

    void addLabel(const QString& caption, QWidget* buddy, int row);
    void addAmount(QWidget* field, int row);
    void addCostToCompany(QWidget* field, int row);
    // stored is written on every change of the field, so it must stay valid as long as the field
    // does.
    DecimalField* amountField(const QString& name, double* stored);
    DecimalField* inputAmount(const QString& name, const char* input, double* stored);
    WholeNumberField* countField(const char* name, const char* input, std::int16_t* stored);
    NumberDisplay* resultDisplay(const char* name, const char* output);
    QString inputLabel(const char* input) const;
    QString outputLabel(const char* output) const;
    // A field of the cost-to-company column that follows `source` and can be overtyped.
    DecimalField* mirrorOf(NumberField* source, const QString& name, double* stored);

    void showResults();
    void showFrameOver(QWidget* frame);
    void setCommandsEnabled(bool enabled);
    void openSettings();
    void settingsConfirmed(const PackageSetup& values);
    void settingsCancelled();
    void explainRa();
    void openCostChart();

    AppContext& m_context;
    const PackageFamily m_family;
    const PackagePeriod m_period;
    // The field connections hold addresses inside this member, so it may be assigned to but not
    // moved elsewhere.
    PackageInput m_input;
    PackageSetup m_setup;
    PackageResult m_result;
    const FieldTable& m_fields;

    QGridLayout* m_grid = nullptr;
    // The next free row of the grid, used only while the window is being built.
    int m_row = 0;
    int m_costToCompanyFirstRow = 0;
    WholeNumberField* m_principalMembers = nullptr;
    DecimalField* m_raDeduct = nullptr;
    DecimalField* m_medicalDeductions = nullptr;
    QRadioButton* m_raYes = nullptr;
    NumberDisplay* m_pension = nullptr;
    NumberDisplay* m_employerPension = nullptr;
    NumberDisplay* m_provident = nullptr;
    NumberDisplay* m_employerProvident = nullptr;
    NumberDisplay* m_uifEmployee = nullptr;
    NumberDisplay* m_uifEmployer = nullptr;
    NumberDisplay* m_skillsLevy = nullptr;
    NumberDisplay* m_tax = nullptr;
    // Shows the take-home pay instead when the family is gross to net.
    NumberDisplay* m_grossSalary = nullptr;
    NumberDisplay* m_totalCost = nullptr;
    NumberDisplay* m_onceOff = nullptr;
    std::array<QLabel*, 2> m_onceOffLabels{};

    QPushButton* m_ok = nullptr;
    QPushButton* m_raExplained = nullptr;
    QPushButton* m_calculate = nullptr;
    QPushButton* m_settings = nullptr;
    QPushButton* m_print = nullptr;
    QPushButton* m_chart = nullptr;
    CostChart* m_costChart = nullptr;
    SetupFrame* m_setupFrame = nullptr;
    QGroupBox* m_raFrame = nullptr;
    QLabel* m_raLineA = nullptr;
    QLabel* m_raLineC = nullptr;
};

} // namespace quorvel
