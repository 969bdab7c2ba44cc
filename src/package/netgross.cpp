/*
 * Finds the cash salary that yields a required net pay, then reports the whole package on it.
 * netToGrossModel gathers what does not depend on the cash salary, and stepOf works out one net
 * pay for one cash salary on that model. FirstAboveSearch calls stepOf at selected rands to find
 * the first whole rand above the requirement, and countFrom does the same by plain counting. The
 * steps share the caller's TaxState, so the last step evaluated decides what it holds.
 * calculateNetToGross therefore repeats the step on the salary found after the search has ended.
 */
#include "package/netgross.h"

#include "core/inputlimits.h"
#include "core/rounding.h"
#include "package/packagerules.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace quorvel {
namespace {

// The annual taxable incomes at which the table's rate changes.
constexpr std::array<double, 5> taxBracketBounds{112500.0, 180000.0, 250000.0, 350000.0, 450000.0};

// Works on a copy, so the caller's model stays as it was. The flags `funded`, `medicalCounts` and
// `raDirective` are taken over unchanged and are not worked out again from the bounded setup.
NetToGrossModel boundedModel(NetToGrossModel m) {
    m.p = boundedPeriods(m.p);
    m.setup = boundedSetup(m.setup);
    boundInputs(m.netRequired, m.raRequest, m.travelAllowance, m.taxableTravel, m.carBenefit, m.otherFringeBenefits,
                m.otherExpensesTotal, m.medicalBenefit, m.taxFreeMedical, m.medicalAidOwn, m.medicalDeductions,
                m.rebate, m.uifCeiling);
    return m;
}

// Declared ahead of the searches that call it. Without a trace it runs the untraced instantiation.
NetToGrossStep stepOf(const NetToGrossModel& model, double cash, TaxState& tax, Trace* trace = nullptr);

// The count from `from` on: every rand below it is already known not to exceed the requirement.
CashSearch countFrom(const NetToGrossModel& model, TaxState& tax, double from, double limit) {
    // The comparison is strict: a net pay equal to the requirement does not end the count. `from`
    // must be a whole rand, as the steps of 1 keep whatever fraction it has.
    for (double cash = from; cash <= limit; ++cash) {
        if (stepOf(model, cash, tax).netPay > model.netRequired) {
            return {CashSearchOutcome::Found, cash};
        }
    }
    return {};
}

// Cash salaries are whole rands held in doubles, so halving a range must land on a whole rand.
double midpointWhole(double lo, double hi) {
    // Rounds down: 10 and 13 give 11. While the ends are more than 1 apart the result lies
    // strictly between them, so a bisection on it makes progress each time.
    return floorWhole(lo + (hi - lo) / 2);
}

// The annual taxable income whose tax equals the rebate: the tax after rebate is 0 below it.
double incomeTaxedAtRebate(double rebate) {
    // Bisects, since tax does not fall as income rises. A rebate of 9000 gives about 50000, as 18
    // % of 50000 is 9000. Narrowing 1e9 to 1e-6 takes about 50 halvings; the limit of 200 guards
    // against a range that stops shrinking.
    double lo = 0.0;
    double hi = 1e9;
    for (int i = 0; i < 200 && hi - lo > 1e-6; ++i) {
        const double mid = lo + (hi - lo) / 2;
        (annualTaxFromTable(mid) < rebate ? lo : hi) = mid;
    }
    return hi;
}

// A figure that is linear in the cash salary: its value at a cash salary of 0 and its change per
// rand.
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
    // Keeps its own copy of the model but a reference to the tax state, so evaluations during the
    // search write to the caller's. The model must already be bounded. `scanBudget` is the number
    // of rands that may be walked one by one over the whole search.
    FirstAboveSearch(const NetToGrossModel& model, TaxState& tax, double limit, long scanBudget)
        : m_model(model)
        , m_tax(tax)
        , m_limit(floorWhole(limit))
        , m_required(model.netRequired)
        , m_scanLeft(scanBudget) {
        const NetToGrossModel& m = model;
        // Sum of the sizes of the fixed inputs, used by noise() to scale the rounding error with
        // the figures that enter a net pay.
        m_constantSize = std::fabs(m.netRequired) + std::fabs(m.raRequest) + std::fabs(m.travelAllowance) +
                         std::fabs(m.taxableTravel) + std::fabs(m.carBenefit) + std::fabs(m.otherFringeBenefits) +
                         std::fabs(m.otherExpensesTotal) + std::fabs(m.medicalBenefit) + std::fabs(m.medicalAidOwn) +
                         std::fabs(m.medicalDeductions) + std::fabs(m.uifCeiling);
        const PackageSetup& s = m.setup;
        // Allows for the contributions adding to the figures: 7.5 % pension, no provident fund and
        // 1 % UIF give 1.085.
        m_rateSize = 1 + (std::fabs(s.pensionCont) + std::fabs(s.provCont) + std::fabs(s.employeeUIF)) / 100;
    }

