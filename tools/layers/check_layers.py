#!/usr/bin/env python3
"""Checks that the project's own includes point down the layers only.

Every #include "..." of a source below the root is checked:
- a file may include its own layer and the layers below it;
- setup/ may include only core/ and platform/;
- only platform/ (and the tests that drive the platform layer, the process
  tests and the tests' own fake peers) may include SDL, OpenGL, OpenAL or
  POSIX and socket headers;
- only jump/, the physics library's one user, may include its headers (ode/),
  and so may the tests and tools that stand on jump/ and drive the physics.
Prints one line per fault, "file → included file: layer X may not include
layer Y", and exits 1 when there is any.

    check_layers.py [--root DIR]
"""

import argparse
import os
import re
import sys

# Lower number = lower layer. Folders of one rank may not include each other.
RANKS = {
    "platform": 0,
    "core": 1,
    "engine": 2,
    "gui": 3,
    "hill": 4,
    "jumpers": 5,
    "jump": 6,
    "frontend": 7,
    "practice": 8,
    "competition": 8,
    "records": 8,
    "online": 8,
    "programs": 9,
    "tools": 10,
}
# Setup stands beside the game and shares only its lowest two layers.
SETUP_ALLOWED = {"setup", "core", "platform"}

SOURCE_DIRS = list(RANKS) + ["setup", "tests"]
EXTENSIONS = (".h", ".hpp", ".cpp", ".cc", ".c")

SYSTEM_HEADER = re.compile(
    r"^(SDL2?/|SDL[._]|GL/|GLES|EGL/|KHR/|AL/|gtk/|gdk/|glib|X11/|unistd\.h|fcntl\.h|poll\.h|"
    r"pthread\.h|dirent\.h|dlfcn\.h|termios\.h|spawn\.h|signal\.h|netdb\.h|"
    r"sys/|netinet/|arpa/)")
# Tests that drive the platform layer or whole processes, and the tests' fake
# peers, need the system calls themselves.
SYSTEM_ALLOWED = ("platform/", "tests/platform/", "tests/process/", "tests/support/", "tests/setup/")

PHYSICS_HEADER = re.compile(r"^ode/")
PHYSICS_RANK = RANKS["jump"]

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')


def layer_of(path):
    """The layer a file belongs to, by its folder; None when unknown."""
    parts = path.split("/")
    if parts[0] == "tests":
        if len(parts) < 3:
            return "tools"
        # The tests' shared support, fuzz targets and process tests sit on top.
        if parts[1] in ("support", "fuzz", "process", "tools"):
            return "tools"
        return parts[1] if parts[1] in RANKS or parts[1] == "setup" else None
    return parts[0] if parts[0] in RANKS or parts[0] == "setup" else None


def may_include(own, target):
    if own == target:
        return True
    if own == "setup":
        return target in SETUP_ALLOWED
    if target == "setup":
        return own == "tools"
    return RANKS[target] < RANKS[own]


def may_include_physics(relative, own):
    if own == "jump":
        return True
    # Above jump/, only tests and tools drive the physics themselves.
    standing = own != "setup" and RANKS[own] >= PHYSICS_RANK
    return standing and relative.startswith(("tests/", "tools/"))


def check_file(root, relative):
    faults = []
    own = layer_of(relative)
    if own is None:
        return faults
    with open(os.path.join(root, relative), encoding="utf-8", errors="replace") as source:
        for line in source:
            match = INCLUDE.match(line)
            if not match:
                continue
            kind, name = match.groups()
            if kind == "<":
                if SYSTEM_HEADER.match(name) and not relative.startswith(SYSTEM_ALLOWED):
                    faults.append(f"{relative} → {name}: layer {own} may not include system header {name}")
                if PHYSICS_HEADER.match(name) and not may_include_physics(relative, own):
                    faults.append(f"{relative} → {name}: layer {own} may not include the physics library")
                continue
            if name.startswith("tests/"):
                # A test may use the support of its own layer and below.
                target = layer_of(name)
                if name.startswith("tests/support/") or target is None:
                    continue
            else:
                target = name.split("/")[0]
                if target not in RANKS and target != "setup":
                    continue
            if not may_include(own, target):
                faults.append(f"{relative} → {name}: layer {own} may not include layer {target}")
    return faults


def check_tree(root):
    faults = []
    for top in SOURCE_DIRS:
        base = os.path.join(root, top)
        for folder, dirs, files in os.walk(base):
            dirs[:] = sorted(d for d in dirs if d not in ("seeds", "references", "fixtures"))
            for name in sorted(files):
                if name.endswith(EXTENSIONS):
                    relative = os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")
                    faults.extend(check_file(root, relative))
    return faults


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(__file__), "..", ".."))
    arguments = parser.parse_args()
    faults = check_tree(os.path.abspath(arguments.root))
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) break the layers.", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
