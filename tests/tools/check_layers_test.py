#!/usr/bin/env python3
"""The layering check fails on a planted upward include, on a system header
outside the platform layer and on the physics library's headers outside the
jump layer, and passes the same tree without them."""

import os
import subprocess
import sys
import tempfile

import test_report

CHECK = os.path.join(os.path.dirname(__file__), "..", "..", "tools", "layers", "check_layers.py")


def write(root, relative, text):
    path = os.path.join(root, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as out:
        out.write(text)


def run(root):
    result = subprocess.run([sys.executable, CHECK, "--root", root], capture_output=True, text=True)
    return result.returncode, result.stdout


def main():
    failures = []
    with tempfile.TemporaryDirectory() as root:
        write(root, "core/text.h", '#pragma once\n#include "platform/file_system.h"\n')
        write(root, "engine/app/clock.h", '#pragma once\n#include "core/text.h"\n#include <vector>\n')
        write(root, "gui/label.cpp", '#include "engine/app/clock.h"\n')
        write(root, "platform/window.cpp", "#include <SDL.h>\n#include <unistd.h>\n")
        write(root, "jump/world.cpp", "#include <ode/ode.h>\n")
        write(root, "tests/jump/world_test.cpp", "#include <ode/ode.h>\n")
        write(root, "setup/dialog.cpp", '#include "core/text.h"\n#include "platform/window.h"\n')
        write(root, "tests/engine/clock_test.cpp", '#include "tests/support/temp_folder.h"\n#include "engine/app/clock.h"\n')
        code, out = run(root)
        if code != 0:
            failures.append("a clean tree failed:\n" + out)

        cases = [
            ("engine/app/window.cpp", '#include "gui/label.h"\n',
             "engine/app/window.cpp → gui/label.h: layer engine may not include layer gui"),
            ("core/files.cpp", "#include <sys/stat.h>\n",
             "core/files.cpp → sys/stat.h: layer core may not include system header sys/stat.h"),
            ("gui/window.cpp", "#include <SDL2/SDL.h>\n",
             "gui/window.cpp → SDL2/SDL.h: layer gui may not include system header SDL2/SDL.h"),
            ("setup/model.cpp", '#include "engine/app/clock.h"\n',
             "setup/model.cpp → engine/app/clock.h: layer setup may not include layer engine"),
            ("hill/hill.cpp", '#include "setup/model.h"\n',
             "hill/hill.cpp → setup/model.h: layer hill may not include layer setup"),
            ("tests/core/text_test.cpp", '#include "tests/engine/ui_fixture.h"\n',
             "tests/core/text_test.cpp → tests/engine/ui_fixture.h: layer core may not include layer engine"),
            ("competition/cup.cpp", '#include "online/room.h"\n',
             "competition/cup.cpp → online/room.h: layer competition may not include layer online"),
            ("engine/app/thread.cpp", "#include <ode/ode.h>\n",
             "engine/app/thread.cpp → ode/ode.h: layer engine may not include the physics library"),
            ("frontend/screen.cpp", "#include <ode/common.h>\n",
             "frontend/screen.cpp → ode/common.h: layer frontend may not include the physics library"),
            ("tests/hill/hill_test.cpp", "#include <ode/ode.h>\n",
             "tests/hill/hill_test.cpp → ode/ode.h: layer hill may not include the physics library"),
        ]
        for relative, text, expected in cases:
            write(root, relative, text)
            code, out = run(root)
            os.remove(os.path.join(root, relative))
            if code != 1 or expected not in out:
                failures.append(f"{relative}: expected exit 1 and '{expected}', got {code}:\n{out}")
    return test_report.finish(failures)


if __name__ == "__main__":
    sys.exit(main())
