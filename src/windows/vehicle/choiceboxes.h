#pragma once

#include <QString>

class QCheckBox;
class QWidget;

namespace quorvel {

// A check box named as the window's tests and printouts know it.
QCheckBox* namedCheckBox(const QString& caption, const char* name, QWidget* parent);

// Two check boxes that are one choice (who pays, furnished or not): they start from `stored`, and
// whichever the user clicks, the other shows the opposite and `stored` takes the choice.
void pairChoiceBoxes(QCheckBox* first, QCheckBox* second, double* stored);

} // namespace quorvel