    // Settles the range from 1 to the limit from left to right; `cursor` is the lowest rand not
    // yet settled. Around each breakpoint a few rands are walked singly, and the stretch before
    // them is searched as one piece. With the cursor at 1 and a breakpoint at 5000.4, 1 to 4998 is
    // searched, 4999 to 5002 is walked and the cursor moves to 5003.
    CashSearch run() {
        // Written as a negation so that a NaN limit also ends here.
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
            // False when an earlier breakpoint close by has already covered these rands; the
            // cursor then stays where it is.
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
    // Tells apart the two meanings of an empty `found`: nothing in this stretch, so run() goes on,
    // or the budget ran out, so the count takes over. Once the count has run, its result is final
    // even when it found nothing. Each stretch in run() must pass through here, or a search that
    // gave up would look like a stretch without an answer.
    std::optional<CashSearch> settle(std::optional<double> found) {
        if (found) {
            return CashSearch{CashSearchOutcome::Found, *found};
        }
        if (m_gaveUp) {
            // A stretch too long to walk within the budget: the count finishes it, for at most a bounded
            // number of rands so that Calculate still ends in well under a second.
            return countFrom(m_model, m_tax, m_resumeAt, std::min(m_limit, m_resumeAt + fallbackCountRands));
        }
        return std::nullopt;
    }

    double net(double cash) { return stepOf(m_model, cash, m_tax).netPay; }

    // A generous bound on the rounding error of one net pay: some fifty operations on figures no larger
    // than the cash salary and the inputs, each off by at most half a unit in the last place.
    double noise(double cash) const { return 1e-12 * ((std::fabs(cash) + m_constantSize) * m_rateSize + 1e6); }

    // Returns in ascending order the cash salaries at which a rule may change branch. The primary
    // points come first, from the UIF ceiling and the R/A limits; the tax thresholds are then
    // located between them, because taxable income is linear only there.
    std::vector<double> breakpoints() {
        const NetToGrossStep atZero = stepOf(m_model, 0.0, m_tax);
        // The UIF base rises rand for rand with the cash salary, so the ceiling is reached at the
        // difference: a ceiling of 11662 and a base of 3000 at zero cash give 8662.
        std::vector<double> primary{m_model.uifCeiling - atZero.uifBase};
        if (m_model.raDirective == RaDirective::No) {
            const double p = m_model.p;
            const double pensionRate = m_model.setup.pensionCont > 0 ? m_model.setup.pensionCont / 100 : 0.0;
            // The limits that may decide the R/A allowed, and the request itself, as lines in the
            // cash salary. Limit C rises by 0.15 per rand only without a retirement fund, since
            // the cash salary joins its base only then. These figures must stay in step with
            // raLimitsFor.
            const std::array<Line, 4> lines{{{3500 / p, -pensionRate},
                                             {1750 / p, 0.0},
                                             {atZero.raLimitC, m_model.funded ? 0.0 : 0.15},
                                             {m_model.raRequest, 0.0}}};
            for (std::size_t i = 0; i < lines.size(); ++i) {
                for (std::size_t j = i + 1; j < lines.size(); ++j) {
                    // Parallel lines have no single crossing, and the division below would be by
                    // 0.
                    if (lines[i].slope != lines[j].slope) {
                        // With 12 periods and 5 % pension, 291.67 − 0.05 × cash meets 145.83 at a
                        // cash salary of about 2916.67.
                        primary.push_back((lines[j].atZero - lines[i].atZero) / (lines[i].slope - lines[j].slope));
                    }
                }
            }
        }
        // The edges below must ascend, as neighbouring ones are taken as the ends of a linear
        // piece.
        keepInRange(primary);

        // Annual incomes, which is why the taxable income of a period is multiplied by `p` before
        // it is compared with them.
        std::vector<double> thresholds{0.0, incomeTaxedAtRebate(m_model.rebate)};
        thresholds.insert(thresholds.end(), taxBracketBounds.begin(), taxBracketBounds.end());
        std::vector<double> edges{1.0};
        edges.insert(edges.end(), primary.begin(), primary.end());
        edges.push_back(m_limit);
        std::vector<double> all = primary;
        // The taxable income is linear between the primary points, so its crossings interpolate.
        for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
            // A negative product means the threshold lies strictly between the two ends. One that
            // falls exactly on an end needs no point of its own, as that end is a primary point or
            // an end of the whole range. Ends of 1000 and 3000 with annual incomes of 100000 and
            // 130000 cross 112500 at about 1833.33.
            const double x0 = stepOf(m_model, edges[i], m_tax).taxableIncome * m_model.p;
            const double x1 = stepOf(m_model, edges[i + 1], m_tax).taxableIncome * m_model.p;
            for (const double t : thresholds) {
                if ((x0 - t) * (x1 - t) < 0) {
                    all.push_back(edges[i] + (t - x0) * (edges[i + 1] - edges[i]) / (x1 - x0));
                }
            }
        }
        // Sorted again because the crossings were appended behind the primary points.
        keepInRange(all);
        return all;
    }

