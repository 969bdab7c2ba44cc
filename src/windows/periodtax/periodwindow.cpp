/*
 * Carries the shared flow of the daily, weekly and monthly windows. A derived constructor adds its
 * rows and then calls finishOpening(), which adds the results and commands, loads the stored
 * settings and calculates once. Fields write what is typed into m_input; calculate() asks the
 * derived window for check() and parameters(), works on a copy in m_used and fills m_result, from
 * which the displays and the print record are taken. Confirmed settings replace m_setup and
 * calculate again.
 */
#include "windows/periodtax/periodwindow.h"

#include "calc/periodfields.h"
#include "calc/rounding.h"

#include "windows/common/taxratechart.h"

#include "calc/sharedstate.h"
#include "services/appcontext.h"
#include "services/settingsstore.h"
#include "widgets/decimalfield.h"
#include "widgets/fieldbinding.h"
#include "widgets/hostwindow.h"
#include "widgets/messagesink.h"
#include "widgets/numberdisplay.h"
#include "widgets/wholenumberfield.h"
#include "windows/common/printroutine.h"
#include "windows/common/setupframe.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace quorvel {
namespace {

QString latin1(const char* text) {
    return QString::fromLatin1(text);
}

} // namespace

// m_grid has no parent until finishOpening() puts it into the window's layout, so a derived
// constructor must get that far. check() and parameters() cannot be used here, since the derived
// part does not exist yet.
PeriodWindow::PeriodWindow(AppContext& context, PeriodKind kind, QWidget* parent)
    : CalculatorWindow(parent)
    , m_context(context)
    , m_kind(kind)
    // The Setup fields show the stored values, so their defaults here are never shown.
    , m_fields(periodFields(kind, deliveredPackageSetup))
    , m_grid(new QGridLayout) {
    // Every calculation is worked again in the other language, for the Explain window and the printout.
    setExplainsInAfrikaans(true);
}

// The field must be bound by bindField() or bindOutput() first, as the bound name is the search
// key. Inputs are searched before outputs, so a name found among the inputs wins.
QString boundLabel(const FieldTable& fields, const QWidget* field) {
    const std::string name = boundFieldName(field).toStdString();
    const auto input = std::find_if(fields.inputs.begin(), fields.inputs.end(),
                                    [&name](const InputField& each) { return each.name == name; });
    return input != fields.inputs.end() ? fieldLabel(*input) : fieldLabel(fields.output(name));
}

// The grid's columns are the label, R, the field, and then R and the field beside it. `rand`
// governs only the first R; a field beside always gets its own.
void PeriodWindow::addRow(QWidget* field, bool rand, QWidget* besideField) {
    auto* label = new QLabel(boundLabel(m_fields, field), this);
    label->setBuddy(field);
    m_grid->addWidget(label, m_row, 0);
    if (rand) {
        m_grid->addWidget(new QLabel(QStringLiteral("R"), this), m_row, 1, Qt::AlignRight);
    }
    m_grid->addWidget(field, m_row, 2);
    if (besideField != nullptr) {
        m_grid->addWidget(new QLabel(QStringLiteral("R"), this), m_row, 3, Qt::AlignRight);
        m_grid->addWidget(besideField, m_row, 4);
    }
    ++m_row;
}

WholeNumberField* PeriodWindow::ageField(const char* name) {
    const InputField& age = m_fields.input("age");
    auto* field = new WholeNumberField(this);
    field->setObjectName(latin1(name));
    bindField(field, age);
    field->setDigitGrouping(false);
    // Connected before the default is set below, so a change signal raised by it also reaches
    // m_input.age.
    connect(field, &NumberField::valueChanged, this,
            [this](double value) { m_input.age = static_cast<std::int16_t>(roundHalfToEvenWhole(value)); });
    field->setValue(age.defaultValue);
    return field;
}

