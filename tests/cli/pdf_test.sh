#!/bin/sh
# quorvel-calc --pdf: a staff list's printouts in one PDF, written with no display at all.
calc="$1"
sample="$2"
fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

{ cat "$sample"; echo 'Refused Rossouw,40,12.5,0,0,0,0,0,0'; } >"$work/list.csv"
out=$("$calc" monthly --csv "$work/list.csv" --pdf "$work/staff.pdf" 2>"$work/err")
[ $? -eq 1 ] || fail "a list with a refused row must exit 1: $(cat "$work/err")"
grep -q 'row 7 (Refused Rossouw), salary: must be a whole number' "$work/err" || fail "no refused row: $(cat "$work/err")"
[ "$out" = "$(printf 'printed 6\nrefused 1')" ] || fail "unexpected counts: $out"
text=$(pdftotext "$work/staff.pdf" -) || fail "no readable PDF"
[ "$(echo "$text" | grep -c 'Monthly Check')" -eq 6 ] || fail "not one printout per computed row: $text"
for expected in "Thandi Mokoena" "Sipho Nkosi" "Payroll totals" "Total paid over" "39 614.73"; do
    echo "$text" | grep -qF "$expected" || fail "the PDF lacks \"$expected\": $text"
done
echo "$text" | grep -q 'Refused Rossouw' && fail "a refused row was printed"

"$calc" monthly --csv "$sample" --pdf "$work/af.pdf" --language af >/dev/null || fail "the Afrikaans PDF exits non-zero"
pdftotext "$work/af.pdf" - | grep -q 'Maandelikse Inkomste' || fail "the Afrikaans PDF is not in Afrikaans"
# The printouts that carry a chart carry it here too, drawn without a display.
printf 'name,period,packageAmount\nFay,annual,400000\n' >"$work/package.csv"
"$calc" gross-to-net --csv "$work/package.csv" --pdf "$work/package.pdf" >/dev/null || fail "the package PDF exits non-zero"
pdftotext "$work/package.pdf" - | grep -q 'Where the total cost to company of R 405 399.44 goes' ||
    fail "the package printout lacks its chart"
printf 'name,salary\nAnna,180000\n' >"$work/annual.csv"
"$calc" annual --csv "$work/annual.csv" --pdf "$work/annual.pdf" --language af >/dev/null ||
    fail "the annual PDF exits non-zero"
pdftotext "$work/annual.pdf" - | grep -q 'Gemiddelde koers' || fail "the Afrikaans annual printout lacks its chart"

"$calc" gross-to-net --csv --pdf "$work/p.pdf" "$work/none.csv" 2>/dev/null
[ $? -eq 2 ] || fail "an unreadable list must exit 2"
[ -e "$work/p.pdf" ] && fail "an unreadable list left a PDF"

# The PDF named as the list itself would destroy the list.
cp "$sample" "$work/same.csv"
"$calc" monthly --csv --pdf "$work/same.csv" "$work/same.csv" >/dev/null 2>&1
[ $? -eq 2 ] || fail "a PDF over its own list must exit 2"
cmp -s "$sample" "$work/same.csv" || fail "the list was overwritten by its PDF"

# Refused before anything is written: each exits 2 with no file.
printf 'name,wage\nA,1\n' >"$work/bad.csv"
for args in "monthly --csv $work/bad.csv --pdf $work/x.pdf" "monthly --csv $sample --pdf $work/no/x.pdf" \
    "gross-to-net --csv $sample --pdf $work/x.pdf --language af" "car-allowance --csv $sample --pdf $work/x.pdf" \
    "monthly --pdf $work/x.pdf $sample" "monthly --csv $sample --language af"; do
    # shellcheck disable=SC2086
    err=$("$calc" $args 2>&1 >/dev/null)
    [ $? -eq 2 ] || fail "$args must exit 2: $err"
    [ -n "$err" ] || fail "$args says nothing"
    [ -e "$work/x.pdf" ] || [ -e "$work/no/x.pdf" ] && fail "$args left a file"
