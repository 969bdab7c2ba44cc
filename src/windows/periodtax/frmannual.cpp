/*
 * Calculates tax on income for a period inside one tax year and shows it as three amounts. Field
 * signals keep m_input up to date; calculate() checks the dates, works on a copy of the input,
 * then fills the displays, the note beside the medical field and the working. The start and end
 * dates bound each other as they change. Printing and the tax rate chart both draw on the result
 * of the last accepted calculation.
 */
#include "windows/periodtax/frmannual.h"
#include "windows/periodtax/periodwindow.h"

#include "calc/rounding.h"

#include "calc/periodfields.h"
#include "calc/periodtax.h"
#include "windows/common/taxratechart.h"

#include "calc/sharedstate.h"
#include "services/appcontext.h"
#include "widgets/datefield.h"
#include "widgets/fieldbinding.h"
#include "widgets/messagesink.h"
#include "widgets/numberdisplay.h"
#include "widgets/wholenumberfield.h"
#include "windows/common/printroutine.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace quorvel {
namespace {

const QString incorrectDate = QStringLiteral("Incorrect Date");
// These two texts serve only the messages. The limits that the fields enforce come from
// taxYearFirstDay and taxYearLastDay, so a change to one pair has to be made in the other as well.
const QString wholeYear = QStringLiteral("01/03/2007");
const QString yearEnd = QStringLiteral("29/02/2008");

} // namespace

frmAnnual::frmAnnual(AppContext& context, QWidget* parent)
    : CalculatorWindow(parent)
    , m_context(context) {
    setObjectName(QStringLiteral("frmAnnual"));
    setWindowTitle(QStringLiteral("Annual"));
    // Every calculation is worked again in the other language, for the Explain window and the printout.
    setExplainsInAfrikaans(true);
    buildFields();
    // Calculates once with the starting values, so that the window opens with results. This needs
    // all the widgets in place, hence the order.
    calculate();
}

WholeNumberField* frmAnnual::amountField(const InputField& input, const char* name, double* stored) {
    auto* field = new WholeNumberField(this);
    field->setObjectName(QString::fromLatin1(name));
    bindField(field, input);
    // Connected before the default is set, so that a default which changes the field is also
    // stored in m_input.
    connect(field, &NumberField::valueChanged, this, [stored](double value) { *stored = value; });
    field->setValue(input.defaultValue);
    return field;
}

void frmAnnual::buildFields() {
    const FieldTable fields = annualFields();
    auto* grid = new QGridLayout;
    int row = 0;
    // The caption is looked up through the field's binding, so a field has to be bound before it
    // is added. Rows without a currency sign leave column 1 empty.
    const auto addRow = [&](QWidget* field, bool rand) {
        auto* label = new QLabel(boundLabel(fields, field), this);
        label->setBuddy(field);
        grid->addWidget(label, row, 0);
        if (rand) {
            grid->addWidget(new QLabel(QStringLiteral("R"), this), row, 1, Qt::AlignRight);
        }
        grid->addWidget(field, row, 2);
        ++row;
    };

    // A reference into the local table, good only while this function runs; the connected lambdas
    // therefore capture no part of the table.
    const InputField& ageInput = fields.input("age");
    auto* age = new WholeNumberField(this);
    age->setObjectName(QStringLiteral("silgEdit1"));
    bindField(age, ageInput);
    age->setDigitGrouping(false);
    connect(age, &NumberField::valueChanged, this,
            [this](double value) { m_input.age = static_cast<std::int16_t>(roundHalfToEvenWhole(value)); });
    age->setValue(ageInput.defaultValue);
    addRow(age, false);
    const auto amount = [&](const char* input, const char* name, double* stored) {
        return amountField(fields.input(input), name, stored);
    };
    addRow(amount("salary", "silgEdit2", &m_input.salary), true);
    addRow(amount("commissions", "silgEdit3", &m_input.commissions), true);
    addRow(amount("bonus", "silgEdit4", &m_input.bonus), true);
    // The number in a widget's name does not follow its place on screen: silgEdit8 stands between
    // silgEdit4 and silgEdit5.
    addRow(amount("travelAllowance", "silgEdit8", &m_input.travelAllowance), true);
    addRow(amount("medicalAid", "silgEdit5", &m_input.medical), true);
    m_medicalNote = medicalNote(this);
    // addRow() has already moved on, so row - 1 is the medical row: row is 6 here and the note
    // goes in row 5.
    grid->addWidget(m_medicalNote, row - 1, 3);
    addRow(amount("pensionContributions", "silgEdit6", &m_input.pension), true);
    addRow(amount("raContributions", "silgEdit7", &m_input.ra), true);

    const auto date = [&](const char* input, const char* name) {
        auto* field = new DateField(this);
        field->setObjectName(QString::fromLatin1(name));
        bindField(field, fields.input(input));
        field->setMinimumDay(taxYearFirstDay);
        field->setMaximumDay(taxYearLastDay);
        // Set before the listeners below are connected, so m_input keeps its own starting dates
        // until a date is changed. Those dates and the table's defaults have to agree.
        field->setDayNumber(static_cast<int>(fields.input(input).defaultValue));
        return field;
    };
    m_startDate = date("startDate", "dtStartDate");
    m_endDate = date("endDate", "dtEndDate");
    // Each date also bounds the other as soon as it changes, not only when the other gets the focus,
    // so no order of typing and refusals can leave the period ending before it starts.
    connect(m_startDate, &DateField::valueChanged, this, [this](int day) {
        m_input.startDate = day;
        m_endDate->setMinimumDay(day);
    });
    connect(m_endDate, &DateField::valueChanged, this, [this](int day) {
        m_input.endDate = day;
        m_startDate->setMaximumDay(day);
    });
    // On entering a date its limit is taken afresh from the other field, in addition to the limits
    // kept on each change.
    connect(m_startDate, &DateField::focusEntered, this, &frmAnnual::startDateFocused);
    connect(m_endDate, &DateField::focusEntered, this, &frmAnnual::endDateFocused);
    connect(m_startDate, &DateField::entryRejected, this, &frmAnnual::startDateRejected);
    connect(m_endDate, &DateField::entryRejected, this, &frmAnnual::endDateRejected);
    addRow(m_startDate, false);
    addRow(m_endDate, false);

    const auto result = [&](const char* output, const char* name) {
        auto* display = new NumberDisplay(this);
        display->setObjectName(QString::fromLatin1(name));
        bindOutput(display, fields.output(output));
        return display;
    };
    m_site = result("site", "numAns(0)");
    m_paye = result("paye", "numAns(1)");
    m_total = result("total", "numAns(2)");
    addRow(m_site, true);
    addRow(m_paye, true);
    addRow(m_total, true);

    const CommandButtons commands = addCommandButtons([this] { calculate(); });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(8);
    layout->addLayout(commands.row);

    // A window of its own, so this one keeps the size that fits a small screen.
    m_taxRateChart = new TaxRateChart(this);
    auto* graph = new QPushButton(QStringLiteral("Tax rates b&y income"), this);
    graph->setObjectName(QStringLiteral("cmdChart"));
    graph->setAutoDefault(false);
    commands.row->addWidget(graph);
    connect(graph, &QPushButton::clicked, this, [this] {
        m_taxRateChart->setWindowTitle(windowTitle() + QStringLiteral(" : tax rates"));
        m_taxRateChart->showBeside(this);
    });

    PrintWiring printing;
    printing.languageChoice = true;
    printing.remembersLanguage = false;
    // Passes on the answer of calculate(), so the print code learns when the dates have been
    // refused.
    printing.recalculate = [this] { return calculate(); };
    // The record is made from m_used, the input as the calculation left it, so the printed inputs
    // belong to the printed result.
    printing.job = [this](const QString& name, PrintLanguage language) {
        PrintJob job{QString::fromLatin1(annualPrintTable),
                     annualPrintRecord(m_used, m_result, name.toStdString(), language),
                     QString::fromLatin1(annualReportFile),
                     QStringLiteral("Annual - To export printout click on the suitcase button or goto Help"), language};
        // The income is marked once there is one the user calculated, as in the chart's window.
        const std::optional<double> income =
            calculatedSinceOpened() ? std::optional<double>(m_result.annualTaxable) : std::nullopt;
        // Until the user has calculated, income is empty and the chart carries no mark; the
        // calculation made by the constructor does not count.
        job.chart = ReportChart{RateChartFigures{income}, language};
        return job;
    };
    wirePrintFrame(*this, m_context, commands.print, std::move(printing));

    setFixedSize(sizeHint());
}

