/*
 * Adds up an employee's payslip figures for the tax year, turns the sum into the coded year-end
 * certificate, and checks the declared payments against the same rows. yearToDate and paidOverFor
 * serve the certificate, and paidOverFor the reconciliation too, so both count UIF alike.
 * reconcile groups declarations and rows by period, and by employee within it, then builds each
 * employee's certificate for the year's total. Amounts are integer cents, so the comparisons are
 * exact.
 */
#include "calc/payrollyear.h"

#include "calc/rounding.h"

#include <algorithm>
#include <map>
#include <stdexcept>

namespace quorvel {
namespace {

void add(PaidOver& sum, const PaidOver& amounts) {
    sum.paye += amounts.paye;
    sum.uif += amounts.uif;
    sum.sdl += amounts.sdl;
}

} // namespace

// Starts from zero, so no periods give all zeros. A field added to PayFigures needs its line here,
// or the year leaves it out.
PayFigures yearToDate(std::span<const EmployeePeriod> periods) {
    PayFigures sum;
    for (const EmployeePeriod& row : periods) {
        const PayFigures& p = row.figures;
        sum.salary += p.salary;
        sum.commission += p.commission;
        sum.bonus += p.bonus;
        sum.travelAllowance += p.travelAllowance;
        sum.paye += p.paye;
        sum.uifEmployee += p.uifEmployee;
        sum.uifEmployer += p.uifEmployer;
        sum.sdl += p.sdl;
        sum.pension += p.pension;
        sum.retirementAnnuity += p.retirementAnnuity;
        sum.medicalAid += p.medicalAid;
        sum.netPay += p.netPay;
    }
    return sum;
}

// The braces fill PaidOver in its declared order: paye, uif, sdl.
PaidOver paidOverFor(const PayFigures& figures) {
    return {figures.paye, figures.uifEmployee + figures.uifEmployer, figures.sdl};
}

// A code not found leaves `found` at end(), whose distance from begin() is the size; 3699, the
// fifth entry, gives 4.
std::size_t certificateCodeIndex(int code) {
    const auto found = std::find_if(certificateCodes.begin(), certificateCodes.end(),
                                    [code](const SourceCode& entry) { return entry.code == code; });
    return static_cast<std::size_t>(found - certificateCodes.begin());
}

std::int64_t Certificate::amount(int code) const {
    const std::size_t index = certificateCodeIndex(code);
    if (index == cents.size()) {
        throw std::out_of_range("no source code " + std::to_string(code) + " on a certificate");
    }
    return cents[index];
}

std::optional<Certificate> yearEndCertificate(const EmployeeYear& employee) {
    if (employee.periods.empty()) {
        return std::nullopt;
    }
    Certificate certificate;
    // Both days start from the first row, because the default 0 would win the min against any
    // positive day number.
    certificate.firstDay = employee.periods.front().firstDay;
    certificate.lastDay = employee.periods.front().lastDay;
    for (const EmployeePeriod& row : employee.periods) {
        certificate.firstDay = std::min(certificate.firstDay, row.firstDay);
        certificate.lastDay = std::max(certificate.lastDay, row.lastDay);
    }
    const PayFigures year = yearToDate(employee.periods);
    const PaidOver paid = paidOverFor(year);
    // 3699 reads four amounts back through amount(), so those are set first: a salary of 100.50
    // and a bonus of 20.60 give 100 + 20 = 120, not 121.
    const auto set = [&certificate](int code, std::int64_t cents) {
        certificate.cents.at(certificateCodeIndex(code)) = cents;
    };
    // The year's sum loses its cents once; dropping them period by period would lose up to a rand a
    // period and leave the certificate short of the income the payslips show.
    set(3601, centsDropped(year.salary));
    set(3605, centsDropped(year.bonus));
    set(3606, centsDropped(year.commission));
    set(3701, centsDropped(year.travelAllowance));
    // The income codes as the certificate shows them, so 3699 adds up on its face.
    set(3699,
        certificate.amount(3601) + certificate.amount(3605) + certificate.amount(3606) + certificate.amount(3701));
    set(4001, centsDropped(year.pension));
    set(4005, centsDropped(year.medicalAid));
    set(4006, centsDropped(year.retirementAnnuity));
    set(4102, paid.paye);
    set(4141, paid.uif);
    set(4142, paid.sdl);
    set(4149, paid.total());
    // PAYE that sums to zero or less over the year gives an It3a, even where UIF was paid.
    certificate.kind = paid.paye > 0 ? CertificateKind::Irp5 : CertificateKind::It3a;
    return certificate;
}

Reconciliation reconcile(std::span<const PeriodDeclaration> declarations, std::span<const EmployeeYear> employees) {
    struct PeriodSums {
        ReconciledLine total;
        bool byEmployee = false;
        std::map<std::string, ReconciledLine> employees;
    };
    std::map<int, PeriodSums> periods;
    // The first use of a period creates its entry with zero sums. std::map does not move its
    // elements, so the reference stays good while others are added.
    const auto periodFor = [&periods](int period) -> PeriodSums& {
        PeriodSums& sums = periods[period];
        sums.total.period = period;
        return sums;
    };
    // Takes the period from the total line, so `sums` must come from periodFor, which sets it.
    const auto employeeIn = [](PeriodSums& sums, const std::string& employeeNumber) -> ReconciledLine& {
        ReconciledLine& line = sums.employees[employeeNumber];
        line.period = sums.total.period;
        line.employeeNumber = employeeNumber;
        return line;
    };

    Reconciliation result;
    for (const PeriodDeclaration& declaration : declarations) {
        PeriodSums& sums = periodFor(declaration.period);
        // Added, not assigned: two declarations of one period count together.
        add(sums.total.declared, declaration.declared);
        add(result.declaredTotal, declaration.declared);
        if (declaration.employees) {
            // A list that is present but empty counts too: every row with amounts then differs
            // from a declared zero.
            sums.byEmployee = true;
            for (const DeclaredEmployee& declared : *declaration.employees) {
                add(employeeIn(sums, declared.employeeNumber).declared, declared.amounts);
            }
        }
    }
    for (const EmployeeYear& employee : employees) {
        for (const EmployeePeriod& row : employee.periods) {
            PeriodSums& sums = periodFor(row.period);
            const PaidOver amounts = paidOverFor(row.figures);
            add(sums.total.certificates, amounts);
            add(employeeIn(sums, employee.employeeNumber).certificates, amounts);
        }
        // These codes keep their cents, so this total equals the rows added above.
        if (const std::optional<Certificate> certificate = yearEndCertificate(employee)) {
            add(result.certificatesTotal,
                {certificate->amount(4102), certificate->amount(4141), certificate->amount(4142)});
        }
    }

    for (const auto& [period, sums] : periods) {
        result.periods.push_back(sums.total);
        if (!sums.total.agrees()) {
            result.differences.push_back(sums.total);
        }
        // Without declared employees, each line's declared side is zero and would show up as a
        // difference.
        if (!sums.byEmployee) {
            continue;
        }
        // Employees can differ where the total agrees: 100 too much for one and 100 too little for
        // another cancel out.
        for (const auto& [employeeNumber, line] : sums.employees) {
            if (!line.agrees()) {
                result.differences.push_back(line);
            }
        }
    }
    return result;
}

} // namespace quorvel
