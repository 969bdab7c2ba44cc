/*
 * Shows and edits a travel allowance claim, worked out either from deemed rates or, when records
 * of the costs were kept, from the actual costs. Edits are stored as they are made, in the shared
 * vehicle state and in m_dates; calculate() then reads both and fills the result pane of the
 * method in force. The flag recKept decides which inputs are enabled, which pane is in front and
 * which report is printed. Focus changes are watched as well, so that Escape can put back the
 * value a field had when it was entered. The inputs must be built before the panes are shown or
 * anything is calculated.
 */
#include "windows/vehicle/frmcarall1.h"

#include "calc/sharedstate.h"
#include "calc/vehiclefields.h"
#include "services/appcontext.h"
#include "widgets/datefield.h"
#include "widgets/fieldbinding.h"
#include "widgets/messagesink.h"
#include "widgets/numberdisplay.h"
#include "widgets/textfield.h"
#include "widgets/wholenumberfield.h"
#include "windows/common/printframe.h"
#include "windows/common/printroutine.h"
#include "windows/vehicle/singlepayment.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <utility>

namespace quorvel {
namespace {

constexpr double longestPeriod = taxYearDays; // the count of a whole year shows without a message
constexpr int carNameLength = 25;

QString fromUtf8(const char* text) {
    return QString::fromUtf8(text);
}

// With a buddy set, a mnemonic in the label's text moves the focus to that widget; without one the
// label is plain text.
QLabel* label(QWidget* parent, const QString& text, QWidget* buddy = nullptr) {
    auto* shown = new QLabel(text, parent);
    if (buddy != nullptr) {
        shown->setBuddy(buddy);
    }
    return shown;
}

QLabel* label(QWidget* parent, const char* text, QWidget* buddy = nullptr) {
    return label(parent, fromUtf8(text), buddy);
}

// The field's label followed by spaces: the old form lined up its "R" column with them, and they
// still set the width of the label column.
QString padded(const InputField& field, int spaces) {
    return fieldLabel(field) + QString(spaces, QLatin1Char(' '));
}

// Binds a display to its output field and starts it at zero, so a pane whose method hasn't been
// calculated yet shows zeros.
NumberDisplay* display(QWidget* parent, const char* name, const OutputField& field) {
    auto* shown = new NumberDisplay(parent);
    shown->setObjectName(QString::fromLatin1(name));
    bindOutput(shown, field);
    shown->setAmount(0.0);
    return shown;
}

const FieldTable& fields() {
    return carAllowanceFields();
}

// Outputs are looked up by name, so both panes can bind their own display to the same one, as they
// do for bussDist and dedClaim.
const OutputField& result(const char* name) {
    return fields().output(name);
}

QFrame* fractionBar(QWidget* parent) {
    auto* bar = new QFrame(parent);
    bar->setFrameShape(QFrame::HLine);
    bar->setFrameShadow(QFrame::Plain);
    return bar;
}

// Hidden controls keep their room, so the fields stay put when the method changes.
void keepPlaceWhenHidden(QWidget* widget) {
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    // sizePolicy() returns a copy, so the change has no effect until it is set back on the widget.
    widget->setSizePolicy(policy);
}

// A null widget gives false, so keyPressEvent can pass the focus widget on without checking that
// there is one.
bool isPushButton(const QWidget* widget) {
    return qobject_cast<const QPushButton*>(widget) != nullptr;
}

} // namespace

// m_in is the carAllIn part of the same vehicle state that calculate() hands to the calculation,
// which is how an edit stored through m_in reaches the results. The context must therefore outlive
// the window.
frmCarAll1::frmCarAll1(AppContext& context, QWidget* parent)
    : CalculatorWindow(parent)
    , m_context(context)
    , m_in(context.state.vehicle.carAllIn)
    , m_singlePayment(this, context.messages) {
    setObjectName(QStringLiteral("frmCarAll1"));
    setWindowTitle(QStringLiteral("Travel Allowance"));

    auto* inputs = new QGridLayout;
    buildInputs(inputs);

    // Qt tabs through widgets in the order they were created, so making the buttons after the
    // inputs puts them later in the tab order.
    const CommandButtons commands = addCommandButtons([this] { calculate(); });

    m_results = new QStackedWidget(this);
    m_deemedPane = buildDeemedLayout();
    m_actualPane = buildActualLayout();
    m_results->addWidget(m_deemedPane);
    m_results->addWidget(m_actualPane);

    auto* results = new QVBoxLayout;
    results->addWidget(m_results);
    results->addStretch();

    auto* columns = new QHBoxLayout;
    columns->addLayout(inputs);
    columns->addSpacing(16);
    columns->addLayout(results);

    commands.row->insertStretch(0);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addSpacing(8);
    layout->addLayout(commands.row);

    PrintWiring printing;
    // calculate() reports no failure, so the answer here is a fixed true.
    printing.recalculate = [this] {
        calculate();
        return true;
    };
    // The language goes unused. The record is built when the job is asked for, from the state as
    // it then stands, and recKept picks the table, template and preview title that go with the
    // method in force.
    printing.job = [this](const QString& name, PrintLanguage) {
        PrintRecord record = travelDeductionPrintRecord(m_context.state.vehicle, m_dates, name.toStdString());
        const VehicleReport report = carAllowanceReport(m_in.recKept);
        return PrintJob{QString::fromLatin1(report.table), std::move(record), QString::fromLatin1(report.templateFile),
                        QString::fromLatin1(report.previewTitle)};
    };
    // The frame opens in its name field, as every calculator's does: with the focus on a print
    // button, a name typed at once went nowhere and its first space printed.
    m_printFrame = wirePrintFrame(*this, m_context, commands.print, std::move(printing));

    // The signal belongs to the application, so it also reports widgets of other windows, and null
    // when the focus leaves the program; noteFocus() tells these apart. The connection is kept
    // because the destructor has to cut it.
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { noteFocus(now); });

