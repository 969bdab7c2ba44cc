/*
 * Builds the comparison window, keeps its fields in step with the shared vehicle state, and shows,
 * charts and prints the outcome. An entry by the user is stored at once by a valueChanged handler;
 * compare() then reads the shared state, not the fields, writes its results to m_values, and
 * showFigures() puts them on screen. m_filling separates the two directions: it is true while code
 * sets the fields, so displayed figures are not stored as input. m_typedOver marks a result
 * overwritten by hand, which lets Print keep that figure instead of comparing again. Widgets must
 * exist before activated() runs, since it fills them and updates the chart.
 */
#include "windows/vehicle/frmcarcomparison.h"

#include "calc/inputlimits.h"
#include "calc/sharedstate.h"
#include "calc/vehiclefields.h"
#include "services/appcontext.h"
#include "widgets/fieldbinding.h"
#include "widgets/messagesink.h"
#include "widgets/numberdisplay.h"
#include "widgets/wholenumberfield.h"
#include "windows/common/carchart.h"
#include "windows/common/printframe.h"
#include "windows/common/printroutine.h"
#include "windows/vehicle/windowactivation.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

namespace quorvel {
namespace {

// The comparison runs only on a taxable income; a printout without one would show figures of none.
const QString nothingComparedMessage = QStringLiteral("Enter the present taxable income and compare before printing.");

QLabel* heading(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

// One "caption  R  field" line of a side; the caption's access key moves to the field.
// A km reading is no amount of money: `rand` false leaves out the "R".
void addLine(QGridLayout* grid, int row, int column, const QString& caption, QWidget* field, bool rand = true) {
    // The line spans three grid columns: with column 4 the caption lands in 4, the "R" in 5 and
    // the field in 6. Without the "R" the middle column stays empty, so the fields still line up.
    auto* label = new QLabel(caption, field->parentWidget());
    label->setBuddy(field);
    grid->addWidget(label, row, column);
    if (rand) {
        grid->addWidget(new QLabel(QStringLiteral("R"), field->parentWidget()), row, column + 1, Qt::AlignRight);
    }
    grid->addWidget(field, row, column + 2);
}

// Captions, bindings and units are looked up through this one function, so they come from the same
// table.
const FieldTable& fields() {
    return carComparisonFields();
}

QString inputLabel(const char* input) {
    return fieldLabel(fields().input(input));
}

QString outputLabel(const char* output) {
    return fieldLabel(fields().output(output));
}

} // namespace

frmCarComparison::frmCarComparison(AppContext& context, QWidget* parent)
    : CalculatorWindow(parent)
    , m_context(context)
    , m_singlePayment(this, context.messages) {
    setObjectName(QStringLiteral("frmCarComparison"));
    setWindowTitle(QStringLiteral("Car Comparison"));

    auto* grid = new QGridLayout;
    // The left side fills columns 0 to 2 and the right side 4 to 6. Column 3 holds nothing, and
    // its minimum width of 24 pixels keeps the two sides apart.
    grid->setColumnMinimumWidth(3, 24);
    buildLeftSide(grid);
    buildRightSide(grid);
    // Must follow both build calls, because it searches the window for fields that already exist;
    // an input created later would not be watched.
    forgetTypedOverOnInputChange();
    // The vertical layout has to be installed before buildButtons(), which fetches it through
    // layout() to append the button row.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(8);
    buildButtons();

    auto* activation = new WindowActivation(this);
    connect(activation, &WindowActivation::activated, this, &frmCarComparison::activated);
    // Called directly as well, so the window has its inputs and figures before it is first
    // activated. It needs the chart from buildButtons(), since a successful comparison updates it.
    activated();
    setFixedSize(sizeHint());
}

// A figure typed over a result is a what-if on the inputs beside it: once one of them changes, Print
// compares again rather than print the typed figure beside inputs it was not worked for.
void frmCarComparison::forgetTypedOverOnInputChange() {
    // Changes made while the window fills its own fields are not the user's, so they leave the
    // mark alone.
    const auto forget = [this] {
        if (!m_filling) {
            m_typedOver = false;
        }
    };
    // The three figures that can be typed over are left out: their own change is what sets the
    // mark, and this handler would clear it again.
    for (NumberField* input : findChildren<NumberField*>()) {
        if (input != m_ptComit && input != m_taxAmount && input != m_taxAmount2) {
            connect(input, &NumberField::valueChanged, this, forget);
        }
    }
    // A change of choice toggles both buttons, so the handler runs twice; the second run changes
    // nothing.
    for (QRadioButton* choice : findChildren<QRadioButton*>()) {
        connect(choice, &QRadioButton::toggled, this, forget);
    }
}

VehicleState& frmCarComparison::vehicle() const {
    return m_context.state.vehicle;
}

// A field of the window; the figures of the comparison that can be typed over take as much as the
// left side's inputs.
WholeNumberField* frmCarComparison::newField(const char* name) {
    auto* field = new WholeNumberField(this);
    field->setObjectName(QString::fromLatin1(name));
    field->setRange(0, largestComparisonAmount);
    return field;
}

// For inputs of the shared state: the field stores into the given address and is bound to the
// table entry named by the second argument. The result figures use storedField() alone, without
// that binding.
WholeNumberField* frmCarComparison::inputField(const char* name, const char* input, double* stored) {
    WholeNumberField* field = storedField(name, stored);
    bindField(field, fields().input(input));
    return field;
}

WholeNumberField* frmCarComparison::storedField(const char* name, double* stored) {
    WholeNumberField* field = newField(name);
    // The handler keeps the raw pointer, so the target must stay at its address as long as the
    // field can change. The callers pass members of the shared vehicle state or of m_values.
    connect(field, &NumberField::valueChanged, this, [this, stored](double value) {
        if (!m_filling) {
            *stored = value;
        }
    });
    return field;
}

NumberDisplay* frmCarComparison::newDisplay(const char* name, const char* output) {
    auto* display = new NumberDisplay(this);
    display->setObjectName(QString::fromLatin1(name));
    bindOutput(display, fields().output(output));
    // Gives the display a figure to start from, as the first comparison may return false and then
    // sets none.
    display->setAmount(0.0);
    return display;
}

void frmCarComparison::buildLeftSide(QGridLayout* grid) {
    VehicleState& state = vehicle();
    // Qt's default tab order follows the order in which widgets are created, so the fields are
    // created from top to bottom as they appear.
    m_taxInc = inputField("numTaxInc", "cmpTaxInc", &state.cmpTaxInc);
    // The three figures the comparison fills can be typed over; that stands until the next comparison,
    // and a print before it prints the figure typed (the what-if the user asked for).
    m_ptComit = storedField("numPTComit", &m_values.ptComit);
    m_carVal = inputField("numCarVal", "cmpCarVal", &state.cmpCarVal);
    m_taxAmount = storedField("numTaxAmount", &m_values.taxAmount);
    m_taxAmount2 = storedField("numTaxAmount2", &m_values.taxAmount2);
    for (WholeNumberField* figure : {m_ptComit, m_taxAmount, m_taxAmount2}) {
        // The mark only ever goes up here: a change by the user sets it, a change made under
        // m_filling keeps it as it was. Clearing it is left to compare() and to a changed input.
        connect(figure, &NumberField::valueChanged, this, [this] { m_typedOver = m_typedOver || !m_filling; });
    }
    m_taxComit1 = newDisplay("numTaxComit1", "taxComit1");
    m_taxComit2 = newDisplay("numTaxComit2", "taxComit2");

    int row = 0;
    addLine(grid, row++, 0, inputLabel("cmpTaxInc"), m_taxInc);
    addLine(grid, row++, 0, outputLabel("ptComit"), m_ptComit);
    grid->addWidget(heading(QStringLiteral("Use of Company car"), this), row++, 0, 1, 3);
    addLine(grid, row++, 0, inputLabel("cmpCarVal"), m_carVal);
    addLine(grid, row++, 0, outputLabel("taxAmount"), m_taxAmount);
    addLine(grid, row++, 0, outputLabel("taxAmount2"), m_taxAmount2);
    // The text is split by hand over three rows of the grid, so the two result lines below start
    // at row 9.
    for (const char* line : {"Assuming fuel and ", "maintenance paid", "by employer."}) {
        grid->addWidget(new QLabel(QString::fromLatin1(line), this), row++, 0, 1, 3);
    }
    addLine(grid, row++, 0, outputLabel("taxComit1"), m_taxComit1);
    addLine(grid, row, 0, outputLabel("taxComit2"), m_taxComit2);
}

void frmCarComparison::buildRightSide(QGridLayout* grid) {
    TravelInputs& in = vehicle().carCompIn;
    constexpr int column = 4;
    int row = 0;
    grid->addWidget(heading(QStringLiteral("Travel Allowance"), this), row++, column, 1, 3);

    m_no = new QRadioButton(QStringLiteral("&No"), this);
    m_no->setObjectName(QStringLiteral("optNo"));
    m_yes = new QRadioButton(QStringLiteral("&Yes"), this);
    m_yes->setObjectName(QStringLiteral("optYes"));
    // Connected to clicked, not toggled: clicked is not emitted by setChecked(), so showing the
    // stored choice in fillInputs() does not write it back. The two buttons exclude each other
    // because they share this window as parent.
    connect(m_no, &QRadioButton::clicked, this, [this] { vehicle().carCompIn.recKept = 0; });
    connect(m_yes, &QRadioButton::clicked, this, [this] { vehicle().carCompIn.recKept = 1; });
    bindField(m_no, fields().input("recKept"));
    auto* choice = new QHBoxLayout;
    choice->addWidget(m_no);
    choice->addWidget(m_yes);
    grid->addWidget(new QLabel(inputLabel("recKept"), this), row, column);
    grid->addLayout(choice, row++, column + 2);

    // These addresses point into the shared state, not into a copy, so an entry is visible at once
    // to other users of that state.
    m_origVal = inputField("numOrigVal", "origVal", &in.origVal);
    m_allRec = inputField("numAllRec", "allRec", &in.allRec);
    m_closeKm = inputField("numCloseKm", "closeKm", &in.closeKm);
    m_openKm = inputField("numOpenKm", "openKm", &in.openKm);
    m_bussKm = inputField("numBussKm", "bussKm", &in.bussKm);
    m_fuelOil = inputField("numFuelOil", "fuelOil", &in.fuelOil);
    m_repMain = inputField("numRepMain", "repMain", &in.repMain);
    m_insLic = inputField("numInsLic", "insLic", &in.insLic);
    m_otherExp = inputField("numOtherExp", "otherExp", &in.otherExp);
    // Stored through the check that lets only one of the two hold an amount.
    m_wearTear = newField("numWearTear");
    m_leasePay = newField("numLeasePay");
    bindField(m_wearTear, fields().input("wearTear"));
    bindField(m_leasePay, fields().input("leasePay"));
    connect(m_wearTear, &NumberField::valueChanged, this, &frmCarComparison::storeWearTear);
    connect(m_leasePay, &NumberField::valueChanged, this, &frmCarComparison::storeLeasePay);
    m_taxComit3 = newDisplay("numTaxComit3", "taxComit3");

    // The order of this list is the order on screen. Heading and choice take rows 0 and 1, the
    // eleven inputs rows 2 to 12, and the result line row 13. The unit in the field table decides
    // whether a line gets its "R".
    for (const auto& [input, field] :
         {std::pair{"origVal", m_origVal}, std::pair{"allRec", m_allRec}, std::pair{"closeKm", m_closeKm},
          std::pair{"openKm", m_openKm}, std::pair{"bussKm", m_bussKm}, std::pair{"fuelOil", m_fuelOil},
          std::pair{"repMain", m_repMain}, std::pair{"insLic", m_insLic}, std::pair{"otherExp", m_otherExp},
          std::pair{"wearTear", m_wearTear}, std::pair{"leasePay", m_leasePay}}) {
        addLine(grid, row++, column, inputLabel(input), field, fields().input(input).unit == Unit::Rand);
    }
    addLine(grid, row, column, outputLabel("taxComit3"), m_taxComit3);
}

void frmCarComparison::buildButtons() {
    const CommandButtons commands = addCommandButtons([this] { compare(); });
    qobject_cast<QVBoxLayout*>(layout())->addLayout(commands.row);

    // A window of its own, so this one keeps the size that fits a small screen.
    m_carChart = new CarChart(this);
    // No access key: every letter is taken here, by the fields, the print frame or the main menu.
    auto* graph = new QPushButton(QStringLiteral("Graph"), this);
    graph->setObjectName(QStringLiteral("cmdChart"));
    // In a dialog an auto-default button can answer Enter; switching that off keeps Enter for the
    // comparison.
    graph->setAutoDefault(false);
    commands.row->addWidget(graph);
    connect(graph, &QPushButton::clicked, this, [this] {
        m_carChart->setWindowTitle(windowTitle() + QStringLiteral(" : annual tax"));
        m_carChart->showBeside(this);
    });

    PrintWiring printing;
    printing.recalculate = [this] {
        // A typed figure is kept only while there is a taxable income above 0. With an income of 0
        // the test falls through to compare(), whose false result leads to the message below.
        // Without a typed figure, Print compares afresh.
        if ((m_typedOver && vehicle().cmpTaxInc > 0) || compare()) {
            return true;
        }
        m_context.messages.show(this, MessageSink::Icon::Error, applicationTitle(), nothingComparedMessage);
        m_taxInc->setFocus(Qt::OtherFocusReason);
        return false;
    };
    printing.job = [this](const QString& name, PrintLanguage) {
        const VehicleReport report = carComparisonReport();
        // The record is built from m_values, where storedField() has already put a figure the user
        // typed, so that figure is the one printed.
        PrintJob job{QString::fromLatin1(report.table),
                     carComparisonPrintRecord(vehicle(), m_values, name.toStdString()),
                     QString::fromLatin1(report.templateFile), QString::fromLatin1(report.previewTitle)};
        // Uses the same conversion of m_values as the chart window in showFigures().
        job.chart = ReportChart{carChartFigures(carOptionTaxes(m_values))};
        return job;
    };
    wirePrintFrame(*this, m_context, commands.print, std::move(printing));
}

void frmCarComparison::keyPressEvent(QKeyEvent* event) {
    // Enter on "&No" or "&Yes" compares, as anywhere else in the window, rather than choosing.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Limited to a focused radio button and to Enter without modifiers; other keys go on to the
    // base class.
    if (enter && event->modifiers() == Qt::NoModifier && qobject_cast<QRadioButton*>(QApplication::focusWidget())) {
        compare();
        event->accept();
        return;
    }
    CalculatorWindow::keyPressEvent(event);
}

void frmCarComparison::storeWearTear(double amount) {
    if (!m_filling) {
        // The qualifier is required: inside the class the plain name means this member, not the
        // free function that applies the check. Its result goes to m_singlePayment together with
        // the field concerned.
        m_singlePayment.refuse(m_wearTear, quorvel::storeWearTear(vehicle().carCompIn, amount));
    }
}

void frmCarComparison::storeLeasePay(double amount) {
    if (!m_filling) {
        // The counterpart of storeWearTear(), with the lease field as the one that may be refused.
        m_singlePayment.refuse(m_leasePay, quorvel::storeLeasePay(vehicle().carCompIn, amount));
    }
}

void frmCarComparison::activated() {
    // Another window may have changed the shared state, so the fields are reloaded even if
    // compare() then returns false and leaves the figures alone.
    fillInputs();
    compare();
}

void frmCarComparison::fillInputs() {
    // The rollback restores the previous value on leaving the function, by whichever path, so the
    // flag cannot stay set and block later entries from being stored.
    const QScopedValueRollback filling(m_filling, true);
    const VehicleState& state = vehicle();
    const TravelInputs& in = state.carCompIn;
    m_taxInc->setValue(state.cmpTaxInc);
    m_carVal->setValue(state.cmpCarVal);
    m_origVal->setValue(in.origVal);
    m_allRec->setValue(in.allRec);
    m_closeKm->setValue(in.closeKm);
    m_openKm->setValue(in.openKm);
    m_bussKm->setValue(in.bussKm);
    m_fuelOil->setValue(in.fuelOil);
    m_repMain->setValue(in.repMain);
    m_insLic->setValue(in.insLic);
    m_otherExp->setValue(in.otherExp);
    m_wearTear->setValue(in.wearTear);
    m_leasePay->setValue(in.leasePay);
    showFigure(m_ptComit, m_values.ptComit);
    showFigure(m_taxAmount, m_values.taxAmount);
    showFigure(m_taxAmount2, m_values.taxAmount2);
    (in.recKept == 1 ? m_yes : m_no)->setChecked(true);
}

bool frmCarComparison::compare() {
    // Cleared before the run, so the mark is gone even when the comparison returns false.
    m_typedOver = false;
    Trace trace;
    const bool compared = runCarComparison(vehicle(), m_context.state.tax, m_values, &trace);
    // The trace is handed over before the result is tested, so the working shown belongs to this
    // run even when it produced no figures.
    setWorking(std::move(trace));
    if (!compared) {
        return false;
    }
    showFigures();
    if (vehicle().carCompIn.recKept == 1) {
        // The comparison cleared the stored vehicle value; the field must not show one that is gone.
        const QScopedValueRollback filling(m_filling, true);
        m_origVal->setValue(vehicle().carCompIn.origVal);
    }
    return true;
}

void frmCarComparison::showFigures() {
    // Without the flag, setting these fields would store the displayed figures back into m_values
    // and mark them as typed over.
    const QScopedValueRollback filling(m_filling, true);
    showFigure(m_ptComit, m_values.ptComit);
    showFigure(m_taxAmount, m_values.taxAmount);
    showFigure(m_taxAmount2, m_values.taxAmount2);
    m_taxComit1->setAmount(comparisonFigure(m_values.taxComit1));
    m_taxComit2->setAmount(comparisonFigure(m_values.taxComit2));
    m_taxComit3->setAmount(comparisonFigure(m_values.taxComit3));
    m_carChart->showOptions(carOptionTaxes(m_values));
}

void frmCarComparison::showFigure(WholeNumberField* field, double value) {
    field->setValue(comparisonFigure(value));
}

} // namespace quorvel
