/*
 * Adds two day counts to the shared period window: the normal days of a week and the days of this
 * one. Both live in m_days, which the fields write and which check(), parameters() and
 * printRecord() read, so the check, the calculation and the printout work from the same counts.
 */
#include "windows/periodtax/frmweekly.h"

#include "calc/rounding.h"

#include "widgets/fieldbinding.h"
#include "widgets/numberdisplay.h"
#include "widgets/wholenumberfield.h"

namespace quorvel {

frmWeekly::frmWeekly(AppContext& context, QWidget* parent)
    : PeriodWindow(context, PeriodKind::Week, parent) {
    setObjectName(QStringLiteral("frmWeekly"));
    setWindowTitle(QStringLiteral("Weekly"));

    addRow(ageField("silgEdit14"), false);
    addRow(amountField("salary", "sidbEdit2", &m_input.salary), true);
    addRow(amountField("commissions", "sidbEdit3", &m_input.commissions), true);
    addRow(amountField("bonus", "sidbEdit4", &m_input.bonus), true);
    addRow(amountField("travelAllowance", "sidbEdit6", &m_input.travelAllowance), true);
    addRow(amountField("medicalAid", "silgEdit18", &m_input.medicalAid), true);
    addMedicalNote();
    addRow(amountField("pensionContributions", "silgEdit19", &m_input.pensionContributions), true);
    addRow(amountField("raContributions", "silgEdit20", &m_input.raContributions), true);
    addRow(dayCountField("normalWeekDays", "silgEdit21", &m_days.normalWeekDays), false);
    addRow(dayCountField("thisWeekDays", "silgEdit22", &m_days.thisWeekDays), false);

    finishOpening(resultDisplay("periodTax", "sidbEdit1"));
}

// Sets `*stored` from the table's default itself, since the handler is connected only after the
// field gets that value and would miss it. The handler keeps `stored`, so it must point to a
// member of the window.
WholeNumberField* frmWeekly::dayCountField(const char* input, const char* name, int* stored) {
    const InputField& days = fields().input(input);
    auto* field = new WholeNumberField(this);
    field->setObjectName(QString::fromLatin1(name));
    bindField(field, days);
    *stored = static_cast<int>(days.defaultValue);
    field->setValue(days.defaultValue);
    // The field reports a double; it is rounded first because the cast alone would drop the
    // fraction.
    connect(field, &NumberField::valueChanged, this,
            [stored](double value) { *stored = static_cast<int>(roundHalfToEvenWhole(value)); });
    return field;
}

// A day count the week cannot be calculated with leaves the focus on Calculate, as the window did.
QString frmWeekly::controlFor(const std::string& input) const {
    return input == "thisWeekDays" ? QStringLiteral("cmdCalculate") : QString();
}

std::optional<CheckMessage> frmWeekly::check() const {
    return weeklyDayCheck(m_days.normalWeekDays, m_days.thisWeekDays);
}

PrintRecord frmWeekly::printRecord(const std::string& employeeName, PrintLanguage language) const {
    return weeklyPrintRecord(m_used, m_result, m_days, employeeName, language);
}

} // namespace quorvel