    const bool recordKept = m_in.recKept == 1;
    enableInputsFor(recordKept);
    showLayoutFor(recordKept);
    // A stacked widget's size hint covers its largest page, and the hidden inputs keep their room,
    // so one fixed size fits both methods. The calculation follows because it writes to m_days and
    // the displays built above.
    setFixedSize(sizeHint());
    calculate();
}

frmCarAll1::~frmCarAll1() {
    // The base destructor still moves the focus, after this window's members are gone.
    disconnect(m_focusWatch);
}

// Builds a number field filled from one member of m_in, named by a member pointer, and makes it
// restorable. It connects nothing that stores an edit: storedField() adds a plain store, while
// wear and tear and lease payments go through a check instead.
WholeNumberField* frmCarAll1::costField(const char* name, const char* input, double TravelInputs::*stored) {
    auto* field = new WholeNumberField(this);
    field->setObjectName(QString::fromLatin1(name));
    bindField(field, fields().input(input));
    field->setValue(m_in.*stored);
    // The 'f' format with no decimals keeps every digit in the saved text. The default format
    // holds six significant digits, so 1234567 would be saved as 1.23457e+06 and Escape would
    // bring back 1234570.
    addRestorable(
        field, [field] { return QString::number(field->value(), 'f', 0); },
        [field](const QString& text) { field->setValue(text.toDouble()); });
    return field;
}

// Reading and writing as text lets one list serve text, number and date fields alike. Both
// functions hold the field's pointer, and the field is a child of this window.
void frmCarAll1::addRestorable(QWidget* field, std::function<QString()> read,
                               std::function<void(const QString&)> write) {
    m_restorable.append({field, std::move(read), std::move(write)});
}

