#!/usr/bin/env python3
"""tools/fuzz-long runs a fuzz target for the time it is given on a copy of the
committed seeds, leaves the seeds as they are, and refuses unknown targets and
malformed times.

    fuzz_long_test.py BUILD_DIR"""

import os
import shutil
import subprocess
import sys
import tempfile

import test_report

ROOT = os.path.realpath(os.path.join(os.path.dirname(__file__), "..", ".."))
FUZZ_LONG = os.path.join(ROOT, "tools", "fuzz-long")


def listing(folder):
    return sorted((name, os.path.getsize(os.path.join(folder, name))) for name in os.listdir(folder))


def main():
    build = sys.argv[1]
    failures = []
    seeds = os.path.join(ROOT, "tests", "fuzz", "seeds", "base64")
    before = listing(seeds)
    work = tempfile.mkdtemp(prefix="fuzz-long-test-")
    result = subprocess.run([FUZZ_LONG, "--build", build, "--work", work, "base64", "0.05"], capture_output=True,
                            text=True)
    if result.returncode != 0 or "nothing found" not in result.stdout:
        failures.append(f"a short clean run failed ({result.returncode}):\n{result.stdout}{result.stderr}")
    if not result.stdout.startswith("fuzz-long base64: 3 s,"):
        failures.append("the summary does not give the time:\n" + result.stdout)
    corpus = os.path.join(work, "base64", "corpus")
    if not os.path.isdir(corpus) or len(os.listdir(corpus)) < len(before):
        failures.append("the corpus copy is missing or smaller than the seeds")
    if listing(seeds) != before:
        failures.append("the committed seeds changed")

    # A target that draws finds the program folder wherever it is started,
    # as the bounded runs of ./test do.
    if os.environ.get("DISPLAY"):
        drawing = subprocess.run([FUZZ_LONG, "--build", build, "--work", work, "edit_core", "0.05"],
                                 capture_output=True, text=True, cwd=tempfile.gettempdir(),
                                 env={k: v for k, v in os.environ.items() if not k.startswith("HVR4_")})
        if drawing.returncode != 0 or "nothing found" not in drawing.stdout:
            failures.append(f"a drawing target failed ({drawing.returncode}):\n{drawing.stdout}{drawing.stderr}")

    for args in (["no_such_target", "1"], ["base64", "soon"], ["base64"]):
        result = subprocess.run([FUZZ_LONG, "--build", build, "--work", work] + args, capture_output=True, text=True)
        if result.returncode != 2:
            failures.append(f"{args} is not a usage error: {result.returncode}")
    # A finding is kept with its log, so a failure here can be run again.
    if failures:
        failures.append(f"the runs are kept in {work}")
    else:
        shutil.rmtree(work)

    return test_report.finish(failures)


if __name__ == "__main__":
    sys.exit(main())
