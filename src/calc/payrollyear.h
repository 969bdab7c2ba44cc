#pragma once

#include "calc/printrecord.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quorvel {

// One employee's figures for one period, in cents as the payslip shows them; also the sum of such
// figures over periods (the year to date).
struct PayFigures {
    std::int64_t salary = 0;
    std::int64_t commission = 0;
    std::int64_t bonus = 0;
    std::int64_t travelAllowance = 0;
    std::int64_t paye = 0;
    std::int64_t uifEmployee = 0;
    std::int64_t uifEmployer = 0;
    std::int64_t sdl = 0;
    std::int64_t pension = 0;
    std::int64_t retirementAnnuity = 0;
    std::int64_t medicalAid = 0;
    std::int64_t netPay = 0;

    std::int64_t earnings() const { return salary + commission + bonus + travelAllowance; }
    friend bool operator==(const PayFigures&, const PayFigures&) = default;
};

// One employee's row in one period of the book.
struct EmployeePeriod {
    int period = 0;   // the book's number for the period: the key a declaration names it by
    int firstDay = 0; // the days the employee was paid for in it, as day numbers
    int lastDay = 0;
    PayFigures figures;
};

// One employee's rows in the book's periods of the tax year, in order.
struct EmployeeYear {
    std::string employeeNumber;
    std::vector<EmployeePeriod> periods;
};

// The sum of the periods' figures: pass the periods up to and including the one a payslip is for.
PayFigures yearToDate(std::span<const EmployeePeriod> periods);

// What the employer pays over for figures: UIF is the employee's and the employer's share together.
struct PaidOver {
    std::int64_t paye = 0;
    std::int64_t uif = 0;
    std::int64_t sdl = 0;

    std::int64_t total() const { return paye + uif + sdl; }
    friend bool operator==(const PaidOver&, const PaidOver&) = default;
};

PaidOver paidOverFor(const PayFigures& figures);

// How a source code's amount is written on the certificate.
enum class CodeUnit { WholeRand, Cents };

struct SourceCode {
    int code;
    const char* english;
    const char* afrikaans;
    CodeUnit unit;

    const char* holds(PrintLanguage language) const {
        return language == PrintLanguage::Afrikaans ? afrikaans : english;
    }
};

// The year-end certificate's source codes in the order the certificate and its CSV list them.
inline constexpr std::array<SourceCode, 12> certificateCodes{{
    {3601, "Salary", "Salaris", CodeUnit::WholeRand},
    {3605, "Annual payment (bonus)", "Jaarlikse betaling (bonus)", CodeUnit::WholeRand},
    {3606, "Commission", "Kommissie", CodeUnit::WholeRand},
    {3701, "Travel allowance", "Reistoelae", CodeUnit::WholeRand},
    {3699, "Gross remuneration", "Bruto besoldiging", CodeUnit::WholeRand},
    {4001, "Pension fund contributions", "Pensioenfondsbydraes", CodeUnit::WholeRand},
    {4005, "Medical aid contributions", "Mediesefondsbydraes", CodeUnit::WholeRand},
    {4006, "Retirement annuity contributions", "Uittree-annuïteitsbydraes", CodeUnit::WholeRand},
    {4102, "PAYE", "LBS", CodeUnit::Cents},
    {4141, "UIF (employee and employer)", "WVF (werknemer en werkgewer)", CodeUnit::Cents},
    {4142, "Skills levy", "Vaardigheidsheffing", CodeUnit::Cents},
    {4149, "Total of PAYE, UIF and skills levy", "Totaal van LBS, WVF en vaardigheidsheffing", CodeUnit::Cents},
}};

// Where `code` stands in certificateCodes; certificateCodes.size() when it is none of them.
std::size_t certificateCodeIndex(int code);

enum class CertificateKind {
    Irp5, // PAYE was deducted in the year
    It3a  // no PAYE was deducted
};

struct Certificate {
    CertificateKind kind = CertificateKind::It3a;
    int firstDay = 0; // the employment in the tax year: the first period's first day ...
    int lastDay = 0;  // ... and the last period's last day
    // Per code of certificateCodes, in its order, in cents: a whole-rand code's is a multiple of 100.
    std::array<std::int64_t, certificateCodes.size()> cents{};

    // The amount under `code`; throws std::out_of_range for a code the certificate does not hold.
    std::int64_t amount(int code) const;
};

// The certificate of one employee from the rows of the year; nothing for an employee without one.
std::optional<Certificate> yearEndCertificate(const EmployeeYear& employee);

// What one employee's payslips said in a declared period when it was declared.
struct DeclaredEmployee {
    std::string employeeNumber;
    PaidOver amounts;
};

// The declaration of one period: what was declared and paid over, and, where the book kept them,
// the employees' figures it was made from, so that a row changed since is named by employee.
struct PeriodDeclaration {
    int period = 0;
    PaidOver declared;
    std::optional<std::vector<DeclaredEmployee>> employees;
};

// One period (employeeNumber empty) or one employee's row in it: the declared figures against the
// sum of the rows the certificates are built from.
struct ReconciledLine {
    int period = 0;
    std::string employeeNumber;
    PaidOver declared;
    PaidOver certificates;

    PaidOver difference() const {
        return {declared.paye - certificates.paye, declared.uif - certificates.uif, declared.sdl - certificates.sdl};
    }
    bool agrees() const { return declared == certificates; }
};

struct Reconciliation {
    std::vector<ReconciledLine> periods;     // every period declared or with rows, in the order of their numbers
    std::vector<ReconciledLine> differences; // by period: its line if it differs, then its employees' that do
    PaidOver declaredTotal;                  // the year's declarations
    PaidOver certificatesTotal;              // the certificates' 4102, 4141 and 4142

    bool balances() const { return differences.empty() && declaredTotal == certificatesTotal; }
};

// The year's declarations against the employees' rows and their certificates. A declaration without
// its employees is checked by its totals only; employees' lines come in the order of their numbers.
Reconciliation reconcile(std::span<const PeriodDeclaration> declarations, std::span<const EmployeeYear> employees);

} // namespace quorvel
