/*
 * Builds the salary package form and runs its calculation, with one body of code for net to gross
 * and gross to net, by year or by month. Field signals write each typed value straight into
 * m_input; calculate() hands m_input and m_setup to the calculation of the window's family, and
 * showResults() spreads m_result over the displays, the cost chart and two of the input fields.
 * Rows are placed from top to bottom by the shared counter m_row, so the order of the build calls
 * is the order on screen. The settings and print frames switch commands off while they are open
 * and on again when they close.
 */
#include "windows/package/packagewindow.h"

#include "calc/inputlimits.h"
#include "calc/rounding.h"

#include "calc/costparts.h"
#include "calc/grossnet.h"
#include "calc/netgross.h"
#include "calc/packagefields.h"
#include "calc/packageprint.h"
#include "calc/periodtax.h"
#include "calc/raexplained.h"
#include "calc/sharedstate.h"
#include "services/appcontext.h"
#include "services/settingsstore.h"
#include "widgets/decimalfield.h"
#include "widgets/fieldbinding.h"
#include "widgets/hostwindow.h"
#include "widgets/messagesink.h"
#include "widgets/numberdisplay.h"
#include "widgets/textfield.h"
#include "widgets/waitcursor.h"
#include "widgets/wholenumberfield.h"
#include "windows/common/costchart.h"
#include "windows/common/printframe.h"
#include "windows/common/printroutine.h"
#include "windows/common/setupframe.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace quorvel {
namespace {

// Counted in characters; the text field accepts no more typing beyond this length.
constexpr int expenseDescriptionLength = 30;

// Columns of the window's grid: the amounts, then the "Cost to company" frame with a margin
// column either side so its border clears the fields.
enum Column { CaptionColumn, RandColumn, AmountColumn, FrameLeft, CostRandColumn, CostColumn, FrameRight };

// Each byte becomes one character, so only Latin-1 text may pass through here. Button captions go
// through fromUtf8 instead.
QString latin1(const char* text) {
    return QString::fromLatin1(text);
}

// Builds the name of one member of a numbered group: "numOtherDet" with index 2 gives
// "numOtherDet(2)".
QString indexed(const char* name, int index) {
    return latin1(name) + QLatin1Char('(') + QString::number(index) + QLatin1Char(')');
}

QLabel* randLabel(QWidget* parent) {
    return new QLabel(QStringLiteral("R"), parent);
}

} // namespace

// m_fields is a reference, so the table that packageFields() returns has to outlive the window.
// The grid starts without a parent and joins the window's layout only in buildCommands().
PackageWindow::PackageWindow(AppContext& context, PackageFamily family, PackagePeriod period, QWidget* parent)
    : CalculatorWindow(parent)
    , m_context(context)
    , m_family(family)
    , m_period(period)
    , m_fields(packageFields(family, period))
    , m_grid(new QGridLayout) {
    // The setup has to be read before the fields are built, because buildCommands() constructs the
    // settings frame from m_setup.
    m_context.settings.readSetup(m_setup);
    buildFields();
}

void PackageWindow::addLabel(const QString& caption, QWidget* buddy, int row) {
    auto* label = new QLabel(caption, this);
    // With a buddy set, a mnemonic in the caption moves the focus to the field.
    label->setBuddy(buddy);
    m_grid->addWidget(label, row, CaptionColumn);
}

// Places the field and its currency sign but leaves m_row alone. The caller moves on to the next
// row, since a cost-to-company field may still have to go beside this one.
void PackageWindow::addAmount(QWidget* field, int row) {
    m_grid->addWidget(randLabel(this), row, RandColumn, Qt::AlignRight);
    m_grid->addWidget(field, row, AmountColumn);
}

// The same for the right-hand column, with a currency sign of its own inside the frame. Here too
// the caller advances the row.
void PackageWindow::addCostToCompany(QWidget* field, int row) {
    m_grid->addWidget(randLabel(this), row, CostRandColumn, Qt::AlignRight);
    m_grid->addWidget(field, row, CostColumn);
}

