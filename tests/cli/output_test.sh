#!/bin/sh
# What quorvel-calc writes (the steps file, the PDF) goes only where the user named it: every other
# file keeps its bytes, whatever the output is called, and a stopped run leaves nothing behind.
calc="$1"
sample="$2"
fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
ulimit -c 0 # QUIT would leave a core
root=$([ "$(id -u)" -eq 0 ] && echo yes)

sum() { cksum <"$1"; }
leftovers() { find "$work" -name '*.quorvel-unfinished.*'; }

# write PATH TARGET [INPUT]: the writing path with the list read from INPUT (the sample by default).
write() {
    case "$1" in
    steps) "$calc" monthly --csv --explain="$2" "${3:-$work/list.csv}" ;;
    pdf) "$calc" monthly --csv --pdf "$2" "${3:-$work/list.csv}" ;;
    esac
}
# What the path writes starts with this.
start() { case "$1" in steps) echo 'row,label' ;; pdf) echo '%PDF-' ;; esac; }

for path in steps pdf; do
    for target in new existing long-name read-only other-owner link-to-input fifo device folder stdin-input named-input; do
        rm -rf "$work/t" && mkdir "$work/t" && cp "$sample" "$work/list.csv" && chmod 0644 "$work/list.csv"
        out="$work/t/out"
        victim="" # the file that must keep its bytes
        expect=2
        case "$target" in
        new) expect=0 ;;
        long-name)
            # As long as a name may be (255 bytes, two-byte characters): no room for the temporary's suffix.
            out="$work/t/$(awk 'BEGIN { for (i = 0; i < 127; i++) printf "\303\251"; print "x" }')"
            expect=0 ;;
        existing)
            write "$path" "$out" >/dev/null 2>&1 || fail "$path: the first run failed"
            printf 'x' >>"$out" # a stale earlier output, replaced by the new one
            expect=0 ;;
        read-only)
            write "$path" "$out" >/dev/null 2>&1 && chmod 0444 "$out" && victim="$out" ;;
        other-owner)
            [ -n "$root" ] || { echo "skip $path $target: chown needs root"; continue; }
            write "$path" "$out" >/dev/null 2>&1 && chown nobody "$out" && victim="$out" ;;
        link-to-input) ln -s "$work/list.csv" "$out" && victim="$work/list.csv" ;;
        fifo)
            mkfifo "$out"
            cat "$out" >"$work/t/read" &
            reader=$!
            expect=0 ;;
        device)
            [ -n "$root" ] || { echo "skip $path $target: mknod needs root"; continue; }
            mknod "$out" c 1 3 # the null device, under a name of our own
            expect=0 ;;
        folder) mkdir "$out" && victim="$out" ;;
        esac
        before=$([ -f "$victim" ] && sum "$victim")
        case "$target" in
        stdin-input)
            # The input given as standard input and named again as the output.
            victim="$work/list.csv"
            before=$(sum "$victim")
            case "$path" in
            steps) "$calc" monthly --csv --explain="$victim" <"$victim" >/dev/null 2>"$work/err" ;;
            pdf) "$calc" monthly --csv --pdf "$victim" <"$victim" >/dev/null 2>"$work/err" ;;
            esac
            status=$? ;;
        named-input)
            # The input named right after the option, the figures read from standard input.
            victim="$work/list.csv"
            before=$(sum "$victim")
            case "$path" in
            steps) "$calc" monthly --csv --explain "$victim" <"$sample" >/dev/null 2>"$work/err" ;;
            pdf) "$calc" monthly --csv --pdf "$victim" <"$sample" >/dev/null 2>"$work/err" ;;
            esac
            status=$? ;;
        *)
            write "$path" "$out" >/dev/null 2>"$work/err"
            status=$? ;;
        esac
        # A FIFO the program did not write leaves its reader waiting: opened once for writing (a reader is
        # there, so it does not block) it ends, and the fault is reported rather than waited on.
        if [ "$target" = fifo ] && kill -0 "$reader" 2>/dev/null; then
            timeout 2 sh -c ': >"$1"' sh "$out" 2>/dev/null
        fi
        wait
        [ "$status" -eq "$expect" ] || fail "$path to $target exits $status, not $expect: $(cat "$work/err")"
        [ "$expect" -eq 2 ] && ! [ -s "$work/err" ] && fail "$path to $target is refused without a word"
        [ -z "$victim" ] || [ -d "$victim" ] || [ "$(sum "$victim")" = "$before" ] || fail "$path to $target changed $victim"
        [ -z "$(leftovers)" ] || fail "$path to $target left $(leftovers)"
        case "$target" in
        new | existing | long-name)
            [ "$(head -c 5 "$out")" = "$(start "$path" | head -c 5)" ] || fail "$path to $target wrote no $path"
            tail -c 1 "$out" | grep -q x && fail "$path to $target kept the stale output" ;;
        fifo)
            [ -p "$out" ] || fail "$path replaced the FIFO"
            [ "$(head -c 5 "$work/t/read")" = "$(start "$path" | head -c 5)" ] || fail "$path wrote nothing into the FIFO" ;;
        device) [ -c "$out" ] || fail "$path replaced the device" ;;
        folder) [ -z "$(ls "$out")" ] || fail "$path wrote into the folder" ;;
        read-only) [ "$(stat -c %a "$out")" = 444 ] || fail "$path changed the read-only file's mode" ;;
        other-owner) [ "$(stat -c %U "$out")" = nobody ] || fail "$path took the file from its owner" ;;
        esac
    done
done

