#include "widgets/fieldsize.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

namespace quorvel {
namespace {

// QLineEdit keeps this many pixels beside the text for the cursor and above and below it.
constexpr int horizontalTextMargin = 2;
constexpr int verticalTextMargin = 1;
constexpr int minimumTextHeight = 14;

} // namespace

QSize fieldSizeForText(const QLineEdit& edit, const QStyleOptionFrame& option, const QString& sample) {
    const QFontMetrics metrics = edit.fontMetrics();
    const QMargins text = edit.textMargins();
    // One spare character so the cursor after the last one never scrolls the text.
    const int width = metrics.horizontalAdvance(sample) + metrics.horizontalAdvance(QLatin1Char('0')) +
                      2 * horizontalTextMargin + text.left() + text.right();
    const int height =
        std::max(metrics.height(), minimumTextHeight) + 2 * verticalTextMargin + text.top() + text.bottom();
    return edit.style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(width, height), &edit);
}

} // namespace quorvel
