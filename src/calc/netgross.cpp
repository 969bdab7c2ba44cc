#include "calc/netgross.h"

#include "calc/inputlimits.h"
#include "calc/packagerules.h"
#include "calc/rounding.h"
#include "calc/taxtable.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace quorvel {
namespace {

NetToGrossModel boundedModel(NetToGrossModel m) {
    m.p = boundedPeriods(m.p);
    m.setup = boundedSetup(m.setup);
    boundInputs(m.netRequired, m.raRequest, m.travelAllowance, m.taxableTravel, m.carBenefit, m.otherFringeBenefits,
                m.otherExpensesTotal, m.medicalBenefit, m.taxFreeMedical, m.medicalAidOwn, m.medicalDeductions,
                m.rebate, m.uifCeiling);
    return m;
}

// The searches need only the net pay and what its breakpoints are found from, not the employer's
// contributions or the levy.
enum class Figures { All, ForTheSearch };

template <Figures figures = Figures::ForTheSearch>
NetToGrossStep stepOf(const NetToGrossModel& model, double cash, TaxState& tax);

// The count from `from` on: every rand below it is already known not to exceed the requirement.
CashSearch countFrom(const NetToGrossModel& model, TaxState& tax, double from, double limit) {
    for (double cash = from; cash <= limit; ++cash) {
        if (stepOf(model, cash, tax).netPay > model.netRequired) {
            return {CashSearchOutcome::Found, cash};
        }
    }
    return {};
}

// A figure of the net pay over a stretch [from, to] of whole rands: either shown to be exactly
// `atFrom + slope * (cash - from)` at every rand of it, or only held between bounds. An operation keeps
// the exact form when its exact result over the stretch is affine with a slope that is a multiple of
// twice the spacing of the doubles it lands in and stays inside one binade: its rounding then adds the
// same offset at every rand, ties included (the index of the multiple only changes by an even number).
// Otherwise the bounds follow from the bounds of the operands, rounding never being able to reverse an
// order. A rule the proof cannot follow breaks it, and those rands are counted.
class StretchProof {
public:
    struct Figure {
        double atFrom;
        double atTo;
        double slope;
        bool exact;
        double lo;
        double hi;
    };

    StretchProof(double from, double to)
        : m_from(from)
        , m_to(to) {}

    bool broken() const { return m_broken; }
    Figure cash() const { return exactly(m_from, m_to, 1.0); }
    static Figure constant(double value) { return exactly(value, value, 0.0); }
    // A figure from a rule that never falls as its argument grows, at the extreme arguments.
    static Figure between(double low, double high) {
        return low == high ? constant(low) : Figure{low, high, 0.0, false, low, high};
    }
    // A figure the proof cannot follow.
    Figure unknown() { return constant(broke()); }

    Figure add(const Figure& x, const Figure& y) {
        if (absorbs(x, y)) {
            return x;
        }
        if (absorbs(y, x)) {
            return y;
        }
        return rounded(x.atFrom + y.atFrom, x.atTo + y.atTo, exactSum(x, y.slope, y.exact), x.lo + y.lo, x.hi + y.hi);
    }
    Figure subtract(const Figure& x, const Figure& y) {
        if (absorbs(x, y)) {
            return x;
        }
        return rounded(x.atFrom - y.atFrom, x.atTo - y.atTo, exactSum(x, -y.slope, y.exact), x.lo - y.hi, x.hi - y.lo);
    }
    // `k` is a percentage or 100, never below 0.
    Figure multiply(const Figure& x, double k) {
        const double slope = x.slope * k;
        const bool exact = x.exact && std::fma(x.slope, k, -slope) == 0;
        return rounded(x.atFrom * k, x.atTo * k, exact ? std::optional(slope) : std::nullopt, x.lo * k, x.hi * k);
    }
    Figure divide(const Figure& x, double k) {
        const double slope = x.slope / k;
        const bool exact = x.exact && std::fma(slope, k, -x.slope) == 0;
        return rounded(x.atFrom / k, x.atTo / k, exact ? std::optional(slope) : std::nullopt, x.lo / k, x.hi / k);
    }

private:
    static Figure exactly(double atFrom, double atTo, double slope) {
        return {atFrom, atTo, slope, true, std::min(atFrom, atTo), std::max(atFrom, atTo)};
    }

    double broke() {
        m_broken = true;
        return 0.0;
    }

    // Whether `x`, exact and strictly inside one binade, takes `y` added or subtracted without changing:
    // every `y` is under half the spacing of the doubles there.
    static bool absorbs(const Figure& x, const Figure& y) {
        int eFrom = 0;
        int eTo = 0;
        const double mFrom = std::frexp(x.atFrom, &eFrom);
        const double mTo = std::frexp(x.atTo, &eTo);
        const double halfSpacing = std::ldexp(1.0, eFrom - 54);
        return x.exact && oneBinade(eFrom, mFrom, eTo, mTo) && std::fabs(y.lo) < halfSpacing &&
               std::fabs(y.hi) < halfSpacing;
    }

    static bool oneBinade(int eFrom, double mFrom, int eTo, double mTo) {
        return eFrom == eTo && (mFrom > 0) == (mTo > 0) && std::fabs(mFrom) > 0.5 && std::fabs(mTo) > 0.5;
    }

