#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang under AddressSanitizer and UndefinedBehaviorSanitizer in
# their own tree (no Qt needed) and runs each for a bounded time from its seed corpus in
# tests/fuzz/corpus/<name>. A crash, a sanitizer report, a leak or a single input slower than a
# second fails the run. FUZZ_SECONDS sets the time per harness (30 by default).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-30}
tree=build/fuzz
jobs=$(nproc)

cmake -S . -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DQV_FUZZ=ON -DQV_SANITIZE=ON -DQV_WERROR=ON
cmake --build "$tree" --parallel "$jobs" --target fuzzers

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

mkdir -p "$tree/artifacts"
failed=()
while read -r name; do
    [ -n "$name" ] || continue
    seeds=tests/fuzz/corpus/$name
    [ -d "$seeds" ] || { echo "fuzz: $name has no seed corpus in $seeds" >&2; failed+=("$name"); continue; }
    # New inputs go to a scratch corpus; the seeds in the repository are only read.
    work=$tree/corpus/$name
    mkdir -p "$work"
    echo "== fuzzing $name for ${seconds}s"
    if ! "$tree/bin/$name" -max_total_time="$seconds" -timeout=1 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$tree/artifacts/$name-" "$work" "$seeds"; then
        failed+=("$name")
    fi
done <"$tree/fuzzers.txt"

if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzz: failed: ${failed[*]} (inputs in $tree/artifacts)" >&2
    exit 1
fi
echo "fuzz: every harness ran ${seconds}s without a fault"
