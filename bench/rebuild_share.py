#!/usr/bin/env python3
"""How much of a built tree one small change rebuilds: the share of the
translation units that ninja would compile again.

    bench/rebuild_share.py BUILD_DIR [--key] [FILE...]

BUILD_DIR must be fully built (./dev build): ninja's record of each unit's
dependencies is read, not a dry run (with globbed sources a dry run stops
at configuring again). For each FILE, a source or a header: the units
whose recorded dependencies hold it, directly or through a precompiled
header, which are what touching it rebuilds.

--key [AREA]: what adding one text to the catalogue (a new key in every
language file, called by one area of the program) rebuilds. The catalogue's
generator makes its C++ from a copy of the text files with the key added,
and every generated file that differs from the build's counts as touched.
Without AREA, the key is put in each area in turn and the figures of every
area are given, the largest first. Nothing in the source tree or the build
changes.
"""
import argparse
import json
import os
import re
import shutil
import subprocess
import tempfile

SOURCE_DIR = os.path.realpath(os.path.join(os.path.dirname(__file__), ".."))
TEXTS = os.path.join(SOURCE_DIR, "src", "l10n", "texts")


def compile_units(build_dir):
    with open(os.path.join(build_dir, "compile_commands.json")) as f:
        return len([u for u in json.load(f) if not u["file"].endswith((".hxx.cxx", ".hxx"))])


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


def dependents(deps, path):
    """The units whose recorded dependencies hold the file, directly or through a precompiled header."""
    changed = {path}
    while True:
        hit = {o for o, ins in deps.items() if ins & changed}
        headers = {os.path.realpath(o[: -len(".gch")]) for o in hit if o.endswith(".gch")}
        if headers <= changed:
            break
        changed |= headers | {os.path.realpath(o) for o in hit if o.endswith(".gch")}
    return sorted(o for o in hit if o.endswith(".o"))


def touched(deps, path, total):
    report(os.path.relpath(path, SOURCE_DIR), dependents(deps, path), total)


def units_for_new_key(build_dir, deps, area):
    # The catalogue's generator, run on a copy of the text files with one key
    # more, says which of its outputs would change; those outputs rebuild
    # what lists them (and are rebuilt themselves where they are sources).
    generated = os.path.join(build_dir, "src", "generated", "l10n")
    key = "rebuildShareProbe"
    with tempfile.TemporaryDirectory() as scratch:
        texts, out = os.path.join(scratch, "texts"), os.path.join(scratch, "out")
        shutil.copytree(TEXTS, texts)
        os.mkdir(out)
        languages = sorted(f[:2] for f in os.listdir(texts) if re.fullmatch(r"[a-z]{2}\.json", f))
        languages.remove("en")
        for code in ["en"] + languages:
            path = os.path.join(texts, code + ".json")
            with open(path, encoding="utf-8") as f:
                content = json.load(f, object_pairs_hook=dict)
            content[key] = "A text added to measure what it rebuilds"
            with open(path, "w", encoding="utf-8") as f:
                json.dump(content, f, ensure_ascii=False, indent=2)
        if area:
            path = os.path.join(texts, "areas", area + ".json")
            with open(path, encoding="utf-8") as f:
                keys = json.load(f)
            with open(path, "w", encoding="utf-8") as f:
                json.dump(keys + [key], f, indent=2)
        subprocess.run([os.path.join(build_dir, "src", "l10n_gen"), texts, out, "en"] + languages, check=True)
        changed = set()
        for folder, _, names in os.walk(out):
            for name in names:
                new_path = os.path.join(folder, name)
                old_path = os.path.join(generated, os.path.relpath(new_path, out))
                with open(new_path, "rb") as new:
                    if not os.path.exists(old_path) or new.read() != open(old_path, "rb").read():
                        changed.add(os.path.realpath(old_path))
    units = set()
    for path in changed:
        units |= set(dependents(deps, path))
    return sorted(units)


def with_new_key(build_dir, deps, total, area):
    if area:
        report(f"one added text key in the area {area}", units_for_new_key(build_dir, deps, area), total)
        return
    areas = sorted(f[:-5] for f in os.listdir(os.path.join(TEXTS, "areas")) if f.endswith(".json"))
    shares = sorted(((len(units_for_new_key(build_dir, deps, a)), a) for a in areas), reverse=True)
    print(f"one added text key, by the area that calls it ({total} units):")
    for count, a in shares:
        print(f"    {count:4d} ({100.0 * count / total:4.1f} %)  {a}")
    counts = sorted(c for c, _ in shares)
    print(f"largest {counts[-1]} ({100.0 * counts[-1] / total:.1f} %), median {counts[len(counts) // 2]}")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build_dir")
    parser.add_argument("--key", nargs="?", const="", default=None, metavar="AREA",
                        help="add a text key (called by AREA, or by each area in turn)")
    parser.add_argument("files", nargs="*")
    opts = parser.parse_args()
    build_dir = os.path.realpath(opts.build_dir)
    total = compile_units(build_dir)
    deps = recorded_deps(build_dir)
    for path in opts.files:
        touched(deps, os.path.realpath(path), total)
    if opts.key is not None:
        with_new_key(build_dir, deps, total, opts.key)


if __name__ == "__main__":
    main()
