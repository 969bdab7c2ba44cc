#!/bin/sh
# Timed script (not a test): the peak memory of quorvel-calc --totals and --pdf as a staff list
# grows, to show that both read a row at a time. --totals goes to a million rows; --pdf, which
# draws a page a row, to a few thousand, enough to show the peak does not follow the rows.
#
#   bench/staff_memory.sh [path/to/quorvel-calc] [totals rows] [pdf rows]
calc="${1:-build/dev/bin/quorvel-calc}"
totalsRows="${2:-1000000}"
pdfRows="${3:-2000}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

list() {
    awk -v rows="$1" 'BEGIN {
        print "name,age,salary,commissions,bonus,travelAllowance,medicalAid,pensionContributions,raContributions"
        for (i = 0; i < rows; i++) print "Employee " i "," 25 + i % 40 "," 3000 + i * 37 % 90000 ",0,0," i % 5 * 250 ",500,0,0"
    }' >"$work/list.csv"
}

# measure LABEL ARGS...: the run's peak resident memory and its time.
measure() {
    label="$1"
    shift
    /usr/bin/time -f "%M %e" -o "$work/time" "$@" >/dev/null 2>"$work/err"
    status=$?
    # GNU time puts "Command exited with non-zero status N" before the figures.
    set -- $(tail -n 1 "$work/time")
    printf '%-34s exit %d  peak %7.1f MB  %6.1f s\n' "$label" "$status" "$(echo "$1 / 1024" | bc -l)" "$2"
}

for rows in 10000 100000 "$totalsRows"; do
    list "$rows"
    measure "--totals, $rows rows" "$calc" monthly --csv --totals "$work/list.csv"
done
# Endless input that never ends a line: the run must stop at the line limit, not grow.
measure "--totals, /dev/zero" timeout 60 "$calc" monthly --csv --totals /dev/zero
for rows in 200 $((pdfRows / 2)) "$pdfRows"; do
    list "$rows"
    # The PDF helper is the child that holds the pages; time -f %M reports the larger of the two.
    measure "--pdf, $rows rows" "$calc" monthly --csv "$work/list.csv" --pdf "$work/list.pdf"
done
