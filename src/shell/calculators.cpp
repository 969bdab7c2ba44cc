#include "shell/calculators.h"

#include "package/frmquorvelann.h"
#include "package/frmquorvelmon.h"
#include "package/frmstelvarann.h"
#include "package/frmstelvarmon.h"
#include "periodtax/frmannual.h"
#include "periodtax/frmdaily.h"
#include "periodtax/frmmonthly.h"
#include "periodtax/frmweekly.h"
#include "staff/frmstafflist.h"
#include "vehicle/frmcarall1.h"
#include "vehicle/frmcarcomparison.h"
#include "vehicle/frmcompcar.h"
#include "vehicle/frmcomphouse.h"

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
