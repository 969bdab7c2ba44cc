#pragma once

#include "windows/package/packagewindow.h"

namespace quorvel {

// Gross to net for one month: what a monthly total package yields.
class frmStelvarMon final : public PackageWindow {
    Q_OBJECT
public:
    explicit frmStelvarMon(AppContext& context, QWidget* parent = nullptr)
        : PackageWindow(context, PackageFamily::GrossToNet, PackagePeriod::Monthly, parent) {
        setObjectName(QStringLiteral("frmStelvarMon"));
        setWindowTitle(QStringLiteral("Stelvar : Monthly Calculation"));
    }
};

} // namespace quorvel