// An amount of the window; the cost-to-company column's own amounts, no inputs of the calculation's
// table, take as much as the amount beside them.
DecimalField* PackageWindow::amountField(const QString& name, double* stored) {
    auto* field = new DecimalField(this, 2);
    field->setObjectName(name);
    field->setRange(0, largestPackageAmount);
    // The package windows open with empty fields; an empty field reads 0.
    field->clear();
    // The callers pass addresses inside m_input, which lives as long as the window that owns the
    // field. Because each change is stored at once, calculate() needs no step that gathers the
    // fields first.
    connect(field, &NumberField::valueChanged, this, [stored](double value) { *stored = value; });
    return field;
}

DecimalField* PackageWindow::inputAmount(const QString& name, const char* input, double* stored) {
    DecimalField* field = amountField(name, stored);
    bindField(field, m_fields.input(input));
    // Cleared a second time, after binding, so that the field opens empty whatever bindField() has
    // left in it.
    field->clear();
    return field;
}

WholeNumberField* PackageWindow::countField(const char* name, const char* input, std::int16_t* stored) {
    auto* field = new WholeNumberField(this);
    field->setObjectName(latin1(name));
    bindField(field, m_fields.input(input));
    field->setDigitGrouping(false);
    field->clear();
    // The field reports a double, which is rounded half to even before it is narrowed: 2.5 would
    // give 2 and 3.5 would give 4. The result has to fit a 16-bit integer.
    connect(field, &NumberField::valueChanged, this,
            [stored](double value) { *stored = static_cast<std::int16_t>(roundHalfToEvenWhole(value)); });
    return field;
}

// Creates a read-out tied to one output of the field table. It shows nothing of a calculation
// until showResults() sets its amount.
NumberDisplay* PackageWindow::resultDisplay(const char* name, const char* output) {
    auto* display = new NumberDisplay(this);
    display->setObjectName(latin1(name));
    bindOutput(display, m_fields.output(output));
    return display;
}

// Captions come from the same table entry that the field is bound to, so a change of wording
// belongs in the table and not in this window.
QString PackageWindow::inputLabel(const char* input) const {
    return fieldLabel(m_fields.input(input));
}

QString PackageWindow::outputLabel(const char* output) const {
    return fieldLabel(m_fields.output(output));
}

DecimalField* PackageWindow::mirrorOf(NumberField* source, const QString& name, double* stored) {
    DecimalField* mirror = amountField(name, stored);
    // The link runs one way. A travel allowance of 5000 puts 5000 in the mirror; overtyping the
    // mirror with 6000 leaves the allowance at 5000, and the next change of the allowance replaces
    // the 6000. The mirror stores its value through its own connection, so both figures reach
    // m_input.
    connect(source, &NumberField::valueChanged, mirror, &NumberField::setValue);
    return mirror;
}