    static std::optional<double> exactSum(const Figure& x, double b, bool bExact) {
        const double a = x.slope;
        const double sum = a + b;
        const double bPart = sum - a;
        if (!x.exact || !bExact || (a - (sum - bPart)) + (b - bPart) != 0) {
            return std::nullopt;
        }
        return sum;
    }

    static Figure rounded(double atFrom, double atTo, std::optional<double> slope, double lo, double hi) {
        if (slope && *slope == 0) {
            return exactly(atFrom, atTo, 0.0);
        }
        if (slope) {
            int eFrom = 0;
            int eTo = 0;
            const double mFrom = std::frexp(atFrom, &eFrom);
            const double mTo = std::frexp(atTo, &eTo);
            // Strictly inside one binade at both ends, so the exact values all lie inside it.
            const double twoSpacings = std::ldexp(1.0, eFrom - 52);
            if (oneBinade(eFrom, mFrom, eTo, mTo) && twoSpacings > 0 && std::fmod(*slope, twoSpacings) == 0) {
                return exactly(atFrom, atTo, *slope);
            }
        }
        return {atFrom, atTo, 0.0, false, lo, hi};
    }

    double m_from;
    double m_to;
    bool m_broken = false;
};

// The net pay over [from, to] in the order of operations of `stepOf`, or nullopt when the proof breaks.
// The rules it takes from packagerules are used only where they are constant over the stretch, found
// from their values at the extreme arguments: the R/A allowed never falls as the base of limit C grows
// or as the pension falls, UIF never falls as its base grows, and the tax is taken only where the
// taxable income is constant or nowhere above 0.
std::optional<StretchProof::Figure> netOverStretch(const NetToGrossModel& m, double from, double to) {
    using Figure = StretchProof::Figure;
    StretchProof proof(from, to);
    const PackageSetup& s = m.setup;
    const auto c = [](double value) { return StretchProof::constant(value); };
    const Figure cash = proof.cash();
    const Figure pension = s.pensionCont > 0 ? proof.divide(proof.multiply(cash, s.pensionCont), 100) : c(0.0);
    const Figure provident = s.provCont > 0 ? proof.divide(proof.multiply(cash, s.provCont), 100) : c(0.0);

    const double baseCFixed =
        m.carBenefit + m.travelAllowance + m.otherFringeBenefits + m.medicalBenefit + m.otherExpensesTotal;
    const Figure baseC = m.funded ? c(baseCFixed) : proof.add(c(baseCFixed), cash);
    const auto raAt = [&m](double pensionAt, double baseCAt) {
        return raAllowedFor(m.raRequest, m.raDirective, raLimitsFor(pensionAt, baseCAt, m.p).max);
    };
    const Figure raAllowed = StretchProof::between(raAt(pension.hi, baseC.lo), raAt(pension.lo, baseC.hi));

    Figure taxable = proof.add(c(m.carBenefit), cash);
    Figure uifBase = proof.add(c(m.carBenefit), cash);
    for (const double part : {m.taxableTravel, m.otherFringeBenefits, m.otherExpensesTotal}) {
        taxable = proof.add(taxable, c(part));
        uifBase = proof.add(uifBase, c(part));
    }
    taxable = proof.subtract(proof.subtract(proof.subtract(taxable, pension), raAllowed), c(m.medicalDeductions));
    if (!m.medicalCounts) {
        taxable = proof.add(proof.add(taxable, c(m.medicalBenefit)), c(m.medicalAidOwn));
        uifBase = proof.add(proof.add(uifBase, c(m.medicalBenefit)), c(m.medicalAidOwn));
    }
    // Below 0 throughout, the annual taxable income is 0 at every rand.
    TaxState scratch;
    const bool noneTaxable = taxable.hi * m.p < 0;
    const Figure tax = taxable.lo == taxable.hi || noneTaxable
                           ? c(periodTaxFor(scratch, taxable.hi, m.rebate, m.age, m.p))
                           : proof.unknown();

    // Below the ceiling throughout, UIF is its rate of the base.
    const bool belowCeiling = uifBase.hi <= m.uifCeiling && uifBase.lo >= -largestInput;
    const Figure uifEmployee = belowCeiling ? proof.divide(proof.multiply(uifBase, s.employeeUIF), 100)
                                            : StretchProof::between(uifSharesFor(uifBase.lo, m.uifCeiling, s).employee,
                                                                    uifSharesFor(uifBase.hi, m.uifCeiling, s).employee);

    Figure net = proof.subtract(proof.add(cash, c(m.travelAllowance)), pension);
    for (const Figure part : {c(m.medicalDeductions), tax, uifEmployee, provident}) {
        net = proof.subtract(net, part);
    }
    if (proof.broken()) {
        return std::nullopt;
    }
    return net;
}

// Cash salaries are whole rands held in doubles, so halving a range must land on a whole rand.
double midpointWhole(double lo, double hi) {
    return floorWhole(lo + (hi - lo) / 2);
}

// How many rands the count tries to prove in one go at most, and how small a failed try shrinks before
// one rand is counted instead.
constexpr double longestStretch = 1 << 30;
constexpr double shortestStretch = 16;
constexpr double longestWalk = 4096;

// The annual taxable income whose tax equals the rebate: the tax after rebate is 0 below it.
double findIncomeTaxedAtRebate(double rebate) {
    double lo = 0.0;
    double hi = 1e9;
    for (int i = 0; i < 200 && hi - lo > 1e-6; ++i) {
        const double mid = lo + (hi - lo) / 2;
        (annualTaxFromTable(mid) < rebate ? lo : hi) = mid;
    }
    return hi;
}

// The same, kept for the last rebate asked: there are only two, and a table of rows asks every row.
double incomeTaxedAtRebate(double rebate) {
    thread_local double lastRebate = std::numeric_limits<double>::quiet_NaN();
    thread_local double lastIncome = 0.0;
    if (!(rebate == lastRebate)) {
        lastIncome = findIncomeTaxedAtRebate(rebate);
        lastRebate = rebate;
    }
    return lastIncome;
}

struct Line {
    double atZero;
    double slope;
};

// Finds the first whole rand whose net pay exceeds the requirement, exactly as the count does. The net
// pay is linear in the cash salary between the points where a rule changes branch (UIF ceiling, R/A
// limits, tax brackets, the rebate). Each linear piece is settled by one comparison when it rises,
// falls or stays clear of the requirement; only the rands within rounding of the requirement are
// evaluated one by one, so a tie such as a net pay landing exactly on the requirement resolves as in
// the count.
class FirstAboveSearch final {
public:
    FirstAboveSearch(const NetToGrossModel& model, TaxState& tax, double limit, long scanBudget)
        : m_model(model)
        , m_tax(tax)
        , m_limit(floorWhole(limit))
        , m_required(model.netRequired)
        , m_scanLeft(scanBudget) {
        const NetToGrossModel& m = model;
        m_constantSize = std::fabs(m.netRequired) + std::fabs(m.raRequest) + std::fabs(m.travelAllowance) +
                         std::fabs(m.taxableTravel) + std::fabs(m.carBenefit) + std::fabs(m.otherFringeBenefits) +
                         std::fabs(m.otherExpensesTotal) + std::fabs(m.medicalBenefit) + std::fabs(m.medicalAidOwn) +
                         std::fabs(m.medicalDeductions) + std::fabs(m.uifCeiling);
        const PackageSetup& s = m.setup;
        m_rateSize = 1 + (std::fabs(s.pensionCont) + std::fabs(s.provCont) + std::fabs(s.employeeUIF)) / 100;
    }