done
# Chosen rows: --rows for --pdf, --payslips and --totals; the list's pay period is read from beside it.
cp "$sample" "$work/run.csv"
echo 'period 01/07/2007 31/07/2007' >"$work/run.csv.period"
"$calc" monthly --csv "$work/run.csv" --pdf "$work/two.pdf" --rows 2,4 >/dev/null || fail "--rows with --pdf exits non-zero"
text=$(pdftotext "$work/two.pdf" -)
[ "$(echo "$text" | grep -c 'Monthly Check')" -eq 2 ] || fail "--rows 2,4 did not print two rows: $text"
echo "$text" | grep -q 'Thandi Mokoena' && fail "--rows 2,4 printed row 1"
echo "$text" | grep -q 'Pay period: July 2007' || fail "the printouts do not state the pay period"
out=$("$calc" monthly --csv "$work/run.csv" --payslips "$work/slips.pdf" --language af --rows 2-3) ||
    fail "--payslips exits non-zero"
[ "$out" = "$(printf 'printed 2\nrefused 0')" ] || fail "unexpected payslip counts: $out"
text=$(pdftotext "$work/slips.pdf" -)
[ "$(echo "$text" | grep -c 'Betaalstrokie')" -eq 2 ] || fail "not one Afrikaans payslip a row: $text"
for expected in "Pieter van Wyk" "Naledi Dlamini" "Julie 2007" "Netto betaling"; do
    echo "$text" | grep -qF "$expected" || fail "the payslips lack \"$expected\": $text"
done
"$calc" monthly --csv --totals --rows 5 "$work/run.csv" | grep -q '^rows 1$' || fail "--totals --rows 5 is not one row"
# Half a month beside the list is taxed as the same dates given in every row, not as a whole month.
cp "$sample" "$work/half.csv"
echo 'period 16/07/2007 31/07/2007' >"$work/half.csv.period"
half=$("$calc" monthly --csv --totals "$work/half.csv" | grep '^paidOver.total')
dated=$(sed 's/^name,/name,startDate,endDate,/; 2,$s/^\([^,]*\),/\1,16\/07\/2007,31\/07\/2007,/' "$sample" |
    "$calc" monthly --csv --totals | grep '^paidOver.total')
whole=$("$calc" monthly --csv --totals "$sample" | grep '^paidOver.total')
[ "$half" = "$dated" ] || fail "the pay period beside the list is not the rows' dates: $half, $dated"
[ "$half" != "$whole" ] || fail "the half month was taxed as a whole one"
# A choice of rows streams from standard input as the whole list does; the totals page says how many.
listed=$(($(grep -c . "$sample") - 1))
"$calc" monthly --csv --pdf "$work/piped.pdf" --rows 2,4 <"$work/run.csv" >/dev/null ||
    fail "--rows with --pdf from standard input exits non-zero"
pdftotext "$work/piped.pdf" - | grep -q "Chosen rows: 2 of $listed" || fail "the totals page does not say 2 of $listed"
# A row past the end (found only when the list has been read), row 0 or no number: exit 2, nothing written.
for output in "--pdf $work/bad.pdf" "--payslips $work/bad.pdf" "--totals"; do
    for args in "--rows $((listed + 1))" "--rows 2,$((listed + 1))" "--rows 0" "--rows x"; do
        # shellcheck disable=SC2086
        out=$("$calc" monthly --csv $output $args <"$work/run.csv" 2>"$work/err")
        [ $? -eq 2 ] || fail "$output $args must exit 2"
        [ -z "$out" ] || fail "$output $args wrote to standard output: $out"
        grep -q -- '--rows: ' "$work/err" || fail "$output $args does not say what is wrong with --rows"
        [ -e "$work/bad.pdf" ] && fail "$output $args left a file"
    done
done
# Nothing to print replaces no PDF: a list whose every row is refused, or one of a header alone,
# leaves the earlier file as it was and says why, as the window does.
printf 'name,salary\nA,1.5\nB,x\n' >"$work/refused.csv"
head -n 1 "$sample" >"$work/header.csv"
for output in --pdf --payslips; do
    "$calc" monthly --csv "$sample" $output "$work/good.pdf" >/dev/null || fail "$output of the sample exits non-zero"
    cp "$work/good.pdf" "$work/kept.pdf"
    for list in refused header; do
        "$calc" monthly --csv "$work/$list.csv" $output "$work/good.pdf" >"$work/out" 2>"$work/err"
        [ $? -eq 2 ] || fail "$output of the $list list must exit 2"
        grep -q 'There is no computed row to print' "$work/err" || fail "$output of the $list list: $(cat "$work/err")"
        cmp -s "$work/good.pdf" "$work/kept.pdf" || fail "$output of the $list list replaced the PDF"
    done