// Runs once, from the constructor. Each block uses the current m_row for its caption, amount and
// employer's figure, then advances it once, so a new row can be inserted between blocks without
// renumbering the others.
void PackageWindow::buildFields() {
    // Created first so that the fields of its column lie on top of it.
    auto* costFrame = new QGroupBox(QStringLiteral("Cost to company"), this);
    costFrame->setObjectName(QStringLiteral("fraCostToCompany"));

    const bool netToGross = m_family == PackageFamily::NetToGross;

    WholeNumberField* age = countField("numAge", "age", &m_input.age);
    addLabel(inputLabel("age"), age, m_row);
    m_grid->addWidget(age, m_row, AmountColumn);
    // The frame starts on the age row, where the cost column is empty, which leaves room for the
    // frame's title.
    m_costToCompanyFirstRow = m_row++;

    // The family decides which figure the user starts from: the net salary wanted, or the package
    // on offer. Both use the same widget name, but each has its own table entry and its own member
    // of m_input.
    const char* startInput = netToGross ? "netRequired" : "packageAmount";
    DecimalField* start =
        inputAmount(latin1("numNetMonSalReq"), startInput, netToGross ? &m_input.netRequired : &m_input.packageAmount);
    addLabel(inputLabel(startInput), start, m_row);
    addAmount(start, m_row);
    if (!netToGross) {
        // Shown beside the package only; it takes no part in any figure and is not printed.
        auto* mirror = new DecimalField(this, 2);
        mirror->setObjectName(QStringLiteral("numCCNetMonSalReq"));
        mirror->setRange(0, largestPackageAmount);
        mirror->clear();
        connect(start, &NumberField::valueChanged, mirror, &NumberField::setValue);
        addCostToCompany(mirror, m_row);
    }
    ++m_row;

    DecimalField* car = inputAmount(latin1("numCompCar"), "carValue", &m_input.carValue);
    addLabel(inputLabel("carValue"), car, m_row);
    addAmount(car, m_row);
    // The cost of the car is an input of its own and not a mirror, so typing the car's value
    // leaves it alone. The increment in this last call closes the row.
    addCostToCompany(inputAmount(latin1("numCCCompCar"), "carCost", &m_input.carCost), m_row++);

    DecimalField* travel = inputAmount(latin1("numTravAll"), "travelAllowance", &m_input.travelAllowance);
    addLabel(inputLabel("travelAllowance"), travel, m_row);
    addAmount(travel, m_row);
    addCostToCompany(mirrorOf(travel, latin1("numCCTravAll"), &m_input.travelAllowanceCC), m_row++);

    DecimalField* medical = inputAmount(latin1("numMedAidCont"), "medicalAidOwn", &m_input.medicalAidOwn);
    addLabel(inputLabel("medicalAidOwn"), medical, m_row);
    addAmount(medical, m_row);
    // The employer's medical contribution is likewise typed separately and does not follow the
    // employee's own.
    addCostToCompany(inputAmount(latin1("numCCMedAidCont"), "employerMedical", &m_input.employerMedical), m_row++);

    // Kept as a member because calculate() writes a capped count back into it.
    m_principalMembers = countField("numPMems", "principalMembers", &m_input.principalMembers);
    addLabel(inputLabel("principalMembers"), m_principalMembers, m_row);
    m_grid->addWidget(m_principalMembers, m_row++, AmountColumn, Qt::AlignLeft);

    WholeNumberField* additional =
        countField("numAddBens", "additionalBeneficiaries", &m_input.additionalBeneficiaries);
    addLabel(inputLabel("additionalBeneficiaries"), additional, m_row);
    m_grid->addWidget(additional, m_row++, AmountColumn, Qt::AlignLeft);

    DecimalField* fringe = inputAmount(latin1("numOTaxFB"), "otherFringeBenefits", &m_input.otherFringeBenefits);
    addLabel(inputLabel("otherFringeBenefits"), fringe, m_row);
    addAmount(fringe, m_row);
    addCostToCompany(mirrorOf(fringe, latin1("numCCOTaxFB"), &m_input.otherFringeBenefitsCC), m_row++);

    // These two calls continue from the current m_row and leave it on the next free row, so their
    // place here decides where their rows appear.
    buildResultRows();
    buildExpenseRows();

    // The last line of the left column is the gross salary for net to gross and the take-home pay
    // for gross to net. The display is m_grossSalary in both cases, and showResults() has to make
    // the same choice.
    const char* salary = netToGross ? "grossSalary" : "takeHome";
    m_grossSalary = resultDisplay("numGrossSal", salary);
    m_grid->addWidget(new QLabel(outputLabel(salary), this), m_row, CaptionColumn);
    addAmount(m_grossSalary, m_row++);

    // The frame starts at row 0, and m_row is by now 17 plus otherExpenseRows, so the span reaches
    // down to the salary line just placed. Its four columns run from FrameLeft to FrameRight. The
    // total below stays outside the frame.
    m_grid->addWidget(costFrame, m_costToCompanyFirstRow, FrameLeft, m_row - m_costToCompanyFirstRow, 4);
    m_grid->setColumnMinimumWidth(FrameLeft, 4);
    m_grid->setColumnMinimumWidth(FrameRight, 4);

    m_totalCost = resultDisplay("numTotCostComp", "totalCost");
    // CostColumn serves here as a column count: its value of 5 covers columns 0 to 4, so the
    // right-aligned caption ends next to the total.
    m_grid->addWidget(new QLabel(outputLabel("totalCost"), this), m_row, CaptionColumn, 1, CostColumn, Qt::AlignRight);
    m_grid->addWidget(m_totalCost, m_row++, CostColumn);

    // The once-off line keeps its place while hidden, so the window's fixed size never clips it.
    m_onceOff = resultDisplay("numOnceOff", "onceOffCost");
    m_onceOffLabels = {new QLabel(outputLabel("onceOffCost"), this),
                       new QLabel(QStringLiteral("for the company car and this does not include fuel, maintenance "
                                                 "etc)."),
                                  this)};
    m_onceOffLabels[0]->setObjectName(QStringLiteral("lblOnceOff1"));
    m_onceOffLabels[1]->setObjectName(QStringLiteral("lblOnceOff2"));
    m_grid->addWidget(m_onceOffLabels[0], m_row, CaptionColumn, 1, CostColumn, Qt::AlignRight);
    m_grid->addWidget(m_onceOff, m_row++, CostColumn);
    // FrameRight + 1 is 7, the full width of the grid, as no amount follows this part of the
    // sentence.
    m_grid->addWidget(m_onceOffLabels[1], m_row++, CaptionColumn, 1, FrameRight + 1, Qt::AlignRight);
    for (QWidget* part : {static_cast<QWidget*>(m_onceOff), static_cast<QWidget*>(m_onceOffLabels[0]),
                          static_cast<QWidget*>(m_onceOffLabels[1])}) {
        QSizePolicy policy = part->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        part->setSizePolicy(policy);
        // Hidden until a calculation sets onceOffShown; showResults() then switches all three
        // parts together.
        part->hide();
    }

    buildCommands();
    // The size has to be fixed last, since the size hint depends on the layout that
    // buildCommands() installs.
    setFixedSize(sizeHint());
}

