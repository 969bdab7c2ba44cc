/*
 * Builds chart figures from calculation results, passes them to the drawing or table function for
 * their kind, and carries them through text and back. Encoding runs from the variant through the
 * matching toJson overload to compact JSON and then URL-safe Base64, and decoding takes the same
 * path in reverse, ending in fromJson. The stored kind tells fromJson which alternative to
 * rebuild, so a new or changed figure has to be handled on both sides. Apart from the constant
 * keys and kinds there is no shared state.
 */
#include "services/reportchart.h"

#include "services/chartdrawing.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace quorvel {

CostChartFigures costChartFigures(const std::vector<CostPart>& parts, double totalCost) {
    CostChartFigures figures;
    for (const CostPart& part : parts) {
        // fromStdString reads the caption as UTF-8, while the car captions below are read as
        // Latin-1, one byte to a character.
        figures.parts.append({QString::fromStdString(part.caption), part.amount});
    }
    figures.totalCost = totalCost;
    return figures;
}

CarChartFigures carChartFigures(const std::array<CarOptionTax, 4>& options) {
    CarChartFigures figures;
    for (const CarOptionTax& option : options) {
        figures.options.append({QString::fromLatin1(option.caption), option.tax, option.cheapest, option.reference});
    }
    return figures;
}
namespace {

// Inherits the call operator of every lambda given, so std::visit picks one by the figures' type.
// A variant alternative that no lambda accepts fails to compile rather than being passed over at
// run time.
template <class... Ts> struct Overloaded : Ts... { using Ts::operator()...; };

// The writers and the reader share these keys. A key missing on reading raises no error: it yields
// an empty text, 0 or false.
const QString kindKey = QStringLiteral("kind");
const QString languageKey = QStringLiteral("language");
const QString itemsKey = QStringLiteral("items");
const QString totalKey = QStringLiteral("total");
const QString incomeKey = QStringLiteral("income");
const QString captionKey = QStringLiteral("caption");
const QString amountKey = QStringLiteral("amount");
const QString cheapestKey = QStringLiteral("cheapest");
const QString referenceKey = QStringLiteral("reference");

const QString costKind = QStringLiteral("cost");
const QString carKind = QStringLiteral("car");
const QString rateKind = QStringLiteral("rate");

// JSON has no infinity or NaN: Qt writes such an amount as null, which fromJson reads back as 0.
QJsonObject toJson(const CostChartFigures& figures) {
    QJsonArray parts;
    for (const CostChartFigures::Part& part : figures.parts) {
        parts.append(QJsonObject{{captionKey, part.caption}, {amountKey, part.amount}});
    }
    return {{kindKey, costKind}, {itemsKey, parts}, {totalKey, figures.totalCost}};
}

QJsonObject toJson(const CarChartFigures& figures) {
    QJsonArray options;
    for (const CarChartFigures::Option& option : figures.options) {
        options.append(QJsonObject{{captionKey, option.caption},
                                   {amountKey, option.tax},
                                   {cheapestKey, option.cheapest},
                                   {referenceKey, option.reference}});
    }
    return {{kindKey, carKind}, {itemsKey, options}};
}

QJsonObject toJson(const RateChartFigures& figures) {
    QJsonObject object{{kindKey, rateKind}};
    // The key is left out when there is no income, so an income of 0 stays distinct from none.
    if (figures.annualTaxable) {
        object.insert(incomeKey, *figures.annualTaxable);
    }
    return object;
}

std::optional<ReportChart> fromJson(const QJsonObject& object) {
    const QString kind = object.value(kindKey).toString();
    // Compared rather than cast, so a number that matches no language gives English instead of an
    // invalid enumerator.
    const auto language = object.value(languageKey).toInt() == static_cast<int>(PrintLanguage::Afrikaans)
                              ? PrintLanguage::Afrikaans
                              : PrintLanguage::English;
    const QJsonArray items = object.value(itemsKey).toArray();
    if (kind == costKind) {
        CostChartFigures figures;
        // An item that is not an object still adds an entry, with an empty caption and an amount
        // of 0.
        for (const QJsonValue& item : items) {
            figures.parts.append({item[captionKey].toString(), item[amountKey].toDouble()});
        }
        figures.totalCost = object.value(totalKey).toDouble();
        return ReportChart{figures, language};
    }
    if (kind == carKind) {
        CarChartFigures figures;
        for (const QJsonValue& item : items) {
            figures.options.append({item[captionKey].toString(), item[amountKey].toDouble(), item[cheapestKey].toBool(),
                                    item[referenceKey].toBool()});
        }
        return ReportChart{figures, language};
    }
    if (kind == rateKind) {
        RateChartFigures figures;
        if (object.contains(incomeKey)) {
            figures.annualTaxable = object.value(incomeKey).toDouble();
        }
        return ReportChart{figures, language};
    }
    return std::nullopt;
}

} // namespace

// Only the rate chart is passed the language: its figures hold no text, whereas cost and car
// figures bring their captions with them.
void drawReportChart(QChart& chart, const ReportChart& report) {
    std::visit(Overloaded{[&](const CostChartFigures& figures) { drawCostChart(chart, figures); },
                          [&](const CarChartFigures& figures) { drawCarChart(chart, figures); },
                          [&](const RateChartFigures& figures) { drawRateChart(chart, figures, report.language); }},
               report.figures);
}

ChartTable reportChartTable(const ReportChart& report) {
    return std::visit(
        Overloaded{[](const CostChartFigures& figures) { return costChartTable(figures); },
                   [](const CarChartFigures& figures) { return carChartTable(figures); },
                   [&](const RateChartFigures& figures) { return rateChartTable(figures, report.language); }},
        report.figures);
}

QString encodeReportChart(const ReportChart& report) {
    // The generic lambda resolves to the toJson overload of the alternative held. The language
    // belongs to the report and not to its figures, so it is added afterwards: a rate chart with
    // 250000 gives income 250000 and kind rate, then the language's number.
    QJsonObject object = std::visit([](const auto& figures) { return toJson(figures); }, report.figures);
    object.insert(languageKey, static_cast<int>(report.language));
    // Base64 keeps quotes and markup of the captions out of the HTML attribute it travels in.
    return QString::fromLatin1(QJsonDocument(object)
                                   .toJson(QJsonDocument::Compact)
                                   .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

std::optional<ReportChart> decodeReportChart(const QString& text) {
    // The alphabet must match the encoder's. Without the abort option Qt skips invalid characters
    // and decodes the rest; the omitted padding is accepted either way.
    const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::Base64UrlEncoding |
                                                                             QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        return std::nullopt;
    }
    const QJsonDocument document = QJsonDocument::fromJson(*decoded);
    // Text that fails to parse gives a null document, so this one test turns away both broken JSON
    // and JSON whose top level is an array.
    if (!document.isObject()) {
        return std::nullopt;
    }
    return fromJson(document.object());
}

} // namespace quorvel
