/*
 * Builds the HTML fragments that the pages are put together from. The row functions return bare
 * table rows, so the caller opens and closes the table around them, while paidOverHtml returns a
 * heading with a complete table. Labels and user texts are escaped here, so callers pass them as
 * plain text; escaping them beforehand would show the entities on the page.
 */
#include "services/pagehtml.h"

#include "batch/stafflist.h"
#include "services/stafflistmodel.h"

namespace quorvel {

// Any language other than English gets the Afrikaans words; both are read as UTF-8.
QString pageText(PrintLanguage language, const char* english, const char* afrikaans) {
    return QString::fromUtf8(language == PrintLanguage::English ? english : afrikaans);
}

// Leaves body and html open; the page that starts with this must append the closing tags itself.
QString pageStart() {
    return QStringLiteral("<html><body style=\"font-family: sans-serif; font-size: 11pt;\">");
}

QString amountRow(const QString& label, std::int64_t cents, bool bold) {
    const QString tag = bold ? QStringLiteral("b") : QStringLiteral("span");
    // The three texts are filled in one pass, so a label that happens to contain "%2" stays as
    // typed. %3 is the tag name and fills all four places, giving <b>...</b> for a total.
    return QStringLiteral(
               "<tr><td width=\"70%\"><%3>%1</%3></td><td width=\"30%\" align=\"right\"><%3>%2</%3></td></tr>")
        .arg(label.toHtmlEscaped(), moneyText(cents), tag);
}

QString detailRow(const QString& label, const QString& value) {
    return QStringLiteral("<tr><td width=\"40%\">%1</td><td width=\"60%\">%2</td></tr>")
        .arg(label.toHtmlEscaped(), value.toHtmlEscaped());
}

QString payPeriodCaption(PrintLanguage language) {
    return pageText(language, "Pay period", "Betaaltydperk");
}

QString employeeCaption(PrintLanguage language) {
    return pageText(language, "Employee", "Werknemer");
}

QString employerRows(const EmployerLines& employer, PrintLanguage language) {
    QString html = detailRow(pageText(language, "Employer", "Werkgewer"), employer.name);
    if (!employer.address.isEmpty()) {
        // Escaped first and broken into lines second, since the other order would escape the <br>
        // too. That is also why detailRow is not used here. "1 Long St\nPaarl" becomes "1 Long
        // St<br>Paarl".
        QString address = employer.address.toHtmlEscaped();
        address.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
        html += QStringLiteral("<tr><td width=\"40%\">%1</td><td width=\"60%\">%2</td></tr>")
                    .arg(pageText(language, "Address", "Adres").toHtmlEscaped(), address);
    }
    html += detailRow(pageText(language, "PAYE reference number", "LBS-verwysingsnommer"), employer.payeReference);
    html += detailRow(pageText(language, "UIF reference number", "WVF-verwysingsnommer"), employer.uifReference);
    html += detailRow(pageText(language, "SDL reference number", "VH-verwysingsnommer"), employer.sdlReference);
    return html;
}

QString paidOverHtml(const PaidOver& amounts, PrintLanguage language) {
    const batch::PayOverCaptions& over = batch::payOverCaptions();
    // Picks the caption's wording for the page's language and turns it into a QString.
    const auto said = [language](const Caption& caption) { return QString::fromStdString(caption.in(language)); };
    QString html = QStringLiteral("<h3>%1</h3><table width=\"100%\" cellspacing=\"0\" cellpadding=\"2\">")
                       .arg(said(over.heading).toHtmlEscaped());
    html += amountRow(said(over.paye), amounts.paye);
    html += amountRow(said(over.uif), amounts.uif);
    html += amountRow(said(over.sdl), amounts.sdl);
    html += amountRow(said(over.total), amounts.total(), true);
    return html + QStringLiteral("</table>");
}

} // namespace quorvel
