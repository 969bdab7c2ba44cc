/*
 * Makes named check boxes, and joins two of them into one either-or choice kept in a number the
 * caller owns.
 */
#include "windows/vehicle/choiceboxes.h"

#include "calc/vehiclechecks.h"

#include <QCheckBox>

namespace quorvel {

QCheckBox* namedCheckBox(const QString& caption, const char* name, QWidget* parent) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

void pairChoiceBoxes(QCheckBox* first, QCheckBox* second, double* stored) {
    first->setChecked(*stored != choiceSecond);
    second->setChecked(*stored == choiceSecond);
    // setChecked doesn't emit clicked, so neither handler sets off the other. Both keep the raw
    // pointer, so stored must outlive the boxes.
    QObject::connect(first, &QCheckBox::clicked, first, [second, stored](bool checked) {
        second->setChecked(!checked);
        *stored = choiceFromFirstBox(checked);
    });
    QObject::connect(second, &QCheckBox::clicked, second, [first, stored](bool checked) {
        first->setChecked(!checked);
        *stored = choiceFromSecondBox(checked);
    });
}

} // namespace quorvel
