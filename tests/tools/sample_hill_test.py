#!/usr/bin/env python3
"""hvr4-sample-hill, run from the program folder as ./play runs it, copies the
sample custom hill into an empty "Custom Hills" folder once and tells where,
as the player finds the path on disk: "/" between folders, never the game's
"\\".

Usage: sample_hill_test.py BUILD_DIR HILL_FILE"""

import os
import subprocess
import sys
import tempfile


def main():
    build, hill = sys.argv[1], sys.argv[2]
    tool = os.path.join(build, "tools", "hvr4-sample-hill")
    with tempfile.TemporaryDirectory() as home:
        documents = os.path.join(home, "Documents")
        config = os.path.join(home, "config")
        os.makedirs(config)
        env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=config)
        game = os.path.join(build, "game")
        first = subprocess.run([tool, hill], cwd=game, env=env, capture_output=True, text=True, check=True).stdout
        target = os.path.join(documents, "Hovarin", "Custom Hills", os.path.basename(hill))
        expected = "Copied the sample custom hill to %s\n" % target
        if first != expected:
            sys.exit("the tool said %r, not %r" % (first, expected))
        if "\\" in first or not os.path.isfile(target):
            sys.exit("the hill was not copied where the tool said: %r" % first)
        second = subprocess.run([tool, hill], cwd=game, env=env, capture_output=True, text=True, check=True).stdout
        if second:
            sys.exit("a folder that holds a hill got another: %r" % second)
    print("ok")


if __name__ == "__main__":
    main()