// The helpers below share row by reference and move it on as they add widgets, so the order of the
// calls is the order on screen. This runs before the result panes exist, so nothing called
// directly from here may show or calculate results.
void frmCarAll1::buildInputs(QGridLayout* grid) {
    int row = 0;
    // Column 0 takes the caption, 1 an optional note such as the "R" sign, and 2 the field. The
    // caption is returned so that callers can list it with the inputs that are enabled and
    // disabled together.
    const auto addRow = [&](QLabel* caption, QWidget* note, QWidget* field) {
        grid->addWidget(caption, row, 0);
        if (note != nullptr) {
            grid->addWidget(note, row, 1, Qt::AlignRight);
        }
        grid->addWidget(field, row, 2);
        ++row;
        return caption;
    };
    // Makes a new label at each call, since a widget can stand in just one place in a layout.
    const auto rand = [this] { return new QLabel(QStringLiteral("R"), this); };

    auto* car = new TextField(this);
    car->setObjectName(QStringLiteral("txtCarName"));
    car->setMaxLength(carNameLength);
    car->setText(QString::fromStdString(m_context.state.vehicle.carName));
    // Connected after the text is set, so loading the stored name doesn't write it back. The name
    // sits beside carAllIn in the vehicle state, not in m_in.
    connect(car, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_context.state.vehicle.carName = text.toStdString(); });
    addRestorable(
        car, [car] { return car->text(); }, [car](const QString& text) { car->setText(text); });
    grid->addWidget(label(this, "Car :", car), row, 0);
    grid->addWidget(car, row, 1, 1, 2);
    ++row;

    m_no = new QRadioButton(QStringLiteral("&No"), this);
    m_no->setObjectName(QStringLiteral("optNo"));
    m_yes = new QRadioButton(QStringLiteral("&Yes"), this);
    m_yes->setObjectName(QStringLiteral("optYes"));
    auto* method = new QButtonGroup(this);
    method->addButton(m_no);
    method->addButton(m_yes);
    (m_in.recKept == 1 ? m_yes : m_no)->setChecked(true);
    bindField(m_no, fields().input("recKept"));
    // clicked is used because setChecked doesn't emit it, and because toggled would fire on both
    // buttons for a single change. A recKept other than 1 starts the window on No.
    connect(m_no, &QRadioButton::clicked, this, [this] { chooseMethod(false); });
    connect(m_yes, &QRadioButton::clicked, this, [this] { chooseMethod(true); });
    auto* choice = new QHBoxLayout;
    choice->addWidget(m_no);
    choice->addWidget(m_yes);
    choice->addStretch();
    grid->addWidget(label(this, fieldLabel(fields().input("recKept"))), row, 0);
    grid->addLayout(choice, row, 1, 1, 2);
    ++row;

    // These flags are kept as 1 or 0 in the vehicle state, outside m_in. Unlike the number fields,
    // a click here recalculates at once; it can only come after construction, when the displays
    // calculate() fills exist.
    const auto checkBox = [&](const char* name, const char* input, std::int16_t* stored) {
        auto* box = new QCheckBox(fieldLabel(fields().input(input)), this);
        box->setObjectName(QString::fromLatin1(name));
        bindField(box, fields().input(input));
        box->setChecked(*stored == 1);
        connect(box, &QCheckBox::clicked, this, [this, stored](bool checked) {
            *stored = checked ? 1 : 0;
            calculate();
        });
        grid->addWidget(box, row, 0, 1, 3, Qt::AlignLeft);
        ++row;
    };
    checkBox("chkFuel", "inclFuel", &m_context.state.vehicle.inclFuel);
    checkBox("chkMaint", "inclMaint", &m_context.state.vehicle.inclMaint);

    // Stores each change straight into m_in but doesn't recalculate, so the results stay as they
    // were until calculate() next runs, for instance on Enter.
    const auto storedField = [this](const char* name, const char* input, double TravelInputs::*stored) {
        WholeNumberField* field = costField(name, input, stored);
        connect(field, &NumberField::valueChanged, this, [this, stored](double value) { m_in.*stored = value; });
        return field;
    };
    // Takes the label's parent from the field, which costField() has already given this window, so
    // the field must be made before its caption.
    const auto caption = [](const char* input, int spaces, QWidget* buddy) {
        return label(buddy->parentWidget(), padded(fields().input(input), spaces), buddy);
    };
    WholeNumberField* value = storedField("numOrigVal", "origVal", &TravelInputs::origVal);
    addRow(caption("origVal", 1, value), rand(), value);
    WholeNumberField* allowance = storedField("numAllRec", "allRec", &TravelInputs::allRec);
    addRow(caption("allRec", 8, allowance), rand(), allowance);
    WholeNumberField* closeKm = storedField("numCloseKm", "closeKm", &TravelInputs::closeKm);
    addRow(caption("closeKm", 0, closeKm), nullptr, closeKm);
    WholeNumberField* openKm = storedField("numOpenKm", "openKm", &TravelInputs::openKm);
    addRow(caption("openKm", 0, openKm), nullptr, openKm);
    WholeNumberField* bussKm = storedField("numBussKm", "bussKm", &TravelInputs::bussKm);
    m_ifKept = new QLabel(QStringLiteral(" (if kept)"), this);
    keepPlaceWhenHidden(m_ifKept);
    addRow(caption("bussKm", 0, bussKm), m_ifKept, bussKm);

    // Caption, sign and field go into m_costInputs together, so that enableInputsFor() greys out
    // the whole row and not just the field.
    const auto addCost = [&](QLabel* shown, WholeNumberField* field) {
        QLabel* sign = rand();
        addRow(shown, sign, field);
        m_costInputs << shown << sign << field;
    };
    const auto cost = [&](const char* name, const char* input, int spaces, double TravelInputs::*stored) {
        WholeNumberField* field = storedField(name, input, stored);
        addCost(caption(input, spaces, field), field);
    };
    cost("numFuelOil", "fuelOil", 24, &TravelInputs::fuelOil);
    cost("numRepMain", "repMain", 5, &TravelInputs::repMain);
    cost("numInsLic", "insLic", 9, &TravelInputs::insLic);
    cost("numOtherExp", "otherExp", 13, &TravelInputs::otherExp);

    // Wear and tear and lease payments exclude each other; the check decides what is stored.
    WholeNumberField* wearTear = costField("numWearTear", "wearTear", &TravelInputs::wearTear);
    WholeNumberField* leasePay = costField("numLeasePay", "leasePay", &TravelInputs::leasePay);
    // An edit here reaches m_in only through the check, which is handed the whole of m_in because
    // it has to weigh this amount against the other one. Using storedField() instead would store
    // the amount without asking.
    connect(wearTear, &NumberField::valueChanged, this,
            [this, wearTear](double amount) { m_singlePayment.refuse(wearTear, storeWearTear(m_in, amount)); });
    connect(leasePay, &NumberField::valueChanged, this,
            [this, leasePay](double amount) { m_singlePayment.refuse(leasePay, storeLeasePay(m_in, amount)); });
    addCost(caption("wearTear", 15, wearTear), wearTear);
    addCost(caption("leasePay", 13, leasePay), leasePay);

    // Both limits start as the whole tax year; the focus handlers later narrow one side to the
    // other date. Dates are whole day numbers, so saving one as text and reading it back loses
    // nothing.
    const auto dateField = [&](const char* name, const char* input, int day) {
        auto* field = new DateField(this);
        field->setObjectName(QString::fromLatin1(name));
        bindField(field, fields().input(input));
        field->setMinimumDay(taxYearFirstDay);
        field->setMaximumDay(taxYearLastDay);
        field->setDayNumber(day);
        addRestorable(
            field, [field] { return QString::number(field->dayNumber()); },
            [field](const QString& text) { field->setDayNumber(text.toInt()); });
        return field;
    };
    m_startDate = dateField("dtStartDate", "startDate", m_dates.carAlStart);
    m_endDate = dateField("dtEndDate", "endDate", m_dates.carAlEnd);
    // Connected once both fields exist and are filled: each focus handler reads one field to limit
    // the other, and the initial days needn't be stored again.
    connect(m_startDate, &DateField::valueChanged, this, [this](int day) { m_dates.carAlStart = day; });
    connect(m_endDate, &DateField::valueChanged, this, [this](int day) { m_dates.carAlEnd = day; });
    connect(m_startDate, &DateField::focusEntered, this, &frmCarAll1::startDateFocused);
    connect(m_endDate, &DateField::focusEntered, this, &frmCarAll1::endDateFocused);
    connect(m_startDate, &DateField::entryRejected, this, &frmCarAll1::startDateRejected);
    connect(m_endDate, &DateField::entryRejected, this, &frmCarAll1::endDateRejected);
    m_dateInputs << addRow(caption("startDate", 0, m_startDate), nullptr, m_startDate) << m_startDate;
    m_dateInputs << addRow(caption("endDate", 0, m_endDate), nullptr, m_endDate) << m_endDate;

    m_days = new WholeNumberField(this);
    m_days->setObjectName(QStringLiteral("numDays"));
    m_days->setRange(0, longestPeriod);
    m_days->setDigitGrouping(false);
    m_days->setValue(m_in.days);
    // A day count typed here goes to m_in.days, but calculate() puts its own count back into the
    // field, so what stays on screen is the calculated figure.
    connect(m_days, &NumberField::valueChanged, this, [this](double days) { m_in.days = days; });
    keepPlaceWhenHidden(m_days);
    m_dateInputs << addRow(label(this, fieldLabel(result("days")), m_days), nullptr, m_days);
    grid->setRowStretch(row, 1);
}

