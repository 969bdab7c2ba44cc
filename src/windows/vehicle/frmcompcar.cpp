/*
 * Takes the details of a company car, calculates two answers from them and shows or prints these.
 * The fields write straight into the shared company car state, and the calculation reads and
 * updates that same state, so no separate copy has to be kept in step. A calculation runs once on
 * construction and again on the command button, on Enter and before printing; changing a field
 * alone does not refresh the answers. The two number fields also remember their value on getting
 * the focus, so that Esc can put it back.
 */
#include "windows/vehicle/frmcompcar.h"

#include "windows/vehicle/choiceboxes.h"

#include "calc/companycar.h"
#include "calc/sharedstate.h"
#include "calc/vehiclefields.h"
#include "services/appcontext.h"
#include "widgets/fieldbinding.h"
#include "widgets/messagesink.h"
#include "widgets/numberdisplay.h"
#include "widgets/wholenumberfield.h"
#include "windows/common/printframe.h"
#include "windows/common/printroutine.h"
#include "windows/vehicle/windowactivation.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvel {

frmCompCar::frmCompCar(AppContext& context, QWidget* parent)
    : CalculatorWindow(parent)
    , m_context(context) {
    setObjectName(QStringLiteral("frmCompCar"));
    setWindowTitle(QStringLiteral("Company Motor Vehicle"));
    // The fields and answer displays have to exist before FBCCCALC(), which ends by writing to the
    // displays.
    buildFields();
    FBCCCALC();
    auto* activation = new WindowActivation(this);
    // Activation puts the focus on the car value, wherever it was before.
    connect(activation, &WindowActivation::activated, this, [this] { m_carValue->setFocus(); });
}

// Returns a reference into the shared state, so an assignment through it is already the stored
// value.
CompanyCarState& frmCompCar::car() const {
    return m_context.state.vehicle.companyCar;
}

void frmCompCar::buildFields() {
    CompanyCarState& state = car();
    const FieldTable& fields = companyCarFields();
    auto* grid = new QGridLayout;
    int row = 0;
    // Columns are caption 0, "R" 1, field 2 and an optional extra widget 3. The buddy receives the
    // focus from the caption's access key. A check box is aligned left so that it is not stretched
    // over the column.
    const auto addRow = [&](const QString& caption, QWidget* field, QWidget* after, QWidget* buddy) {
        auto* label = new QLabel(caption, this);
        label->setBuddy(buddy);
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 2, qobject_cast<QCheckBox*>(field) ? Qt::AlignLeft : Qt::Alignment());
        if (after) {
            grid->addWidget(after, row, 3, Qt::AlignLeft);
        }
        ++row;
    };
    // Writes to the current row without moving on, so it has to be called before the addRow() it
    // belongs to: the first call puts its "R" in row 0, then addRow() fills row 0 and advances to
    // 1.
    const auto rand = [&] { grid->addWidget(new QLabel(QStringLiteral("R"), this), row, 1, Qt::AlignRight); };

    m_carValue = new WholeNumberField(this);
    m_carValue->setObjectName(QStringLiteral("numCarValue"));
    bindField(m_carValue, fields.input("fbccCarValue"));
    // The stored value is set before the handler is connected, so loading it does not store it
    // again. The months field below keeps the same order.
    m_carValue->setValue(state.fbccCarValue);
    connect(m_carValue, &NumberField::valueChanged, this, [this](double value) { car().fbccCarValue = value; });
    rand();
    addRow(fieldLabel(fields.input("fbccCarValue")), m_carValue, nullptr, m_carValue);

    auto* fuelEmployer = namedCheckBox(QStringLiteral("&Employer"), "chkFuelEmployer", this);
    auto* fuelEmployee = namedCheckBox(QStringLiteral("E&mployee"), "chkFuelEmployee", this);
    // One stored choice is shown as a pair of boxes. The pairing receives the address of the
    // shared field, which therefore has to outlive the boxes; the second box goes into the extra
    // column of the row.
    pairChoiceBoxes(fuelEmployer, fuelEmployee, &state.fbccFuelBy);
    bindField(fuelEmployer, fields.input("fbccFuelBy"));
    auto* maintEmployer = namedCheckBox(QStringLiteral("Emp&loyer"), "chkMaintEmployer", this);
    auto* maintEmployee = namedCheckBox(QStringLiteral("Emplo&yee"), "chkMaintEmployee", this);
    pairChoiceBoxes(maintEmployer, maintEmployee, &state.fbccMaintBy);
    bindField(maintEmployer, fields.input("fbccMaintBy"));
    addRow(fieldLabel(fields.input("fbccFuelBy")), fuelEmployer, fuelEmployee, fuelEmployer);
    addRow(fieldLabel(fields.input("fbccMaintBy")), maintEmployer, maintEmployee, maintEmployer);

    m_months = new WholeNumberField(this);
    m_months->setObjectName(QStringLiteral("numMonths"));
    bindField(m_months, fields.input("fbccMonths"));
    m_months->setValue(state.fbccMonths);
    connect(m_months, &NumberField::valueChanged, this, [this](double value) { car().fbccMonths = value; });
    connect(m_months, &NumberField::entryRejected, this, &frmCompCar::periodRejected);
    addRow(fieldLabel(fields.input("fbccMonths")), m_months, new QLabel(QStringLiteral("months"), this), m_months);

    for (NumberField* field : {static_cast<NumberField*>(m_carValue), static_cast<NumberField*>(m_months)}) {
        // Only the two number fields are watched, so Esc does not undo a change to the check
        // boxes.
        connect(field, &NumberField::focusEntered, this, [this, field] { fieldFocused(field); });
        connect(field, &NumberField::focusLeft, this, [this] { m_focusField = nullptr; });
    }

    m_answer1 = new NumberDisplay(this);
    m_answer1->setObjectName(QStringLiteral("numAns1"));
    bindOutput(m_answer1, fields.output("fbccAns1"));
    m_answer2 = new NumberDisplay(this);
    m_answer2->setObjectName(QStringLiteral("numAns2"));
    bindOutput(m_answer2, fields.output("fbccAns2"));
    rand();
    addRow(fieldLabel(fields.output("fbccAns1")), m_answer1, nullptr, m_answer1);
    rand();
    addRow(fieldLabel(fields.output("fbccAns2")), m_answer2, nullptr, m_answer2);

    const CommandButtons commands = addCommandButtons([this] { FBCCCALC(); });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(8);
    layout->addLayout(commands.row);

    PrintWiring printing;
    // Recalculates first, so the printed answers match the inputs even if the user changed one
    // without pressing Enter. It returns true in every case, as no input is required here.
    printing.recalculate = [this] {
        FBCCCALC();
        return true;
    };
    printing.job = [this](const QString& name, PrintLanguage) {
        const VehicleReport report = companyCarReport();
        return PrintJob{QString::fromLatin1(report.table), compCarPrintRecord(car(), name.toStdString()),
                        QString::fromLatin1(report.templateFile), QString::fromLatin1(report.previewTitle)};
    };
    // The frame is kept because keyPressEvent() asks whether it is visible before taking Enter or
    // Esc.
    m_printFrame = wirePrintFrame(*this, m_context, commands.print, std::move(printing));

    setFixedSize(sizeHint());
}