    // Non-finite points go first, as a NaN would break the ordering std::sort relies on.
    // Duplicates may stay; run() passes over rands it has already settled.
    void keepInRange(std::vector<double>& points) const {
        std::erase_if(points, [this](double x) { return !std::isfinite(x) || x < 1 || x > m_limit; });
        std::sort(points.begin(), points.end());
    }

    // `cash` is the rand about to be walked; every rand below it has been settled.
    bool spendScanStep(double cash) {
        // Noting where the walk stopped lets the count resume at that rand without skipping any.
        // Evaluations made while halving a range do not draw on this budget.
        if (m_scanLeft <= 0) {
            m_gaveUp = true;
            m_resumeAt = cash;
            return false;
        }
        --m_scanLeft;
        return true;
    }

    // Returns the first rand above the requirement, both ends included. An empty result means none
    // was found or the budget ran out; `m_gaveUp` tells which.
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

    // A piece should be linear; a midpoint off the line means a bend the breakpoints missed, so split it.
    std::optional<double> searchPiece(double a, double b) {
        // Pieces this short are walked, which also ends the splitting below.
        if (b - a < 16) {
            return scanRange(a, b);
        }
        const double na = net(a);
        const double nb = net(b);
        const double mid = midpointWhole(a, b);
        const double onLine = na + (nb - na) * (mid - a) / (b - a);
        // Compares the net pay at the midpoint with the straight line between the ends. The noise
        // at `b` is used because the error bound grows with the cash salary.
        if (std::fabs(net(mid) - onLine) > 8 * noise(b)) {
            const std::optional<double> found = searchPiece(a, mid);
            // The left half goes first so that the smallest rand wins. Giving up must stop here
            // too: searching the right half would pass over rands that are still unsettled.
            if (found || m_gaveUp) {
                return found;
            }
            return searchPiece(mid + 1, b);
        }
        return searchLinear(a, na, b, nb);
    }

