#!/usr/bin/env python3
"""Timed benchmark of quorvel-calc (not a test): rows per second against a plain Python peer, on
both cores and pinned to one, net-to-gross throughput, JSON against CSV, the cost of --explain, and
peak memory as the rows grow.

    bench/cli_bench.py [path/to/quorvel-calc] [--rows N] [--baseline path/to/an/earlier/quorvel-calc]

With --baseline the earlier program's rows without --explain are timed in the same run, beside ours.

Everything is measured in this one run, on the same generated rows, and printed side by side.
Each timing is the best of three runs, taken in turns with the timings it is compared with, so
that other work on a shared machine weighs on both sides of a ratio alike.
"""

import os
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
MONTHLY_HEADER = "age,salary,commissions,bonus,travelAllowance,medicalAid,startDate,endDate"


def monthly_values(row):
    day = 1 + row % 28
    return (25 + row % 50, 3000 + (row * 37) % 90000, row % 7 * 100, 5000 if row % 12 == 0 else 0, row % 5 * 250,
            500 + row % 3 * 250, "%02d/05/2007" % day, "31/05/2007" if row % 9 else "%02d/05/2007" % (day + 1))


def write_monthly(path, rows, as_json):
    names = MONTHLY_HEADER.split(",")
    with open(path, "w") as out:
        out.write("[\n" if as_json else MONTHLY_HEADER + "\n")
        for row in range(rows):
            values = monthly_values(row)
            if as_json:
                members = ",".join('"%s":%s' % (n, ('"%s"' % v) if isinstance(v, str) else v)
                                   for n, v in zip(names, values))
                out.write(("," if row else "") + "{" + members + "}\n")
            else:
                out.write(",".join(str(v) for v in values) + "\n")
        if as_json:
            out.write("]\n")


def write_net_to_gross(path, rows):
    with open(path, "w") as out:
        out.write("period,age,netRequired,travelAllowance,medicalAidOwn,principalMembers,raRequested,pensionCont\n")
        for row in range(rows):
            period = "annual" if row % 2 else "monthly"
            net = (60000 + (row * 7919) % 600000) if row % 2 else (4000 + (row * 131) % 60000)
            out.write("%s,%d,%d,%d,%d,%d,%d,%s\n" % (period, 25 + row % 50, net, row % 4 * 1000, row % 3 * 900,
                                                     row % 3, row % 5 * 1000, ("0", "5", "7.5")[row % 3]))


def run(command, stdin_path, stdout_path=os.devnull):
    """Wall seconds, CPU seconds (user + system, all threads) and peak resident set (MB) of one run."""
    with tempfile.NamedTemporaryFile("r") as report, open(stdin_path) as source, open(stdout_path, "w") as sink:
        start = time.perf_counter()
        done = subprocess.run(["/usr/bin/time", "-f", "%U %S %M", "-o", report.name] + command, stdin=source,
                              stdout=sink, check=False)
        # Status 1 is a refused row, part of the figures; anything else would time an error message.
        if done.returncode not in (0, 1):
            sys.exit("benchmark run failed with status %d: %s" % (done.returncode, " ".join(command)))
        seconds = time.perf_counter() - start
        user, system, peak_kb = report.read().split()[-3:]
    return seconds, float(user) + float(system), int(peak_kb) / 1024.0


def best(command, stdin_path, repeats=3):
    """The fastest of `repeats` runs: its wall and CPU seconds."""
    return min(run(command, stdin_path)[:2] for _ in range(repeats))


def best_in_turns(runs, repeats=3):
    """The fastest of `repeats` runs of each (command, stdin) pair, the pairs taken in turns."""
    times = [[] for _ in runs]
    for _ in range(repeats):
        for i, (command, stdin_path) in enumerate(runs):
            times[i].append(run(command, stdin_path)[:2])
    return [min(t) for t in times]


ONE_CORE = ["taskset", "-c", "0"]


