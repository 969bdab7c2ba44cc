#!/bin/sh
# Damaged and locked settings: each bad value is named on standard error, rows that rely on it are
# refused, rows that give their own value are computed, and the run exits 1.
calc="$1"
delivered="$2"
fail() { echo "FAIL: $*" >&2; exit 1; }

dir=$(mktemp -d) || fail "no temporary folder"
trap 'rm -rf "$dir"' EXIT
# The program reads the Settings.mdb beside itself first.
cp "$calc" "$dir/quorvel-calc" || fail "cannot copy the program"
rows='[{"salary":10000},{"salary":10000,"employeeUIF":2}]'

check_bad() { # SQL value of EmployeeUIF, what the message must say of it
    cp "$delivered" "$dir/Settings.mdb" && sqlite3 "$dir/Settings.mdb" "UPDATE Setup SET EmployeeUIF = $1" ||
        fail "cannot damage the settings with $1"
    out=$(echo "$rows" | "$dir/quorvel-calc" monthly 2>"$dir/err")
    status=$?
    [ "$status" -eq 1 ] || fail "EmployeeUIF $1: exit $status, not 1"
    grep -q "field EmployeeUIF of the settings file \"$dir/Settings.mdb\" $2" "$dir/err" ||
        fail "EmployeeUIF $1: no message naming it: $(cat "$dir/err")"
    grep -q 'row 1, employeeUIF: not given' "$dir/err" || fail "EmployeeUIF $1: row 1 not refused: $(cat "$dir/err")"
    grep -q 'row 2' "$dir/err" && fail "EmployeeUIF $1: row 2 refused: $(cat "$dir/err")"
    # Row 2 gives 2 %, so its UIF is 2 % of 10 000; the output stays valid JSON.
    echo "$out" | grep -q '"uifEmployee":200.00[,}]' || fail "EmployeeUIF $1: row 2 not computed: $out"
    if command -v python3 >/dev/null; then
        echo "$out" | python3 -c 'import json,sys; json.load(sys.stdin)' || fail "EmployeeUIF $1: not JSON: $out"
    fi
}

check_bad "'abc'" 'holds the text "abc", not a number'
check_bad "'5abc'" 'holds the text "5abc"'
check_bad "x'00ff'" 'holds binary data (2 bytes)'
check_bad "-50" 'holds -50, not a percentage from 0 to 100'
check_bad "250" 'holds 250,'
check_bad "1e300" 'holds 1e+300,'
check_bad "1e999" 'holds inf,'
check_bad "NULL" 'is empty'

# A file that cannot be read as settings at all is no licence to use the delivered rates (1 % UIF
# where the user keeps 2 %): every Setup input is unusable, named with the file, and the run exits 1.
given='{"salary":10000,"employeeUIF":2,"employerUIF":1,"skillLevy":1,"uifLimit":11662}'
check_unusable() { # what is at Settings.mdb, what the message must say
    out=$(echo "[{\"salary\":10000},$given]" | timeout 10 "$dir/quorvel-calc" monthly 2>"$dir/err")
    status=$?
    [ "$status" -eq 1 ] || fail "$1: exit $status, not 1: $(cat "$dir/err")"
    grep -q "$dir/Settings.mdb: the settings file cannot be read ($2" "$dir/err" ||
        fail "$1: no message naming the file: $(cat "$dir/err")"
    grep -q 'row 1, employeeUIF: not given' "$dir/err" || fail "$1: row 1 not refused: $(cat "$dir/err")"
    echo "$out" | grep -q '"uifEmployee":200.00[,}]' || fail "$1: the row giving its own values not computed: $out"
}
for damage in empty random no-table no-column folder fifo; do
    rm -rf "$dir/Settings.mdb"
    case "$damage" in
    empty) : >"$dir/Settings.mdb" && check_unusable "$damage" 'no such table: Setup' ;;
    random) head -c 4096 /dev/urandom >"$dir/Settings.mdb" && check_unusable "$damage" 'file is not a database' ;;
    no-table)
        cp "$delivered" "$dir/Settings.mdb" && sqlite3 "$dir/Settings.mdb" "DROP TABLE Setup"
        check_unusable "$damage" 'no such table: Setup' ;;
    no-column)
        cp "$delivered" "$dir/Settings.mdb" && sqlite3 "$dir/Settings.mdb" "ALTER TABLE Setup DROP COLUMN UIFLimit"
        check_unusable "$damage" 'no such column: UIFLimit' ;;
    folder) mkdir "$dir/Settings.mdb" && check_unusable "$damage" 'it is not a regular file' ;;
    # A pipe is never opened: nothing would ever be written to it.
    fifo) mkfifo "$dir/Settings.mdb" && check_unusable "$damage" 'it is not a regular file' ;;
    esac