    CashSearch run() {
        if (!(m_limit >= 1)) {
            return {};
        }
        double cursor = 1;
        for (const double point : breakpoints()) {
            const double padLo = std::max(cursor, floorWhole(point) - 1);
            const double padHi = std::min(m_limit, floorWhole(point) + 2);
            if (padLo > cursor) {
                if (const std::optional<CashSearch> done = settle(searchPiece(cursor, padLo - 1))) {
                    return *done;
                }
            }
            if (padHi >= padLo) {
                if (const std::optional<CashSearch> done = settle(scanRange(padLo, padHi))) {
                    return *done;
                }
                cursor = padHi + 1;
            }
        }
        if (cursor <= m_limit) {
            if (const std::optional<CashSearch> done = settle(searchPiece(cursor, m_limit))) {
                return *done;
            }
        }
        return {};
    }

private:
    std::optional<CashSearch> settle(std::optional<double> found) {
        if (found) {
            return CashSearch{CashSearchOutcome::Found, *found};
        }
        if (m_gaveUp) {
            // A stretch too long to walk within the budget: the count finishes the range, walking at
            // most a bounded number of rands so that Calculate still ends in well under a second.
            m_gaveUp = false;
            m_scanLeft = fallbackCountRands;
            const std::optional<double> counted = jumpRange(m_resumeAt, m_limit);
            return counted ? CashSearch{CashSearchOutcome::Found, *counted} : CashSearch{};
        }
        return std::nullopt;
    }

    double net(double cash) { return stepOf(m_model, cash, m_tax).netPay; }

    // A generous bound on the rounding error of one net pay: some fifty operations on figures no larger
    // than the cash salary and the inputs, each off by at most half a unit in the last place.
    double noise(double cash) const { return 1e-12 * ((std::fabs(cash) + m_constantSize) * m_rateSize + 1e6); }

    // The lists are kept per thread and refilled, as a table of rows searches once a row; the one
    // returned holds until the next call.
    const std::vector<double>& breakpoints() {
        thread_local std::vector<double> primary;
        thread_local std::vector<double> edges;
        thread_local std::vector<double> all;
        const NetToGrossStep atZero = stepOf(m_model, 0.0, m_tax);
        primary.assign(1, m_model.uifCeiling - atZero.uifBase);
        if (m_model.raDirective == RaDirective::No) {
            const double p = m_model.p;
            const double pensionRate = m_model.setup.pensionCont > 0 ? m_model.setup.pensionCont / 100 : 0.0;
            const std::array<Line, 4> lines{{{3500 / p, -pensionRate},
                                             {1750 / p, 0.0},
                                             {atZero.raLimitC, m_model.funded ? 0.0 : 0.15},
                                             {m_model.raRequest, 0.0}}};
            for (std::size_t i = 0; i < lines.size(); ++i) {
                for (std::size_t j = i + 1; j < lines.size(); ++j) {
                    if (lines[i].slope != lines[j].slope) {
                        primary.push_back((lines[j].atZero - lines[i].atZero) / (lines[i].slope - lines[j].slope));
                    }
                }
            }
        }
        keepInRange(primary);

        // The annual taxable incomes at which the table's rate changes.
        std::array<double, upperTaxBrackets.size() + 2> thresholds{0.0, incomeTaxedAtRebate(m_model.rebate)};
        std::transform(upperTaxBrackets.begin(), upperTaxBrackets.end(), thresholds.begin() + 2,
                       [](const TaxBracket& bracket) { return bracket.lowerBound; });
        edges.assign(1, 1.0);
        edges.insert(edges.end(), primary.begin(), primary.end());
        edges.push_back(m_limit);
        all = primary;
        // The taxable income is linear between the primary points, so its crossings interpolate.
        double x1 = stepOf(m_model, edges[0], m_tax).taxableIncome * m_model.p;
        for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
            const double x0 = x1;
            x1 = stepOf(m_model, edges[i + 1], m_tax).taxableIncome * m_model.p;
            for (const double t : thresholds) {
                if ((x0 - t) * (x1 - t) < 0) {
                    all.push_back(edges[i] + (t - x0) * (edges[i + 1] - edges[i]) / (x1 - x0));
                }
            }
        }
        keepInRange(all);
        return all;
    }