// Lays out the deductions and contributions. Two of these rows are inputs, the R/A amount and the
// medical deductions, and showResults() writes to both after a calculation.
void PackageWindow::buildResultRows() {
    m_pension = resultDisplay("numPenDeduct", "pension");
    m_employerPension = resultDisplay("numCCPenDeduct", "employerPension");
    m_grid->addWidget(new QLabel(outputLabel("pension"), this), m_row, CaptionColumn);
    addAmount(m_pension, m_row);
    addCostToCompany(m_employerPension, m_row++);

    m_provident = resultDisplay("numProvFund", "provident");
    m_employerProvident = resultDisplay("numCCProvFund", "employerProvident");
    m_grid->addWidget(new QLabel(outputLabel("provident"), this), m_row, CaptionColumn);
    addAmount(m_provident, m_row);
    addCostToCompany(m_employerProvident, m_row++);

    m_raDeduct = inputAmount(latin1("numRADeduct"), "raRequested", &m_input.raRequested);
    auto* raCaption = new QHBoxLayout;
    auto* raLabel = new QLabel(inputLabel("raRequested"), this);
    raLabel->setBuddy(m_raDeduct);
    auto* raNo = new QRadioButton(QStringLiteral("&No"), this);
    raNo->setObjectName(QStringLiteral("Option3(1)"));
    // No is checked before anything listens, so m_input.raDirective keeps its initial value until
    // Yes is first chosen.
    raNo->setChecked(true);
    bindField(raNo, m_fields.input("raDirective"));
    m_raYes = new QRadioButton(QStringLiteral("&Yes"), this);
    m_raYes->setObjectName(QStringLiteral("Option3(0)"));
    auto* directive = new QButtonGroup(this);
    directive->addButton(raNo);
    directive->addButton(m_raYes);
    // Listening to Yes alone is enough: when No is chosen the exclusive group unchecks Yes, and
    // the signal arrives with false.
    connect(m_raYes, &QRadioButton::toggled, this,
            [this](bool yes) { m_input.raDirective = yes ? RaDirective::Yes : RaDirective::No; });
    raCaption->addWidget(raLabel);
    raCaption->addStretch();
    raCaption->addWidget(raNo);
    raCaption->addWidget(m_raYes);
    // The caption cell holds the label and both radio buttons in a row layout, so the directive
    // needs no grid row or column of its own.
    m_grid->addLayout(raCaption, m_row, CaptionColumn);
    addAmount(m_raDeduct, m_row++);

    m_medicalDeductions = inputAmount(latin1("numMedDeduct"), "medicalDeductions", &m_input.medicalDeductions);
    addLabel(inputLabel("medicalDeductions"), m_medicalDeductions, m_row);
    addAmount(m_medicalDeductions, m_row++);

    m_uifEmployee = resultDisplay("numUIFCont", "uifEmployee");
    m_uifEmployer = resultDisplay("numCCUIFCont", "uifEmployer");
    m_grid->addWidget(new QLabel(outputLabel("uifEmployee"), this), m_row, CaptionColumn);
    addAmount(m_uifEmployee, m_row);
    addCostToCompany(m_uifEmployer, m_row++);

    m_skillsLevy = resultDisplay("numCCSkillLev", "skillsLevy");
    m_grid->addWidget(new QLabel(outputLabel("skillsLevy"), this), m_row, CaptionColumn);
    // The levy has a figure only on the employer's side, so the left amount column stays empty in
    // this row.
    addCostToCompany(m_skillsLevy, m_row++);

    m_tax = resultDisplay("numTaxDeduct", "tax");
    m_grid->addWidget(new QLabel(outputLabel("tax"), this), m_row, CaptionColumn);
    addAmount(m_tax, m_row++);
}

