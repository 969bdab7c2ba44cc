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

template <class Window> CalculatorEntry entry(const char* name, bool cascade) {
    return {QString::fromLatin1(name), cascade, [](AppContext& context) { return new Window(context); }};
}

} // namespace

std::vector<CalculatorEntry> calculatorEntries() {
    return {
        entry<frmAnnual>("frmAnnual", false),
        entry<frmMonthly>("frmMonthly", false),
        entry<frmWeekly>("frmWeekly", false),
        entry<frmDaily>("frmDaily", false),
        entry<frmQuorvelMon>("frmQuorvelMon", true),
        entry<frmQuorvelAnn>("frmQuorvelAnn", true),
        entry<frmStelvarMon>("frmStelvarMon", true),
        entry<frmStelvarAnn>("frmStelvarAnn", true),
        entry<frmCarAll1>("frmCarAll1", true),
        entry<frmCompCar>("frmCompCar", true),
        entry<frmCarComparison>("frmCarComparison", true),
        entry<frmCompHouse>("frmCompHouse", true),
        entry<frmStaffList>("frmStaffList", false),
    };
}

} // namespace quorvel