    void keepInRange(std::vector<double>& points) const {
        std::erase_if(points, [this](double x) { return !std::isfinite(x) || x < 1 || x > m_limit; });
        std::sort(points.begin(), points.end());
    }

    // `cash` is the rand about to be walked; every rand below it has been settled.
    bool spendScanStep(double cash) {
        if (m_scanLeft <= 0) {
            m_gaveUp = true;
            m_resumeAt = cash;
            return false;
        }
        --m_scanLeft;
        return true;
    }

    std::optional<double> scanRange(double from, double to) {
        for (double cash = from; cash <= to; ++cash) {
            if (!spendScanStep(cash)) {
                return std::nullopt;
            }
            if (net(cash) > m_required) {
                return cash;
            }
        }
        return std::nullopt;
    }

    // The count over [from, to], jumping over every stretch whose net pay is proved exactly affine: such
    // a stretch holds no rand above the requirement when neither end is, and otherwise its first one is
    // found by halving, the net pay being monotonic there. Only the rands outside such stretches are
    // walked, and they spend the budget.
    std::optional<double> jumpRange(double from, double to) {
        double span = shortestStretch;
        // Where proofs keep failing, ever longer runs are walked between tries, so that trying costs
        // little beside walking.
        double walk = shortestStretch;
        double cash = from;
        while (cash <= to) {
            const double end = std::min(to, cash + span - 1);
            if (end > cash) {
                const std::optional<StretchProof::Figure> line = netOverStretch(m_model, cash, end);
                // The ends are the step's own figures, so a proof that strays from them is not used.
                const double atFrom = net(cash);
                if (atFrom > m_required) {
                    return cash;
                }
                const double atEnd = net(end);
                const bool boundedBelow = line && !line->exact && line->hi <= m_required && line->lo <= atFrom &&
                                          atFrom <= line->hi && line->lo <= atEnd && atEnd <= line->hi;
                const bool exact = line && line->exact && line->atFrom == atFrom && line->atTo == atEnd;
                if (exact && atEnd > m_required) {
                    return firstAboveOnAffine(cash, end);
                }
                if (boundedBelow || exact) {
                    cash = end + 1;
                    span = std::min(span * 2, longestStretch);
                    walk = shortestStretch;
                    continue;
                }
                if (span > shortestStretch) {
                    span = std::max(shortestStretch, std::floor(span / 4));
                    continue;
                }
            }
            // Too short a stretch to prove: walk on.
            const double walkEnd = std::min(to, cash + walk - 1);
            if (const std::optional<double> found = scanRange(cash, walkEnd)) {
                return found;
            }
            if (m_gaveUp) {
                return std::nullopt;
            }
            cash = walkEnd + 1;
            walk = std::min(walk * 2, longestWalk);
        }
        return std::nullopt;
    }

    // `lo` is at or below the requirement, `hi` above it, and the net pay is monotonic between.
    double firstAboveOnAffine(double lo, double hi) {
        while (hi - lo > 1) {
            const double mid = midpointWhole(lo, hi);
            (net(mid) > m_required ? hi : lo) = mid;
        }
        return hi;
    }

    // A piece should be linear; a midpoint off the line means a bend the breakpoints missed, so split it.
    std::optional<double> searchPiece(double a, double b) {
        if (b - a < 16) {
            return scanRange(a, b);
        }
        const double na = net(a);
        const double nb = net(b);
        const double mid = midpointWhole(a, b);
        const double onLine = na + (nb - na) * (mid - a) / (b - a);
        if (std::fabs(net(mid) - onLine) > 8 * noise(b)) {
            const std::optional<double> found = searchPiece(a, mid);
            if (found || m_gaveUp) {
                return found;
            }
            return searchPiece(mid + 1, b);
        }
        return searchLinear(a, na, b, nb);
    }

    std::optional<double> searchLinear(double a, double na, double b, double nb) {
        const double d = noise(b);
        if (na > m_required) {
            return a;
        }
        if (nb - na > 4 * d) {
            return searchRising(a, na, b, nb, d);
        }
        // Not rising: no point exceeds both ends by more than the rounding.
        if (std::max(na, nb) + 2 * d <= m_required) {
            return std::nullopt;
        }
        if (na - nb > 4 * d) {
            // Falling: once clearly below the requirement it stays below.
            for (double cash = a + 1; cash <= b; ++cash) {
                if (!spendScanStep(cash)) {
                    return std::nullopt;
                }
                const double n = net(cash);
                if (n > m_required) {
                    return cash;
                }
                if (n < m_required - 4 * d) {
                    return std::nullopt;
                }
            }
            return std::nullopt;
        }
        // Level within rounding of the requirement: only the rounding can tip it over.
        return jumpRange(a + 1, b);
    }

