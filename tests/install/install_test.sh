#!/usr/bin/env bash
# Installs the build into a temporary prefix, starts the installed program with no display and
# checks that it stays up, that the installed command line computes, and that the installed data
# files print the annual record to a PDF that holds the figures.
set -euo pipefail
build_dir=$1
installed_print=$2
work=$(mktemp -d)
trap 'kill "$program" 2>/dev/null || true; rm -rf "$work"' EXIT
program=""

cmake --install "$build_dir" --prefix "$work/prefix" >/dev/null
for file in bin/quorvel bin/quorvel-calc share/quorvel/Annual.rpt share/quorvel/Crysprin.mdb \
    share/quorvel/Settings.mdb share/quorvel/help/index.html share/applications/quorvel.desktop \
    share/icons/hicolor/64x64/apps/quorvel.png libexec/quorvel/quorvel-staff-pdf; do
    [ -e "$work/prefix/$file" ] || { echo "not installed: $file"; exit 1; }
done

mkdir -p "$work/home"
HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share" \
    QT_QPA_PLATFORM=offscreen "$work/prefix/bin/quorvel" >"$work/program.log" 2>&1 &
program=$!
sleep 3
kill -0 "$program" 2>/dev/null || { echo "the installed program did not stay up:"; cat "$work/program.log"; exit 1; }

figures=$(echo '{"age":40,"salary":100000}' | "$work/prefix/bin/quorvel-calc" annual)
[ "$figures" = '{"site":3060.00,"paye":7200.00,"total":10260.00}' ] || { echo "quorvel-calc gave: $figures"; exit 1; }

# The installed command line finds its PDF program and the installed templates, with no display.
HOME="$work/home" env -u DISPLAY -u WAYLAND_DISPLAY "$work/prefix/bin/quorvel-calc" monthly --csv \
    "$work/prefix/share/quorvel/help/staff-sample.csv" --pdf "$work/staff.pdf" >/dev/null ||
    { echo "the installed quorvel-calc --pdf failed"; exit 1; }
[ "$(pdftotext "$work/staff.pdf" - | grep -c 'Monthly Check')" -eq 6 ] || { echo "the installed --pdf lacks printouts"; exit 1; }

QT_QPA_PLATFORM=offscreen "$installed_print" "$work/prefix/bin" "$work/annual.pdf"
text=$(pdftotext -layout "$work/annual.pdf" -)
for expected in "Annual Check" "Installed Check" "100 000.00" "3 060.00" "7 200.00" "10 260.00"; do
    grep -qF "$expected" <<<"$text" || { echo "the PDF lacks \"$expected\":"; echo "$text"; exit 1; }
done
echo "installed program, command line and print: 1 passed, 0 failed"
