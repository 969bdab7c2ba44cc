#pragma once

#include "windows/package/packagewindow.h"

namespace quorvel {

// Gross to net for a tax year: what an annual total package yields.
class frmStelvarAnn final : public PackageWindow {
    Q_OBJECT
public:
    explicit frmStelvarAnn(AppContext& context, QWidget* parent = nullptr)
        : PackageWindow(context, PackageFamily::GrossToNet, PackagePeriod::Annual, parent) {
        setObjectName(QStringLiteral("frmStelvarAnn"));
        setWindowTitle(QStringLiteral("Stelvar : Annual Calculation"));
    }
};

} // namespace quorvel