    // Sorts a straight piece by the net pay at its ends: rising, falling or level. Differences
    // within a few times the noise count as level, since rounding alone could cause them. `a` is
    // tested first, so the later cases start at `a + 1`.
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
                // The margin is wider than the rounding, so no later rand of a falling piece can
                // be tipped above the requirement.
                if (n < m_required - 4 * d) {
                    return std::nullopt;
                }
            }
            return std::nullopt;
        }
        // Level within rounding of the requirement: only walking finds where rounding first tips it over.
        return scanRange(a + 1, b);
    }

    // Expects `a` to have been tested already. Halving skips the rands clearly below the
    // requirement, and the rest are walked, so the final decision rests on computed net pays and
    // not on the line.
    std::optional<double> searchRising(double a, double na, double b, double nb, double d) {
        if (nb <= m_required - 2 * d) {
            return std::nullopt;
        }
        // Everything up to `lo` is clearly below the requirement, so no earlier rand can exceed it.
        double lo = a;
        // When even `a` is within the margin there is nothing to skip, and the walk starts right
        // behind it.
        if (na <= m_required - 2 * d) {
            double hi = b;
            // Throughout, the net pay at `lo` is clearly below the requirement and that at `hi` is
            // not. A range of a million rands takes about 20 halvings.
            while (hi - lo > 1) {
                const double mid = midpointWhole(lo, hi);
                (net(mid) <= m_required - 2 * d ? lo : hi) = mid;
            }
        }
        // Runs to `b` and not to `hi`, because several rands may lie within the margin before one
        // exceeds the requirement.
        return scanRange(lo + 1, b);
    }

    const NetToGrossModel m_model;
    TaxState& m_tax;
    double m_limit;
    double m_required;
    double m_constantSize = 0.0;
    double m_rateSize = 1.0;
    // Shared by all pieces; it is not topped up for a new one.
    long m_scanLeft;
    // Once set it stays set, and the recursion in searchPiece unwinds on it.
    bool m_gaveUp = false;
    // Has a meaning only while `m_gaveUp` is true.
    double m_resumeAt = 1.0;
};

} // namespace

// Works on a copy of the input and does not clear medical deductions itself; a caller that wants
// them cleared below 65 must do so first. The rules called here write their own trace lines, so
// the order of the calls is the order of the working.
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
    m.raDirective = in.raDirective;
    m.netRequired = in.netRequired;
    m.raRequest = in.raRequested;
    m.travelAllowance = in.travelAllowance;
    m.taxableTravel = taxableTravelFor(in.travelAllowance, trace);
    m.carBenefit = carBenefitFor(in.carValue, m.p, trace);
    m.otherFringeBenefits = in.otherFringeBenefits;
    m.otherExpensesTotal = in.otherExpensesTotal();
    const MedicalShare medical = medicalShareFor(
        in.employerMedical, medicalCapFor(in.principalMembers, in.additionalBeneficiaries, m.p, trace), trace);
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
    // The factors are written in the order the step multiplies them, which differs between
    // employee and employer. An employee percentage that is not above 0 shows as a plain 0,
    // matching the branch taken there.
    const std::string formula = employeeShare ? (percentage > 0 ? fig(cash) + " × " + fig(percentage) + " ÷ 100" : "0")
                                              : fig(percentage) + " ÷ 100 × " + fig(cash);
    trace.add(std::string(label) + ": " + percent(percentage) + " of the cash salary", formula, amount, field);
}

// Shows both sums as they stand before the medical amounts for ages below 65 are added, so it has
// to be called ahead of that step.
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

