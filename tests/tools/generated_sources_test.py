#!/usr/bin/env python3
"""The committed generated sources match the scripts that make them: the
territory table is made again from Debian's iso-codes and compared; the star
table (its catalogue is not kept here) carries its script's header and keeps
its rules: positions in radians within their ranges, magnitudes up to the
limit in ascending order, as many rows as its header declares."""

import importlib.util
import math
import os
import re
import subprocess
import sys
import tempfile

import test_report

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))


def check_territories(failures):
    committed = os.path.join(ROOT, "frontend", "territory_codes.cpp")
    with tempfile.TemporaryDirectory() as folder:
        made = os.path.join(folder, "territory_codes.cpp")
        subprocess.run([sys.executable, os.path.join(ROOT, "tools", "gen_territories.py"), made], check=True)
        with open(made, encoding="utf-8") as a, open(committed, encoding="utf-8") as b:
            if a.read() != b.read():
                failures.append("frontend/territory_codes.cpp differs from what tools/gen_territories.py makes")


def check_stars(failures):
    spec = importlib.util.spec_from_file_location("stars", os.path.join(ROOT, "tools", "gen", "stars.py"))
    stars = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(stars)
    with open(os.path.join(ROOT, "engine", "world", "star_table.cpp"), encoding="utf-8") as source:
        table = source.read()
    with open(os.path.join(ROOT, "engine", "world", "star_table.h"), encoding="utf-8") as source:
        header = source.read()
    for name, text in (("star_table.cpp", table), ("star_table.h", header)):
        if not text.startswith(stars.PROVENANCE):
            failures.append(f"engine/world/{name} does not start with the header of tools/gen/stars.py")
    count = int(re.search(r"kStarCount = (\d+);", header).group(1))
    rows = re.findall(r"\{(-?[0-9.]+)f, (-?[0-9.]+)f, (-?[0-9.]+)f\}", table)
    if len(rows) != count:
        failures.append(f"star_table.cpp has {len(rows)} rows, its header declares {count}")
    last = -math.inf
    for i, (ra, dec, magnitude) in enumerate(rows):
        ra, dec, magnitude = float(ra), float(dec), float(magnitude)
        if not (0.0 <= ra < 2.0 * math.pi and -math.pi / 2 <= dec <= math.pi / 2):
            failures.append(f"star {i}: position ({ra}, {dec}) out of range")
        if magnitude > stars.MAGNITUDE_LIMIT or magnitude < last:
            failures.append(f"star {i}: magnitude {magnitude} after {last}, limit {stars.MAGNITUDE_LIMIT}")
        last = magnitude


def main():
    failures = []
    check_territories(failures)
    check_stars(failures)
    return test_report.finish(failures)


if __name__ == "__main__":
    sys.exit(main())