    std::optional<double> searchRising(double a, double na, double b, double nb, double d) {
        if (nb <= m_required - 2 * d) {
            return std::nullopt;
        }
        // Everything up to `lo` is clearly below the requirement, so no earlier rand can exceed it.
        double lo = a;
        if (na <= m_required - 2 * d) {
            double hi = b;
            // The line puts the crossing within a rand or two: try there first, then halve what is left.
            const double guess = floorWhole(a + (m_required - 2 * d - na) / (nb - na) * (b - a));
            if (guess > lo && guess < hi) {
                (net(guess) <= m_required - 2 * d ? lo : hi) = guess;
                const double next = lo == guess ? guess + 1 : guess - 1;
                if (next > lo && next < hi) {
                    (net(next) <= m_required - 2 * d ? lo : hi) = next;
                }
            }
            while (hi - lo > 1) {
                const double mid = midpointWhole(lo, hi);
                (net(mid) <= m_required - 2 * d ? lo : hi) = mid;
            }
        }
        return scanRange(lo + 1, b);
    }

    const NetToGrossModel m_model;
    TaxState& m_tax;
    double m_limit;
    double m_required;
    double m_constantSize = 0.0;
    double m_rateSize = 1.0;
    long m_scanLeft;
    bool m_gaveUp = false;
    double m_resumeAt = 1.0;
};

} // namespace

NetToGrossModel netToGrossModel(const PackageInput& givenInput, const PackageSetup& givenSetup, PackagePeriod period,
                                Trace* trace) {
    PackageInput in = givenInput;
    boundPackageInput(in);
    const PackageSetup setup = boundedSetup(givenSetup);
    NetToGrossModel m;
    m.p = periodsPerYear(period);
    m.setup = setup;
    m.funded = retirementFunded(setup);
    m.medicalCounts = medicalCounts(in.age);
    m.age = in.age;
    m.raDirective = in.raDirective;
    m.netRequired = in.netRequired;
    m.raRequest = in.raRequested;
    m.travelAllowance = in.travelAllowance;
    m.taxableTravel = taxableTravelFor(in.travelAllowance, trace);
    m.carBenefit = carBenefitFor(in.carValue, m.p, trace);
    m.otherFringeBenefits = in.otherFringeBenefits;
    m.otherExpensesTotal = in.otherExpensesTotal();
    if (trace) {
        traceCold([&] {
            // Added up once here, so that every later line takes the total.
            SumText rows;
            for (const OtherExpense& row : in.otherExpenses) {
                rows.plus(row.amount);
            }
            if (rows.terms() > 1) {
                trace->work("Other expenses", rows.str(), m.otherExpensesTotal);
            }
        });
    }
    // The cap is worked only where the employer pays medical aid.
    const MedicalShare medical = medicalShareFor(in.employerMedical,
                                                 medicalCapFor(in.principalMembers, in.additionalBeneficiaries, m.p,
                                                               RuleTrace(trace).workingIf(in.employerMedical != 0)),
                                                 trace);
    m.medicalBenefit = medical.benefit;
    m.taxFreeMedical = medical.taxFree;
    m.medicalAidOwn = in.medicalAidOwn;
    m.medicalDeductions = in.medicalDeductions;
    m.rebate = rebateForAge(in.age, trace);
    m.uifCeiling = uifCeilingFor(setup, m.p, trace);
    return m;
}