// One instantiation per case: the untraced one, which the search runs millions of times, holds no
// trace code at all and hands the rules no trace.
template <bool Traced>
NetToGrossStep netToGrossStepOn(const NetToGrossModel& m, double cash, TaxState& tax, Trace* trace) {
    if constexpr (!Traced) {
        trace = nullptr;
    }
    const PackageSetup& s = m.setup;
    NetToGrossStep st;
    // Employee percentages count only above 0; the employer's are multiplied as they are. 7.5 % of
    // 10000 gives 750.
    st.pension = s.pensionCont > 0 ? cash * s.pensionCont / 100 : 0.0;
    st.employerPension = s.employerPenCont / 100 * cash;
    st.provident = s.provCont > 0 ? cash * s.provCont / 100 : 0.0;
    st.employerProvident = s.employerProvCont / 100 * cash;
    if (Traced) {
        traceCold([=] {
            traceContribution(*trace, "Pension", "pension", cash, s.pensionCont, st.pension, true);
            traceContribution(*trace, "Employer's pension", "employerPension", cash, s.employerPenCont,
                              st.employerPension, false);
            traceContribution(*trace, "Provident fund", "provident", cash, s.provCont, st.provident, true);
            traceContribution(*trace, "Employer's provident fund", "employerProvident", cash, s.employerProvCont,
                              st.employerProvident, false);
        });
    }

    double baseC = m.carBenefit + m.travelAllowance + m.otherFringeBenefits + m.medicalBenefit + m.otherExpensesTotal;
    const double fringeTotal = baseC;
    // Without a retirement fund the cash salary counts towards the base of limit C as well.
    // breakpoints() relies on this for the slope of that limit.
    if (!m.funded) {
        baseC = baseC + cash;
    }
    if (Traced) {
        traceCold([=] {
            const std::string fringe = fig(m.carBenefit) + " + " + fig(m.travelAllowance) + " + " +
                                       fig(m.otherFringeBenefits) + " + " + fig(m.medicalBenefit) + " + " +
                                       fig(m.otherExpensesTotal);
            if (m.funded) {
                trace->add("R/A limit C base: a retirement fund is set up, so the car benefit, travel allowance, other "
                           "fringe benefits, medical benefit and other expenses",
                           fringe, baseC, "raBaseC");
            } else {
                trace->add("Car benefit, travel allowance, other fringe benefits, medical benefit and other expenses",
                           fringe, fringeTotal);
                trace->add("R/A limit C base: no retirement fund, so the cash salary as well",
                           fig(fringeTotal) + " + " + fig(cash), baseC, "raBaseC");
            }
        });
    }
    const RaLimits limits = raLimitsFor(st.pension, baseC, m.p, trace);
    st.raLimitA = limits.limitA;
    st.raBaseC = limits.baseC;
    st.raLimitC = limits.limitC;
    st.raAllowed = raAllowedFor(m.raRequest, m.raDirective, limits.max, trace);

    // Only the taxable part of the travel allowance enters here, whereas the net pay below
    // includes the whole allowance.
    double taxable = m.carBenefit + cash + m.taxableTravel + m.otherFringeBenefits + m.otherExpensesTotal - st.pension -
                     st.raAllowed - m.medicalDeductions;
    double uifBase = m.carBenefit + cash + m.taxableTravel + m.otherFringeBenefits + m.otherExpensesTotal;
    if (Traced) {
        traceCold([=] { traceTaxable(*trace, m, cash, st, taxable, uifBase); });
    }
    // Both sums grow by the same amounts, and neither amount depends on the cash salary, so the
    // taxable income and UIF base stay linear between breakpoints.
    if (!m.medicalCounts) {
        const double taxableBefore = taxable;
        const double uifBefore = uifBase;
        taxable = taxable + m.medicalBenefit + m.medicalAidOwn;
        uifBase = uifBase + m.medicalBenefit + m.medicalAidOwn;
        if (Traced) {
            traceCold([=] {
                const std::string added = " + " + fig(m.medicalBenefit) + " + " + fig(m.medicalAidOwn);
                trace->add("Below age 65 the medical benefit and own medical aid are taxed: taxable income",
                           fig(taxableBefore) + added, taxable);
                trace->add("UIF base with the medical benefit and own medical aid", fig(uifBefore) + added, uifBase);
            });
        }
    }
    // The figure for one period, before any scaling to a year.
    st.taxableIncome = taxable;
    st.tax = periodTaxFor(tax, taxable, m.rebate, m.p, trace);

    st.uifBase = uifBase;
    const UifShares uif = uifSharesFor(uifBase, m.uifCeiling, s, trace);
    st.uifEmployee = uif.employee;
    st.uifEmployer = uif.employer;
    st.skillsLevy = skillsLevyFor(uifBase, st.pension, st.raAllowed, s, trace);

    // Fringe benefits and the R/A allowed are not paid out or deducted here; they act on the net
    // pay through tax and UIF. A cash salary of 10000 with 2000 travel, 500 pension, 1500 tax and
    // 100 UIF leaves 9900.
    st.netPay = cash + m.travelAllowance - st.pension - m.medicalDeductions - st.tax - st.uifEmployee - st.provident;
    if (Traced) {
        traceCold([=] {
            trace->add("Net pay: cash salary and travel allowance, less pension, medical deductions, tax, UIF and "
                       "provident",
                       fig(cash) + " + " + fig(m.travelAllowance) + " − " + fig(st.pension) + " − " +
                           fig(m.medicalDeductions) + " − " + fig(st.tax) + " − " + fig(st.uifEmployee) + " − " +
                           fig(st.provident),
                       st.netPay);
        });
    }
    return st;
}

