#pragma once

#include "calc/setupvalues.h"

#include <QGroupBox>

#include <span>
#include <vector>

class QPushButton;

namespace quorvel {

class NumberField;

// The Setup frame a calculator shows over its fields: one row for each of `fields` (a list of
// calc/setupvalues.h), in one order for every window. It edits a copy; OK hands the values on, Cancel (or Escape) puts
// them back as stored.
class SetupFrame final : public QGroupBox {
    Q_OBJECT
public:
    // The fields show `stored` from the start.
    SetupFrame(std::span<const SetupField> fields, const PackageSetup& stored, QWidget* parent);

    // Fills the fields from `stored`, centres the frame over its parent and puts the focus in the first.
    void showOver(const PackageSetup& stored);
    // The values as the fields show them; those the frame does not show are as they were stored.
    PackageSetup values() const;

Q_SIGNALS:
    void confirmed(const PackageSetup& values);
    void cancelled();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void fill(const PackageSetup& stored);
    void confirm();
    void cancel();

    std::vector<std::pair<SetupField, NumberField*>> m_fields;
    PackageSetup m_stored;
};

// A period window holds four of the values.
PeriodSetup periodPart(const PackageSetup& setup);
PackageSetup withPeriodPart(const PeriodSetup& period);

} // namespace quorvel
