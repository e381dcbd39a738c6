#!/usr/bin/env python3
"""tools/bench configures, builds and runs in the build folder --build names,
and in build-release/ without it; a folder configured before is only built,
not configured again, and two runs at once build one after the other. A
stand-in cmake records what it is asked to do and a
stand-in benchmark program records its arguments, so nothing is built for
real."""

import os
import stat
import subprocess
import sys
import tempfile

import test_report

BENCH = os.path.realpath(os.path.join(os.path.dirname(__file__), "..", "..", "tools", "bench"))


def write_program(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as out:
        out.write(text)
    os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)


def main():
    failures = []
    with tempfile.TemporaryDirectory() as scratch:
        log = os.path.join(scratch, "log")
        fake_bin = os.path.join(scratch, "bin")
        write_program(os.path.join(fake_bin, "cmake"), '#!/bin/sh\necho "cmake $*" >> "$BENCH_TEST_LOG"\n')
        build = os.path.join(scratch, "my build")
        write_program(os.path.join(build, "tools", "xml_bench"),
                      '#!/bin/sh\necho "xml_bench $*" >> "$BENCH_TEST_LOG"\n')
        env = dict(os.environ, PATH=fake_bin + os.pathsep + os.environ["PATH"], BENCH_TEST_LOG=log)

        result = subprocess.run([BENCH, "--build", build, "xml", "--extra"], env=env, capture_output=True,
                                text=True)
        lines = open(log, encoding="utf-8").read().splitlines() if os.path.exists(log) else []
        if result.returncode != 0:
            failures.append("tools/bench --build failed: " + result.stderr)
        expected = [f"-B {build} ", f"--build {build} --target xml_bench",
                    f"xml_bench {build}/bench-work/xml --extra"]
        for text in expected:
            if not any(text in line for line in lines):
                failures.append(f"no step with {text!r} in:\n" + "\n".join(lines))
        if any("build-release" in line for line in lines):
            failures.append("build-release/ was touched:\n" + "\n".join(lines))

        # Configured now: the next run builds and runs without configuring.
        with open(os.path.join(build, "build.ninja"), "w", encoding="utf-8"):
            pass
        os.remove(log)
        result = subprocess.run([BENCH, "--build", build, "xml"], env=env, capture_output=True, text=True)
        lines = open(log, encoding="utf-8").read().splitlines() if os.path.exists(log) else []
        if result.returncode != 0:
            failures.append("tools/bench --build in a configured folder failed: " + result.stderr)
        if any(f"-B {build} " in line for line in lines):
            failures.append("a configured folder was configured again:\n" + "\n".join(lines))
        if not any(f"--build {build} --target xml_bench" in line for line in lines):
            failures.append("a configured folder was not built:\n" + "\n".join(lines))

        # Two at once: the second build starts after the first has ended.
        write_program(os.path.join(fake_bin, "cmake"),
                      '#!/bin/sh\necho "start $*" >> "$BENCH_TEST_LOG"\nsleep 1\n'
                      'echo "end $*" >> "$BENCH_TEST_LOG"\n')
        os.remove(log)
        runs = [subprocess.Popen([BENCH, "--build", build, "xml"], env=env, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL) for _ in range(2)]
        codes = [run.wait() for run in runs]
        lines = [line.split(" ")[0] for line in open(log, encoding="utf-8").read().splitlines()
                 if line.startswith(("start", "end"))]
        if codes != [0, 0] or lines != ["start", "end", "start", "end"]:
            failures.append(f"two runs at once built together ({codes}): {lines}")

        result = subprocess.run([BENCH, "--build"], env=env, capture_output=True, text=True)
        if result.returncode != 2:
            failures.append("--build without a folder is not a usage error")

    return test_report.finish(failures)


if __name__ == "__main__":
    sys.exit(main())