void PackageWindow::buildExpenseRows() {
    auto* heading = new QLabel(QStringLiteral("Other Expenses :"), this);
    QFont underlined = heading->font();
    underlined.setUnderline(true);
    heading->setFont(underlined);
    m_grid->addWidget(heading, m_row++, CaptionColumn);

    for (int row = 0; row < otherExpenseRows; ++row) {
        // The reference points into m_input, and the lambda below keeps it for the life of the
        // window, so the expense entries must stay where they are in memory.
        OtherExpense& expense = m_input.otherExpenses[static_cast<std::size_t>(row)];
        auto* description = new TextField(this);
        description->setObjectName(indexed("txtOtherDet", row));
        description->setMaxLength(expenseDescriptionLength);
        connect(description, &QLineEdit::textChanged, this,
                [&expense](const QString& text) { expense.description = text.toStdString(); });
        // The table numbers its entries from 0 without brackets, as in otherExpenses0, while the
        // widget names carry brackets, as in numOtherDet(0).
        const std::string input = "otherExpenses" + std::to_string(row);
        DecimalField* amount = inputAmount(indexed("numOtherDet", row), input.c_str(), &expense.amount);
        DecimalField* costToCompany = mirrorOf(amount, indexed("numOtherDetCC", row), &expense.costToCompany);
        m_grid->addWidget(description, m_row, CaptionColumn);
        addAmount(amount, m_row);
        addCostToCompany(costToCompany, m_row++);
    }
}

