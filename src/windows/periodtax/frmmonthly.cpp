#include "windows/periodtax/frmmonthly.h"

#include "calc/inputlimits.h"
#include "calc/taxyear.h"
#include "services/appcontext.h"
#include "widgets/datefield.h"
#include "widgets/messagesink.h"
#include "widgets/numberdisplay.h"
#include "widgets/wholenumberfield.h"

namespace quorvel {
namespace {

constexpr int march31 = taxYearFirstDay + 30;

} // namespace

frmMonthly::frmMonthly(AppContext& context, QWidget* parent)
    : PeriodWindow(context, PeriodKind::Month, parent)
    , m_startDay(taxYearFirstDay)
    , m_endDay(march31) {
    setObjectName(QStringLiteral("frmMonthly"));
    setWindowTitle(QStringLiteral("Monthly"));

    addRow("A&ge", ageField("silgEdit9"), false);
    addRow("Remuneration/sa&lary", wholeAmountField("silgEdit10", largestTaxAmount, &m_input.salary), true);
    addRow("Comm&issions", wholeAmountField("silgEdit11", largestTaxAmount, &m_input.commissions), true);
    addRow("&Bonus", wholeAmountField("silgEdit12", largestTaxAmount, &m_input.bonus), true);
    m_taxableTravel = resultDisplay("numMTAAns");
    m_taxableTravel->setDecimals(0);
    addRow("Travel Allo&wance R", wholeAmountField("silgEdit13", largestTaxAmount, &m_input.travelAllowance), false,
           m_taxableTravel);
    addRow("Medical aid contrib&utions", wholeAmountField("silgEdit15", largestTaxAmount, &m_input.medicalAid), true);
    addMedicalNote();
    addRow("Allowable pe&nsion contributions",
           wholeAmountField("silgEdit16", largestTaxAmount, &m_input.pensionContributions), true);
    addRow("Allowable R/A contributions", wholeAmountField("silgEdit17", largestTaxAmount, &m_input.raContributions),
           true);
    m_startDate = dateField("dtMStartDate", m_startDay, &m_startDay);
    DateField* endDate = dateField("dtMEndDate", m_endDay, &m_endDay);
    connect(m_startDate, &DateField::entryRejected, this,
            [this] { dateRejected(m_startDate, monthlyStartDateRejected()); });
    connect(endDate, &DateField::entryRejected, this,
            [this, endDate] { dateRejected(endDate, monthlyEndDateRejected(m_startDate->text().toStdString())); });
    addRow("Start &date", m_startDate, false);
    addRow("End date", endDate, false);

    finishOpening(resultDisplay("numMAns"));
}

DateField* frmMonthly::dateField(const char* name, int day, int* stored) {
    auto* field = new DateField(this);
    field->setObjectName(QString::fromLatin1(name));
    field->setMinimumDay(taxYearFirstDay);
    field->setMaximumDay(taxYearLastDay);
    field->setDayNumber(day);
    connect(field, &DateField::valueChanged, this, [stored](int value) { *stored = value; });
    return field;
}

void frmMonthly::dateRejected(DateField* field, const CheckMessage& message) {
    m_context.messages.show(this, MessageSink::Icon::Error, QString::fromStdString(message.title),
                            QString::fromStdString(message.text));
    field->setFocus(Qt::OtherFocusReason);
}

QString frmMonthly::controlFor(const std::string& input) const {
    return input == "startDate" ? QStringLiteral("dtMStartDate")
           : input == "endDate" ? QStringLiteral("dtMEndDate")
                                : QString();
}

std::optional<CheckMessage> frmMonthly::check() const {
    return monthlyDateCheck(m_startDay, m_endDay);
}

PeriodParameters frmMonthly::parameters() const {
    return monthParameters(m_startDay, m_endDay);
}

void frmMonthly::showOwnResults() {
    m_taxableTravel->setAmount(taxableTravelShown(m_result.taxableTravel));
}

PrintRecord frmMonthly::printRecord(const std::string& employeeName, PrintLanguage language) const {
    return monthlyPrintRecord(m_used, m_result, m_startDay, m_endDay, employeeName, language);
}

} // namespace quorvel
