#pragma once

#include "windows/package/packagewindow.h"

namespace quorvel {

// Net to gross for one month: the package that leaves the required monthly net salary.
class frmQuorvelMon final : public PackageWindow {
    Q_OBJECT
public:
    explicit frmQuorvelMon(AppContext& context, QWidget* parent = nullptr)
        : PackageWindow(context, PackageFamily::NetToGross, PackagePeriod::Monthly, parent) {
        setObjectName(QStringLiteral("frmQuorvelMon"));
        setWindowTitle(QStringLiteral("Quorvel : Monthly Calculation"));
    }
};

} // namespace quorvel
