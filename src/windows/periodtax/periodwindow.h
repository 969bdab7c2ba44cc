#pragma once

#include "calc/fieldtable.h"
#include "calc/periodtax.h"
#include "calc/setupvalues.h"
#include "widgets/calculatorwindow.h"

#include <QString>

#include <optional>

class QGridLayout;
class QLabel;
class QPushButton;

namespace quorvel {

struct AppContext;
class NumberDisplay;
class NumberField;
class SetupFrame;
class TaxRateChart;
class WholeNumberField;

// What the monthly, weekly and daily windows share: the input and its fields' binding, the
// UIF and levy results, the commands, the Setup frame with the stored settings, and printing.
// Each window adds its own fields, checks, period parameters and print record.
class PeriodWindow : public CalculatorWindow {
    Q_OBJECT
public:
    const PeriodTaxInput& input() const { return m_input; }
    // The input as the last calculation used it, as the printout shows it.
    const PeriodTaxInput& used() const { return m_used; }
    const PeriodSetup& setup() const { return m_setup; }
    const PeriodTaxResult& result() const { return m_result; }
    const TaxRateChart* taxRateChart() const { return m_taxRateChart; }

    // The window's checks, then the tax, UIF and levy; false (and the previous results) when a
    // check failed.
    bool calculate();

protected:
    PeriodWindow(AppContext& context, PeriodKind kind, QWidget* parent);

    // The window's fields as its calculator's table tells them.
    const FieldTable& fields() const { return m_fields; }
    // A row for a field bound to the table, labelled as the table says.
    void addRow(QWidget* field, bool rand, QWidget* besideField = nullptr);
    WholeNumberField* ageField(const char* name);
    // A field for the amount `input`, in whole rand or with cents as the table says.
    NumberField* amountField(const char* input, const char* name, double* stored);
    NumberDisplay* resultDisplay(const char* output, const char* name);
    // Puts the note that the medical aid figure is not counted beside the row just added.
    void addMedicalNote();
    // Adds the results below the window's own fields, the commands and the frames, reads the
    // stored settings and runs Calculate, as every period window does on opening.
    void finishOpening(NumberDisplay* taxDisplay);

    virtual std::optional<CheckMessage> check() const { return std::nullopt; }
    // The objectName of the control that takes the focus when a check names `input`.
    virtual QString controlFor(const std::string& input) const {
        static_cast<void>(input);
        return {};
    }
    virtual PeriodParameters parameters() const = 0;
    // What a window shows besides the tax and the contributions.
    virtual void showOwnResults() {}
    virtual PrintRecord printRecord(const std::string& employeeName, PrintLanguage language) const = 0;

    AppContext& m_context;
    PeriodTaxInput m_input;
    PeriodTaxInput m_used;
    PeriodTaxResult m_result;

private:
    void showCheckFailure(const CheckMessage& message);
    void openSettings();
    void settingsConfirmed(const PackageSetup& values);
    void settingsCancelled();
    void setCommandsEnabled(bool enabled);

    const PeriodKind m_kind;
    const FieldTable m_fields;
    PeriodSetup m_setup;
    QGridLayout* m_grid = nullptr;
    int m_row = 0;
    NumberDisplay* m_tax = nullptr;
    NumberDisplay* m_uifEmployee = nullptr;
    NumberDisplay* m_uifEmployer = nullptr;
    NumberDisplay* m_sdl = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_calculate = nullptr;
    QPushButton* m_settings = nullptr;
    QPushButton* m_print = nullptr;
    QPushButton* m_graph = nullptr;
    TaxRateChart* m_taxRateChart = nullptr;
    SetupFrame* m_setupFrame = nullptr;
    QLabel* m_medicalNote = nullptr;
};

// Beside the medical aid field: shown while the last calculation set the typed figure aside (the
// age is below 65), so no figure on screen goes uncounted unnoticed. It keeps its room when hidden.
QLabel* medicalNote(QWidget* parent);
// The label of `field`, bound to an input or an output of `fields`, with its access key.
QString boundLabel(const FieldTable& fields, const QWidget* field);
void showMedicalNote(QLabel* note, bool setAside);

} // namespace quorvel
