/*
 * Lists the calculators as data, from which MDIForm1 builds menu commands and windows without
 * naming a window class for each command. A row holds a factory instead of a window, so a
 * calculator is built only when it is opened.
 */
#include "shell/calculators.h"

#include "windows/package/frmquorvelann.h"
#include "windows/package/frmquorvelmon.h"
#include "windows/package/frmstelvarann.h"
#include "windows/package/frmstelvarmon.h"
#include "windows/periodtax/frmannual.h"
#include "windows/periodtax/frmdaily.h"
#include "windows/periodtax/frmmonthly.h"
#include "windows/periodtax/frmweekly.h"
#include "windows/staff/frmstafflist.h"
#include "windows/vehicle/frmcarall1.h"
#include "windows/vehicle/frmcarcomparison.h"
#include "windows/vehicle/frmcompcar.h"
#include "windows/vehicle/frmcomphouse.h"

namespace quorvel {
namespace {

// The window class is a template argument, so the factory needs no captures. The window it makes
// has no parent until the caller places it. The name must equal the objectName the window gives
// itself: MDIForm1 finds an open window by it, and with a mismatch each opening would add another
// one.
template <class Window>
CalculatorEntry entry(const char* name, bool cascade, MenuCommand command, const char* batchName = "") {
    return {QString::fromLatin1(name), cascade, [](AppContext& context) { return new Window(context); }, command,
            batchName};
}

} // namespace

std::vector<CalculatorEntry> calculatorEntries() {
    using enum MenuPlace;
    // The window name tells rows apart, not the batch name: the monthly and annual Quorvel windows
    // both carry "net-to-gross". The staff list gives none and keeps the empty default.
    return {
        entry<frmAnnual>("frmAnnual", false, {TaxCalcs, "mnuAnnual", "&Annual"}, "annual"),
        entry<frmMonthly>("frmMonthly", false, {TaxCalcs, "mnuMonthly", "&Monthly"}, "monthly"),
        entry<frmWeekly>("frmWeekly", false, {TaxCalcs, "mnuWeekly", "&Weekly"}, "weekly"),
        entry<frmDaily>("frmDaily", false, {TaxCalcs, "mnuDaily", "&Daily"}, "daily"),
        entry<frmCompCar>("frmCompCar", true, {CarCalcs, "mnuCompCar", "&Company car"}, "company-car"),
        entry<frmCarAll1>("frmCarAll1", true, {CarCalcs, "mnuCarAll1", "Car A&llowance"}, "car-allowance"),
        entry<frmCarComparison>("frmCarComparison", true, {CarCalcs, "mnuCarComparison", "Car Com&parison"},
                                "car-comparison"),
        entry<frmCompHouse>("frmCompHouse", true, {MenuBar, "mnuCompHouse", "Co&mpany House"}, "company-house"),
        entry<frmQuorvelMon>("frmQuorvelMon", true, {Quorvel, "mnuQuorvelMon", "&Monthly"}, "net-to-gross"),
        entry<frmQuorvelAnn>("frmQuorvelAnn", true, {Quorvel, "mnuQuorvelAnn", "&Annual"}, "net-to-gross"),
        entry<frmStelvarMon>("frmStelvarMon", true, {Stelvar, "mnuStelvarMon", "&Monthly"}, "gross-to-net"),
        entry<frmStelvarAnn>("frmStelvarAnn", true, {Stelvar, "mnuStelvarAnn", "&Annual"}, "gross-to-net"),
        entry<frmStaffList>("frmStaffList", false, {File, "mnuStaffList", "&Staff List..."}),
    };
}

} // namespace quorvel
