#include "services/printworking.h"

namespace quorvel {
namespace {

QString escaped(const std::string& text) {
    return QString::fromStdString(keepingFiguresWhole(text)).toHtmlEscaped();
}

QString stepRow(const TraceStep& step) {
    // As the Explain window writes a step: a formula only where it tells more than the result.
    const QString formula = showsFormula(step) ? escaped(step.formula) : QString();
    const QString value = step.valueText.empty() ? QString() : QStringLiteral("= ") + escaped(step.valueText);
    return QStringLiteral("<tr><td width=\"45%\">%1</td><td>%2</td><td align=\"right\" style=\"white-space: "
                          "nowrap;\">%3</td></tr>")
        .arg(escaped(step.label), formula, value);
}

} // namespace

QString includeWorkingCaption() {
    // No access key: every letter of the caption already belongs to a field or command of some
    // calculator, and the frame shows over them all. Tab reaches it after the name.
    return QStringLiteral("Include the working");
}

QString workingHeading(PrintLanguage language, TraceView view) {
    const bool afrikaans = language == PrintLanguage::Afrikaans;
    if (view == TraceView::Detail) {
        return afrikaans ? QStringLiteral("Elke stap") : QStringLiteral("Every step");
    }
    return afrikaans ? QStringLiteral("Berekening") : QStringLiteral("Working");
}

QString workingHtml(const std::vector<TraceStep>& steps, PrintLanguage language, TraceView view) {
    if (steps.empty()) {
        return {};
    }
    QString html =
        QStringLiteral("<h3 style=\"margin-top: 18px;\">%1</h3>").arg(workingHeading(language, view).toHtmlEscaped());
    html += QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"2\" style=\"font-size: 9pt;\">");
    for (const TraceStep& step : steps) {
        html += stepRow(step);
    }
    return html + QStringLiteral("</table>");
}

QString withWorking(const QString& reportHtml, const std::vector<TraceStep>& steps, PrintLanguage language,
                    TraceView view) {
    const QString working = workingHtml(steps, language, view);
    if (working.isEmpty()) {
        return reportHtml;
    }
    const qsizetype end = reportHtml.lastIndexOf(QStringLiteral("</body>"), -1, Qt::CaseInsensitive);
    if (end < 0) {
        return reportHtml + working;
    }
    QString html = reportHtml;
    return html.insert(end, working);
}

} // namespace quorvel
