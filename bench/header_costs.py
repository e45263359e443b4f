#!/usr/bin/env python3
"""Where a clean build spends its compiler time, read off a built tree.

    bench/header_costs.py BUILD_DIR [--top N] [--phases N] [--jobs J] [--runs R] [--units TEXT]

BUILD_DIR is a configured and built folder (./dev build makes `build`): the
precompiled headers, the generated catalogue and the moc files must be there.

Prints three tables:
- the slowest compile steps of the last build (from .ninja_log);
- the compiler's phases (-ftime-report) of the N slowest of them: parsing
  against optimising and writing code tells whether headers or bodies cost;
- the headers that cost most across all their includers: for every header,
  the translation units that parse it (headers of a unit's precompiled header
  are not parsed again and do not count), times the processor time that
  including it alone adds to an empty unit with the same flags and the same
  precompiled header (the least of a few runs; run it on an idle machine).
  That time holds the headers it includes in turn, so a row says what
  dropping that one include from every includer would save at most; rows
  overlap. A part that cannot be included alone (a class's members) is left
  out: its header stands for it.
"""
import argparse
import json
import os
import re
import shlex
import subprocess
import sys
import tempfile
from collections import defaultdict
from concurrent.futures import ThreadPoolExecutor


def run_timed(args, cwd):
    """Runs a compiler command; returns (processor seconds, stderr)."""
    proc = subprocess.Popen(args, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    err = proc.stderr.read()
    _, status, usage = os.wait4(proc.pid, 0)
    proc.returncode = os.waitstatus_to_exitcode(status)
    return usage.ru_utime + usage.ru_stime, err, proc.returncode


def syntax_only(command):
    """The unit's compile command, made to parse only and write nothing."""
    args = shlex.split(command)
    out, skip = [], False
    for a in args:
        if skip:
            skip = False
            continue
        if a == "-o":
            skip = True
            continue
        if a == "-c":
            continue
        out.append(a)
    source = out.pop()  # the unit's own file comes last
    return out + ["-fsyntax-only"], source


def slowest_steps(build_dir, count):
    steps = []
    with open(os.path.join(build_dir, ".ninja_log")) as log:
        for line in log:
            if line.startswith("#"):
                continue
            start, end, _, output, _ = line.rstrip("\n").split("\t")
            steps.append(((int(end) - int(start)) / 1000.0, output))
    # A step built more than once keeps its last run.
    last = {}
    for seconds, output in steps:
        last[output] = seconds
    return sorted(((s, o) for o, s in last.items()), reverse=True)[:count]


# " phase parsing   :  12.42 ( 13%)   5.33 ( 17%)  18.34 ( 14%)  349M ( 18%)": user, system, wall.
PHASE = re.compile(r"^\s*phase ([a-z. ]+?)\s*:\s*([0-9.]+)\s*\(\s*\d+%\)\s*([0-9.]+)")


def phases(build_dir, units, outputs):
    rows = []
    by_output = {u["output"]: u for u in units}
    for output in outputs:
        unit = by_output.get(output)
        if not unit:
            continue
        args = shlex.split(unit["command"])
        args = [a if a != output else os.devnull for a in args] + ["-ftime-report"]
        _, err, _ = run_timed(args, unit["directory"])
        row = {}
        for line in err.splitlines():
            m = PHASE.match(line)
            if m:
                row[m.group(1)] = float(m.group(2)) + float(m.group(3))
        rows.append((output, row))
    return rows


def header_tree(args, source, cwd):
    """The headers a compile opens (-H), or None when it fails."""
    _, err, code = run_timed(args + ["-H", source], cwd)
    if code != 0:
        return None
    headers = set()
    for line in err.splitlines():
        m = re.match(r"^\.+ (.+)$", line)
        if m:
            headers.add(os.path.realpath(os.path.join(cwd, m.group(1))))
    return headers


PCH_HEADERS = {}


def precompiled_headers(args, cwd):
    """What a unit's precompiled header holds: -H opens those again, but they cost nothing there."""
    if "-include" not in args:
        return set()
    at = args.index("-include")
    pch = args[at + 1]
    if pch not in PCH_HEADERS:
        bare = args[:at] + args[at + 2:]
        PCH_HEADERS[pch] = header_tree(bare + ["-x", "c++-header"], pch, cwd) or set()
    return PCH_HEADERS[pch]


def included_headers(unit):
    args, source = syntax_only(unit["command"])
    headers = header_tree(args, source, unit["directory"])
    if headers is None:
        return unit, None
    return unit, headers - precompiled_headers(args, unit["directory"])


EMPTY_COSTS = {}


def marginal_cost(header, unit, scratch, runs):
    """Processor seconds that including `header` adds to an empty unit of `unit`'s flags."""
    args, _ = syntax_only(unit["command"])
    key = tuple(args)
    if key not in EMPTY_COSTS:
        empty = os.path.join(scratch, "empty.cpp")
        EMPTY_COSTS[key] = min(run_timed(args + [empty], unit["directory"])[0] for _ in range(runs + 2))
    probe = os.path.join(scratch, f"probe_{abs(hash(header))}.cpp")
    with open(probe, "w") as f:
        f.write(f'#include "{header}"\n')
    timings = []
    for _ in range(runs):
        seconds, _, code = run_timed(args + [probe], unit["directory"])
        if code != 0:
            return None  # not a header that stands alone (a part included inside a class)
        timings.append(seconds)
    return max(0.0, min(timings) - EMPTY_COSTS[key])


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build_dir")
    parser.add_argument("--top", type=int, default=40, help="rows of the header table")
    parser.add_argument("--phases", type=int, default=8, help="slowest units to time by phase")
    parser.add_argument("--jobs", type=int, default=os.cpu_count())
    parser.add_argument("--runs", type=int, default=3, help="timings of each header (the least is kept)")
    parser.add_argument("--units", default="", help="only the units whose file names hold this text")
    opts = parser.parse_args()
    build_dir = os.path.realpath(opts.build_dir)
    source_dir = os.path.realpath(os.path.join(os.path.dirname(__file__), ".."))
    with open(os.path.join(build_dir, "compile_commands.json")) as f:
        units = [u for u in json.load(f) if not u["file"].endswith((".hxx.cxx", ".hxx")) and opts.units in u["file"]]
    for u in units:
        u["output"] = shlex.split(u["command"])[shlex.split(u["command"]).index("-o") + 1]

    print("Slowest steps of the last build (wall seconds):")
    slow = slowest_steps(build_dir, 15)
    for seconds, output in slow:
        print(f"{seconds:8.1f}  {output}")

    print(f"\nPhases of the {opts.phases} slowest compile steps (processor seconds):")
    # The slowest of the units asked for (all, without --units).
    outputs = {u["output"] for u in units}
    compiled = [o for _, o in slowest_steps(build_dir, 10**6) if o in outputs][: opts.phases]
    names = ["parsing", "lang. deferred", "opt and generate"]
    print(f"{'parsing':>8} {'deferred':>8} {'codegen':>8}  unit")
    for output, row in phases(build_dir, units, compiled):
        print("".join(f"{row.get(n, 0):8.1f} " for n in names) + " " + output)

    with ThreadPoolExecutor(opts.jobs) as pool:
        results = list(pool.map(included_headers, units))
    failed = [u["file"] for u, h in results if h is None]
    if failed:
        print(f"\n{len(failed)} unit(s) did not parse on their own, left out: {failed[:3]}", file=sys.stderr)
    includers = defaultdict(list)
    for unit, headers in results:
        for h in headers or ():
            includers[h].append(unit)

    def short(path):
        for root, name in ((build_dir, "build"), (source_dir + "/src", "src"), ("/usr/include", "")):
            if path.startswith(root + "/"):
                return os.path.join(name, os.path.relpath(path, root)) if name else os.path.relpath(path, root)
        return path

    # Time the headers most units parse: our own and the libraries' alike.
    candidates = sorted(includers, key=lambda h: len(includers[h]), reverse=True)[: opts.top * 3]
    with tempfile.TemporaryDirectory() as scratch:
        open(os.path.join(scratch, "empty.cpp"), "w").close()
        with ThreadPoolExecutor(opts.jobs) as pool:
            costs = list(pool.map(lambda h: marginal_cost(h, includers[h][0], scratch, opts.runs), candidates))
    table = sorted(((c * len(includers[h]), c, len(includers[h]), h) for h, c in zip(candidates, costs) if c is not None),
                   reverse=True)
    print(f"\nHeaders by their cost across all their includers ({len(units)} units in all):")
    print(f"{'total s':>8} {'alone ms':>9} {'units':>6}  header")
    for total, cost, count, header in table[: opts.top]:
        print(f"{total:8.1f} {cost * 1000:9.0f} {count:6d}  {short(header)}")


if __name__ == "__main__":
    main()
