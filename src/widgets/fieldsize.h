#pragma once

#include <QSize>
#include <QString>

class QLineEdit;
class QStyleOptionFrame;

namespace quorvel {

// The size a line edit needs to show `sample` (its widest expected text) without scrolling,
// computed the way QLineEdit computes its own hint, so forms lay out by what a field holds.
QSize fieldSizeForText(const QLineEdit& edit, const QStyleOptionFrame& option, const QString& sample);

} // namespace quorvel
