#!/usr/bin/env python3
"""Makes realistic one-line slips in the money code, one at a time, and tells which the tests catch.

Each slip in tools/slips.txt names a file, a text that occurs in it exactly once, its replacement and
the tests that should catch it. The script copies the tree to a scratch folder (build/mutate/tree),
builds it once there, checks that the named tests pass on the untouched copy, then for each slip:
applies it, builds only the targets those tests need, runs them, reports killed or survived, and
puts the file back. The checkout itself is never changed.

    python3 tools/mutate.py                 # every slip
    python3 tools/mutate.py rounding payslip  # only slips whose id contains one of these words
    python3 tools/mutate.py --list          # the slips, without running anything

A slip that does not build is reported as such and counts as neither killed nor survived: a slip
must be one the compiler accepts, or it says nothing about the tests. Exit status: 0 when every
slip that built was killed, 1 otherwise.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import time
from dataclasses import dataclass, field
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
SLIPS = ROOT / "tools" / "slips.txt"

# Tests that are scripts or run another target's program: what to build for them.
# The command line's scripts also print PDFs, through the PDF helper and the delivered templates.
COMMAND_LINE = ["quorvel-calc", "quorvel-staff-pdf", "qv_data"]
TEST_TARGETS = {
    "test_cli_program": COMMAND_LINE,
    "test_cli_settings": COMMAND_LINE,
    "test_cli_output": COMMAND_LINE,
    "test_cli_pdf": COMMAND_LINE,
    "test_cli_book": COMMAND_LINE,
    "test_layering": [],
}


@dataclass
class Slip:
    ident: str
    path: str
    find: str
    replace: str
    tests: list = field(default_factory=list)
    line: int = 0  # where it starts in slips.txt


def parse_slips(text):
    """Blocks apart by blank lines: '## id', the file, '- old text', '+ new text', 'tests: a b'."""
    slips = []
    problems = []
    for block_start, block in blocks(text):
        slip = Slip("", "", "", "", line=block_start)
        for line in block:
            if line.startswith("## "):
                slip.ident = line[3:].strip()
            elif line.startswith("- "):
                slip.find = line[2:]
            elif line.startswith("+ "):
                slip.replace = line[2:]
            elif line == "+":
                slip.replace = ""
            elif line.startswith("tests:"):
                slip.tests = line[len("tests:"):].split()
            elif not slip.path:
                slip.path = line.strip()
            else:
                problems.append(f"slips.txt:{block_start}: unexpected line {line!r}")
        if not (slip.ident and slip.path and slip.find and slip.tests):
            problems.append(f"slips.txt:{block_start}: a slip needs '## id', a file, '- text' and 'tests:'")
        slips.append(slip)
    idents = [s.ident for s in slips]
    for ident in sorted({i for i in idents if idents.count(i) > 1}):
        problems.append(f"slips.txt: the id {ident!r} is used twice")
    return slips, problems


def blocks(text):
    current, start = [], 0
    for number, line in enumerate(text.splitlines(), 1):
        if line.startswith("#") and not line.startswith("## "):
            continue  # a comment
        if line.strip():
            if not current:
                start = number
            current.append(line.rstrip("\n"))
        elif current:
            yield start, current
            current = []
    if current:
        yield start, current


def check_applicable(slips, tree):
    problems = []
    for slip in slips:
        source = tree / slip.path
        if not source.is_file():
            problems.append(f"{slip.ident}: no file {slip.path}")
            continue
        count = source.read_text().count(slip.find)
        if count != 1:
            problems.append(f"{slip.ident}: the text occurs {count} times in {slip.path}, not once: {slip.find!r}")
    return problems


def run(command, cwd=None, log=None, timeout=None):
    with open(log, "w") if log else open(os.devnull, "w") as out:
        try:
            return subprocess.run(command, cwd=cwd, stdout=out, stderr=subprocess.STDOUT, timeout=timeout).returncode
        except subprocess.TimeoutExpired:
            return 124


def targets_for(tests):
    targets = []
    for test in tests:
        base = re.sub(r"_(xcb|\d+x\d+)$", "", test)
        for target in TEST_TARGETS.get(base, [base]):
            if target not in targets:
                targets.append(target)
    return targets


def copy_tree(tree):
    """The checkout as it stands, committed or not, without its build folders and history."""
    ignore = shutil.ignore_patterns("build", "build-*", ".git", "__pycache__", "*.deb")
    if tree.exists():
        shutil.rmtree(tree)
    shutil.copytree(ROOT, tree, ignore=ignore, symlinks=True)


def configure(tree, build, jobs):
    # The flags of the test script's build: a slip must compile as cleanly as the code it replaces.
    command = ["cmake", "-S", str(tree), "-B", str(build), "-G", "Ninja", "-DCMAKE_BUILD_TYPE=RelWithDebInfo",
               "-DQV_WERROR=ON", "-DQV_BUILD_BENCH=OFF"]
    if shutil.which("ccache"):
        command.append("-DCMAKE_CXX_COMPILER_LAUNCHER=ccache")
    log = tree.parent / "configure.log"
    if run(command, log=log) != 0:
        sys.exit(f"configuring the scratch copy failed: see {log}")


def build_targets(build, targets, jobs, log):
    if not targets:
        return 0
    return run(["cmake", "--build", str(build), "--parallel", str(jobs), "--target", *targets], log=log)


def run_tests(build, tests, log, timeout):
    pattern = "^(" + "|".join(re.escape(t) for t in tests) + ")$"
    return run(["ctest", "--test-dir", str(build), "-R", pattern, "--output-on-failure", "--timeout", str(timeout)],
               log=log, timeout=timeout * len(tests) + 60)


def failed_tests(log):
    text = Path(log).read_text(errors="replace")
    return re.findall(r"\d+ - (\S+) \((?:Failed|Timeout|SEGFAULT|Subprocess aborted|Child aborted|Exception)", text)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("only", nargs="*", help="run only slips whose id contains one of these words")
    parser.add_argument("--list", action="store_true", help="list the slips and stop")
    parser.add_argument("--work", default=str(ROOT / "build" / "mutate"), help="the scratch folder")
    parser.add_argument("--jobs", type=int, default=2, help="parallel builds (the machine is shared: 2 at most)")
    parser.add_argument("--timeout", type=int, default=600, help="seconds a test may take")
    parser.add_argument("--keep-tree", action="store_true", help="reuse the scratch copy as it is (no fresh copy)")
    args = parser.parse_args()

    slips, problems = parse_slips(SLIPS.read_text())
    problems += check_applicable(slips, ROOT)
    if problems:
        sys.exit("\n".join(problems))
    if args.only:
        slips = [s for s in slips if any(word in s.ident for word in args.only)]
    if args.list:
        for slip in slips:
            print(f"{slip.ident:40} {slip.path}  [{' '.join(slip.tests)}]")
        print(f"{len(slips)} slips")
        return 0

    work = Path(args.work)
    # The build inside the copy, as build/NAME is inside the checkout, so a compiler cache finds the
    # checkout's own objects for every file the slip leaves alone.
    tree, logs = work / "tree", work / "logs"
    build = tree / "build" / "scratch"
    work.mkdir(parents=True, exist_ok=True)
    if not (args.keep_tree and tree.exists()):
        copy_tree(tree)
    build.mkdir(parents=True, exist_ok=True)
    if logs.exists():
        shutil.rmtree(logs)
    logs.mkdir()
    configure(tree, build, args.jobs)

    all_tests = sorted({t for s in slips for t in s.tests})
    print(f"building the untouched copy and running {len(all_tests)} tests on it ...", flush=True)
    if build_targets(build, targets_for(all_tests), args.jobs, logs / "baseline-build.log") != 0:
        sys.exit(f"the untouched copy does not build: see {logs / 'baseline-build.log'}")
    if run_tests(build, all_tests, logs / "baseline-tests.log", args.timeout) != 0:
        sys.exit(f"tests fail on the untouched copy ({', '.join(failed_tests(logs / 'baseline-tests.log'))}): "
                 f"see {logs / 'baseline-tests.log'}")

    results = []
    for number, slip in enumerate(slips, 1):
        source = tree / slip.path
        original = source.read_text()
        started = time.monotonic()
        try:
            source.write_text(original.replace(slip.find, slip.replace, 1))
            build_log, test_log = logs / f"{slip.ident}.build.log", logs / f"{slip.ident}.tests.log"
            if build_targets(build, targets_for(slip.tests), args.jobs, build_log) != 0:
                outcome, by = "did not build", str(build_log)
            elif run_tests(build, slip.tests, test_log, args.timeout) != 0:
                outcome, by = "killed", " ".join(failed_tests(test_log)) or str(test_log)
            else:
                outcome, by = "SURVIVED", " ".join(slip.tests)
        finally:
            source.write_text(original)
        results.append((slip, outcome, by))
        print(f"[{number}/{len(slips)}] {slip.ident:40} {outcome:13} {by}  ({time.monotonic() - started:.0f} s)",
              flush=True)

    # Leave the scratch build matching the untouched copy for the next run.
    build_targets(build, targets_for(all_tests), args.jobs, logs / "restore-build.log")
    built = [r for r in results if r[1] != "did not build"]
    killed = [r for r in built if r[1] == "killed"]
    print()
    print("| slip | file | outcome | killed by |")
    print("|---|---|---|---|")
    for slip, outcome, by in results:
        print(f"| {slip.ident} | {slip.path} | {outcome} | {by if outcome == 'killed' else ''} |")
    share = 100.0 * len(killed) / len(built) if built else 0.0
    print(f"\n{len(killed)} of {len(built)} slips killed ({share:.0f} %); "
          f"{len(results) - len(built)} did not build")
    return 0 if len(killed) == len(built) else 1


if __name__ == "__main__":
    sys.exit(main())