namespace {

// A contribution on the cash salary at a percentage of the setup, as the step computed it.
void traceContribution(Trace& trace, const char* label, const char* field, double cash, double percentage,
                       double amount, bool employeeShare) {
    const std::string formula = employeeShare ? (percentage > 0 ? fig(cash) + " × " + fig(percentage) + " ÷ 100" : "0")
                                              : fig(percentage) + " ÷ 100 × " + fig(cash);
    trace.add(std::string(label) + ": " + percent(percentage) + " of the cash salary", formula, amount, field);
}

void traceTaxable(Trace& trace, const NetToGrossModel& m, double cash, const NetToGrossStep& st, double taxable,
                  double uifBase) {
    const std::string common = fig(m.carBenefit) + " + " + fig(cash) + " + ";
    trace.add("Taxable income: car benefit, cash salary, taxable travel, other fringe benefits and other expenses, "
              "less pension, R/A allowed and medical deductions",
              common + fig(m.taxableTravel) + " + " + fig(m.otherFringeBenefits) + " + " + fig(m.otherExpensesTotal) +
                  " − " + fig(st.pension) + " − " + fig(st.raAllowed) + " − " + fig(m.medicalDeductions),
              taxable);
    trace.add("UIF base: car benefit, cash salary, taxable travel, other fringe benefits and other expenses",
              common + fig(m.taxableTravel) + " + " + fig(m.otherFringeBenefits) + " + " + fig(m.otherExpensesTotal),
              uifBase);
}

// The pay of the cash salary that UIF is levied on, as the step adds it up; the taxable income is that
// less the deductions.
NamedTerms payFor(const NetToGrossModel& m, double cash) {
    NamedTerms pay;
    pay.add(cash, "cash salary")
        .add(m.carBenefit, "car benefit")
        .add(m.taxableTravel, "taxable travel")
        .add(m.otherFringeBenefits, "other fringe benefits")
        .add(m.otherExpensesTotal, "other expenses");
    if (!m.medicalCounts) {
        pay.add(m.medicalBenefit, "medical benefit").add(m.medicalAidOwn, "own medical aid");
    }
    return pay;
}

// The working of the contributions on one cash salary and of the R/A they leave allowed. On a check
// the employer's shares, no part of the net pay, are left out.
void workContributionsAndRa(RuleTrace trace, const NetToGrossModel& m, double cash, const NetToGrossStep& st,
                            const RaLimits& limits) {
    const PackageSetup& s = m.setup;
    const bool check = trace.isCheck();
    workContribution(trace, "Pension", "pension", "the cash salary", cash, s.pensionCont, st.pension);
    if (!check) {
        workContribution(trace, "Employer's pension", "employerPension", "the cash salary", cash, s.employerPenCont,
                         st.employerPension);
    }
    workContribution(trace, "Provident fund", "provident", "the cash salary", cash, s.provCont, st.provident);
    if (!check) {
        workContribution(trace, "Employer's provident fund", "employerProvident", "the cash salary", cash,
                         s.employerProvCont, st.employerProvident);
    }
    NamedTerms baseC;
    baseC.add(m.carBenefit, "car benefit")
        .add(m.travelAllowance, "travel allowance")
        .add(m.otherFringeBenefits, "other fringe benefits")
        .add(m.medicalBenefit, "medical benefit")
        .add(m.otherExpensesTotal, "other expenses");
    if (!m.funded) {
        baseC.add(cash, "cash salary");
    }
    workRaAllowed(trace, m.raRequest, m.raDirective, limits, baseC, st.raAllowed);
}

// The taxable income as the remuneration less the deductions; returns the remuneration as later lines name it.
NamedTerms workTaxable(RuleTrace trace, const NetToGrossModel& m, double cash, const NetToGrossStep& st,
                       double remuneration) {
    const NamedTerms pay = workRemuneration(trace, payFor(m, cash), remuneration, m.p);
    NamedTerms taxable = pay;
    taxable.less(st.pension, "pension").less(st.raAllowed, "R/A").less(m.medicalDeductions, "medical deductions");
    if (taxable.terms() > 1) {
        trace.work("Taxable income for the " + periodName(m.p) + ": " + taxable.names(), taxable.formula(),
                   st.taxableIncome);
    }
    return pay;
}

void workLevies(RuleTrace trace, const NetToGrossModel& m, const NamedTerms& pay, const NetToGrossStep& st) {
    workUif(trace, pay, st.uifBase, m.uifCeiling, m.p, m.setup, {st.uifEmployee, st.uifEmployer});
    NamedTerms levyBase = pay;
    levyBase.less(st.pension, "pension").less(st.raAllowed, "R/A");
    workSkillsLevy(trace, levyBase, m.setup, st.skillsLevy);
}

void workNetPay(RuleTrace trace, const NetToGrossModel& m, double cash, const NetToGrossStep& st) {
    NamedTerms net;
    net.add(cash, "cash salary")
        .add(m.travelAllowance, "travel allowance")
        .less(st.pension, "pension")
        .less(m.medicalDeductions, "medical deductions")
        .less(st.tax, "tax")
        .less(st.uifEmployee, "UIF")
        .less(st.provident, "provident fund");
    const bool above = st.netPay > m.netRequired;
    // Within a cent of the requirement the figures are written in full where the cents would not tell
    // which side of it the net pay lies; a net pay above it by less than a cent says so.
    const bool withinACent = formatAmount(st.netPay) == formatAmount(m.netRequired);
    const std::string label = "Net pay on R " + fig(cash) + (above ? ", above" : ", not above") +
                              (above && withinACent ? ", by less than a cent," : "") + " the R " +
                              money(m.netRequired) + " required: " + net.names();
    if (withinACent) {
        trace.workExactly(
            label, [&](FigureText write) { return net.formula(write); }, st.netPay);
    } else {
        trace.work(label, net.formula(), st.netPay);
    }
}

// One instantiation per case: the untraced ones, which the search runs millions of times, hold no
// trace code at all and hand the rules no trace; a traced step works out every figure.
template <Figures figures, bool Traced>
NetToGrossStep netToGrossStepOn(const NetToGrossModel& m, double cash, TaxState& tax, RuleTrace trace) {
    static_assert(!Traced || figures == Figures::All, "a traced step shows every figure");
    constexpr bool allFigures = figures == Figures::All;
    if constexpr (!Traced) {
        trace = {};
    }
    Trace* const detail = trace.detail();
    const PackageSetup& s = m.setup;
    NetToGrossStep st;
    st.pension = s.pensionCont > 0 ? cash * s.pensionCont / 100 : 0.0;
    if constexpr (allFigures) {
        st.employerPension = s.employerPenCont / 100 * cash;
    }
    st.provident = s.provCont > 0 ? cash * s.provCont / 100 : 0.0;
    if constexpr (allFigures) {
        st.employerProvident = s.employerProvCont / 100 * cash;
    }
    if (Traced && detail) {
        traceCold([=] {
            traceContribution(*detail, "Pension", "pension", cash, s.pensionCont, st.pension, true);
            traceContribution(*detail, "Employer's pension", "employerPension", cash, s.employerPenCont,
                              st.employerPension, false);
            traceContribution(*detail, "Provident fund", "provident", cash, s.provCont, st.provident, true);
            traceContribution(*detail, "Employer's provident fund", "employerProvident", cash, s.employerProvCont,
                              st.employerProvident, false);
        });
    }

    double baseC = m.carBenefit + m.travelAllowance + m.otherFringeBenefits + m.medicalBenefit + m.otherExpensesTotal;
    const double fringeTotal = baseC;
    if (!m.funded) {
        baseC = baseC + cash;
    }
    if (Traced && detail) {
        traceCold([=] {
            const std::string fringe = fig(m.carBenefit) + " + " + fig(m.travelAllowance) + " + " +
                                       fig(m.otherFringeBenefits) + " + " + fig(m.medicalBenefit) + " + " +
                                       fig(m.otherExpensesTotal);
            if (m.funded) {
                detail->add("R/A limit C base: a retirement fund is set up, so the car benefit, travel allowance, "
                            "other fringe benefits, medical benefit and other expenses",
                            fringe, baseC, "raBaseC");
            } else {
                detail->add("Car benefit, travel allowance, other fringe benefits, medical benefit and other expenses",
                            fringe, fringeTotal);
                detail->add("R/A limit C base: no retirement fund, so the cash salary as well",
                            fig(fringeTotal) + " + " + fig(cash), baseC, "raBaseC");
            }
        });
    }
    const RaLimits limits = raLimitsFor(st.pension, baseC, m.p, detail);
    st.raLimitA = limits.limitA;
    st.raBaseC = limits.baseC;
    st.raLimitC = limits.limitC;
    st.raAllowed = raAllowedFor(m.raRequest, m.raDirective, limits.max, detail);
    if (Traced) {
        traceCold([&] { workContributionsAndRa(trace, m, cash, st, limits); });
    }

    double taxable = m.carBenefit + cash + m.taxableTravel + m.otherFringeBenefits + m.otherExpensesTotal - st.pension -
                     st.raAllowed - m.medicalDeductions;
    double uifBase = m.carBenefit + cash + m.taxableTravel + m.otherFringeBenefits + m.otherExpensesTotal;
    if (Traced && detail) {
        traceCold([=] { traceTaxable(*detail, m, cash, st, taxable, uifBase); });
    }
    if (!m.medicalCounts) {
        const double taxableBefore = taxable;
        const double uifBefore = uifBase;
        taxable = taxable + m.medicalBenefit + m.medicalAidOwn;
        uifBase = uifBase + m.medicalBenefit + m.medicalAidOwn;
        if (Traced && detail) {
            traceCold([=] {
                const std::string added = " + " + fig(m.medicalBenefit) + " + " + fig(m.medicalAidOwn);
                detail->add("Below age 65 the medical benefit and own medical aid are taxed: taxable income",
                            fig(taxableBefore) + added, taxable);
                detail->add("UIF base with the medical benefit and own medical aid", fig(uifBefore) + added, uifBase);
            });
        }
    }
    st.taxableIncome = taxable;
    NamedTerms pay;
    if (Traced) {
        traceCold([&] { pay = workTaxable(trace, m, cash, st, uifBase); });
    }
    st.tax = periodTaxFor(tax, taxable, m.rebate, m.age, m.p, trace);

    st.uifBase = uifBase;
    const UifShares uif = uifSharesForBoundedSetup(uifBase, m.uifCeiling, s, detail);
    st.uifEmployee = uif.employee;
    st.uifEmployer = uif.employer;
    if constexpr (allFigures) {
        st.skillsLevy = skillsLevyForBoundedSetup(uifBase, st.pension, st.raAllowed, s, detail);
    }
    if (Traced) {
        traceCold([&] { workLevies(trace, m, pay, st); });
    }

    st.netPay = cash + m.travelAllowance - st.pension - m.medicalDeductions - st.tax - st.uifEmployee - st.provident;
    if (Traced) {
        traceCold([=] {
            if (detail) {
                detail->add("Net pay: cash salary and travel allowance, less pension, medical deductions, tax, UIF "
                            "and provident",
                            fig(cash) + " + " + fig(m.travelAllowance) + " − " + fig(st.pension) + " − " +
                                fig(m.medicalDeductions) + " − " + fig(st.tax) + " − " + fig(st.uifEmployee) + " − " +
                                fig(st.provident),
                            st.netPay);
            }
            workNetPay(trace, m, cash, st);
        });
    }
    return st;
}

// The step on a model already bounded: the searches bound it once, not for every rand.
template <Figures figures> NetToGrossStep stepOf(const NetToGrossModel& m, double cash, TaxState& tax) {
    return netToGrossStepOn<figures, false>(m, cash, tax, {});
}

} // namespace