// Builds the pane for the deemed method. Column 0 holds captions, 1 the "R", 2 the main figures, 3
// their units, 4 the "X", 5 and 6 the days fraction with its units, and 7 takes up spare width.
QWidget* frmCarAll1::buildDeemedLayout() {
    auto* pane = new QWidget(this);
    pane->setObjectName(QStringLiteral("fraDeemed"));
    auto* grid = new QGridLayout(pane);
    grid->setContentsMargins(0, 0, 0, 0);
    const auto unit = [pane](const char* text) { return label(pane, text); };

    const auto caption = [pane](const char* output) { return label(pane, fieldLabel(result(output))); };

    m_bussDist = display(pane, "numBussDist", result("bussDist"));
    m_privDist = display(pane, "numPrivDist", result("privDist"));
    m_totDist = display(pane, "numTotDist", result("totDist"));
    int row = 0;
    for (const auto& [output, distance] :
         {std::pair{"bussDist", m_bussDist}, std::pair{"privDist", m_privDist}, std::pair{"totDist", m_totDist}}) {
        grid->addWidget(caption(output), row, 0);
        grid->addWidget(distance, row, 2);
        grid->addWidget(unit("Kms."), row, 3);
        ++row;
    }

    // fixedCost over totDist, times the period's days over the year's.
    m_fixedCost = display(pane, "numFixedCost", result("fixedCost"));
    m_fractionKm = display(pane, "numFractionKm", result("fractionKm"));
    m_fractionDays = display(pane, "numFractionDays", result("fractionDays"));
    m_yearDays = display(pane, "numYearDays", result("yearDays"));
    // The formula has fixed places: numerators on row 3, bars on row 4, denominators on row 5,
    // with the caption, "R" and "X" spanning the three so that they centre on the bars. The
    // distances take rows 0 to 2, so another one would mean moving these rows and the 6 the rates
    // start from.
    grid->addWidget(caption("fixedCost"), 3, 0, 3, 1, Qt::AlignVCenter);
    grid->addWidget(label(pane, "R"), 3, 1, 3, 1, Qt::AlignVCenter | Qt::AlignRight);
    grid->addWidget(m_fixedCost, 3, 2);
    grid->addWidget(fractionBar(pane), 4, 2);
    grid->addWidget(m_fractionKm, 5, 2);
    grid->addWidget(unit("Kms."), 5, 3);
    grid->addWidget(label(pane, "X"), 3, 4, 3, 1, Qt::AlignCenter);
    grid->addWidget(m_fractionDays, 3, 5);
    grid->addWidget(unit("days"), 3, 6);
    grid->addWidget(fractionBar(pane), 4, 5);
    grid->addWidget(m_yearDays, 5, 5);
    grid->addWidget(unit("days"), 5, 6);

    m_fixedRate = display(pane, "numFixedRate", result("fixedRate"));
    m_fuelRate = display(pane, "numFuelRate", result("fuelRate"));
    m_maintRate = display(pane, "numMaintRate", result("maintRate"));
    m_totRate = display(pane, "numTotRate", result("totRate"));
    row = 6;
    for (const auto& [output, rate] : {std::pair{"fixedRate", m_fixedRate}, std::pair{"fuelRate", m_fuelRate},
                                       std::pair{"maintRate", m_maintRate}, std::pair{"totRate", m_totRate}}) {
        grid->addWidget(caption(output), row, 0);
        grid->addWidget(rate, row, 2);
        grid->addWidget(unit("cents/km"), row, 3);
        ++row;
    }

    m_dedClaim = display(pane, "numDedClaim", result("dedClaim"));
    // The deemed side writes its "R" into the label, spaced as the old form had it.
    grid->addWidget(label(pane, fieldLabel(result("dedClaim")) + QStringLiteral("          R")), row, 0, 1, 2);
    grid->addWidget(m_dedClaim, row, 2);
    grid->setRowStretch(row + 1, 1);
    grid->setColumnStretch(7, 1);
    return pane;
}

