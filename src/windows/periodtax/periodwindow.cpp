#include "windows/periodtax/periodwindow.h"

#include "calc/rounding.h"

#include "services/taxratechart.h"

#include "calc/sharedstate.h"
#include "services/appcontext.h"
#include "services/settingsstore.h"
#include "widgets/decimalfield.h"
#include "widgets/hostwindow.h"
#include "widgets/messagesink.h"
#include "widgets/numberdisplay.h"
#include "widgets/wholenumberfield.h"
#include "windows/common/printframe.h"
#include "windows/common/printroutine.h"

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

constexpr double largestWholeAmount = 99999999.0;
constexpr double largestDecimalAmount = 9999999.99;

QString latin1(const char* text) {
    return QString::fromLatin1(text);
}

} // namespace

PeriodWindow::PeriodWindow(AppContext& context, PeriodKind kind, QWidget* parent)
    : CalculatorWindow(parent)
    , m_context(context)
    , m_kind(kind)
    , m_grid(new QGridLayout) {}

void PeriodWindow::addRow(const char* caption, QWidget* field, bool rand, QWidget* besideField) {
    auto* label = new QLabel(QString::fromUtf8(caption), this);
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
    auto* field = new WholeNumberField(this);
    field->setObjectName(latin1(name));
    field->setRange(0, 999);
    field->setMaxLength(3);
    field->setDigitGrouping(false);
    field->setValue(0);
    connect(field, &NumberField::valueChanged, this,
            [this](double value) { m_input.age = static_cast<std::int16_t>(roundHalfToEvenWhole(value)); });
    return field;
}

WholeNumberField* PeriodWindow::wholeAmountField(const char* name, int digits, double* stored) {
    auto* field = new WholeNumberField(this);
    field->setObjectName(latin1(name));
    double largest = 9.0;
    for (int digit = 1; digit < digits; ++digit) {
        largest = largest * 10 + 9;
    }
    field->setRange(0, std::min(largest, largestWholeAmount));
    field->setMaxLength(digits);
    field->setValue(0);
    connect(field, &NumberField::valueChanged, this, [stored](double value) { *stored = value; });
    return field;
}

DecimalField* PeriodWindow::decimalAmountField(const char* name, double* stored) {
    auto* field = new DecimalField(this, 2);
    field->setObjectName(latin1(name));
    field->setRange(0, largestDecimalAmount);
    field->setValue(0);
    connect(field, &NumberField::valueChanged, this, [stored](double value) { *stored = value; });
    connect(field, &NumberField::focusLeft, field, &NumberField::normaliseDecimalField);
    return field;
}

NumberDisplay* PeriodWindow::resultDisplay(const char* name) {
    auto* display = new NumberDisplay(this);
    display->setObjectName(latin1(name));
    return display;
}

void PeriodWindow::finishOpening(NumberDisplay* taxDisplay) {
    m_tax = taxDisplay;
    m_uifEmployee = resultDisplay("numMAns1");
    m_uifEmployer = resultDisplay("numMAns2");
    m_sdl = resultDisplay("numMAns3");
    addRow("Tax deduction", m_tax, true);
    addRow("UIF contribution Employee", m_uifEmployee, true);
    addRow("UIF contribution Employer", m_uifEmployer, true);
    addRow("S.D.L.", m_sdl, true);

    const auto button = [this](const char* caption, const char* name) {
        auto* command = new QPushButton(QString::fromUtf8(caption), this);
        command->setObjectName(latin1(name));
        return command;
    };
    // Calculate comes first in the Tab order: Tab from the last field, then Enter, calculates.
    m_calculate = button("&Calculate", "cmdCalculate");
    m_ok = button("&OK", "cmdOk");
    m_settings = button("&Settings", "cmdSettings");
    m_print = button("&Print", "cmdPrint");
    m_graph = button("Tax rates b&y income", "cmdChart");
    // A window of its own, so this one keeps the size that fits a small screen.
    m_taxRateChart = new TaxRateChart(this);
    connect(m_graph, &QPushButton::clicked, this, [this] {
        m_taxRateChart->setWindowTitle(windowTitle() + QStringLiteral(" : tax rates"));
        m_taxRateChart->showBeside(this);
    });
    connect(m_ok, &QPushButton::clicked, this, [this] { closeHostWindow(this); });
    connect(m_calculate, &QPushButton::clicked, this, &PeriodWindow::calculate);
    connect(m_settings, &QPushButton::clicked, this, &PeriodWindow::openSettings);
    connect(m_print, &QPushButton::clicked, this, &PeriodWindow::startPrint);
    setDefaultButton(m_calculate);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* command : {m_ok, m_calculate, m_settings, m_print, explainButton(), m_graph}) {
        buttons->addWidget(command);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(m_grid);
    layout->addSpacing(8);
    layout->addLayout(buttons);

    m_setupFrame = buildSetupFrame();
    m_printFrame = new PrintFrame(QStringLiteral("Employee name :"), true, this);
    addOverlay(m_setupFrame);
    addOverlay(m_printFrame);
    m_printFrame->setObjectName(QStringLiteral("fraPrint"));
    connect(m_printFrame, &PrintFrame::nameChanged, this, [this](const QString& name) { m_employeeName = name; });
    connect(m_printFrame, &PrintFrame::printRequested, this, &PeriodWindow::print);

    setFixedSize(sizeHint());
    calculate();
}

