/*
 * Adds a start date, an end date and a taxable travel figure to the shared period window, so that
 * part of a month can be taxed. The date fields write each change into m_startDay and m_endDay,
 * and check(), parameters() and printRecord() read those two members when the base class
 * calculates or prints. The base runs calculate() from finishOpening(), so everything the
 * overrides touch must exist by then.
 */
#include "windows/periodtax/frmmonthly.h"

#include "calc/taxyear.h"
#include "services/appcontext.h"
#include "widgets/datefield.h"
#include "widgets/fieldbinding.h"
#include "widgets/messagesink.h"
#include "widgets/numberdisplay.h"
#include "widgets/wholenumberfield.h"

namespace quorvel {

// The base class is built first, so its field table can already give the two default days here.
frmMonthly::frmMonthly(AppContext& context, QWidget* parent)
    : PeriodWindow(context, PeriodKind::Month, parent)
    , m_startDay(static_cast<int>(fields().input("startDate").defaultValue))
    , m_endDay(static_cast<int>(fields().input("endDate").defaultValue)) {
    setObjectName(QStringLiteral("frmMonthly"));
    setWindowTitle(QStringLiteral("Monthly"));

    addRow(ageField("silgEdit9"), false);
    addRow(amountField("salary", "silgEdit10", &m_input.salary), true);
    addRow(amountField("commissions", "silgEdit11", &m_input.commissions), true);
    addRow(amountField("bonus", "silgEdit12", &m_input.bonus), true);
    // The taxable part beside the allowance, in whole rand, under no label of its own.
    m_taxableTravel = resultDisplay("taxableTravelShown", "numMTAAns");
    addRow(amountField("travelAllowance", "silgEdit13", &m_input.travelAllowance), false, m_taxableTravel);
    addRow(amountField("medicalAid", "silgEdit15", &m_input.medicalAid), true);
    addMedicalNote();
    addRow(amountField("pensionContributions", "silgEdit16", &m_input.pensionContributions), true);
    addRow(amountField("raContributions", "silgEdit17", &m_input.raContributions), true);
    m_startDate = dateField("startDate", "dtMStartDate", &m_startDay);
    DateField* endDate = dateField("endDate", "dtMEndDate", &m_endDay);
    connect(m_startDate, &DateField::entryRejected, this,
            [this] { dateRejected(m_startDate, monthlyStartDateRejected()); });
    // Reads the start date's text at the moment of the rejection, so the message is made from what
    // stands there then. endDate is captured by value because it is a local pointer.
    connect(endDate, &DateField::entryRejected, this,
            [this, endDate] { dateRejected(endDate, monthlyEndDateRejected(m_startDate->text().toStdString())); });
    addRow(m_startDate, false);
    addRow(endDate, false);

    finishOpening(resultDisplay("periodTax", "numMAns"));
}

// `stored` must point to a member of the window, as the field's handler keeps the pointer. The
// limits are set before the day, and the handler is connected after it, because `*stored` already
// holds the value shown.
DateField* frmMonthly::dateField(const char* input, const char* name, int* stored) {
    auto* field = new DateField(this);
    field->setObjectName(QString::fromLatin1(name));
    bindField(field, fields().input(input));
    field->setMinimumDay(taxYearFirstDay);
    field->setMaximumDay(taxYearLastDay);
    field->setDayNumber(*stored);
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

// Runs inside each successful calculate(), the opening one included, so m_taxableTravel has to be
// created before finishOpening().
void frmMonthly::showOwnResults() {
    m_taxableTravel->setAmount(taxableTravelShown(m_result.taxableTravel));
}

PrintRecord frmMonthly::printRecord(const std::string& employeeName, PrintLanguage language) const {
    return monthlyPrintRecord(m_used, m_result, m_startDay, m_endDay, employeeName, language);
}

} // namespace quorvel
