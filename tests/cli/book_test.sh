#!/bin/sh
# A small payroll year through "quorvel-calc book": three employees, March and April imported, the
# net-pay list, the certificates and the reconciliation, every amount worked by hand.
calc="$1"
fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
cd "$work" || exit 1
book="$work/karoo.qvbook"

# want STATUS COMMAND...: runs the command, its output in out and err, and checks its exit status.
want() {
    expected=$1
    shift
    "$@" >out 2>err
    status=$?
    [ "$status" -eq "$expected" ] || fail "$* gave $status, not $expected: $(cat err)"
}
# line FILE TEXT: FILE holds the line TEXT.
line() { grep -qxF -- "$2" "$1" || fail "$1 has no line \"$2\":$(printf '\n'; cat "$1")"; }

# 2008 tables: R10 000 a month is R120 000 a year, R22 125 - R7 740 rebate = R14 385, R1 198.75 a
# month; with R1 000 commission R132 000, R25 125 - R7 740 = R17 385, R1 448.75. UIF 1% of the
# salary (commission not counted), the levy 1% of the remuneration. R3 000 and R2 000 are under the
# threshold: no PAYE.
cat >march.csv <<'CSV'
employeeNumber,name,taxNumber,dateOfBirth,salary,commissions
E001,Anna Smit,0123456789,01/01/1967,10000,
E002,Ben Mokoena,,,3000,
CSV
echo 'period 01/03/2007 31/03/2007' >march.csv.period
# April: Ben by his name alone, Carla new by her number.
cat >april.csv <<'CSV'
employeeNumber,name,salary,commissions
E001,Anna Smit,10000,1000
,Ben Mokoena,3000,
E003,Carla Jacobs,2000,
CSV

want 0 "$calc" book "$book" --create --employer "Karoo Kettles" --import march.csv
line out "imported 2 rows into March 2007, 2 employees added"
want 0 "$calc" book "$book" --import april.csv --period 01/04/2007 30/04/2007
line out "imported 3 rows into April 2007, 1 employees added"
want 2 "$calc" book "$book" --import march.csv --period 01/04/2007 30/04/2007 --calculator annual
# A name two employees share is refused, naming the row, and nothing changes.
printf 'employeeNumber,name,salary\nE004,Ben Mokoena,1\n' >twins.csv
want 0 "$calc" book "$book" --import twins.csv --period 01/05/2007 31/05/2007
printf 'name,salary\nAnna Smit,1\nBen Mokoena,2\n' >ambiguous.csv
want 0 "$calc" book "$book" --export 2007-04 before.csv
want 2 "$calc" book "$book" --import ambiguous.csv --period 01/04/2007 30/04/2007
grep -qF "ambiguous.csv: row 2 (Ben Mokoena): 2 employees of the book are called that" err || fail "$(cat err)"
want 0 "$calc" book "$book" --export 2007-04 after.csv
cmp -s before.csv after.csv || fail "a refused list changed the book"
# May goes again: it only made the twin.
printf 'employeeNumber,salary\nE004,0\n' >may.csv
want 0 "$calc" book "$book" --import may.csv --period 01/05/2007 31/05/2007

# Net pay for April: 11 000 - 1 448.75 - 100 = 9 451.25; 3 000 - 30 = 2 970; 2 000 - 20 = 1 980.
want 0 "$calc" book "$book" --net-pay 2007-04 "$work/net.csv"
line net.csv "employeeNumber,name,bank,branchCode,accountNumber,netPay"
line net.csv "E001,Anna Smit,,,,9451.25"
line net.csv ",Total,,,,14401.25"

# Anna's certificate: salary 20 000, commission 1 000, gross 21 000; PAYE 1 198.75 + 1 448.75;
# UIF (hers and the employer's) 4 x 100; levy 100 + 110; together 3 257.50. Ben paid no PAYE.
want 0 "$calc" book "$book" --certificates-csv certificates.csv
line certificates.csv "employeeNumber,name,idNumber,taxNumber,certificate,firstDay,lastDay,3601,3605,3606,3701,3699,4001,4005,4006,4102,4141,4142,4149"
line certificates.csv "E001,Anna Smit,,0123456789,IRP5,01/03/2007,30/04/2007,20000,0,1000,0,21000,0,0,0,2647.50,400.00,210.00,3257.50"
grep -q '^E002,Ben Mokoena,,,IT3(a),01/03/2007,30/04/2007,6000,' certificates.csv || fail "$(cat certificates.csv)"

# Declared as computed, the year balances; a row changed after its month was declared does not.
for month in 2007-03 2007-04 2007-05; do
    want 0 "$calc" book "$book" --declare $month
done
want 0 "$calc" book "$book" --reconciliation
# April: UIF 2 x (100 + 30 + 20), levy 110 + 30 + 20.
line out "2007-04: declared PAYE 1448.75, UIF 300.00, SDL 160.00; certificates PAYE 1448.75, UIF 300.00, SDL 160.00"
line out "balances"
printf 'employeeNumber,salary\nE002,3100\n' >late.csv
want 0 "$calc" book "$book" --import late.csv --period 01/03/2007 31/03/2007
want 1 "$calc" book "$book" --reconciliation
line out "difference 2007-03, employee E002: PAYE 0.00, UIF -2.00, SDL -1.00"
line out "does not balance"

# The export is a staff list every mode reads: the same figures, the same totals.
want 0 "$calc" book "$book" --export 2007-04 april-out.csv
line april-out.csv "employeeNumber,name,idNumber,taxNumber,dateOfBirth,age,salary,commissions"
line april-out.csv "E001,Anna Smit,,0123456789,01/01/1967,40,10000,1000"
line april-out.csv.period "period 01/04/2007 30/04/2007"
want 0 "$calc" monthly --csv april-out.csv
line out "Anna Smit,0.00,0,1448.75,100.00,100.00,110.00,"
want 0 "$calc" monthly --csv --totals april-out.csv
line out "paidOver.paye 1448.75"

# Outputs named as the book, as the list being read, or as another book are refused, all unchanged.
cp "$book" other.qvbook
for target in "$book" late.csv other.qvbook; do
    before=$(cksum <"$target")
    # Read as the list of this run, late.csv is an input: the import goes first, the same rows again.
    want 2 "$calc" book "$book" $([ "$target" = late.csv ] && echo --import late.csv --period 01/03/2007 31/03/2007) \
        --net-pay 2007-04 "$target"
    [ "$(cksum <"$target")" = "$before" ] || fail "the net-pay list was written over $target"
    grep -qF "cannot write" err || fail "$target: $(cat err)"
done
want 2 "$calc" book "$book" --export 2007-04 "$book"
want 2 "$calc" book "$book" --export 2008-04 x.csv
grep -qF 'the book has no period "2008-04"' err || fail "$(cat err)"
[ ! -e x.csv ] || fail "a period the book lacks was exported"
echo "book test passed"
