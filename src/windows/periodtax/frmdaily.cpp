/*
 * Lays out the input rows of the window for one day's pay on the shared PeriodWindow and hands the
 * used input and the results to the daily print record; checking, calculating and the commands
 * come from the base class.
 */
#include "windows/periodtax/frmdaily.h"

#include "widgets/numberdisplay.h"
#include "widgets/numberfield.h"
#include "widgets/wholenumberfield.h"

namespace quorvel {

frmDaily::frmDaily(AppContext& context, QWidget* parent)
    : PeriodWindow(context, PeriodKind::Day, parent) {
    setObjectName(QStringLiteral("frmDaily"));
    setWindowTitle(QStringLiteral("Daily"));

    addRow(ageField("silgEdit23"), false);
    addRow(amountField("salary", "sidbEdit1", &m_input.salary), true);
    addRow(amountField("commissions", "sidbEdit3", &m_input.commissions), true);
    addRow(amountField("bonus", "sidbEdit4", &m_input.bonus), true);
    addRow(amountField("travelAllowance", "sidbEdit6", &m_input.travelAllowance), true);
    addRow(amountField("medicalAid", "silgEdit24", &m_input.medicalAid), true);
    addMedicalNote();
    addRow(amountField("pensionContributions", "silgEdit25", &m_input.pensionContributions), true);
    addRow(amountField("raContributions", "silgEdit26", &m_input.raContributions), true);

    // Stays last: it places the result rows below the ones added above and runs the first
    // calculation, which needs the medical note.
    finishOpening(resultDisplay("periodTax", "sidbEdit2"));
}

PrintRecord frmDaily::printRecord(const std::string& employeeName, PrintLanguage language) const {
    return dailyPrintRecord(m_used, m_result, employeeName, language);
}

} // namespace quorvel
