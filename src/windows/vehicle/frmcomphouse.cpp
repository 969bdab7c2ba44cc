/*
 * Shows the Company House calculator and keeps it in step with the shared vehicle state. Each
 * input writes its changes straight into that state; RACCCALC() reads the inputs from there, not
 * from the widgets, and puts the answer on display. The table from companyHouseFields() supplies
 * the captions and bindings, so buildFields() mostly arranges rows. Printing takes its record from
 * the same state, through callbacks that recalculate on request.
 */
#include "windows/vehicle/frmcomphouse.h"

#include "windows/vehicle/choiceboxes.h"

#include "calc/companyhouse.h"
#include "calc/sharedstate.h"
#include "calc/vehiclefields.h"
#include "services/appcontext.h"
#include "widgets/fieldbinding.h"
#include "widgets/messagesink.h"
#include "widgets/numberdisplay.h"
#include "widgets/wholenumberfield.h"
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

frmCompHouse::frmCompHouse(AppContext& context, QWidget* parent)
    : CalculatorWindow(parent)
    , m_context(context) {
    setObjectName(QStringLiteral("frmCompHouse"));
    setWindowTitle(QStringLiteral("Company House"));
    buildFields();
    // The display must exist by now, because RACCCALC() writes to m_amount. Calculating at once
    // gives inputs kept from an earlier opening their answer straight away.
    RACCCALC();
    auto* activation = new WindowActivation(this);
    connect(activation, &WindowActivation::activated, this, [this] { m_salary->setFocus(); });
}

// Returns a writable reference even from a const method, since the state belongs to the context
// and not to this window.
CompanyHouseState& frmCompHouse::house() const {
    return m_context.state.vehicle.companyHouse;
}

// The lambda keeps the bare pointer, so stored must outlive the field; the callers pass members of
// the shared state.
WholeNumberField* frmCompHouse::inputField(const char* name, const InputField& input, double* stored) {
    auto* field = new WholeNumberField(this);
    field->setObjectName(QString::fromLatin1(name));
    bindField(field, input);
    // The stored value is loaded before the signal is connected, so filling the field cannot write
    // back to the state.
    field->setValue(*stored);
    connect(field, &NumberField::valueChanged, this, [stored](double value) { *stored = value; });
    return field;
}

void frmCompHouse::buildFields() {
    CompanyHouseState& state = house();
    const FieldTable& fields = companyHouseFields();
    auto* grid = new QGridLayout;
    int row = 0;
    // Lays out one row: caption, optional "R", field, then a note or second check box. The row
    // counter is captured by reference, so the order of calls is the order on screen. Check boxes
    // align left instead of stretching across the column.
    const auto addRow = [&](const QString& caption, bool rand, QWidget* field, QWidget* after) {
        auto* label = new QLabel(caption, this);
        label->setBuddy(field);
        grid->addWidget(label, row, 0);
        if (rand) {
            grid->addWidget(new QLabel(QStringLiteral("R"), this), row, 1, Qt::AlignRight);
        }
        grid->addWidget(field, row, 2, qobject_cast<QCheckBox*>(field) ? Qt::AlignLeft : Qt::Alignment());
        if (after) {
            grid->addWidget(after, row, 3, Qt::AlignLeft);
        }
        ++row;
    };
    const auto note = [this](const char* text) { return new QLabel(QString::fromLatin1(text), this); };

    const InputField& salary = fields.input("raccSalary");
    m_salary = inputField("numSalary", salary, &state.raccSalary);
    addRow(fieldLabel(salary), true, m_salary, note("p.a."));

    auto* unfurnished = namedCheckBox(QStringLiteral("&Unfurnished"), "chkUnfurnished", this);
    auto* furnished = namedCheckBox(QStringLiteral("&Furnished"), "chkFurnished", this);
    // Both boxes stand for one stored choice, so only the first is bound to the input and carries
    // the row's caption.
    pairChoiceBoxes(unfurnished, furnished, &state.raccFurn);
    bindField(unfurnished, fields.input("raccFurn"));
    addRow(fieldLabel(fields.input("raccFurn")), false, unfurnished, furnished);
    auto* self = namedCheckBox(QStringLiteral("&Self"), "chkSelf", this);
    auto* employer = namedCheckBox(QStringLiteral("E&mployer"), "chkEmployer", this);
    pairChoiceBoxes(self, employer, &state.raccPower);
    bindField(self, fields.input("raccPower"));
    addRow(fieldLabel(fields.input("raccPower")), false, self, employer);

    const InputField& rooms = fields.input("raccRooms");
    addRow(fieldLabel(rooms), false, inputField("numRooms", rooms, &state.raccRooms), nullptr);
    const InputField& rent = fields.input("raccRent");
    addRow(fieldLabel(rent), true, inputField("numRent", rent, &state.raccRent), note("p.a."));
    const InputField& period = fields.input("raccPeriod");
    m_period = inputField("numPeriod", period, &state.raccPeriod);
    connect(m_period, &NumberField::entryRejected, this, &frmCompHouse::periodRejected);
    addRow(fieldLabel(period), false, m_period, note("months."));

    const OutputField& amount = fields.output("raccAmount");
    m_amount = new NumberDisplay(this);
    m_amount->setObjectName(QStringLiteral("numAmount"));
    bindOutput(m_amount, amount);
    addRow(fieldLabel(amount), true, m_amount, nullptr);

    const CommandButtons commands = addCommandButtons([this] { RACCCALC(); });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(8);
    layout->addLayout(commands.row);

    PrintWiring printing;
    printing.recalculate = [this] {
        RACCCALC();
        return true;
    };
    // The record is built when the job is asked for, not when the frame is wired, so it holds the
    // state as it is then.
    printing.job = [this](const QString& name, PrintLanguage) {
        const VehicleReport report = companyHouseReport();
        return PrintJob{QString::fromLatin1(report.table), compHousePrintRecord(house(), name.toStdString()),
                        QString::fromLatin1(report.templateFile), QString::fromLatin1(report.previewTitle)};
    };
    wirePrintFrame(*this, m_context, commands.print, std::move(printing));

    // Comes last because the size hint has to cover every row and button.
    setFixedSize(sizeHint());
}

void frmCompHouse::RACCCALC() {
    Trace trace;
    // The qualification is needed: inside the class the plain name finds this method, which hides
    // the free function.
    quorvel::RACCCALC(house(), &trace);
    setWorking(std::move(trace));
    m_amount->setAmount(companyHouseShown(house().raccAmount));
}

void frmCompHouse::keyPressEvent(QKeyEvent* event) {
    // Enter on a check box calculates, as anywhere else in the window, rather than ticking it.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && event->modifiers() == Qt::NoModifier && qobject_cast<QCheckBox*>(QApplication::focusWidget())) {
        RACCCALC();
        // Accepting the event and returning keeps the key from also reaching the base class or a
        // parent widget.
        event->accept();
        return;
    }
    CalculatorWindow::keyPressEvent(event);
}

// Focus moves to the period after the message has been shown, ready for another entry.
void frmCompHouse::periodRejected() {
    const CheckMessage message = periodOfUseMessage();
    m_context.messages.show(this, MessageSink::Icon::Error, QString::fromStdString(message.title),
                            QString::fromStdString(message.text));
    m_period->setFocus();
}

} // namespace quorvel