// The table's decimals choose the kind of field: above 0 a DecimalField that normalises itself
// when the focus leaves, otherwise a whole number field. The handler keeps `stored`; the windows
// pass members of m_input, which last as long as it needs them.
NumberField* PeriodWindow::amountField(const char* input, const char* name, double* stored) {
    const InputField& amount = m_fields.input(input);
    NumberField* field = nullptr;
    if (amount.decimals > 0) {
        field = new DecimalField(this, amount.decimals);
        connect(field, &NumberField::focusLeft, field, &NumberField::normaliseDecimalField);
    } else {
        field = new WholeNumberField(this);
    }
    field->setObjectName(latin1(name));
    bindField(field, amount);
    connect(field, &NumberField::valueChanged, this, [stored](double value) { *stored = value; });
    field->setValue(amount.defaultValue);
    return field;
}

QLabel* medicalNote(QWidget* parent) {
    auto* note = new QLabel(QStringLiteral("not counted below 65"), parent);
    note->setObjectName(QStringLiteral("lblMedicalNotCounted"));
    QSizePolicy policy = note->sizePolicy();
    // finishOpening() fixes the window's size while the note is hidden; without the kept room,
    // showing it later would squeeze the grid.
    policy.setRetainSizeWhenHidden(true);
    note->setSizePolicy(policy);
    note->hide();
    return note;
}

void showMedicalNote(QLabel* note, bool setAside) {
    note->setVisible(setAside);
}

void PeriodWindow::addMedicalNote() {
    m_medicalNote = medicalNote(this);
    // addRow() has already moved m_row on, so the medical aid row is m_row - 1: after rows 0 to 5,
    // m_row is 6 and the note goes into row 5. It spans columns 3 and 4, which that row must leave
    // empty.
    m_grid->addWidget(m_medicalNote, m_row - 1, 3, 1, 2);
}

NumberDisplay* PeriodWindow::resultDisplay(const char* output, const char* name) {
    auto* display = new NumberDisplay(this);
    display->setObjectName(latin1(name));
    bindOutput(display, m_fields.output(output));
    return display;
}

// Must run from the derived constructor, after its rows and addMedicalNote(): the closing
// calculate() calls the derived overrides and uses the note, the displays, the chart and m_setup.
void PeriodWindow::finishOpening(NumberDisplay* taxDisplay) {
    m_tax = taxDisplay;
    m_uifEmployee = resultDisplay("uifEmployee", "numMAns1");
    m_uifEmployer = resultDisplay("uifEmployer", "numMAns2");
    m_sdl = resultDisplay("sdl", "numMAns3");
    addRow(m_tax, true);
    addRow(m_uifEmployee, true);
    addRow(m_uifEmployer, true);
    addRow(m_sdl, true);

    const auto button = [this](const char* caption, const char* name) {
        auto* command = new QPushButton(QString::fromUtf8(caption), this);
        command->setObjectName(latin1(name));
        return command;
    };
    // Calculate comes first in the Tab order: Tab from the last field, then Enter, calculates.
    m_calculate = button("&Calculate", "cmdCalculate");
    m_ok = okButton();
    m_settings = button("&Settings", "cmdSettings");
    m_print = button("&Print", "cmdPrint");
    m_graph = button("Tax rates b&y income", "cmdChart");
    // A window of its own, so this one keeps the size that fits a small screen.
    m_taxRateChart = new TaxRateChart(this);
    connect(m_graph, &QPushButton::clicked, this, [this] {
        m_taxRateChart->setWindowTitle(windowTitle() + QStringLiteral(" : tax rates"));
        m_taxRateChart->showBeside(this);
    });
    connect(m_calculate, &QPushButton::clicked, this, &PeriodWindow::calculate);
    connect(m_settings, &QPushButton::clicked, this, &PeriodWindow::openSettings);
    setDefaultButton(m_calculate);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* command : {m_ok, m_calculate, m_settings, m_print, explainButton(), m_graph}) {
        buttons->addWidget(command);
    }
    // After Calculate the Tab key runs along the buttons as they stand, left to right.
    setTabOrder(m_print, explainButton());
    setTabOrder(explainButton(), m_graph);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(m_grid);
    layout->addSpacing(8);
    layout->addLayout(buttons);

    m_context.settings.readSetup(m_setup);
    m_setupFrame = new SetupFrame(periodSetupFields, withPeriodPart(m_setup), this);
    addOverlay(m_setupFrame);
    connect(m_setupFrame, &SetupFrame::confirmed, this, &PeriodWindow::settingsConfirmed);
    connect(m_setupFrame, &SetupFrame::cancelled, this, &PeriodWindow::settingsCancelled);
    PrintWiring printing;
    printing.languageChoice = true;
    printing.recalculate = [this] { return calculate(); };
    // Reads m_used and m_result when it is called, not when it is wired, so the record follows the
    // latest calculation.
    printing.job = [this](const QString& name, PrintLanguage language) {
        const PeriodReport report = periodReport(m_kind);
        return PrintJob{latin1(report.table), printRecord(name.toStdString(), language), latin1(report.templateFile),
                        latin1(report.previewTitle), language};
    };
    wirePrintFrame(*this, m_context, m_print, std::move(printing));

    setFixedSize(sizeHint());
    calculate();
}

