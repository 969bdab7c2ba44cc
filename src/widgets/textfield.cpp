#include "widgets/textfield.h"

#include "widgets/fieldsize.h"

#include <QStyleOptionFrame>

#include <algorithm>

namespace quorvel {
namespace {

// Longer fields (names of 50 characters) scroll rather than widen the form beyond this.
constexpr int widestShownCharacters = 40;

} // namespace

TextField::TextField(QWidget* parent)
    : QLineEdit(parent) {}

QSize TextField::sizeHint() const {
    ensurePolished();
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QString sample(std::min(maxLength(), widestShownCharacters), QLatin1Char('x'));
    return fieldSizeForText(*this, option, sample);
}

QSize TextField::minimumSizeHint() const {
    return QLineEdit::minimumSizeHint();
}

} // namespace quorvel