// Builds the pane for the actual-cost method as a plain list of captions and amounts. It needs
// displays of its own even for the distances and the claim, since a widget can't be on two pages;
// the "Act" in their object names keeps them apart from the deemed ones.
QWidget* frmCarAll1::buildActualLayout() {
    auto* pane = new QWidget(this);
    pane->setObjectName(QStringLiteral("fraActual"));
    auto* grid = new QGridLayout(pane);
    grid->setContentsMargins(0, 0, 0, 0);
    m_actBussDist = display(pane, "numActBussDist", result("bussDist"));
    m_actPrivDist = display(pane, "numActPrivDist", result("privDist"));
    m_actTotDist = display(pane, "numActTotDist", result("totDist"));
    m_totCost = display(pane, "numTotCost", result("totCost"));
    m_privUse = display(pane, "numPrivUse", result("privUse"));
    m_travelExpenses = display(pane, "numTravelExp", result("travelExpenses"));
    m_actDedClaim = display(pane, "numActDedClaim", result("dedClaim"));
    // The actual-cost side words the distances its own way.
    const auto caption = [](const char* output) { return fieldLabel(result(output)); };
    int row = 0;
    // The pairs must all have one type for the list to compile, which is why the fixed wordings
    // are QString literals beside the QString that caption() returns.
    for (const auto& [text, shown] :
         {std::pair{QStringLiteral("Business Km's"), m_actBussDist},
          std::pair{QStringLiteral("Private Km's"), m_actPrivDist},
          std::pair{QStringLiteral("Total Km's"), m_actTotDist}, std::pair{caption("totCost"), m_totCost},
          std::pair{caption("privUse"), m_privUse}, std::pair{caption("travelExpenses"), m_travelExpenses},
          std::pair{caption("dedClaim"), m_actDedClaim}}) {
        grid->addWidget(label(pane, text), row, 0);
        grid->addWidget(shown, row, 1);
        ++row;
    }
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(2, 1);
    return pane;
}