// The step on a model already bounded: the searches bound it once, not for every rand.
NetToGrossStep stepOf(const NetToGrossModel& m, double cash, TaxState& tax, Trace* trace) {
    return trace ? netToGrossStepOn<true>(m, cash, tax, trace) : netToGrossStepOn<false>(m, cash, tax, nullptr);
}

} // namespace

// Bounds the model and the cash salary on each call, which suits single evaluations; the searches
// go to stepOf directly.
NetToGrossStep netToGrossStep(const NetToGrossModel& model, double cash, TaxState& tax, Trace* trace) {
    return stepOf(boundedModel(model), boundedInput(cash), tax, trace);
}

// Tries each rand from 1 upwards, so its cost grows with the answer.
CashSearch countCashSalary(const NetToGrossModel& model, TaxState& tax, double limit) {
    return countFrom(boundedModel(model), tax, 1, boundedInput(limit));
}

CashSearch searchCashSalary(const NetToGrossModel& model, TaxState& tax, double limit, long scanBudget) {
    return FirstAboveSearch(boundedModel(model), tax, boundedInput(limit), scanBudget).run();
}

// Refuses what cannot be calculated, builds the model, searches for the cash salary and fills the
// result from one last step. `in` is changed for the caller: its figures are bounded and, below
// 65, its medical deductions cleared.
PackageResult calculateNetToGross(PackageInput& in, const PackageSetup& givenSetup, PackagePeriod period,
                                  TaxState& tax, Trace* trace) {
    boundPackageInput(in);
    const PackageSetup setup = boundedSetup(givenSetup);
    if (in.netRequired == 0) {
        if (trace) {
            traceCold([=] { trace->note("Nothing to calculate: the net salary required is 0"); });
        }
        return refusedResult(PackageFamily::NetToGross, in, PackageRefusal::NothingToCalculate, "");
    }
    // 3000 travel, 500 fringe benefits and no other expenses less an R/A request of 1000 come to
    // 2500, which is refused for a net of 2000. An exact match goes on to the search.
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
    // Must precede the model, which copies the medical deductions.
    clearMedicalDeductionsBelow65(in);
    traceCommonStart(trace, period, in.age);
    const NetToGrossModel model = netToGrossModel(in, setup, period, trace);
    const CashSearch found = searchCashSalary(model, tax);
    if (found.outcome != CashSearchOutcome::Found) {
        if (trace) {
            traceCold([=] { trace->note(netUnreachableMessage); });
        }
        return refusedResult(PackageFamily::NetToGross, in, PackageRefusal::NetUnreachable, netUnreachableMessage);
    }
    if (trace) {
        trace->add("Cash salary: the smallest whole rand whose net pay exceeds the net required of R " +
                       fig(in.netRequired),
                   {}, found.cashSalary, "cashSalary");
        const double lower = found.cashSalary - 1;
        // This extra step overwrites the tax state with the figures of the lower salary, so it has
        // to stay ahead of the final evaluation.
        const double lowerNet = netToGrossStep(model, lower, tax).netPay;
        trace->add("Net pay one rand lower, on R " + fig(lower) + ", does not exceed the net required", {}, lowerNet);
        trace->note("The working on the cash salary of R " + fig(found.cashSalary) + ":");
    }
    // Evaluated once more so that the tax state holds the figures of the cash salary found.
    const NetToGrossStep step = netToGrossStep(model, found.cashSalary, tax, trace);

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
    // Taken from the model, since the medical figures do not vary with the cash salary.
    r.medicalBenefit = model.medicalBenefit;
    r.taxFreeMedical = model.taxFreeMedical;
    r.raLimitA = step.raLimitA;
    r.raBaseC = step.raBaseC;
    r.raLimitC = step.raLimitC;

    // Comes after the assignments above because it completes the result from them.
    completeFromShown(PackageFamily::NetToGross, in, r, trace);
    return r;
}

} // namespace quorvel
