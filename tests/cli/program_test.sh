#!/bin/sh
# The program's exit status and streams: figures on standard output, failed rows on standard error.
calc="$1"
fail() { echo "FAIL: $*" >&2; exit 1; }

out=$(printf 'age,salary\n40,10000\n' | "$calc" monthly --csv) || fail "a good CSV batch exits non-zero"
# The UIF figures follow Settings.mdb beside the program; the tax does not.
case "$(echo "$out" | sed -n 2p)" in 0.00,0,1198.75,*) ;; *) fail "unexpected CSV figures: $out" ;; esac

# Figures as the window shows them by default; --exact gives the full doubles, as before.
row='age,salary,startDate,endDate\n40,10000,15/03/2007,31/03/2007\n'
[ "$(printf '%b' "$row" | "$calc" monthly --csv | sed -n 2p)" = "0.00,0,1875.12,100.00,100.00,100.00," ] ||
    fail "the figures are not as the window shows them: $(printf '%b' "$row" | "$calc" monthly --csv)"
[ "$(printf '%b' "$row" | "$calc" monthly --csv --exact | sed -n 2p)" = "0,0,1875.1209677419354,100,100,100," ] ||
    fail "--exact does not give the full figures: $(printf '%b' "$row" | "$calc" monthly --csv --exact)"
[ "$(echo '{"raccSalary":200000,"raccRooms":4,"raccFurn":2,"raccPeriod":12}' | "$calc" company-house --exact)" = \
    '{"raccRate":0.17,"raccAmount":30600,"raccAmountPrinted":30600}' ] || fail "the printed house amount is not as printed"
printf '%b' "$row" | "$calc" monthly --csv --totals --exact >/dev/null 2>&1
[ $? -eq 2 ] || fail "--exact with --totals must exit 2"

err=$(printf '[{"salary":1},{"salary":"x"}]' | "$calc" daily 2>&1 >/dev/null)
[ $? -eq 1 ] || fail "a failed row must exit 1"
echo "$err" | grep -q 'row 2, salary: not a number' || fail "no row message: $err"

printf '{}' | "$calc" no-such-calculator >/dev/null 2>&1
[ $? -eq 2 ] || fail "an unknown calculator must exit 2"