// Runs the calculation over the stored state, not over the fields, so an edit counts once its
// handler has stored it. The trace is filled by the calculation and then moved into the window's
// working. The view carries a part for a method only when there is one to show; a pane without its
// part keeps the amounts it had.
void frmCarAll1::calculate() {
    Trace trace;
    const CarAllowanceView view = calculateCarAllowance(m_context.state.vehicle, m_dates, &trace);
    setWorking(std::move(trace));
    m_days->setValue(view.days);
    if (view.deemed) {
        showDeemed(*view.deemed);
    }
    if (view.actual) {
        showActual(*view.actual);
    }
}

// Sets amounts and nothing else. Which pane is in front is left to showLayoutFor(), so filling and
// switching can happen in either order.
void frmCarAll1::showDeemed(const DeemedLayout& shown) {
    m_bussDist->setAmount(shown.bussDist);
    m_privDist->setAmount(shown.privDist);
    m_totDist->setAmount(shown.totDist);
    m_fixedCost->setAmount(shown.fixedCost);
    m_fractionKm->setAmount(shown.fractionKm);
    m_fractionDays->setAmount(shown.fractionDays);
    m_yearDays->setAmount(shown.yearDays);
    m_fixedRate->setAmount(shown.fixedRate);
    m_fuelRate->setAmount(shown.fuelRate);
    m_maintRate->setAmount(shown.maintRate);
    m_totRate->setAmount(shown.totRate);
    m_dedClaim->setAmount(shown.dedClaim);
}