QGroupBox* PackageWindow::buildRaFrame() {
    auto* frame = new QGroupBox(QStringLiteral("R/A Explained(Annual Figures Shown)"), this);
    frame->setObjectName(QStringLiteral("Frame4"));
    frame->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(frame);
    // The index only names the label; the position comes from the order of the calls. Label2(4)
    // therefore stands directly below Label2(1), and Label2(5) below Label2(3).
    const auto line = [&](int index, const QString& text) {
        auto* label = new QLabel(text, frame);
        label->setObjectName(indexed("Label2", index));
        label->setTextFormat(Qt::PlainText);
        layout->addWidget(label);
        return label;
    };
    line(0, QStringLiteral("The maximum R/A contribution allowed is the greater between A, B or C."));
    line(1, QStringLiteral("A:  R 3 500 less employee pension contributions "));
    // Left empty here, as is the line below C; explainRa() fills both from the last result.
    m_raLineA = line(4, QString());
    line(2, QStringLiteral("B: R 1 750"));
    line(3, QStringLiteral("C: 15% of non-retirement funding income. "));
    m_raLineC = line(5, QString());

    auto* close = new QPushButton(QStringLiteral("&OK"), frame);
    close->setObjectName(QStringLiteral("cmdRAOK"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, frame, &QWidget::hide);
    layout->addWidget(close, 0, Qt::AlignCenter);
    setEscapeButton(close);
    frame->hide();
    return frame;
}

void PackageWindow::buildCommands() {
    const auto button = [this](const char* caption, const char* name) {
        auto* command = new QPushButton(QString::fromUtf8(caption), this);
        command->setObjectName(latin1(name));
        return command;
    };
    // Calculate comes first in the Tab order: Tab from the last field, then Enter, calculates.
    m_calculate = button("&Calculate", "cmdCalculate");
    m_ok = okButton();
    m_raExplained = button("&R/A Explained", "cmdRAExpl");
    m_settings = button("&Settings", "cmdSettings");
    m_print = button("&Print", "cmdPrint");
    m_chart = button("&Graph", "cmdChart");
    connect(m_raExplained, &QPushButton::clicked, this, &PackageWindow::explainRa);
    connect(m_calculate, &QPushButton::clicked, this, &PackageWindow::calculate);
    connect(m_settings, &QPushButton::clicked, this, &PackageWindow::openSettings);
    connect(m_chart, &QPushButton::clicked, this, &PackageWindow::openCostChart);
    setDefaultButton(m_calculate);

    auto* buttons = new QHBoxLayout;
    // This is the order on screen from left to right. It is separate from the order of creation
    // above, on which the Tab order rests.
    for (QPushButton* command : {m_ok, m_raExplained, m_calculate, m_settings, m_print, explainButton(), m_chart}) {
        buttons->addWidget(command);
    }
    m_grid->setVerticalSpacing(3);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(9, 6, 9, 6);
    // The window's layout takes ownership of the grid here, together with the placing of the
    // widgets added to it so far.
    layout->addLayout(m_grid);
    layout->addSpacing(6);
    layout->addLayout(buttons);

    m_setupFrame = new SetupFrame(allSetupFields, m_setup, this);
    connect(m_setupFrame, &SetupFrame::confirmed, this, &PackageWindow::settingsConfirmed);
    connect(m_setupFrame, &SetupFrame::cancelled, this, &PackageWindow::settingsCancelled);
    m_raFrame = buildRaFrame();
    // A window of its own: the package window keeps its size, so it still fits a small screen.
    m_costChart = new CostChart(this);
    for (QWidget* frame : {static_cast<QWidget*>(m_setupFrame), static_cast<QWidget*>(m_raFrame)}) {
        addOverlay(frame);
    }
    PrintWiring printing;
    printing.nameCaption = QStringLiteral("Taxpayer's name :");
    // calculate() reports no failure, so the answer is true each time, even when the calculation
    // has ended with a message.
    printing.recalculate = [this] {
        calculate();
        return true;
    };
    // The job is put together from m_input and m_result at the moment it is asked for, so it holds
    // the latest figures. The language parameter is unnamed because nothing in this record depends
    // on it.
    printing.job = [this](const QString& name, PrintLanguage) {
        PrintJob job{QString::fromLatin1(salPackagePrintTable),
                     salPackagePrintRecord(m_family, m_period, m_input, m_result, name.toStdString()),
                     QString::fromStdString(salPackageReportFile(m_family)),
                     QString::fromStdString(salPackagePreviewTitle(m_family, m_period))};
        const std::vector<CostPart> parts = costToCompanyParts(m_family, m_input, m_result);
        // Without any cost parts the job goes out with no chart.
        if (!parts.empty()) {
            job.chart = ReportChart{costChartFigures(parts, m_result.totalCost)};
        }
        return job;
    };
    PrintFrame* printFrame = wirePrintFrame(*this, m_context, m_print, std::move(printing));
    // The window's commands wait while the frame shows.
    connect(printFrame, &PrintFrame::opened, this, [this] { setCommandsEnabled(false); });
    connect(printFrame, &PrintFrame::closed, this, [this] { setCommandsEnabled(true); });
}

// Caps the member count, calculates, shows the figures and then any message. Also runs after the
// settings are confirmed and when the print code asks for fresh figures.
void PackageWindow::calculate() {
    if (capPrincipalMembers(m_input)) {
        m_context.messages.show(this, MessageSink::Icon::None, applicationTitle(),
                                QString::fromLatin1(principalMembersMessage));
        // m_input already holds the capped count; this brings the field into line with it, so the
        // screen shows what is calculated.
        m_principalMembers->setValue(m_input.principalMembers);
    }
    {
        // Lives only in this inner block, so the wait cursor is gone before the message below
        // appears.
        const WaitCursor hourglass;
        Trace trace;
        // The calculation gets m_input itself and may change it, which is why showResults() reads
        // the medical deductions back. The tax state belongs to the shared context and not to this
        // window.
        m_result = m_family == PackageFamily::NetToGross
                       ? calculateNetToGross(m_input, m_setup, m_period, m_context.state.tax, &trace)
                       : calculateGrossToNet(m_input, m_setup, m_period, m_context.state.tax, &trace);
        setWorking(std::move(trace));
        showResults();
    }
    // Shown last, so that the new figures are already on the window when the message comes up.
    if (!m_result.message.empty()) {
        m_context.messages.show(this, MessageSink::Icon::None, applicationTitle(),
                                QString::fromStdString(m_result.message));
    }
}

// Copies the result to the screen and also feeds back into the inputs. With 20000 requested for
// the R/A and 15000 allowed, the field ends at 15000, and the next calculation starts from that
// amount.
void PackageWindow::showResults() {
    // Below 65 the calculation has cleared the medical deductions; the field follows.
    m_medicalDeductions->setValue(m_input.medicalDeductions);
    m_pension->setAmount(m_result.pension);
    m_employerPension->setAmount(m_result.employerPension);
    m_provident->setAmount(m_result.provident);
    m_employerProvident->setAmount(m_result.employerProvident);
    // The allowed amount becomes the next calculation's request through the field.
    m_raDeduct->setValue(m_result.raAllowed);
    m_uifEmployee->setAmount(m_result.uifEmployee);
    m_uifEmployer->setAmount(m_result.uifEmployer);
    m_skillsLevy->setAmount(m_result.skillsLevy);
    m_tax->setAmount(m_result.tax);
    m_grossSalary->setAmount(m_family == PackageFamily::NetToGross ? m_result.grossSalary : m_result.takeHome);
    // Set to 0 when the line is hidden, so that no amount from an earlier calculation stays behind
    // in it.
    m_onceOff->setAmount(m_result.onceOffShown ? m_result.onceOffCost : 0.0);
    m_onceOff->setVisible(m_result.onceOffShown);
    for (QLabel* label : m_onceOffLabels) {
        label->setVisible(m_result.onceOffShown);
    }
    m_totalCost->setAmount(m_result.totalCost);
    // Updated on each calculation, whether or not the chart is open, so openCostChart() has only
    // to show it.
    m_costChart->showParts(costToCompanyParts(m_family, m_input, m_result), m_result.totalCost);
}

// The frame is sized before it is centred, because the position depends on its width and height: a
// frame 400 wide in a window 700 wide starts at 150. Raising it puts it above the fields.
void PackageWindow::showFrameOver(QWidget* frame) {
    frame->adjustSize();
    frame->move((width() - frame->width()) / 2, (height() - frame->height()) / 2);
    frame->show();
    frame->raise();
}

// The print button is not in this list; the settings handlers switch it separately, and the print
// frame's signals leave it alone.
void PackageWindow::setCommandsEnabled(bool enabled) {
    for (QPushButton* command : {m_ok, m_raExplained, m_calculate, m_settings, m_chart}) {
        command->setEnabled(enabled);
    }
}

// Whatever is disabled here has to be enabled again in both settingsConfirmed() and
// settingsCancelled(), the two ways out of the frame.
void PackageWindow::openSettings() {
    setCommandsEnabled(false);
    m_print->setEnabled(false);
    m_setupFrame->showOver(m_setup);
}

void PackageWindow::settingsConfirmed(const PackageSetup& values) {
    m_setup = values;
    // A failed write has told the user so; the window goes on with the values shown.
    m_context.settings.writeSetup(m_setup);
    setCommandsEnabled(true);
    m_print->setEnabled(true);
    m_calculate->setFocus(Qt::OtherFocusReason);
    // Lets pending repaints and other events run before calculate() occupies the thread. Handlers
    // can therefore run at this point, when the new setup is in place but the results are still
    // the old ones.
    QCoreApplication::processEvents();
    calculate();
}

// m_setup was not touched while the frame was open, so there is nothing to undo and no need to
// calculate again.
void PackageWindow::settingsCancelled() {
    setCommandsEnabled(true);
    m_print->setEnabled(true);
    m_settings->setFocus(Qt::OtherFocusReason);
}

// Explains the last result and calculates nothing itself. The texts are set before the frame is
// shown, because showFrameOver() sizes the frame to its contents.
void PackageWindow::explainRa() {
    m_raLineA->setText(QString::fromStdString(raExplainedLineA(m_result, m_period)));
    m_raLineC->setText(QString::fromStdString(raExplainedLineC(m_result, m_period)));
    showFrameOver(m_raFrame);
    // The button is found by the object name given in buildRaFrame(), so the two names have to
    // stay the same.
    m_raFrame->findChild<QWidget*>(QStringLiteral("cmdRAOK"))->setFocus(Qt::OtherFocusReason);
}

// The title grows out of the window's own, for example "Stelvar : Monthly Calculation : where the
// cost to company goes". The parts shown are those of the last showResults().
void PackageWindow::openCostChart() {
    m_costChart->setWindowTitle(windowTitle() + QStringLiteral(" : where the cost to company goes"));
    m_costChart->showBeside(this);
}

} // namespace quorvel