void frmCompCar::FBCCCALC() {
    Trace trace;
    // The qualifier selects the free calculation function; the plain name would find this member
    // instead. The answers are left in the shared state, from which showAnswers() reads them.
    quorvel::FBCCCALC(car(), &trace);
    setWorking(std::move(trace));
    showAnswers();
}

void frmCompCar::showAnswers() {
    // The displays take the figures that companyCarShown() derives from the state rather than the
    // stored answers directly.
    const CompanyCarShown shown = companyCarShown(car());
    m_answer1->setAmount(shown.fbccAns1);
    m_answer2->setAmount(shown.fbccAns2);
}

void frmCompCar::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter on a focused button is left to the base class, so it does not become a calculation
    // here.
    const bool onButton = qobject_cast<QPushButton*>(QApplication::focusWidget()) != nullptr;
    if (enter && event->modifiers() == Qt::NoModifier && !onButton && !m_printFrame->isVisible()) {
        // The focus stays where the user goes on typing; only a chosen OK closes the window.
        FBCCCALC();
        event->accept();
        return;
    }
    // Esc is accepted even when there is nothing to restore, so it does not reach the base class
    // while the print frame is hidden. With the frame visible, both keys are passed on.
    if (event->key() == Qt::Key_Escape && !m_printFrame->isVisible()) {
        restoreFocusedField();
        event->accept();
        return;
    }
    CalculatorWindow::keyPressEvent(event);
}

void frmCompCar::fieldFocused(NumberField* field) {
    m_focusField = field;
    // Taken once, on entry to the field: if it held 150000 and the user types 180000, Esc brings
    // back 150000, even when Enter was pressed in between.
    m_focusValue = field->value();
}

void frmCompCar::restoreFocusedField() {
    if (m_focusField && m_focusField->hasFocus()) {
        // Restores the input only; the answers stay as last calculated until the next calculation.
        // Selecting the text lets the next key typed replace it.
        m_focusField->setValue(m_focusValue);
        m_focusField->selectAll();
    }
}

void frmCompCar::periodRejected() {
    const CheckMessage message = periodOfUseMessage();
    m_context.messages.show(this, MessageSink::Icon::Error, QString::fromStdString(message.title),
                            QString::fromStdString(message.text));
    // Brings the user back to the months field to correct the entry.
    m_months->setFocus();
}

} // namespace quorvel