// The distances and the claim go to this pane's own displays; the deemed pane's copies are not
// touched.
void frmCarAll1::showActual(const ActualLayout& shown) {
    m_actBussDist->setAmount(shown.bussDist);
    m_actPrivDist->setAmount(shown.privDist);
    m_actTotDist->setAmount(shown.totDist);
    m_totCost->setAmount(shown.totCost);
    m_privUse->setAmount(shown.privUse);
    m_travelExpenses->setAmount(shown.travelExpenses);
    m_actDedClaim->setAmount(shown.dedClaim);
}

// Switches the method without calculating: the pane brought forward shows what was last written to
// it until calculate() runs again. recKept is stored first, so the next calculation and any
// printout follow the new choice.
void frmCarAll1::chooseMethod(bool recordKept) {
    m_in.recKept = recordKept ? 1 : 0;
    showLayoutFor(recordKept);
    enableInputsFor(recordKept);
}

// The "(if kept)" note beside the business kilometres shows only for the deemed method; its room
// is kept, so the fields don't shift.
void frmCarAll1::showLayoutFor(bool recordKept) {
    m_results->setCurrentWidget(recordKept ? m_actualPane : m_deemedPane);
    m_ifKept->setVisible(!recordKept);
}

// Costs count when records were kept and the dates when they weren't, so one group is enabled
// exactly when the other is disabled. Disabling clears nothing: amounts typed earlier are there
// again when the user switches back.
void frmCarAll1::enableInputsFor(bool recordKept) {
    // std::as_const keeps the loop from detaching, and so copying, a shared Qt list.
    for (QWidget* input : std::as_const(m_costInputs)) {
        input->setEnabled(recordKept);
    }
    for (QWidget* input : std::as_const(m_dateInputs)) {
        input->setEnabled(!recordKept);
    }
    // The days field is hidden as well as disabled, while its caption is only greyed.
    m_days->setVisible(!recordKept);
}

// The limit is taken afresh each time the field is entered, because the end date may have changed
// since. With the end at day 200, the start's maximum becomes 200; its minimum stays the first day
// of the tax year.
void frmCarAll1::startDateFocused() {
    m_startDate->setMaximumDay(m_endDate->dayNumber());
}

// The mirror of startDateFocused(): the minimum follows the start date, and the maximum stays the
// last day of the tax year.
void frmCarAll1::endDateFocused() {
    m_endDate->setMinimumDay(m_startDate->dayNumber());
}

