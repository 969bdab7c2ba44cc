#include "windows/periodtax/frmdaily.h"

#include "calc/inputlimits.h"
#include "widgets/decimalfield.h"
#include "widgets/numberdisplay.h"
#include "widgets/wholenumberfield.h"

namespace quorvel {

frmDaily::frmDaily(AppContext& context, QWidget* parent)
    : PeriodWindow(context, PeriodKind::Day, parent) {
    setObjectName(QStringLiteral("frmDaily"));
    setWindowTitle(QStringLiteral("Daily"));

    addRow("A&ge", ageField("silgEdit23"), false);
    addRow("Remuneration/sa&lary", decimalAmountField("sidbEdit1", &m_input.salary), true);
    addRow("Comm&issions", decimalAmountField("sidbEdit3", &m_input.commissions), true);
    addRow("&Bonus", decimalAmountField("sidbEdit4", &m_input.bonus), true);
    addRow("Travel allo&wance received", decimalAmountField("sidbEdit6", &m_input.travelAllowance), true);
    addRow("Medical aid contrib&utions", wholeAmountField("silgEdit24", largestDecimalPayMedical, &m_input.medicalAid),
           true);
    addMedicalNote();
    addRow("Allowable pe&nsion contributions",
           wholeAmountField("silgEdit25", largestTaxAmount, &m_input.pensionContributions), true);
    addRow("Allowable R/A contributions", wholeAmountField("silgEdit26", largestTaxAmount, &m_input.raContributions),
           true);

    finishOpening(resultDisplay("sidbEdit2"));
}

PrintRecord frmDaily::printRecord(const std::string& employeeName, PrintLanguage language) const {
    return dailyPrintRecord(m_used, m_result, employeeName, language);
}

} // namespace quorvel
