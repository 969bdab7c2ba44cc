/*
 * Builds a frame of setup fields from one fixed table of rows and moves values between a
 * PackageSetup and those fields. fill() copies a setup in and keeps it as m_stored; values() lays
 * the fields' contents over that copy, so values without a field pass through unchanged. OK emits
 * the result and leaves storing it to the receiver, while Cancel emits a bare signal. Two free
 * functions convert between the full setup and the smaller one of a period window.
 */
#include "windows/common/setupframe.h"

#include "calc/setupfields.h"
#include "widgets/decimalfield.h"
#include "widgets/fieldbinding.h"
#include "widgets/wholenumberfield.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace quorvel {
namespace {

// Describes one possible row; the constructor builds it only when the caller asked for its field.
struct SetupRow {
    SetupField field;
    const char* objectName;
    bool normalised; // the decimals written out when the field loses the focus
};

// In the order the frame shows them.
constexpr SetupRow setupRows[] = {
    {SetupField::PensionCont, "numPenContPerc", true}, {SetupField::EmployerPenCont, "numPenPercentage", true},
    {SetupField::EmployeeUIF, "numEmpEUIF", true},     {SetupField::EmployerUIF, "numEmpRUIF", true},
    {SetupField::UIFLimit, "numUIFLimit", false},      {SetupField::SkillLevy, "numSkillPercent", true},
    {SetupField::ProvCont, "numProvContPerc", false},  {SetupField::EmployerProvCont, "numCCProvContPerc", false},
};

QPushButton* frameButton(const QString& caption, const char* name, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    // Enter is dealt with in keyPressEvent(); an auto-default button in a dialog could be clicked
    // by it as well.
    button->setAutoDefault(false);
    return button;
}

} // namespace

SetupFrame::SetupFrame(std::span<const SetupField> fields, const PackageSetup& stored, QWidget* parent)
    : QGroupBox(QStringLiteral("Setup"), parent) {
    setObjectName(QStringLiteral("Frame3"));
    setAutoFillBackground(true);
    auto* grid = new QGridLayout(this);
    int line = 0;
    // The table sets the order and `fields` only selects. Asked for UIFLimit and then PensionCont,
    // the frame still puts PensionCont first. `line` advances only for rows that are built, so
    // skipped ones leave no gap in the grid.
    for (const SetupRow& row : setupRows) {
        const SetupField field = row.field;
        if (std::find(fields.begin(), fields.end(), field) == fields.end()) {
            continue;
        }
        const InputField stands = setupInput(field, stored);
        NumberField* input = nullptr;
        // The number of decimals decides the widget. Rewriting on leaving is connected for decimal
        // fields alone, so the row's `normalised` flag has no effect on a whole-number field.
        if (stands.decimals == 0) {
            input = new WholeNumberField(this);
        } else {
            input = new DecimalField(this, stands.decimals);
            if (row.normalised) {
                connect(input, &NumberField::focusLeft, input, &NumberField::normaliseDecimalField);
            }
        }
        input->setObjectName(QString::fromLatin1(row.objectName));
        bindField(input, stands);
        auto* label = new QLabel(fieldLabel(stands), this);
        label->setBuddy(input);
        grid->addWidget(label, line, 0);
        const bool rand = stands.unit == Unit::Rand;
        grid->addWidget(new QLabel(rand ? QStringLiteral("  R") : QString(), this), line, 1);
        grid->addWidget(input, line, 2);
        grid->addWidget(new QLabel(stands.unit == Unit::Percent ? QStringLiteral("%") : QString(), this), line, 3);
        m_fields.emplace_back(field, input);
        ++line;
    }

    QPushButton* ok = frameButton(QStringLiteral("O&K"), "cmdSetupOK", this);
    QPushButton* cancelButton = frameButton(QStringLiteral("&Cancel"), "cmdSetupCancel", this);
    connect(ok, &QPushButton::clicked, this, &SetupFrame::confirm);
    connect(cancelButton, &QPushButton::clicked, this, &SetupFrame::cancel);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancelButton);
    buttons->addStretch();
    // `line` is now one past the last field row, so the buttons sit below the fields across all
    // four columns.
    grid->addLayout(buttons, line, 0, 1, 4);
    fill(stored);
    hide();
}

void SetupFrame::fill(const PackageSetup& stored) {
    // Kept together with the fields, because values() starts from this copy for whatever has no
    // field.
    m_stored = stored;
    for (const auto& [field, input] : m_fields) {
        input->setValue(valueOf(stored, field));
    }
}

void SetupFrame::showOver(const PackageSetup& stored) {
    fill(stored);
    // The size must be settled first, since the centring below uses width() and height().
    adjustSize();
    if (const QWidget* host = parentWidget()) {
        move((host->width() - width()) / 2, (host->height() - height()) / 2);
    }
    show();
    raise();
    if (!m_fields.empty()) {
        // The front entry is the topmost row, because m_fields was filled in display order. The
        // list is empty when no requested field matched the table.
        m_fields.front().second->setFocus(Qt::OtherFocusReason);
        m_fields.front().second->selectAll();
    }
}

PackageSetup SetupFrame::values() const {
    PackageSetup shown = m_stored;
    for (const auto& [field, input] : m_fields) {
        // The assignment writes straight into the local copy; m_stored stays as it was.
        valueOf(shown, field) = input->value();
    }
    return shown;
}

void SetupFrame::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (event->key() == Qt::Key_Escape) {
        cancel();
        return;
    }
    // Enter confirms unless the focus is on Cancel, which its own key press handles.
    if (enter && event->modifiers() == Qt::NoModifier) {
        // A focused button is clicked, so OK confirms and Cancel cancels. With the focus in a
        // number field the cast gives null and the values are confirmed.
        if (auto* button = qobject_cast<QPushButton*>(focusWidget()); button != nullptr && isAncestorOf(button)) {
            button->click();
        } else {
            confirm();
        }
        return;
    }
    QGroupBox::keyPressEvent(event);
}

void SetupFrame::confirm() {
    // The values are read before hiding, which takes the focus from the field being edited and may
    // set off its rewriting of the decimals.
    const PackageSetup shown = values();
    hide();
    Q_EMIT confirmed(shown);
}

void SetupFrame::cancel() {
    // What was typed is not emitted; the next showOver() fills the fields afresh.
    hide();
    Q_EMIT cancelled();
}

PeriodSetup periodPart(const PackageSetup& setup) {
    // The values are matched by position, so their order must follow that of PeriodSetup.
    return {setup.employeeUIF, setup.employerUIF, setup.skillLevy, setup.uifLimit};
}

// Values outside the period's four keep the defaults of PackageSetup. periodPart() of the result
// gives back the same four, but a full setup does not survive the trip the other way.
PackageSetup withPeriodPart(const PeriodSetup& period) {
    PackageSetup setup;
    setup.employeeUIF = period.employeeUIF;
    setup.employerUIF = period.employerUIF;
    setup.skillLevy = period.skillLevy;
    setup.uifLimit = period.uifLimit;
    return setup;
}

} // namespace quorvel
