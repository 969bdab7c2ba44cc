#pragma once

#include "calc/carallowance.h"
#include "widgets/calculatorwindow.h"
#include "windows/vehicle/singlepayment.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QGridLayout;
class QLabel;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace quorvel {

struct AppContext;
class DateField;
class NumberDisplay;
class PrintFrame;
class TextField;
class WholeNumberField;

// The deduction claim against a travel allowance for one car, by the actual-cost method when
// an accurate record was kept and by the deemed-cost method otherwise. The inputs live in the
// shared vehicle state, so they are there again when the window reopens.
class frmCarAll1 final : public CalculatorWindow {
    Q_OBJECT
public:
    explicit frmCarAll1(AppContext& context, QWidget* parent = nullptr);
    ~frmCarAll1() override;

    const CarAllowanceDates& dates() const { return m_dates; }

    void calculate();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // An input that Esc can put back to what it held when it got the focus.
    struct Restorable {
        QWidget* field;
        std::function<QString()> read;
        std::function<void(const QString&)> write;
    };

    void buildInputs(QGridLayout* grid);
    QWidget* buildDeemedLayout();
    QWidget* buildActualLayout();
    WholeNumberField* costField(const char* name, const char* input, double TravelInputs::*stored);
    void addRestorable(QWidget* field, std::function<QString()> read, std::function<void(const QString&)> write);
    void noteFocus(QWidget* now);
    void restoreFocusedInput();

    void chooseMethod(bool recordKept);
    void showLayoutFor(bool recordKept);
    void enableInputsFor(bool recordKept);
    void showDeemed(const DeemedLayout& shown);
    void showActual(const ActualLayout& shown);

    void startDateFocused();
    void endDateFocused();
    void startDateRejected();
    void endDateRejected();

    AppContext& m_context;
    TravelInputs& m_in;
    CarAllowanceDates m_dates;
    SinglePaymentRefusal m_singlePayment;

    QList<Restorable> m_restorable;
    QMetaObject::Connection m_focusWatch;
    QPointer<QWidget> m_focusField; // the restorable input that has the focus
    QString m_focusValue;           // its content when it got the focus

    QRadioButton* m_no = nullptr;
    QRadioButton* m_yes = nullptr;
    QList<QWidget*> m_costInputs; // the six cost fields with their labels and "R" signs
    QList<QWidget*> m_dateInputs; // the two dates and the period's labels
    QLabel* m_ifKept = nullptr;
    DateField* m_startDate = nullptr;
    DateField* m_endDate = nullptr;
    WholeNumberField* m_days = nullptr;
    QStackedWidget* m_results = nullptr;
    QWidget* m_deemedPane = nullptr;
    QWidget* m_actualPane = nullptr;

    NumberDisplay* m_bussDist = nullptr;
    NumberDisplay* m_privDist = nullptr;
    NumberDisplay* m_totDist = nullptr;
    NumberDisplay* m_fixedCost = nullptr;
    NumberDisplay* m_fractionKm = nullptr;
    NumberDisplay* m_fractionDays = nullptr;
    NumberDisplay* m_yearDays = nullptr;
    NumberDisplay* m_fixedRate = nullptr;
    NumberDisplay* m_fuelRate = nullptr;
    NumberDisplay* m_maintRate = nullptr;
    NumberDisplay* m_totRate = nullptr;
    NumberDisplay* m_dedClaim = nullptr;

    NumberDisplay* m_actBussDist = nullptr;
    NumberDisplay* m_actPrivDist = nullptr;
    NumberDisplay* m_actTotDist = nullptr;
    NumberDisplay* m_totCost = nullptr;
    NumberDisplay* m_privUse = nullptr;
    NumberDisplay* m_travelExpenses = nullptr;
    NumberDisplay* m_actDedClaim = nullptr;

    PrintFrame* m_printFrame = nullptr;
};

} // namespace quorvel
