#pragma once

#include "windows/package/packagewindow.h"

namespace quorvel {

// Net to gross for a tax year: the package that leaves the required annual net salary.
class frmQuorvelAnn final : public PackageWindow {
    Q_OBJECT
public:
    explicit frmQuorvelAnn(AppContext& context, QWidget* parent = nullptr)
        : PackageWindow(context, PackageFamily::NetToGross, PackagePeriod::Annual, parent) {
        setObjectName(QStringLiteral("frmQuorvelAnn"));
        setWindowTitle(QStringLiteral("Quorvel : Annual Calculation"));
    }
};

} // namespace quorvel
