#include "windows/periodtax/frmweekly.h"

#include "calc/inputlimits.h"
#include "calc/rounding.h"

#include "widgets/decimalfield.h"
#include "widgets/numberdisplay.h"
#include "widgets/wholenumberfield.h"

namespace quorvel {

frmWeekly::frmWeekly(AppContext& context, QWidget* parent)
    : PeriodWindow(context, PeriodKind::Week, parent) {
    setObjectName(QStringLiteral("frmWeekly"));
    setWindowTitle(QStringLiteral("Weekly"));

    addRow("A&ge", ageField("silgEdit14"), false);
    addRow("Remuneration/sa&lary", decimalAmountField("sidbEdit2", &m_input.salary), true);
    addRow("Comm&issions", decimalAmountField("sidbEdit3", &m_input.commissions), true);
    addRow("&Bonus", decimalAmountField("sidbEdit4", &m_input.bonus), true);
    addRow("Travel allo&wance received", decimalAmountField("sidbEdit6", &m_input.travelAllowance), true);
    addRow("Medical aid contrib&utions", wholeAmountField("silgEdit18", largestDecimalPayMedical, &m_input.medicalAid),
           true);
    addMedicalNote();
    addRow("Allowable pe&nsion contributions",
           wholeAmountField("silgEdit19", largestTaxAmount, &m_input.pensionContributions), true);
    addRow("Allowable R/A contributions", wholeAmountField("silgEdit20", largestTaxAmount, &m_input.raContributions),
           true);
    addRow("Normal work week", dayCountField("silgEdit21", &m_days.normalWeekDays), false);
    addRow("This work week", dayCountField("silgEdit22", &m_days.thisWeekDays), false);

    finishOpening(resultDisplay("sidbEdit1"));
}

WholeNumberField* frmWeekly::dayCountField(const char* name, int* stored) {
    auto* field = new WholeNumberField(this);
    field->setObjectName(QString::fromLatin1(name));
    field->setRange(0, 7);
    field->setMaxLength(1);
    field->setValue(*stored);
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
