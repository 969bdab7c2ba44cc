#pragma once

#include "services/reportchart.h"

#include <QSizeF>
#include <QString>

#include <memory>

class QPaintDevice;
class QTextDocument;

namespace quorvel {

// `html` with the chart at the end of its page: the picture over a small table of its figures.
// In the HTML the picture is an image that only a report document knows to draw as the chart.
QString withReportChart(const QString& html, const ReportChart& chart);

enum class ChartPictures {
    Drawn,  // in vector form, on whatever device the document paints
    LeftOut // for formats that cannot hold them: the table under each still gives the figures
};

// The one document every report is printed, previewed and written from, laid out on `device`
// (a printer; null for the screen) with its charts drawn or left out. Given a page size it is
// paginated, and a chart that would leave its figures on the next page starts that page.
std::unique_ptr<QTextDocument> newReportDocument(const QString& html, QPaintDevice* device,
                                                 ChartPictures pictures = ChartPictures::Drawn,
                                                 const QSizeF& pageSize = QSizeF());

} // namespace quorvel