QGroupBox* PeriodWindow::buildSetupFrame() {
    m_context.settings.readSetup(m_setup, this);

    auto* frame = new QGroupBox(QStringLiteral("Setup"), this);
    frame->setObjectName(QStringLiteral("Frame3"));
    frame->setAutoFillBackground(true);
    auto* grid = new QGridLayout(frame);
    int row = 0;
    const auto percentage = [&](const char* caption, const char* name, double* stored) {
        auto* field = new DecimalField(frame, setupPercentageDecimals);
        field->setObjectName(latin1(name));
        field->setRange(0, largestSetupPercentage);
        field->setValue(*stored);
        connect(field, &NumberField::valueChanged, this, [stored](double value) { *stored = value; });
        grid->addWidget(new QLabel(QString::fromUtf8(caption), frame), row, 0);
        grid->addWidget(field, row, 2);
        grid->addWidget(new QLabel(QStringLiteral("%"), frame), row, 3);
        ++row;
    };
    percentage("Employee UIF portion", "numEmpEUIF", &m_setup.employeeUIF);
    percentage("Employer UIF portion", "numEmpRUIF", &m_setup.employerUIF);

    m_uifLimitField = new WholeNumberField(frame);
    m_uifLimitField->setObjectName(QStringLiteral("numUIFLimit"));
    m_uifLimitField->setRange(0, largestUifLimit);
    m_uifLimitField->setMaxLength(6);
    m_uifLimitField->setValue(m_setup.uifLimit);
    connect(m_uifLimitField, &NumberField::valueChanged, this, [this](double value) { m_setup.uifLimit = value; });
    grid->addWidget(new QLabel(QStringLiteral("UIF monthly limit"), frame), row, 0);
    grid->addWidget(new QLabel(QStringLiteral("  R"), frame), row, 1);
    grid->addWidget(m_uifLimitField, row, 2);
    ++row;
    percentage("Skills levy", "numSkillPercent", &m_setup.skillLevy);

    auto* confirm = new QPushButton(QStringLiteral("O&K"), frame);
    confirm->setObjectName(QStringLiteral("cmdSetupOK"));
    connect(confirm, &QPushButton::clicked, this, &PeriodWindow::confirmSettings);
    grid->addWidget(confirm, row, 0, 1, 4, Qt::AlignCenter);
    frame->hide();
    return frame;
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
    const PeriodTaxInput given = m_input;
    const TaxState givenState = m_context.state.tax;
    Trace trace;
    m_result = work(m_input, m_context.state.tax, trace);
    showOwnResults();
    m_tax->setAmount(m_result.periodTax);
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

void PeriodWindow::setCommandsEnabled(bool enabled) {
    for (QPushButton* command : {m_ok, m_calculate, m_settings, m_print, explainButton()}) {
        command->setEnabled(enabled);
    }
}

void PeriodWindow::openSettings() {
    setCommandsEnabled(false);
    m_setupFrame->adjustSize();
    m_setupFrame->move((width() - m_setupFrame->width()) / 2, (height() - m_setupFrame->height()) / 2);
    m_setupFrame->show();
    m_setupFrame->raise();
    m_setupFrame->findChild<QWidget*>(QStringLiteral("numEmpEUIF"))->setFocus(Qt::OtherFocusReason);
}

void PeriodWindow::confirmSettings() {
    PeriodSetup stored = m_setup;
    stored.uifLimit = m_uifLimitField->value();
    // A failed write has told the user so; this window goes on with the values shown.
    m_context.settings.writeSetup(stored, this);
    m_setupFrame->hide();
    setCommandsEnabled(true);
    QCoreApplication::processEvents();
    calculate();
}

void PeriodWindow::startPrint() {
    if (recalculatesBeforePrint() && !calculate()) {
        return;
    }
    m_printFrame->showOver();
}

void PeriodWindow::print(int destination) {
    const PrintLanguage language = m_printFrame->language();
    printThrough(m_context.state, m_context.printing, this, m_printFrame, destination, language, [this, language] {
        const PeriodReport report = periodReport(m_kind);
        return PrintJob{latin1(report.table), printRecord(language), latin1(report.templateFile),
                        latin1(report.previewTitle), language};
    });
}

} // namespace quorvel