// Returns false when the dates are refused. In that case m_result, the displays and the chart keep
// the previous calculation.
bool frmAnnual::calculate() {
    if (const std::optional<CheckMessage> refused = annualDateCheck(m_input.startDate, m_input.endDate)) {
        setWorkingRefused(refused->text);
        // Shows the message and sends the focus to the end date, whichever of the two dates was
        // changed last.
        endDateRejected();
        return false;
    }
    // Both copies are taken before the calculation, which may change the input and the tax state
    // it is given. The second working below has to start from the same values.
    const AnnualInput given = m_input;
    const TaxState givenState = m_context.state.tax;
    Trace trace;
    // On a copy: the calculation sets aside what the age does not allow, the fields keep what was typed.
    m_used = m_input;
    m_result = calculateAnnualTax(m_used, m_context.state.tax, &trace);
    // The note depends on whether the calculation changed the medical amount: 5000 typed but 0
    // used counts as a change, 5000 typed and used does not.
    showMedicalNote(m_medicalNote, m_used.medical != m_input.medical);
    // A printout in the other language works the same calculation again, on copies.
    setWorking(std::move(trace), [given, givenState](Trace& again) {
        // Copied once more inside the lambda: its captures are const, and each repeat has to start
        // from the original values.
        AnnualInput input = given;
        TaxState state = givenState;
        calculateAnnualTax(input, state, &again);
    });
    m_site->setAmount(m_result.site);
    m_paye->setAmount(m_result.paye);
    m_total->setAmount(m_result.total);
    // Skipped for the constructor's own calculation, so the chart marks no income the user has not
    // asked for.
    if (calculatedSinceOpened()) {
        m_taxRateChart->showIncome(m_result.annualTaxable);
    }
    return true;
}

void frmAnnual::startDateFocused() {
    m_startDate->setMaximumDay(m_endDate->dayNumber());
}

void frmAnnual::endDateFocused() {
    m_endDate->setMinimumDay(m_startDate->dayNumber());
}

void frmAnnual::startDateRejected() {
    m_context.messages.show(this, MessageSink::Icon::Error, incorrectDate,
                            QStringLiteral("The date entered is not correct please enter a date between ") + wholeYear +
                                QStringLiteral(" and ") + yearEnd);
    m_startDate->setFocus();
}

// Used both when the field rejects an entry and when calculate() refuses the dates. The lower
// limit in the text is the current start date, so with 01/06/2007 there the message asks for a
// date between 01/06/2007 and 29/02/2008.
void frmAnnual::endDateRejected() {
    m_context.messages.show(this, MessageSink::Icon::Error, incorrectDate,
                            QStringLiteral("The date entered is not correct please enter a date between ") +
                                m_startDate->text() + QStringLiteral(" and ") + yearEnd);
    m_endDate->setFocus();
}

} // namespace quorvel