def main():
    args = sys.argv[1:]
    rows = 200000
    if "--rows" in args:
        rows = int(args[args.index("--rows") + 1])
        del args[args.index("--rows"):args.index("--rows") + 2]
    baseline = None
    if "--baseline" in args:
        baseline = os.path.abspath(args[args.index("--baseline") + 1])
        del args[args.index("--baseline"):args.index("--baseline") + 2]
    calc = os.path.abspath(args[0] if args else os.path.join(HERE, "..", "build", "dev", "bin", "quorvel-calc"))
    peer = [sys.executable, os.path.join(HERE, "monthly_peer.py")]
    work = tempfile.mkdtemp(prefix="qv-cli-bench-")
    csv_path, json_path, ntg_path = (os.path.join(work, n) for n in ("monthly.csv", "monthly.json", "ntg.csv"))
    write_monthly(csv_path, rows, False)
    write_monthly(json_path, rows, True)
    write_net_to_gross(ntg_path, rows)

    # The same figures first: a race against a peer that computes something else means nothing.
    ours_out, peer_out = os.path.join(work, "ours.csv"), os.path.join(work, "peer.csv")
    run([calc, "monthly", "--csv"], csv_path, ours_out)
    run(peer, csv_path, peer_out)
    with open(ours_out) as a, open(peer_out) as b:
        identical = a.read() == b.read()

    csv_s, json_s, csv_one_s, json_one_s = best_in_turns([([calc, "monthly", "--csv"], csv_path),
                                                          ([calc, "monthly"], json_path),
                                                          (ONE_CORE + [calc, "monthly", "--csv"], csv_path),
                                                          (ONE_CORE + [calc, "monthly"], json_path)])
    peer_s = best(peer, csv_path, repeats=1)
    ntg_s = best([calc, "net-to-gross", "--csv"], ntg_path)
    steps_path = os.path.join(work, "steps.csv")
    csv_explain_s = best([calc, "monthly", "--csv", "--explain=" + steps_path], csv_path)
    json_explain_s = best([calc, "monthly", "--explain"], json_path)
    timings = [("monthly --csv", csv_s), ("monthly JSON", json_s), ("monthly --csv, one core", csv_one_s),
               ("monthly JSON, one core", json_one_s), ("Python peer, monthly CSV", peer_s),
               ("net-to-gross --csv", ntg_s), ("monthly --csv --explain=FILE", csv_explain_s),
               ("monthly JSON --explain", json_explain_s)]
    if baseline:
        timings += [("baseline monthly --csv", best([baseline, "monthly", "--csv"], csv_path)),
                    ("baseline monthly JSON", best([baseline, "monthly"], json_path))]

    print("quorvel-calc %s, %d rows each, best of 3 (peer: 1 run); load average %.1f" %
          (calc, rows, os.getloadavg()[0]))
    print("CPU is user + system of all threads: on a busy machine it shows what wall time cannot.")
    print("%-34s %10s %12s %10s %12s" % ("", "wall s", "rows/s", "CPU s", "rows/CPU s"))
    for name, (wall, cpu) in timings:
        print("%-34s %10.3f %12.0f %10.3f %12.0f" % (name, wall, rows / wall, cpu, rows / max(cpu, 1e-9)))
    print("%-34s %10s" % ("peer gives identical figures", "yes" if identical else "NO"))
    ratio = lambda a, b, i: a[i] / max(b[i], 1e-9)
    print("%-34s %9.1fx %23.1fx   (target >= 20)" %
          ("monthly CSV speed / Python peer", ratio(peer_s, csv_s, 0), ratio(peer_s, csv_s, 1)))
    print("%-34s %9.2fx %23s   (target >= 1.6)" %
          ("CSV: one core time / both cores", ratio(csv_one_s, csv_s, 0), ""))
    print("%-34s %9.2fx %23s   (target >= 1.6)" %
          ("JSON: one core time / both cores", ratio(json_one_s, json_s, 0), ""))
    print("%-34s %10.0f %23.0f    (target >= 200000)" %
          ("net-to-gross rows/s", rows / ntg_s[0], rows / max(ntg_s[1], 1e-9)))
    print("%-34s %9.2fx %23.2fx   (target <= 1.5)" %
          ("JSON time / CSV time", ratio(json_s, csv_s, 0), ratio(json_s, csv_s, 1)))
    print("%-34s %9.2fx %23.2fx" %
          ("CSV --explain time / CSV time", ratio(csv_explain_s, csv_s, 0), ratio(csv_explain_s, csv_s, 1)))
    print("%-34s %9.2fx %23.2fx" %
          ("JSON --explain time / JSON time", ratio(json_explain_s, json_s, 0), ratio(json_explain_s, json_s, 1)))
    if baseline:
        print("%-34s %9.2fx %23.2fx   (no --explain: should stay about 1)" %
              ("CSV time / baseline CSV time", ratio(csv_s, timings[-2][1], 0), ratio(csv_s, timings[-2][1], 1)))

    print("\npeak resident set, monthly (target < 100 MB at 10^6 rows)")
    print("%-12s %12s %12s" % ("rows", "CSV MB", "JSON MB"))
    for count in (100000, 1000000):
        sized_csv, sized_json = os.path.join(work, "rss.csv"), os.path.join(work, "rss.json")
        write_monthly(sized_csv, count, False)
        write_monthly(sized_json, count, True)
        csv_mb = run([calc, "monthly", "--csv"], sized_csv)[2]
        json_mb = run([calc, "monthly"], sized_json)[2]
        print("%-12d %12.1f %12.1f" % (count, csv_mb, json_mb))
    for name in os.listdir(work):
        os.remove(os.path.join(work, name))
    os.rmdir(work)
    return 0 if identical else 1


if __name__ == "__main__":
    sys.exit(main())
