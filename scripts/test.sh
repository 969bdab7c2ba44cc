#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors, and runs every test twice: once in a
# plain build and once under AddressSanitizer and UndefinedBehaviorSanitizer. Windows run on Qt's
# offscreen platform, except the tests labelled "xvfb", which start their own virtual X display
# (xvfb-run) and judge window fit and keys on it at 1366x768 and 1920x1080. The plain build's tests
# also make the Debian package from that tree and check it; then the threaded batch's tests run under
# ThreadSanitizer; last, the fuzzers run for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

export QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 LC_ALL=C.UTF-8
jobs=$(nproc)

# The programs running before a suite; any other left running after it is a test that did not end
# what it started.
running_programs() {
    local name
    # quorvel-staff-pdf's process name is cut to 15 characters.
    for name in quorvel quorvel-calc quorvel-staff-p; do pgrep -x "$name" || true; done | sort
}

run_suite() {
    local dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja -DQV_WERROR=ON -DQV_BUILD_BENCH=ON "$@"
    cmake --build "$dir" --parallel "$jobs"
    local before
    before=$(running_programs)
    ctest --test-dir "$dir" --output-on-failure --timeout 600
    local left
    left=$(comm -13 <(echo "$before") <(running_programs) | grep . || true)
    if [ -n "$left" ]; then
        echo "The tests left programs running:" >&2
        ps -o pid,args -p "$(echo $left | tr ' ' ,)" >&2 || true
        exit 1
    fi
}

run_suite build/ci -DCMAKE_BUILD_TYPE=RelWithDebInfo
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
LSAN_OPTIONS=suppressions="$PWD/tests/lsan.supp":print_suppressions=0 \
    run_suite build/asan -DCMAKE_BUILD_TYPE=Debug -DQV_SANITIZE=ON -DQV_BUILD_BENCH=OFF

# The threaded batch under ThreadSanitizer: its tests run every row format on one and two threads.
cmake -S . -B build/tsan -G Ninja -DQV_WERROR=ON -DQV_TSAN=ON -DQV_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build/tsan --parallel "$jobs" --target test_batch
TSAN_OPTIONS=halt_on_error=1 build/tsan/bin/test_batch --gtest_brief=1

# The libFuzzer harnesses, in their own clang tree.
bash scripts/fuzz.sh
