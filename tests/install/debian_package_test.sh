#!/usr/bin/env bash
# Makes the Debian package from a built tree, unpacks it into a temporary root and checks it as a
# user's machine would see it: the fields and files, the unpacked command line and window working
# from the unpacked share/quorvel with the databases in the user's folder and the package's own
# files untouched, a printout, the bash completion, and the desktop, catalogue and lintian checks.
set -euo pipefail
build_dir=$1
installed_print=$2
source_dir=$3
work=$(mktemp -d)
program=""
trap 'if [ -n "$program" ]; then kill "$program" 2>/dev/null || true; fi; rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}

cpack --config "$build_dir/CPackConfig.cmake" -B "$work/cpack" >"$work/cpack.log" 2>&1 || {
    cat "$work/cpack.log"
    fail "cpack could not make the package"
}
debs=("$work"/cpack/quorvel_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one quorvel_*.deb, found: ${debs[*]}"
deb=${debs[0]}

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = quorvel ] || fail "package name $(field Package)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "architecture $(field Architecture)"
[ -n "$(field Maintainer)" ] && [ -n "$(field Version)" ] || fail "no maintainer or version"
for dependency in libqt6sql6-sqlite libqt6widgets6 libqt6sql6 libsqlite3-0 libc6; do
    grep -qE "(^|, )$dependency( |,|$)" <<<"$(field Depends)" || fail "Depends lacks $dependency: $(field Depends)"
done
outside=$(dpkg-deb -c "$deb" | awk '{print $6}' | grep -vE '^\./(usr/.*)?$' || true)
[ -z "$outside" ] || fail "files outside /usr: $outside"

root=$work/root
dpkg-deb -x "$deb" "$root"
usr=$root/usr
for file in bin/quorvel bin/quorvel-calc share/quorvel/Annual.rpt share/quorvel/Crysprin.mdb \
    share/quorvel/Settings.mdb share/quorvel/quorvel.png share/quorvel/help/index.html \
    share/applications/quorvel.desktop share/icons/hicolor/scalable/apps/quorvel.svg \
    share/icons/hicolor/48x48/apps/quorvel.png share/icons/hicolor/256x256/apps/quorvel.png \
    share/man/man1/quorvel.1.gz share/man/man1/quorvel-calc.1.gz \
    share/bash-completion/completions/quorvel-calc share/doc/quorvel/copyright share/doc/quorvel/changelog.gz \
    libexec/quorvel/quorvel-staff-pdf; do
    [ -f "$usr/$file" ] || fail "not in the package: /usr/$file"
