#!/usr/bin/env python3
"""The season laboratory puts each competition to the season screen's own
check first: the roster the build writes (the season ./play sets up) plays
from its first competition to its last, every jumper of its start list
jumping in each individual competition, its report naming each podium
finisher's podiums and the weakest step of the World Cup standings, and a
calendar whose team event is ordered by the results of an individual
competition stops before that event with the message the player reads on
the season screen (exit code 3).

Usage: season_lab_calendar_test.py BUILD_DIR"""

import os
import re
import shutil
import subprocess
import sys
import tempfile

import test_report

# The season screen's message of a team event whose results order names a
# competition without team results.
REFUSAL = "No team on the start list has a result in the competition that gives the start order."


def run_lab(build, home, roster, *extra):
    return subprocess.run([os.path.join(build, "tools", "season_lab"), "--home", home, "--set", roster,
                           "--seed", "3"] + list(extra),
                          cwd=os.path.join(build, "game"), env=dict(os.environ, ASAN_OPTIONS="detect_leaks=0"),
                          capture_output=True, text=True, timeout=2400)


def played(output):
    """The numbers of the competitions the run finished, in order (not the report's lines)."""
    return [int(m.group(1)) for m in re.finditer(r"^competition (\d+) \S+ type \d+ digest ", output, re.M)]


def with_team_event_after_an_individual(roster, scratch):
    """A copy of the roster whose first team event is ordered by the results
    of the individual competition before it."""
    copy = os.path.join(scratch, "roster")
    shutil.copytree(roster, copy)
    path = os.path.join(copy, "Calendar.xml")
    with open(path, encoding="utf-8") as file:
        text = file.read()
    hills = [match.start() for match in re.finditer(r"<hill ", text)]
    third = text[hills[2]:hills[3]]
    if 'type="team"' not in third:
        raise RuntimeError("the roster's third competition is no team event:\n" + third)
    changed = re.sub(r"<startorder [^>]*/>", '<startorder type="results" competition="2"/>', third, count=1)
    with open(path, "w", encoding="utf-8") as file:
        file.write(text[:hills[2]] + changed + text[hills[3]:])
    return copy


def main():
    build = sys.argv[1]
    roster = os.path.join(build, "season-set")
    failures = []
    with tempfile.TemporaryDirectory() as scratch:
        # The shipped season, every competition through the screen's check.
        whole = run_lab(build, os.path.join(scratch, "whole"), roster, "--report")
        competitions = len(re.findall(r"<hill ", open(os.path.join(roster, "Calendar.xml"), encoding="utf-8").read()))
        if whole.returncode != 0:
            failures.append("the shipped season stopped (exit %d): %s" % (whole.returncode, whole.stderr))
        if played(whole.stdout) != list(range(1, competitions + 1)):
            failures.append("the shipped season played %s of %d competitions" % (played(whole.stdout),
                                                                                 competitions))
        # Every jumper of the start list jumped in each individual
        # competition, in its qualification or its first round.
        jumped = re.findall(r"^jumped (\d+) of (\d+) in competition (\d+)$", whole.stdout, re.M)
        held = re.findall(r"^competition \d+ \S+ type 0 digest ", whole.stdout, re.M)
        if not held or len(jumped) != len(held):
            failures.append("%d of %d individual competitions told who jumped" % (len(jumped), len(held)))
        short = ["competition %s: %s of %s" % (j[2], j[0], j[1]) for j in jumped if j[0] != j[1]]
        if short:
            failures.append("individual competitions left jumpers of the start list out: " + ", ".join(short))
        if " type 1 " not in whole.stdout or " type 2 " not in whole.stdout:
            failures.append("the shipped season held no team or no super team event:\n" + whole.stdout)
        # Every podium finisher has his line, his podiums adding up to three a
        # competition; the World Cup's standings are weighed.
        podiums = re.findall(r"^podiums +(\d+) +(\d+)/(\d+)/(\d+)  ", whole.stdout, re.M)
        finishers = re.search(r"^podium finishers (\d+)$", whole.stdout, re.M)
        individual = re.search(r"^individual competitions (\d+)$", whole.stdout, re.M)
        if not finishers or not individual or int(finishers.group(1)) != len(podiums) or \
                sum(int(p[0]) for p in podiums) < 3 * int(individual.group(1)):
            failures.append("the report's podiums do not add up:\n" + whole.stdout)
        if not re.search(r"^World Cup places 1 to 15: the weakest step [01]\.\d\d of the place above \(place "
                         r"([2-9]|1[0-5])\)$", whole.stdout, re.M):
            failures.append("the report weighs no World Cup standings:\n" + whole.stdout)

        # A team event ordered by an individual competition's results.
        refused = run_lab(build, os.path.join(scratch, "refused"), with_team_event_after_an_individual(roster, scratch))
        if refused.returncode != 3:
            failures.append("the refused season ended with %d, not 3: %s" % (refused.returncode, refused.stderr))
        if REFUSAL not in refused.stderr or "competition 3 " not in refused.stderr:
            failures.append("the refusal did not name competition 3 with the player's message: %r" % refused.stderr)
        if played(refused.stdout) != [1, 2]:
            failures.append("the refused season played %s, not the two before it" % played(refused.stdout))
    return test_report.finish(failures)


if __name__ == "__main__":
    sys.exit(main())