NetToGrossStep netToGrossStep(const NetToGrossModel& model, double cash, TaxState& tax, Trace* trace) {
    const NetToGrossModel bounded = boundedModel(model);
    cash = boundedInput(cash);
    return trace ? netToGrossStepOn<Figures::All, true>(bounded, cash, tax, trace)
                 : netToGrossStepOn<Figures::All, false>(bounded, cash, tax, {});
}

CashSearch countCashSalary(const NetToGrossModel& model, TaxState& tax, double limit) {
    return countFrom(boundedModel(model), tax, 1, boundedInput(limit));
}

CashSearch searchCashSalary(const NetToGrossModel& model, TaxState& tax, double limit, long scanBudget) {
    return FirstAboveSearch(boundedModel(model), tax, boundedInput(limit), scanBudget).run();
}

PackageResult calculateNetToGross(PackageInput& in, const PackageSetup& givenSetup, PackagePeriod period, TaxState& tax,
                                  Trace* trace) {
    boundPackageInput(in);
    const PackageSetup setup = boundedSetup(givenSetup);
    if (in.netRequired == 0) {
        if (trace) {
            traceCold([=] { trace->note("Nothing to calculate: the net salary required is 0"); });
        }
        return refusedResult(PackageFamily::NetToGross, in, PackageRefusal::NothingToCalculate, "");
    }
    if (in.travelAllowance + in.otherFringeBenefits + in.otherExpensesTotal() - in.raRequested > in.netRequired) {
        if (trace) {
            traceCold([=] {
                trace->add("Travel allowance, other fringe benefits and other expenses less the R/A request exceed the "
                           "net required: " +
                               std::string(fringeBenefitsMessage),
                           fig(in.travelAllowance) + " + " + fig(in.otherFringeBenefits) + " + " +
                               fig(in.otherExpensesTotal()) + " − " + fig(in.raRequested),
                           in.travelAllowance + in.otherFringeBenefits + in.otherExpensesTotal() - in.raRequested);
            });
        }
        return refusedResult(PackageFamily::NetToGross, in, PackageRefusal::FringeBenefitsExceedNet,
                             fringeBenefitsMessage);
    }
    const bool medicalDeductionsCleared = clearMedicalDeductionsBelow65(in);
    traceCommonStart(trace, period, in.age);
    // The search runs untraced; the model is worked again on the trace once the cash salary is known, so
    // that the working opens with it, and the detail keeps its order.
    const NetToGrossModel model = netToGrossModel(in, setup, period);
    const CashSearch found = searchCashSalary(model, tax);
    if (trace) {
        traceCold([&] {
            if (found.outcome == CashSearchOutcome::Found) {
                trace->work("Cash salary: the smallest whole rand whose net pay is above the R " +
                                money(in.netRequired) + " required",
                            {}, found.cashSalary, "cashSalary", 0);
            }
            netToGrossModel(in, setup, period, trace);
            if (medicalDeductionsCleared && found.outcome == CashSearchOutcome::Found) {
                workMedicalDeductionsCleared(trace);
            }
        });
    }
    if (found.outcome != CashSearchOutcome::Found) {
        if (trace) {
            traceCold([=] { trace->note(netUnreachableMessage); });
        }
        return refusedResult(PackageFamily::NetToGross, in, PackageRefusal::NetUnreachable, netUnreachableMessage);
    }
    const double lower = found.cashSalary - 1;
    // The check that one rand less falls short, worked as the cash salary is: under every step after the
    // net pay it gives, in one line of the working after the cash salary's own net pay.
    Trace check(trace ? trace->language() : PrintLanguage::English);
    double lowerNet = 0.0;
    if (trace) {
        traceCold([&] {
            TaxState lowerTax;
            lowerNet = netToGrossStepOn<Figures::All, true>(boundedModel(model), boundedInput(lower), lowerTax,
                                                            RuleTrace(&check).withoutWorking())
                           .netPay;
            trace->add("Cash salary: the smallest whole rand whose net pay exceeds the net required of R " +
                           fig(in.netRequired),
                       {}, found.cashSalary, "cashSalary", 0);
            trace->add("Net pay one rand lower, on R " + fig(lower) + ", does not exceed the net required", {},
                       lowerNet);
            trace->note("The check, one rand less, on a cash salary of R " + fig(lower) + ":");
            // Its steps feed no field: the figures on screen are the cash salary's.
            for (const TraceStep& line : check.steps()) {
                trace->add(line.label, line.formula, line.value);
            }
            trace->note("The working on the cash salary of R " + fig(found.cashSalary) + ":");
        });
    }
    // Evaluated once more so that the tax state holds the figures of the cash salary found.
    const NetToGrossStep step = netToGrossStep(model, found.cashSalary, tax, trace);
    if (trace) {
        traceCold([&] {
            const bool tie = formatAmount(lowerNet) == formatAmount(in.netRequired);
            trace->work("One rand less, at R " + money(lower) + ", net pay is " +
                            (lowerNet == in.netRequired ? "no more than"
                             : tie                      ? "below, by less than a cent,"
                                                        : "below") +
                            " the R " + money(in.netRequired) + " required",
                        {}, lowerNet);
        });
    }

    PackageResult r;
    r.cashSalary = found.cashSalary;
    r.pension = step.pension;
    r.employerPension = step.employerPension;
    r.provident = step.provident;
    r.employerProvident = step.employerProvident;
    r.raAllowed = step.raAllowed;
    r.uifEmployee = step.uifEmployee;
    r.uifEmployer = step.uifEmployer;
    r.skillsLevy = step.skillsLevy;
    r.tax = step.tax;
    r.medicalBenefit = model.medicalBenefit;
    r.taxFreeMedical = model.taxFreeMedical;
    r.raLimitA = step.raLimitA;
    r.raBaseC = step.raBaseC;
    r.raLimitC = step.raLimitC;

    completeFromShown(PackageFamily::NetToGross, in, r, trace);
    return r;
}

} // namespace quorvel