"$calc" --help | grep -q 'net-to-gross' || fail "--help lists no calculators"
"$calc" company-house --describe | grep -q 'raccPeriod' || fail "--describe lists no inputs"
# The period of use is at most a year, as the windows take it: the help says so and a 13th month is refused.
for pair in company-car:fbccMonths company-house:raccPeriod; do
    name=${pair%%:*} input=${pair#*:}
    "$calc" "$name" --describe | grep -Eq "^  $input +0 +whole number, 0 to 12\$" || fail "$name: --describe allows more than 12 months"
    err=$(printf '{"%s":13}' "$input" | "$calc" "$name" 2>&1 >/dev/null)
    [ $? -eq 1 ] || fail "$name: 13 months must exit 1"
    echo "$err" | grep -q "row 1, $input: The period of use may only be between 1 and 12 months" ||
        fail "$name: 13 months not refused by the rule: $err"
    printf '{"%s":12}' "$input" | "$calc" "$name" >/dev/null || fail "$name: 12 months refused"
done
# Output that cannot be written fails, said on standard error: a full disk and a closed pipe.
err=$(printf '{}' | "$calc" annual 2>&1 >/dev/full)
[ $? -eq 2 ] || fail "a full disk must exit 2"
echo "$err" | grep -q 'cannot write the output' || fail "no word of the full disk: $err"
"$calc" --help >/dev/full 2>/dev/null && fail "--help to a full disk must fail"
status=$( { { awk 'BEGIN { print "salary"; for (i = 0; i < 200000; i++) print i }' | "$calc" daily --csv 2>/dev/null
             echo $? >&3; } | head -c 100 >/dev/null; } 3>&1)
[ "$status" -eq 2 ] || fail "a closed pipe must exit 2, not $status"
# A staff list's totals: the sample's, then a refused row named and left out, then a file refused whole.
sample="$(dirname "$0")/../../data/help/staff-sample.csv"
out=$("$calc" monthly --csv --totals "$sample") || fail "the sample's totals exit non-zero"
echo "$out" | grep -qx 'paidOver.total 39614.73' || fail "unexpected totals: $out"
err=$(printf 'name,salary\nA,7800\nB,1.5\n' | "$calc" monthly --csv --totals 2>&1 >/dev/null)
[ $? -eq 1 ] || fail "a refused staff row must exit 1"
echo "$err" | grep -q 'row 2 (B), salary: must be a whole number' || fail "no refused row message: $err"
out=$(printf 'name,salary\nA,7800\nB,1.5\n' | "$calc" monthly --csv --totals 2>/dev/null)
echo "$out" | grep -qx 'paidOver.paye 759.00' || fail "a refused row counted: $out"
err=$(printf 'name,wage\nA,1\n' | "$calc" monthly --csv --totals 2>&1 >/dev/null)
[ $? -eq 2 ] || fail "an unknown column must exit 2"
echo "$err" | grep -q 'standard input: row 1 (the header), column 2: "wage"' || fail "no word of the column: $err"
# --explain: the steps in each JSON row, or with --csv in their own file; misuse said before any input is read.
out=$(printf '{"age":40,"salary":10000}' | "$calc" monthly --explain) || fail "an explained row exits non-zero"
echo "$out" | grep -q '"label":"Tax for the month","formula":"14 385 ÷ 12","value":1198.75,"field":"periodTax"' ||
    fail "no working in the JSON row: $out"
out=$(printf '{"age":40,"salary":10000}' | "$calc" monthly --explain --detail) || fail "a detailed row exits non-zero"
echo "$out" | grep -q '"label":"Tax deduction (never below 0)","formula":"max(1 198.75, 0)","value":1198.75,"field":"periodTax"' ||
    fail "no steps in the JSON row: $out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'age,salary\n40,10000\n40,x\n' | "$calc" monthly --explain="$work/steps.csv" --detail --csv >"$work/out.csv" 2>/dev/null
[ $? -eq 1 ] || fail "a refused row among explained rows must exit 1"
[ "$(sed -n 1p "$work/steps.csv")" = "row,label,formula,value,field" ] || fail "no steps header"
grep -q '^1,Tax deduction (never below 0),"max(1 198.75, 0)",1198.75,periodTax$' "$work/steps.csv" ||
    fail "no tax step for row 1: $(cat "$work/steps.csv")"
grep -q '^2,' "$work/steps.csv" && fail "the refused row has steps"
[ "$(ls "$work")" = "out.csv
steps.csv" ] || fail "a temporary file is left beside the steps: $(ls "$work")"
# A run that fails leaves an earlier steps file as it was; a steps file that cannot be written fails the run.
printf 'salary\n1\n' | "$calc" daily --csv --explain="$work/steps.csv" --detail >/dev/full 2>/dev/null
[ $? -eq 2 ] || fail "a full disk under explained rows must exit 2"
grep -q '^1,Tax deduction' "$work/steps.csv" || fail "a failed run replaced the steps file"
err=$(printf 'salary\n1\n' | "$calc" daily --csv --explain=/dev/full 2>&1 >/dev/null)
[ $? -eq 2 ] || fail "steps to a full disk must exit 2"
echo "$err" | grep -q 'cannot write the steps to /dev/full' || fail "no word of the steps file: $err"
for misuse in "--csv --explain" "--csv --explain -" "--explain=$work/x" "--csv --totals --explain $work/x" \
    "--explain --explain" "--csv --explain $work/out.csv"; do
    # shellcheck disable=SC2086 # the words of each misuse are meant to split
    err=$("$calc" monthly $misuse </dev/null 2>&1 >/dev/null)
    [ $? -eq 2 ] || fail "$misuse must exit 2"
    echo "$err" | grep -q -- '--explain' || fail "$misuse: no word of --explain: $err"
    echo "$err" | grep -q 'Usage:' || fail "$misuse: no usage: $err"
done
[ -e "$work/x" ] && fail "a refused --explain wrote its file"
# Steps named as the very file the figures go to would leave only the steps.
printf 'salary\n1\n' >"$work/in.csv"
err=$("$calc" monthly --csv --explain="$work/figures.csv" "$work/in.csv" 2>&1 >"$work/figures.csv")
[ $? -eq 2 ] || fail "steps over the figures must exit 2: $err"
echo "$err" | grep -q 'would overwrite the figures' || fail "steps over the figures: $err"
# An option where a value belongs is a forgotten value, not a file named "--…".
for misuse in "--csv --pdf --totals" "--csv --pdf $work/x.pdf --language --csv"; do
    # shellcheck disable=SC2086
    err=$("$calc" monthly $misuse </dev/null 2>&1 >/dev/null)
    [ $? -eq 2 ] || fail "$misuse must exit 2"
    echo "$err" | grep -q 'needs a value' || fail "$misuse: $err"
done
# An option given twice (which one was meant?) and a PDF to "-" (a file named "-" appeared) are refused
# before anything is read or written.
cd "$work" || fail "no work folder"
for misuse in "--csv --pdf a.pdf --pdf b.pdf:--pdf given twice" "--csv --payslips a.pdf --payslips b.pdf:--payslips given twice" \
    "--csv --totals --rows 1 --rows 2:--rows given twice" "--csv --pdf a.pdf --language af --language en:--language given twice" \
    "--csv --payslips -:--payslips needs a file name" "--csv --pdf -:--pdf needs a file name"; do
    # shellcheck disable=SC2086
    err=$("$calc" monthly ${misuse%%:*} </dev/null 2>&1 >/dev/null)
    [ $? -eq 2 ] || fail "${misuse%%:*} must exit 2"
    echo "$err" | grep -q -- "${misuse#*:}" || fail "${misuse%%:*}: $err"
    [ -z "$(ls "$work" | grep -v -e '^out.csv$' -e '^steps.csv$' -e '^in.csv$' -e '^figures.csv$')" ] ||
        fail "${misuse%%:*} left $(ls "$work")"
done
cd - >/dev/null || exit 1
"$calc" monthly --help | grep -q '^Usage:' || fail "help after the calculator's name is not help"
exit 0