done
ls "$usr"/share/metainfo/*.metainfo.xml >/dev/null 2>&1 || fail "no catalogue entry in /usr/share/metainfo"
for binary in bin/quorvel bin/quorvel-calc libexec/quorvel/quorvel-staff-pdf; do
    file "$usr/$binary" | grep -q ", stripped" || fail "$binary is not stripped"
done

# The delivered databases are those the SQL makes, not copies a run from the build folder wrote to.
for database in Crysprin:crysprin Settings:settings; do
    sqlite3 -bail "$work/${database%%:*}.mdb" <"$source_dir/data/db/${database##*:}.sql"
    [ "$(sqlite3 "$usr/share/quorvel/${database%%:*}.mdb" .dump)" = "$(sqlite3 "$work/${database%%:*}.mdb" .dump)" ] ||
        fail "the package's ${database%%:*}.mdb is not the one data/db/${database##*:}.sql makes"
done

# The program is run as the user would, but from the unpacked root, with a home of its own.
sums() { (cd "$root" && find . -type f -exec md5sum {} + | sort -k2); }
sums >"$work/before.md5"
home=$work/home
user_data=$home/.local/share/Quorvel/Quorvel2008
mkdir -p "$home"
as_user() { HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" "$@"; }

figures=$(echo '{"age":40,"salary":100000}' | as_user "$usr/bin/quorvel-calc" annual)
[ "$figures" = '{"site":3060.00,"paye":7200.00,"total":10260.00}' ] || fail "the unpacked quorvel-calc gave: $figures"

# A staff list's PDF from the unpacked command line, with no display.
as_user env -u DISPLAY -u WAYLAND_DISPLAY "$usr/bin/quorvel-calc" monthly --csv "$usr/share/quorvel/help/staff-sample.csv" \
    --pdf "$work/staff.pdf" >/dev/null || fail "the unpacked quorvel-calc --pdf failed"
pdftotext "$work/staff.pdf" - | grep -qF "Payroll totals" || fail "the unpacked --pdf lacks the totals page"

# Started through env alone, which becomes the program, so $! is the program itself and kill ends it
# (through a shell function $! would be a subshell, and the program would outlive it).
env HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" QT_QPA_PLATFORM=offscreen \
    "$usr/bin/quorvel" >"$work/program.log" 2>&1 &
program=$!
for _ in $(seq 30); do
    [ -f "$user_data/Settings.mdb" ] && [ -f "$user_data/Crysprin.mdb" ] && break
    sleep 0.2
done
sleep 2
kill -0 "$program" 2>/dev/null || {
    cat "$work/program.log"
    fail "the unpacked program did not stay up"
}
kill "$program"
wait "$program" 2>/dev/null || true
program=""
# Nothing the test started may outlive it.
left=$(pgrep -f "^$usr/bin/quorvel" || true)
[ -z "$left" ] || fail "the unpacked program is still running after the test ended it: $left"
[ -f "$user_data/Settings.mdb" ] && [ -f "$user_data/Crysprin.mdb" ] ||
    fail "the databases were not copied to the user's folder $user_data"

as_user env QT_QPA_PLATFORM=offscreen "$installed_print" "$usr/bin" "$work/annual.pdf"
pdftotext -layout "$work/annual.pdf" - | grep -qF "7 200.00" || fail "the printout from the package lacks the PAYE"

sums >"$work/after.md5"
diff -u "$work/before.md5" "$work/after.md5" || fail "running the program changed the package's files"

# Completion, asked as bash would ask it, of the unpacked program.
complete_line() {
    bash -c '
        source /usr/share/bash-completion/bash_completion
        source "$1"
        shift
        compopt() { :; } # only bash itself may set completion options
        COMP_WORDS=("$@")
        COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
        COMP_LINE="${COMP_WORDS[*]}"
        COMP_POINT=${#COMP_LINE}
        _quorvel_calc "${COMP_WORDS[0]}" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
        printf "%s\n" "${COMPREPLY[@]}"' completion "$usr/share/bash-completion/completions/quorvel-calc" "$@"
}
expect_completion() {
    local expected=$1
    shift
    local got
    got=$(complete_line "$usr/bin/quorvel-calc" "$@" | sort | tr '\n' ' ')
    [ "$got" = "$expected " ] || fail "completing \"$*\" gave \"$got\", expected \"$expected\""
}
expect_completion "car-allowance car-comparison" car-
expect_completion "net-to-gross" net
expect_completion "--csv" monthly --c
expect_completion "--calculator --certificates-csv --create" book quorvel.book --c
expect_completion "book" boo
expect_completion "age,salary" monthly --csv "<<<" age,sal
expect_completion "fbccFuelBy" company-car "<<<" fbccF
expect_completion "" monthly --describe ""
expect_completion "af" monthly --csv --language a

desktop-file-validate "$usr/share/applications/quorvel.desktop" || fail "desktop-file-validate"
# The catalogue entry, checked together with the desktop entry and icons it names.
appstreamcli validate-tree --no-net "$root" || fail "appstreamcli validate-tree"
# Lintian's warnings are shown; an error fails.
lintian_status=0
lintian --fail-on error "$deb" || lintian_status=$?
[ "$lintian_status" -eq 0 ] || fail "lintian reports errors (above)"
echo "Debian package $(basename "$deb"): 1 passed, 0 failed"
