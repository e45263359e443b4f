#!/usr/bin/env python3
"""How much of a built tree one small change rebuilds: the share of the
translation units that ninja would compile again.

    bench/rebuild_share.py BUILD_DIR [--key] [FILE...]

BUILD_DIR must be fully built (./dev build). For each FILE (a source or a
header): the units whose recorded dependencies hold it, directly or through
a precompiled header, which are what touching it rebuilds. --key adds a text to the catalogue (a new key in every
language file), lets the build make the catalogue's C++ from it, asks ninja
the same, then takes the key out again and makes the catalogue's C++ as it
was; the units that depend on it are then rebuilt by the next build, as
after any edit of a text.
"""
import argparse
import json
import os
import re
import subprocess
import sys

SOURCE_DIR = os.path.realpath(os.path.join(os.path.dirname(__file__), ".."))
TEXTS = os.path.join(SOURCE_DIR, "src", "l10n", "texts")


def compile_units(build_dir):
    with open(os.path.join(build_dir, "compile_commands.json")) as f:
        return len([u for u in json.load(f) if not u["file"].endswith((".hxx.cxx", ".hxx"))])


def would_compile(build_dir):
    out = subprocess.run(["ninja", "-C", build_dir, "-n"], capture_output=True, text=True, check=True).stdout
    return sorted(set(re.findall(r"Building CXX object (\S+\.o)\b", out)))


def report(what, units, total):
    share = 100.0 * len(units) / total
    print(f"{what}: {len(units)} of {total} units ({share:.1f} %)")
    for u in units[:12]:
        print(f"    {u}")
    if len(units) > 12:
        print(f"    … and {len(units) - 12} more")


def recorded_deps(build_dir):
    """Each output's inputs as ninja recorded them from the compiler's dependency files."""
    out = subprocess.run(["ninja", "-C", build_dir, "-t", "deps"], capture_output=True, text=True, check=True).stdout
    deps, current = {}, None
    for line in out.splitlines():
        if line and not line.startswith(" "):
            current = line.split(":")[0]
            deps[current] = set()
        elif line.strip() and current:
            deps[current].add(os.path.realpath(os.path.join(build_dir, line.strip())))
    return deps


def touched(deps, path, total):
    # What lists the file, and what lists a precompiled header that lists it.
    changed, units = {path}, set()
    while True:
        hit = {o for o, ins in deps.items() if ins & changed}
        headers = {os.path.realpath(o[: -len(".gch")]) for o in hit if o.endswith(".gch")}
        if headers <= changed:
            break
        changed |= headers | {os.path.realpath(o) for o in hit if o.endswith(".gch")}
    units = sorted(o for o in hit if o.endswith(".o"))
    report(os.path.relpath(path, SOURCE_DIR), units, total)


def with_new_key(build_dir, total):
    files = sorted(f for f in os.listdir(TEXTS) if re.fullmatch(r"[a-z]{2}\.json", f))
    saved = {}
    for name in files:
        path = os.path.join(TEXTS, name)
        with open(path, "rb") as f:
            saved[path] = f.read()
    try:
        for path, raw in saved.items():
            texts = json.loads(raw, object_pairs_hook=dict)
            texts["rebuildShareProbe"] = "A text added to measure what it rebuilds"
            with open(path, "w", encoding="utf-8") as f:
                json.dump(texts, f, ensure_ascii=False, indent=2)
                f.write("\n")
        # Only the catalogue's generator runs for real; what it rewrote decides the rest.
        generated = subprocess.run(["ninja", "-C", build_dir, "-t", "targets", "all"], capture_output=True,
                                   text=True, check=True).stdout
        outputs = [line.split(":")[0] for line in generated.splitlines() if "app_localizations_members.inc" in line]
        subprocess.run(["ninja", "-C", build_dir] + outputs, capture_output=True, check=True)
        report("one added text key", would_compile(build_dir), total)
    finally:
        for path, raw in saved.items():
            with open(path, "wb") as f:
                f.write(raw)
        subprocess.run(["ninja", "-C", build_dir] + outputs, capture_output=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build_dir")
    parser.add_argument("--key", action="store_true", help="add a text key")
    parser.add_argument("files", nargs="*")
    opts = parser.parse_args()
    build_dir = os.path.realpath(opts.build_dir)
    pending = would_compile(build_dir)
    if pending:
        sys.exit(f"{build_dir} is not fully built ({len(pending)} units to compile): build it first")
    total = compile_units(build_dir)
    deps = recorded_deps(build_dir) if opts.files else {}
    for path in opts.files:
        touched(deps, os.path.realpath(path), total)
    if opts.key:
        with_new_key(build_dir, total)


if __name__ == "__main__":
    main()