done

# A PDF sent to standard output is the PDF alone: the counts go to standard error.
"$calc" monthly --csv "$sample" --payslips /dev/stdout 2>"$work/err" | cat >"$work/piped.pdf"
tail -c 6 "$work/piped.pdf" | grep -q '%%EOF' || fail "the counts followed the PDF on standard output"
grep -q '^printed 6$' "$work/err" || fail "the counts of a PDF on standard output were not said: $(cat "$work/err")"
pdftotext "$work/piped.pdf" - | grep -q 'Thandi Mokoena' || fail "the PDF on standard output is not readable"

# A pay period kept beside the list that cannot be read, gives no period, or is one the calculator's
# window refuses: every way of reading the list refuses it, naming the file.
cp "$sample" "$work/p.csv"
for beside in dangling unreadable fifo folder garbage long weekly-month daily-range; do
    rm -rf "$work/p.csv.period"
    calc_name=monthly
    case "$beside" in
    dangling) ln -s "$work/nowhere" "$work/p.csv.period" ;;
    unreadable)
        [ "$(id -u)" -eq 0 ] && { echo "skip $beside: root reads every file"; continue; }
        echo 'period 16/07/2007 31/07/2007' >"$work/p.csv.period" && chmod 000 "$work/p.csv.period" ;;
    fifo) mkfifo "$work/p.csv.period" ;;
    folder) mkdir "$work/p.csv.period" ;;
    garbage) echo 'half of July' >"$work/p.csv.period" ;;
    # Read to its end: a period with more after it is no period of ours.
    long) { printf 'period 16/07/2007 31/07/2007'; printf '%300s' ''; echo 'and more'; } >"$work/p.csv.period" ;;
    weekly-month) echo 'period 01/07/2007 31/07/2007' >"$work/p.csv.period" && calc_name=weekly ;;
    daily-range) echo 'period 01/07/2007 31/12/2007' >"$work/p.csv.period" && calc_name=daily ;;
    esac
    for output in "" --totals "--pdf $work/np.pdf" "--payslips $work/np.pdf"; do
        # shellcheck disable=SC2086
        out=$(timeout 20 "$calc" $calc_name --csv $output "$work/p.csv" 2>"$work/err")
        status=$?
        [ $status -eq 2 ] || fail "$beside beside the list, ${output:-figures}: exit $status, not 2"
        grep -qF "$work/p.csv.period: " "$work/err" || fail "$beside, ${output:-figures}: not named: $(cat "$work/err")"
        [ -z "$out" ] || fail "$beside, ${output:-figures}: wrote figures: $out"
        [ -e "$work/np.pdf" ] && fail "$beside, ${output:-figures}: wrote a PDF"
    done
    chmod 644 "$work/p.csv.period" 2>/dev/null
done
rm -rf "$work/p.csv.period"

"$calc" annual --csv "$sample" --payslips "$work/bad.pdf" >/dev/null 2>&1
[ $? -eq 2 ] || fail "annual payslips must be refused"
"$calc" annual --describe | grep -q 'also read as medical' || fail "--describe does not list the old names"

# A payslip on paper carries the amounts worked by hand: 21 200 a month taxed (58 125 + 35 % of
# 4 400 − 7 740) ÷ 12 = 4 327.08, UIF 1 % of the ceiling 11 662, medical aid paid from the salary.
printf 'name,age,salary,commissions,travelAllowance,pensionContributions,raContributions,medicalAid\n%s\n' \
    'Anna,40,20000,1500,2000,1000,500,800' >"$work/anna.csv"
"$calc" monthly --csv "$work/anna.csv" --payslips "$work/anna.pdf" >/dev/null || fail "Anna's payslip exits non-zero"
text=$(pdftotext -layout "$work/anna.pdf" -) || fail "no readable payslip"
for line in "Total earnings +23 500.00" "PAYE.* +4 327.08" "Total deductions +6 743.70" "Net pay +16 756.30" \
    "Skills.* +212.00"; do
    echo "$text" | grep -qE "$line\$" || fail "the payslip lacks \"$line\": $text"
done
exit 0