bool PeriodWindow::calculate() {
    if (const std::optional<CheckMessage> failure = check()) {
        setWorkingRefused(failure->text);
        showCheckFailure(*failure);
        return false;
    }
    // The whole calculation in one, so that a printout in the other language can work it again.
    const auto work = [kind = m_kind, params = parameters(), setup = m_setup](PeriodTaxInput& input, TaxState& state,
                                                                              Trace& trace) {
        return calculatePeriod(kind, input, params, setup, state, &trace);
    };
    // Both are copied before the run, because the calculation may alter its input and the shared
    // tax state; a later replay must start from the same values.
    const PeriodTaxInput given = m_input;
    const TaxState givenState = m_context.state.tax;
    Trace trace;
    // On a copy: the calculation sets aside what the age does not allow, the fields keep what was typed.
    m_used = m_input;
    m_result = work(m_used, m_context.state.tax, trace);
    // The two differ only where the calculation changed the figure in m_used; a figure used as
    // typed is equal and keeps the note hidden.
    showMedicalNote(m_medicalNote, m_used.medicalAid != m_input.medicalAid);
    showOwnResults();
    m_tax->setAmount(m_result.periodTax);
    // Each replay works on fresh copies, so it leaves m_result, the fields and the shared state
    // untouched however often it runs.
    setWorking(std::move(trace), [work, given, givenState](Trace& again) {
        PeriodTaxInput input = given;
        TaxState state = givenState;
        work(input, state, again);
    });
    if (calculatedSinceOpened()) {
        m_taxRateChart->showIncome(m_result.annualTaxable);
    }
    m_uifEmployee->setAmount(m_result.uifEmployee);
    m_uifEmployer->setAmount(m_result.uifEmployer);
    m_sdl->setAmount(m_result.sdl);
    return true;
}

void PeriodWindow::showCheckFailure(const CheckMessage& message) {
    m_context.messages.show(this, MessageSink::Icon::Error, QString::fromStdString(message.title),
                            QString::fromStdString(message.text));
    if (auto* focus = findChild<QWidget*>(controlFor(message.input))) {
        focus->setFocus(Qt::OtherFocusReason);
    }
}

// openSettings() switches the commands off while the Setup frame is open; both ways out of the
// frame must switch them on again.
void PeriodWindow::setCommandsEnabled(bool enabled) {
    for (QPushButton* command : {m_ok, m_calculate, m_settings, m_print, explainButton()}) {
        command->setEnabled(enabled);
    }
}

void PeriodWindow::openSettings() {
    setCommandsEnabled(false);
    // Filled from m_setup each time, so values typed before a Cancel do not come back.
    m_setupFrame->showOver(withPeriodPart(m_setup));
}

void PeriodWindow::settingsConfirmed(const PackageSetup& values) {
    m_setup = periodPart(values);
    // A failed write has told the user so; this window goes on with the values shown.
    m_context.settings.writeSetup(m_setup);
    // Enabled before setFocus(), since a disabled button cannot take the focus. Waiting events are
    // handled before calculate(), so pending repaints are done first.
    setCommandsEnabled(true);
    m_calculate->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    calculate();
}

void PeriodWindow::settingsCancelled() {
    setCommandsEnabled(true);
    m_settings->setFocus(Qt::OtherFocusReason);
}

} // namespace quorvel