void frmCarAll1::startDateRejected() {
    // The nullopt stands for an entry that gave no date, and the current end date is passed for
    // the check to word its message by.
    if (const auto message = carAllowanceStartDateCheck(std::nullopt, m_dates.carAlEnd)) {
        m_context.messages.show(this, MessageSink::Icon::Error, QString::fromStdString(message->title),
                                QString::fromStdString(message->text));
    }
    // While the window is visible the user is sent back to correct the entry. Once it is hidden
    // nobody can, so the start falls back to the first day of the tax year.
    if (isVisible()) {
        m_startDate->setFocus();
    } else {
        m_startDate->setDayNumber(taxYearFirstDay);
    }
}

void frmCarAll1::endDateRejected() {
    if (const auto message = carAllowanceEndDateCheck(std::nullopt, m_dates.carAlStart)) {
        m_context.messages.show(this, MessageSink::Icon::Error, QString::fromStdString(message->title),
                                QString::fromStdString(message->text));
    }
    // As for the start date, except that a hidden window falls back to the last day of the tax
    // year.
    if (isVisible()) {
        m_endDate->setFocus();
    } else {
        m_endDate->setDayNumber(taxYearLastDay);
    }
}

// Remembers what a restorable field held when the focus came to it. Moving to a widget of this
// window that isn't restorable, such as a button, forgets it; losing the focus to another window,
// or to none, doesn't.
void frmCarAll1::noteFocus(QWidget* now) {
    for (const Restorable& input : std::as_const(m_restorable)) {
        if (input.field == now) {
            // The value is read only when the field is a new one. If a field held 5000 on entry,
            // 6000 is typed and a message box comes and goes, the saved value is still 5000.
            if (m_focusField != now) {
                m_focusField = now;
                m_focusValue = input.read();
            }
            return;
        }
    }
    // Leaving for a message box and coming back is still the same edit.
    if (now != nullptr && now->window() == window()) {
        m_focusField = nullptr;
    }
}

void frmCarAll1::restoreFocusedInput() {
    const QWidget* focused = QApplication::focusWidget();
    // Nothing is put back unless the focused field is the one whose value was saved, so Escape on
    // a button changes nothing.
    if (focused == nullptr || focused != m_focusField) {
        return;
    }
    for (const Restorable& input : std::as_const(m_restorable)) {
        if (input.field == focused) {
            input.write(m_focusValue);
            input.field->setFocus();
            // Selecting the restored text lets the next key typed replace it; fields that aren't
            // line edits skip this.
            if (auto* edit = qobject_cast<QLineEdit*>(input.field)) {
                edit->selectAll();
            }
            return;
        }
    }
}

// Sorts Escape and Enter by where the focus is: outside the print frame they restore a field or
// recalculate, and on a push button Enter is left to the base class. The print frame is tested
// first because its name field must not set off either action.
void frmCarAll1::keyPressEvent(QKeyEvent* event) {
    const QWidget* focused = QApplication::focusWidget();
    const bool inPrintFrame = focused != nullptr && m_printFrame->isAncestorOf(focused);
    // Escape is accepted even when there was nothing to restore, so outside the print frame a
    // plain Escape doesn't get to the base class.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && !inPrintFrame) {
        restoreFocusedInput();
        event->accept();
        return;
    }
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter on the numeric keypad arrives with KeypadModifier, so it has to be allowed beside no
    // modifier at all. Enter with Ctrl or Shift falls through to the base class.
    if (enter && !inPrintFrame && !isPushButton(focused) &&
        (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier)) {
        // The focus stays where the user goes on typing; only a chosen OK closes the window.
        calculate();
        event->accept();
        return;
    }
    if (enter && inPrintFrame && !isPushButton(focused)) {
        event->accept(); // the frame prints only by its buttons
        return;
    }
    CalculatorWindow::keyPressEvent(event);
}

// Number and date edits are stored without recalculating, so one more run takes in the latest of
// them before the base class handles the close.
void frmCarAll1::closeEvent(QCloseEvent* event) {
    calculate();
    CalculatorWindow::closeEvent(event);
}

} // namespace quorvel