done
rm -rf "$dir/Settings.mdb"

# A program killed mid-write leaves a hot journal that only a writer may roll back: refused (read-only,
# the file is never changed here) without waiting, and once a writer has rolled it back, used again.
cp "$delivered" "$dir/Settings.mdb"
sqlite3 "$dir/Settings.mdb" "UPDATE Setup SET EmployeeUIF = 2; CREATE TABLE Filler (x BLOB);
    WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) INSERT INTO Filler SELECT randomblob(1000) FROM n;"
mkfifo "$dir/feed"
sqlite3 "$dir/Settings.mdb" <"$dir/feed" &
writer=$!
exec 3>"$dir/feed"
echo "PRAGMA cache_size = 5; BEGIN; UPDATE Setup SET EmployeeUIF = 5; UPDATE Filler SET x = randomblob(1000);" >&3
tries=0
until [ "$(stat -c %s "$dir/Settings.mdb-journal" 2>/dev/null || echo 0)" -gt 100000 ] || [ $tries -ge 100 ]; do
    sleep 0.1; tries=$((tries + 1))
done
sleep 0.5
kill -KILL $writer # the writer dies mid-transaction
wait $writer 2>/dev/null
exec 3>&-
[ -s "$dir/Settings.mdb-journal" ] || fail "no hot journal was left to test with"
before=$(cksum <"$dir/Settings.mdb")
check_unusable "hot journal" 'attempt to write a readonly database'
[ "$(cksum <"$dir/Settings.mdb")" = "$before" ] && [ -s "$dir/Settings.mdb-journal" ] ||
    fail "hot journal: the command line changed the settings"
# The windows open it for writing, and the first read rolls it back.
sqlite3 "$dir/Settings.mdb" "SELECT count(*) FROM Setup" >/dev/null
out=$(echo '{"salary":10000}' | "$dir/quorvel-calc" monthly 2>"$dir/err") || fail "after the roll-back: $(cat "$dir/err")"
echo "$out" | grep -q '"uifEmployee":200.00[,}]' || fail "after the roll-back the user's 2 % is not used: $out"

# A value on the boundary is used as it is; a calculator that does not use the bad field is untouched.
cp "$delivered" "$dir/Settings.mdb" && sqlite3 "$dir/Settings.mdb" "UPDATE Setup SET EmployeeUIF = 100, UIFLimit = 999999, PensionCont = 250"
out=$(echo '{"salary":12000}' | "$dir/quorvel-calc" monthly 2>"$dir/err") || fail "boundary values refused: $(cat "$dir/err")"
[ -s "$dir/err" ] && fail "boundary values reported: $(cat "$dir/err")"
echo "$out" | grep -q '"uifEmployee":12000.00[,}]' || fail "boundary values not used: $out"

# Another program holds the file: reported as locked after about a second, rows relying on it refused.
cp "$delivered" "$dir/Settings.mdb"
(echo "BEGIN EXCLUSIVE;"; sleep 4; echo "ROLLBACK;") | sqlite3 "$dir/Settings.mdb" &
holder=$!
sleep 0.5
start=$(date +%s%N)
given='{"salary":10000,"employeeUIF":2,"employerUIF":1,"skillLevy":1,"uifLimit":11662}'
out=$(echo "[{\"salary\":10000},$given]" | "$dir/quorvel-calc" monthly 2>"$dir/err")
status=$?
waited=$(( ($(date +%s%N) - start) / 1000000 ))
wait $holder
[ "$status" -eq 1 ] || fail "locked: exit $status, not 1"
grep -q 'locked by another program' "$dir/err" || fail "locked: not said: $(cat "$dir/err")"
grep -q 'row 1, employeeUIF: not given' "$dir/err" || fail "locked: row 1 not refused: $(cat "$dir/err")"
echo "$out" | grep -q '"uifEmployee":200.00[,}]' || fail "locked: row 2 not computed: $out"
[ "$waited" -ge 800 ] && [ "$waited" -lt 3000 ] || fail "locked: waited $waited ms"
cmp -s "$delivered" "$dir/Settings.mdb" || fail "locked: the file was changed"
exit 0
