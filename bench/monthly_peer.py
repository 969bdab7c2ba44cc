#!/usr/bin/env python3
"""A plain Python peer of `quorvel-calc monthly --csv`, for the benchmark to race.

It reads the same CSV (header of input names, one row per month), computes the month's tax
deduction, UIF and skills levy in the same order of double arithmetic, and writes the same CSV.
It handles good rows only: the benchmark feeds it nothing else.
"""

import csv
import sys
from datetime import date
from decimal import ROUND_HALF_UP, Decimal

PRIMARY_REBATE = 7740.0
SECONDARY_REBATE = 4680.0
SECONDARY_REBATE_AGE = 65
BRACKETS = [  # lower bound, base amount, rate; the first bracket is 18 % of the whole income
    (112500.0, 20250.0, 25.0),
    (180000.0, 37125.0, 30.0),
    (250000.0, 58125.0, 35.0),
    (350000.0, 93125.0, 38.0),
    (450000.0, 131125.0, 40.0),
]
DEFAULTS = {
    "age": "0", "salary": "0", "commissions": "0", "bonus": "0", "travelAllowance": "0", "medicalAid": "0",
    "pensionContributions": "0", "raContributions": "0", "startDate": "01/03/2007", "endDate": "31/03/2007",
    "employeeUIF": "1", "employerUIF": "1", "skillLevy": "1", "uifLimit": "11662",
}
OUTPUTS = "taxableTravel,taxableTravelShown,periodTax,uifEmployee,uifEmployer,sdl,error"
CENT = Decimal("0.01")


def table_tax(x):
    if x <= BRACKETS[0][0]:
        return x * 18.0 / 100.0
    lower, base, rate = BRACKETS[0]
    for bracket in BRACKETS:
        if x > bracket[0]:
            lower, base, rate = bracket
    return base + (x - lower) * rate / 100.0


def shown(value):
    """Half away from zero on the exact binary value, to the cent."""
    return float(Decimal(value).quantize(CENT, rounding=ROUND_HALF_UP))


def text(value):
    """The shortest text that reads back to the same double, without a trailing .0 or -0."""
    if value == 0.0:
        return "0"
    r = repr(value)
    return r[:-2] if r.endswith(".0") else r


def day(text_):
    d, m, y = (int(part) for part in text_.split("/"))
    return date(y, m, d)


def days_in_month(start):
    following = date(start.year + start.month // 12, start.month % 12 + 1, 1)
    return (following - date(start.year, start.month, 1)).days


def monthly(row):
    age = int(row["age"])
    salary = float(int(row["salary"]))
    commissions = float(int(row["commissions"]))
    bonus = float(int(row["bonus"]))
    travel = float(int(row["travelAllowance"]))
    medical = float(int(row["medicalAid"]))
    pension = float(int(row["pensionContributions"]))
    ra = float(int(row["raContributions"]))
    start, end = day(row["startDate"]), day(row["endDate"])
    employee_uif, employer_uif = float(row["employeeUIF"]), float(row["employerUIF"])
    skill_levy, uif_limit = float(row["skillLevy"]), float(row["uifLimit"])

    month_days = days_in_month(start)
    worked = (end - start).days + 1
    if age < SECONDARY_REBATE_AGE:
        medical = 0.0
    taxable_travel = travel * 0.6
    period_income = salary + commissions + taxable_travel - medical - pension - ra
    annual_income = 12.0 * ((month_days / worked) * period_income)
    taxable = annual_income + bonus
    tax_with_bonus = table_tax(taxable)
    taxable = taxable - bonus
    tax_without_bonus = table_tax(taxable)
    rebate = PRIMARY_REBATE + SECONDARY_REBATE if age >= SECONDARY_REBATE_AGE else PRIMARY_REBATE
    with_bonus = max(tax_with_bonus - rebate, 0.0)
    without_bonus = max(tax_without_bonus - rebate, 0.0)
    period_tax = max((with_bonus - without_bonus) + (without_bonus / 12.0) * worked / month_days, 0.0)

    uif_base = salary + bonus + travel * 0.6
    uif_amount = uif_limit if uif_base > uif_limit else uif_base
    sdl_base = uif_base - (pension + ra) + commissions
    figures = [taxable_travel, float(round(taxable_travel)), period_tax, shown(uif_amount * employee_uif / 100),
               shown(uif_amount * employer_uif / 100), shown(sdl_base * (skill_levy / 100))]
    return ",".join(text(f) for f in figures) + ","


def main():
    source = open(sys.argv[1], newline="") if len(sys.argv) > 1 else sys.stdin
    reader = csv.reader(source)
    header = next(reader)
    out = sys.stdout
    out.write(OUTPUTS + "\n")
    for cells in reader:
        row = dict(DEFAULTS)
        row.update((name, cell) for name, cell in zip(header, cells) if cell)
        out.write(monthly(row) + "\n")


if __name__ == "__main__":
    main()