# Figures appended to the very file being read would be read again without end.
cp "$sample" "$work/list.csv"
before=$(sum "$work/list.csv")
"$calc" monthly --csv "$work/list.csv" >>"$work/list.csv" 2>"$work/err"
[ $? -eq 2 ] || fail "figures appended to the input must exit 2"
[ "$(sum "$work/list.csv")" = "$before" ] || fail "figures were appended to the input"

# Nor is any other output sent into the list being read: the counts of a PDF turn into employees
# paid R 0 when appended, and a standard output opened over the list would overwrite its header.
for output in "--pdf $work/o.pdf" "--payslips $work/o.pdf" "--totals" ""; do
    for given in named stdin; do
        for redirect in append read-write; do
            cp "$sample" "$work/list.csv"
            before=$(sum "$work/list.csv")
            # shellcheck disable=SC2086
            case "$given-$redirect" in
            named-append) "$calc" monthly --csv $output "$work/list.csv" >>"$work/list.csv" 2>"$work/err" ;;
            named-read-write) "$calc" monthly --csv $output "$work/list.csv" 1<>"$work/list.csv" 2>"$work/err" ;;
            stdin-append) "$calc" monthly --csv $output <"$work/list.csv" >>"$work/list.csv" 2>"$work/err" ;;
            stdin-read-write) "$calc" monthly --csv $output <"$work/list.csv" 1<>"$work/list.csv" 2>"$work/err" ;;
            esac
            status=$?
            [ $status -eq 2 ] || fail "${output:-figures} ($given, $redirect) into the list exits $status, not 2"
            grep -q 'standard output is the input file' "$work/err" || fail "${output:-figures} ($given, $redirect): $(cat "$work/err")"
            [ "$(sum "$work/list.csv")" = "$before" ] || fail "${output:-figures} ($given, $redirect) changed the list"
            [ -e "$work/o.pdf" ] && fail "${output:-figures} ($given, $redirect) wrote a PDF"
        done
    done
done

# Steps written into the very input being read would be read back as rows without end: standard
# input named again, or one FIFO given as both.
for steps in /dev/stdin /proc/self/fd/0 fifo; do
    rm -f "$work/fifo"
    if [ "$steps" = fifo ]; then
        mkfifo "$work/fifo"
        cat "$sample" >"$work/fifo" &
        timeout 20 "$calc" monthly --csv --explain="$work/fifo" "$work/fifo" >/dev/null 2>"$work/err"
    else
        cat "$sample" | timeout 20 "$calc" monthly --csv --explain="$steps" >/dev/null 2>"$work/err"
    fi
    status=$?
    [ $status -eq 2 ] || fail "steps into the input ($steps) exits $status, not 2"
    grep -q 'it is the input' "$work/err" || fail "steps into the input ($steps): $(cat "$work/err")"
    [ "$steps" = fifo ] && { kill $! 2>/dev/null; wait; }
done

# A control character in a file name is shown as \xNN, never sent to the terminal raw.
err=$("$calc" monthly --csv "$sample" --pdf "$work/$(printf 'no\001where')/x.pdf" 2>&1 >/dev/null)
echo "$err" | grep -qF 'no\x01where' || fail "the control character is not shown as \\x01: $err"
printf '%s' "$err" | tr -d '\n' | LC_ALL=C grep -q "$(printf '\001')" && fail "a raw control character was printed"

# A long run stopped by a signal removes its unfinished file; one the caller ignores is still ignored.
awk 'BEGIN { print "name,salary"; for (i = 0; i < 100000; i++) print "E" i "," 10000 + i }' >"$work/long.csv"
head -n 401 "$work/long.csv" >"$work/pdf.csv"
for path in steps pdf; do
    for signal in INT TERM HUP QUIT; do
        rm -f "$work/out"
        input=$([ "$path" = pdf ] && echo "$work/pdf.csv" || echo "$work/long.csv")
        # A shell starts a background job with INT and QUIT ignored; the run gets them back.
        env --default-signal=INT,QUIT "$calc" monthly --csv $([ "$path" = pdf ] && echo --pdf "$work/out" ||
            echo --explain="$work/out") "$input" >/dev/null 2>&1 &
        pid=$!
        tries=0
        until [ -n "$(leftovers)" ] || [ $tries -ge 200 ]; do sleep 0.05; tries=$((tries + 1)); done
        [ -n "$(leftovers)" ] || fail "$path under $signal: no unfinished file was seen"
        kill -s "$signal" $pid
        wait $pid
        sleep 0.5 # the PDF program ends after the command line
        [ -z "$(leftovers)" ] || fail "$path under $signal left $(leftovers)"
        [ -e "$work/out" ] && fail "$path under $signal published a file"
    done
done

# The PDF program ends with the command line, even one killed outright, and never publishes after it.
"$calc" monthly --csv --pdf "$work/out" "$work/pdf.csv" >/dev/null 2>&1 &
pid=$!
tries=0
until [ -n "$(leftovers)" ] || [ $tries -ge 200 ]; do sleep 0.05; tries=$((tries + 1)); done
helper=$(pgrep -P $pid)
[ -n "$helper" ] || fail "no PDF program under the command line"
kill -s KILL $pid
wait $pid
tries=0
while kill -0 "$helper" 2>/dev/null && [ $tries -lt 100 ]; do sleep 0.05; tries=$((tries + 1)); done
kill -0 "$helper" 2>/dev/null && fail "the PDF program outlived the command line"
sleep 1
[ -e "$work/out" ] && fail "the PDF program published after the command line was killed"
[ -z "$(leftovers)" ] || fail "the PDF program left $(leftovers)"
exit 0
