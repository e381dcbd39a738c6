#!/usr/bin/env python3
"""tools/install-deps against stand-ins for dpkg-query, apt-get and sudo
(first on PATH): nothing is installed or removed. The stand-in apt-get fails
as apt-get does while another package manager holds a lock, for as many
calls as a case says.

Usage: install_deps_test.py SOURCE_DIR"""

import os
import subprocess
import sys
import tempfile
import time

DPKG_QUERY = """#!/bin/sh
# Every package is installed but xdotool and libgtk-3-dev.
for last; do :; done
if [ "$last" = xdotool ] || [ "$last" = libgtk-3-dev ]; then
  printf 'un '
else
  printf 'ii '
fi
"""

# The first LOCKED_CALLS calls fail as apt-get fails on a held lock, each with
# the lock of its command; later calls succeed. Every call is logged.
APT_GET = """#!/bin/sh
echo "$*" >> "$FAKE_DIR/calls"
count=$(wc -l < "$FAKE_DIR/calls")
case " $* " in
  *" update "*) lock=/var/lib/apt/lists/lock; what="Unable to lock directory /var/lib/apt/lists/" ;;
  *) lock=/var/lib/dpkg/lock-frontend
     what="Unable to acquire the dpkg frontend lock (/var/lib/dpkg/lock-frontend), is another process using it?" ;;
esac
if [ "$count" -le "$LOCKED_CALLS" ]; then
  echo "E: Could not get lock $lock. It is held by process 4242 (unattended-upgr)" >&2
  echo "E: $what" >&2
  exit 100
fi
echo "done: $*"
"""

SUDO = """#!/bin/sh
exec "$@"
"""


def run(locked_calls, lock_wait):
    """Runs install-deps; returns (exit code, output, apt-get calls, seconds)."""
    source = sys.argv[1]
    with tempfile.TemporaryDirectory() as fake:
        for name, text in (("dpkg-query", DPKG_QUERY), ("apt-get", APT_GET), ("sudo", SUDO)):
            path = os.path.join(fake, name)
            with open(path, "w") as out:
                out.write(text)
            os.chmod(path, 0o755)
        env = dict(os.environ, PATH=fake + os.pathsep + os.environ["PATH"], FAKE_DIR=fake,
                   LOCKED_CALLS=str(locked_calls), HVR4_DEPS_LOCK_WAIT=str(lock_wait),
                   HVR4_DEPS_LOCK_POLL="0.05")
        started = time.monotonic()
        done = subprocess.run([os.path.join(source, "tools", "install-deps")], env=env, stdin=subprocess.DEVNULL,
                              capture_output=True, text=True, timeout=120)
        took = time.monotonic() - started
        calls_path = os.path.join(fake, "calls")
        calls = open(calls_path).read().splitlines() if os.path.exists(calls_path) else []
        return done.returncode, done.stdout + done.stderr, calls, took


def fail(case, why, output, calls):
    sys.exit("%s: %s\n--- output ---\n%s--- apt-get calls ---\n%s" % (case, why, output, "\n".join(calls)))


def main():
    # The lock is held through more tries than other failures get (five):
    # the wait says what it waits for and the install follows.
    code, output, calls, _ = run(6, 60)
    if code != 0:
        fail("lock held a while", "exit %d" % code, output, calls)
    for text in ("Waiting for /var/lib/apt/lists/lock", "held by process 4242 (unattended-upgr)"):
        if text not in output:
            fail("lock held a while", "never said %r" % text, output, calls)
    if "install -y -q --no-install-recommends libgtk-3-dev xdotool" not in calls[-1]:
        fail("lock held a while", "the last call did not install the missing packages", output, calls)
    if "apt-get failed (attempt" in output:
        fail("lock held a while", "a held lock was counted as a failed attempt", output, calls)

    # A lock never let go: it gives up after the time it was given and says so.
    code, output, calls, took = run(1000000, 1)
    if code == 0 or any(call.startswith("install") for call in calls):
        fail("lock never let go", "exit %d" % code, output, calls)
    if "Gave up after waiting" not in output or "/var/lib/apt/lists/lock" not in output:
        fail("lock never let go", "did not say why it gave up", output, calls)
    if took < 1 or took > 30:
        fail("lock never let go", "gave up after %.1f s, not about 1 s" % took, output, calls)
    print("ok")


if __name__ == "__main__":
    main()
