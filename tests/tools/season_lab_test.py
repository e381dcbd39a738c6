#!/usr/bin/env python3
"""The season laboratory plays the same season twice alike, a season continued
after a stop equals one played straight, and stops by SIGKILL at any moment
lose nothing: after each, the Runtime folder holds the straight season after
whole competitions, and a save game is the whole old one or the whole new one.

Usage: season_lab_test.py BUILD_DIR [KILLS [LATEST_KILL_SECONDS]]
(a sanitizer build plays more slowly: give it a later latest kill)"""

import hashlib
import os
import random
import signal
import subprocess
import sys
import tempfile
import time

import test_report

COMPETITIONS = 8


def folder_digest(folder):
    """MD5 over every file's relative path and bytes, or None when missing."""
    if not os.path.isdir(folder):
        return None
    digest = hashlib.md5()
    for root, dirs, files in sorted(os.walk(folder)):
        dirs.sort()
        for name in sorted(files):
            path = os.path.join(root, name)
            digest.update(os.path.relpath(path, folder).encode() + b"\0")
            with open(path, "rb") as data:
                digest.update(data.read() + b"\0")
    return digest.hexdigest()


class Lab:
    def __init__(self, build, scratch):
        self.program = os.path.join(build, "tools", "season_lab")
        self.game = os.path.join(build, "game")
        self.roster = os.path.join(build, "season-set")
        self.scratch = scratch
        self.env = dict(os.environ, ASAN_OPTIONS="detect_leaks=0")

    def args(self, home, *extra):
        return [self.program, "--home", home, "--set", self.roster, "--seed", "7",
                "--competitions", str(COMPETITIONS)] + list(extra)

    def run(self, home, *extra):
        result = subprocess.run(self.args(home, *extra), cwd=self.game, env=self.env, capture_output=True,
                                text=True, timeout=3000)
        if result.returncode != 0:
            raise RuntimeError("season_lab %s failed: %s" % (" ".join(extra), result.stderr))
        return result.stdout

    def start(self, home, *extra):
        return subprocess.Popen(self.args(home, *extra), cwd=self.game, env=self.env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)

    def check(self, home):
        line = self.run(home, "--check").splitlines()[0].split()
        return int(line[2]), line[4]

    def home(self, name):
        return os.path.join(self.scratch, name)

    def runtime(self, home):
        return os.path.join(home, "Documents", "Hovarin", "Runtime")


def digests_by_count(output):
    """competed count -> digest, from the lines of a straight run."""
    found = {}
    for line in output.splitlines():
        words = line.split()
        if words and words[0] == "start":
            found[int(words[2])] = words[4]
        elif words and words[0] == "competition":
            found[int(words[1])] = words[-1]
    return found


def kill_moments(count, rng, latest):
    """`count` moments from 30 ms to `latest` s, one at random in each of
    `count` equal slices of that span, in a random order: the stops cover the
    whole run evenly, where as many uniform draws would leave gaps."""
    step = (latest - 0.03) / count
    moments = [0.03 + step * (k + rng.random()) for k in range(count)]
    rng.shuffle(moments)
    return moments


def kill_at(lab, home, extra, moment):
    """Starts the lab, kills it `moment` s later; True when it ended by itself."""
    process = lab.start(home, *extra)
    deadline = time.monotonic() + moment
    while time.monotonic() < deadline:
        if process.poll() is not None:
            return process.returncode == 0
        time.sleep(0.005)
    if process.poll() is not None:
        return process.returncode == 0
    process.send_signal(signal.SIGKILL)
    process.wait()
    return False


def main():
    build = sys.argv[1]
    kills = int(sys.argv[2]) if len(sys.argv) > 2 else 50
    latest = float(sys.argv[3]) if len(sys.argv) > 3 else 0.6
    failures = []
    rng = random.Random(20261213)
    with tempfile.TemporaryDirectory() as scratch:
        lab = Lab(build, scratch)

        # Two straight runs: the same output and the same Runtime bytes.
        first = lab.run(lab.home("a"))
        second = lab.run(lab.home("b"))
        if first != second:
            failures.append("two runs printed different texts")
        if folder_digest(lab.runtime(lab.home("a"))) != folder_digest(lab.runtime(lab.home("b"))):
            failures.append("two runs left different Runtime folders")
        straight = digests_by_count(first)
        if sorted(straight) != list(range(COMPETITIONS + 1)):
            failures.append("the straight run did not play %d competitions: %s" % (COMPETITIONS, first))
            return test_report.finish(failures)
        standings = first[first.index("cup "):] if "cup " in first else ""

        # Half the season, then continued: the same end.
        half = lab.home("c")
        lab.run(half, "--competitions", str(COMPETITIONS // 2))
        resumed = lab.run(half, "--resume")
        if digests_by_count(resumed)[COMPETITIONS] != straight[COMPETITIONS]:
            failures.append("a continued season ended differently")
        if standings not in resumed:
            failures.append("a continued season printed other standings")

        # Stops at random moments of continued runs: always whole competitions.
        # A season that reached its end starts again in a new home.
        seasons = 0
        killed = None
        counts = set()
        for attempt, moment in enumerate(kill_moments(kills, rng, latest)):
            if killed is None:
                seasons += 1
                killed = lab.home("d%d" % seasons)
                lab.run(killed, "--competitions", "0")
            kill_at(lab, killed, ["--resume"], moment)
            count, digest = lab.check(killed)
            counts.add(count)
            if straight.get(count) != digest:
                failures.append("after stop %d: %d competitions with digest %s, expected %s"
                                % (attempt, count, digest, straight.get(count)))
            if count == COMPETITIONS:
                killed = None
        if killed is not None:
            lab.run(killed, "--resume")
            if lab.check(killed) != (COMPETITIONS, straight[COMPETITIONS]):
                failures.append("the stopped season did not end as the straight one")
        print("stops left the season after %s competitions" % sorted(counts))

        # Stops while saving: the save is the whole old one or the whole new one.
        saving = lab.home("e")
        lab.run(saving, "--competitions", str(COMPETITIONS // 2), "--save", "Mine")
        save = os.path.join(saving, "Documents", "Hovarin", "Save Game", "Mine")
        old = folder_digest(save)
        lab.run(saving, "--resume")
        new_runtime = folder_digest(lab.runtime(saving))
        for attempt, moment in enumerate(kill_moments(max(1, kills // 5), rng, latest)):
            kill_at(lab, saving, ["--resume", "--save", "Mine"], moment)
            now = folder_digest(save)
            if now not in (old, new_runtime):
                failures.append("after stop %d while saving: a save that is neither old nor new" % attempt)
        lab.run(saving, "--resume", "--save", "Mine")
        if folder_digest(save) != new_runtime:
            failures.append("the last save is not the Runtime folder")
    return test_report.finish(failures)


if __name__ == "__main__":
    sys.exit(main())
