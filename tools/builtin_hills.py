#!/usr/bin/env python3
"""The inrun and landing-hill design parameters of the built-in hills
(data/hills/*.hil) and their reference sizes.

With --write it works out each hill's design parameters from its class's
ordinary construction values (DESIGNS, CLASSES) and writes them, with the
comments that explain them, into the hill's inrun and landing-hill profile
elements and its start gate's default; everything else in the file stays as
it is. The landing hill gets the h/n of its class, with n chosen so that the
curve is K + 0.5 m long to the K point and l2 so that it is HS + 0.5 m long
to L; the inrun gets the transition radius and table length of its design
speed (r1 = 0.14 v0^2, t = 0.25 v0) and gates placed so that the point of
inrun_energy.py, sliding from the default gate to the table edge, reaches
that speed (the jump laboratory's take-off speed agrees within a few tenths
of a km/h).

Without --write it prints, for each hill, the exact arc lengths to P, K, L
and U along the landing hill by the independent reference construction of
hill_reference.py and the sizes P, K and HS they truncate to, so that a
change of the parameters shows how far each size lies from the next whole
metre (the game measures along a sampled curve, a few millimetres shorter
than these).

Usage: tools/builtin_hills.py [--write] [hill files...]
"""

import glob
import math
import os
import re
import sys
import xml.etree.ElementTree as ElementTree

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from hill_reference import DEG, inrun, landing  # noqa: E402


# Ordinary construction values of each class of hill: take-off angle alpha,
# inrun angle gamma, the ratio h/n of the K point's height below the table
# edge to its distance along x, and the landing angles at P, K and L. The
# table is 0.025 K high.
CLASSES = {
    "normal": {"alpha": 10.5, "gamma": 35.0, "h/n": 0.55, "beta-p": 37.0, "beta": 35.0, "beta-l": 32.5},
    "large": {"alpha": 11.0, "gamma": 35.0, "h/n": 0.575, "beta-p": 37.0, "beta": 35.0, "beta-l": 32.0},
    "flying": {"alpha": 11.0, "gamma": 36.0, "h/n": 0.60, "beta-p": 36.0, "beta": 34.0, "beta-l": 31.0},
}

# Each built-in hill: its class, K, HS and the inrun's design speed (km/h),
# the take-off speed at its design gate, which is the default gate unless
# "design gate" names another; the inrun's flat top f, the length l above the
# highest gate, the inrun length e; the gates (the step along x and the
# default gate; the runs of gates when they are not evenly spaced). The
# flying hill's default gate lies above its design gate: from gate 10, at
# 100 km/h, the strongest jumpers land near K, where on real flying hills
# the jury's gate, at 101 to 106 km/h, brings them near the hill size; gate
# 18 gives about 104.5 km/h. P's distance l1 before K
# along the curve; the start-gate camera's distance along x from the default
# gate (negative: above it), which keeps it beside the gate wherever the gates
# lie. The landing radius, outrun and widths stay as the file gives them
# (they do not change the sizes P, K and HS).
DESIGNS = {
    "Lindvika-HS104-NOR": {"class": "normal", "k": 93, "hs": 104, "speed": 86.0, "f": 2, "l": 4, "e": 86,
                           "step": 0.45, "default": 12, "max": 24, "l1": 13, "camera": -3.66},
    "Wolkenried-HS137-AUT": {"class": "large", "k": 123, "hs": 137, "speed": 92.0, "f": 2.5, "l": 4, "e": 98,
                             "step": 0.5, "default": 14, "max": 28, "l1": 16, "camera": -2.11},
    "Gorazdna-HS232-SLO": {"class": "flying", "k": 197, "hs": 232, "speed": 100.0, "f": 3, "l": 6, "e": 118,
                           "step": 0.7, "design gate": 10, "default": 18, "max": 24, "runs": [(16, 0.7), (8, 1.0)], "l1": 30, "camera": -6.31},
}

# The crouch's drag area in the inrun (m2), as the jump laboratory measures it.
INRUN_DRAG_AREA = 0.09


def text(value):
    """A number as the hill files write it: at most two decimals, no trailing zeros."""
    return ("%.2f" % value).rstrip("0").rstrip(".")


def landing_of(attributes, s, **changes):
    d = dict(attributes)
    d.update(changes)
    return landing(s, float(d["alpha"]) * DEG, float(d["beta-p"]) * DEG, float(d["beta"]) * DEG,
                   float(d["beta-l"]) * DEG, float(d["h"]), float(d["n"]), l1=float(d["l1"]), l2=float(d["l2"]),
                   r2=float(d["r2"]), a=float(d["a"]), hr=float(d["hr"]), nr=float(d["nr"]),
                   ar=float(d["ar"]) * DEG)


def solve(function, target, lo, hi):
    """The x in [lo, hi] where the increasing function reaches target (bisection)."""
    for _ in range(50):
        mid = (lo + hi) / 2
        if function(mid) < target:
            lo = mid
        else:
            hi = mid
    return (lo + hi) / 2


def design_landing(design, norm, old):
    """The landing-hill profile attributes: the old ones with the class's angles, h/n, and n and l2 that give
    K and HS."""
    s = round(0.025 * design["k"], 1)
    d = dict(old)
    for name in ("beta-p", "beta", "beta-l"):
        d[name] = text(norm[name])
    d["alpha"] = text(norm["alpha"])
    d["l1"] = text(design["l1"])
    ratio = norm["h/n"]

    def k_length(n):
        return landing_of(d, s, n=n, h=ratio * n, l2=5)["lengths"]["K"]

    n = round(solve(k_length, design["k"] + 0.5, 0.5 * design["k"], design["k"]), 2)
    d["n"] = text(n)
    d["h"] = text(round(ratio * n, 2))

    def l_length(l2):
        return landing_of(d, s, l2=l2)["lengths"]["L"]

    d["l2"] = text(round(solve(l_length, design["hs"] + 0.5, 1, 3 * (design["hs"] - design["k"])), 2))
    return s, d


def gate_offset(design, gate):
    """The default gate's x offset from gate 1 (negative, up the inrun)."""
    if "runs" not in design:
        return -(gate - 1) * design["step"]
    offsets = [0.0]
    for count, step in design["runs"]:
        for _ in range(count):
            offsets.append(offsets[-1] - step)
    return offsets[gate - 1]


def design_inrun(path, design, norm, old, s):
    """The inrun profile attributes: the class's angles, r1 and t of the design speed, and es putting gate 1
    where the design gate gives that speed; with the default gate's take-off speed and x from the inrun's
    start."""
    from air_forces import density_at  # noqa: E402
    from inrun_energy import slide  # noqa: E402

    v0 = design["speed"] / 3.6
    d = dict(old)
    d.update({"f": text(design["f"]), "l": text(design["l"]), "e": text(design["e"]), "gamma": text(norm["gamma"]),
              "r1": text(round(0.14 * v0 * v0)), "t": text(round(0.25 * v0, 1)), "alpha": text(norm["alpha"]),
              "s": text(s)})
    rho = density_at(float(ElementTree.parse(path).getroot().find("location").get("altitude", 0)))
    step = design["step"]
    gamma = norm["gamma"] * DEG

    design_gate = design.get("design gate", design["default"])

    def speed(m, gate=design_gate):
        """Speed at the table edge from the gate when gate 1 lies m steps below the top; es puts gate 1 in
        the middle of that step, where the loader's rounding down to whole steps keeps it."""
        es = (m + 0.5) * step / math.cos(gamma) - design["l"]
        top = inrun(float(d["f"]), float(d["l"]), float(d["e"]), es, gamma, float(d["r1"]), float(d["t"]),
                    norm["alpha"] * DEG, s)
        gate1 = top["top x"] + step * math.floor((top["gate-1 x"] - top["top x"]) / step) + 0.11
        x = gate1 + gate_offset(design, gate)
        return slide(top["curve"], x, -0.05, rho, INRUN_DRAG_AREA)[0] * 3.6, es, x - top["start x"], m

    # Gate 1 lower down the inrun gives a lower speed: the first step below the design speed (bisection
    # between the design gate at the top and gate 1 at the inrun's lower end), or the one above it.
    lo = math.ceil(-gate_offset(design, max(design_gate, design["default"])) / step) + 1
    hi = int(design["e"] * math.cos(gamma) / step)
    while hi - lo > 1:
        mid = (lo + hi) // 2
        if speed(mid)[0] > design["speed"]:
            lo = mid
        else:
            hi = mid
    below, above = speed(hi), speed(lo)
    best = below if design["speed"] - below[0] <= above[0] - design["speed"] else above
    d["es"] = text(round(best[1], 2))
    default = speed(best[3], design["default"])
    return d, default[0], default[2]


def attributes_text(attributes):
    return " ".join('%s="%s"' % item for item in attributes)


def replace_attributes(line, values):
    """The element's line with the given attribute values, in the element's own order."""
    for name, value in values.items():
        line, count = re.subn(r'(\s%s=")[^"]*(")' % re.escape(name), lambda m: m.group(1) + value + m.group(2),
                              line, count=1)
        if count != 1:
            raise ValueError("no attribute %s in %s" % (name, line.strip()))
    return line


def write(path):
    name = os.path.splitext(os.path.basename(path))[0]
    design = DESIGNS[name]
    norm = CLASSES[design["class"]]
    root = ElementTree.parse(path).getroot()
    old_inrun = root.find("inrun/profile").attrib
    old_landing = root.find("dhill/profile").attrib
    s, landing_values = design_landing(design, norm, old_landing)
    inrun_values, speed, gate_x = design_inrun(path, design, norm, old_inrun, s)
    lines = open(path, encoding="utf-8").read().split("\n")
    gamma = norm["gamma"] * DEG
    out = []
    for line in lines:
        if re.match(r"\s*<profile f=", line):
            line = replace_attributes(line, inrun_values)
            if "design gate" in design:
                speeds = "about %d km/h at gate %d, its design speed: r1 = 0.14 v0^2, t = 0.25 v0; %.1f km/h at " \
                    "the default gate" % (round(design["speed"]), design["design gate"], speed)
            else:
                speeds = "about %d km/h at the default gate: r1 = 0.14 v0^2, t = 0.25 v0" % round(design["speed"])
            out[-1] = re.sub(r"<!--.*-->", "<!-- Take-off speed %s. -->" % speeds, out[-1])
        elif re.match(r"\s*<profile alpha=", line):
            line = replace_attributes(line, landing_values)
            out[-1] = re.sub(r"<!--.*-->", "<!-- P %%d, K %d, HS %d: P and L %s m and %s m from K along the curve; "
                             "h/n %g. -->" % (design["k"], design["hs"], landing_values["l1"], landing_values["l2"],
                                              norm["h/n"]), out[-1])
        elif re.match(r"\s*<startgate ", line):
            line = replace_attributes(line, {"default": str(design["default"])})
            step = design["step"]
            if "runs" in design:
                runs = design["runs"]
                gates = "%d gates: %d at %s m along x (%s m along the inrun), the top %d at %s m" % (
                    design["max"], runs[0][0], text(runs[0][1]), text(runs[0][1] / math.cos(gamma)), runs[1][0],
                    text(runs[1][1]))
            else:
                gates = "%d gates, %s m apart along x (%s m along the inrun)" % (design["max"], text(step),
                                                                                 text(step / math.cos(gamma)))
            out[-1] = re.sub(r"<!--.*-->", "<!-- %s. -->" % gates, out[-1])
        elif re.match(r'\s*<camera type="startgate" refx="inrun"', line):
            line = replace_attributes(line, {"x": text(round(gate_x + design["camera"]))})
        out.append(line)
    content = "\n".join(out)
    with open(path, "w", encoding="utf-8") as f:
        f.write(content)
    # P follows from K and l1; the comment gives it once the file holds the new profile.
    _, hill = reference(path)
    content = content.replace("<!-- P %d, K", "<!-- P %d, K" % hill["P"], 1)
    with open(path, "w", encoding="utf-8") as f:
        f.write(content)
    print("%s: es %s m, %.1f km/h at gate %d" % (name, inrun_values["es"], speed, design["default"]))


def number(attributes, name, default=0.0):
    return float(attributes.get(name, default))


def reference(path):
    root = ElementTree.parse(path).getroot()
    i = root.find("inrun/profile").attrib
    d = root.find("dhill/profile").attrib
    top = inrun(number(i, "f"), number(i, "l"), number(i, "e"), number(i, "es"), number(i, "gamma") * DEG,
                number(i, "r1"), number(i, "t"), number(i, "alpha") * DEG, number(i, "s"))
    hill = landing(number(i, "s"), number(d, "alpha") * DEG, number(d, "beta-p") * DEG, number(d, "beta") * DEG,
                   number(d, "beta-l") * DEG, number(d, "h"), number(d, "n"), hP=number(d, "h-p"),
                   nP=number(d, "n-p"), hL=number(d, "h-l"), nL=number(d, "n-l"), l1=number(d, "l1"),
                   l2=number(d, "l2"), r2=number(d, "r2"), r2x=number(d, "r2x"), r2y=number(d, "r2y"),
                   a=number(d, "a"), hr=number(d, "hr"), nr=number(d, "nr"), ar=number(d, "ar") * DEG,
                   k=int(d.get("k", 0)), hs=int(d.get("hs", 0)))
    return top, hill


def main(arguments):
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    writing = "--write" in arguments
    paths = [a for a in arguments if a != "--write"]
    paths = paths or sorted(glob.glob(os.path.join(root, "data", "hills", "*.hil")))
    for path in paths:
        if writing:
            write(path)
        top, hill = reference(path)
        lengths = hill["lengths"]
        hs95 = math.floor(hill["HS"] * 1.9 + 0.5) * 0.5
        print(os.path.basename(path))
        print("  P %d (%.2f m)  K %d (%.2f m)  HS %d (%.2f m)  F %.2f m  HS95 %.1f" %
              (hill["P"], lengths["P"], hill["K"], lengths["K"], hill["HS"], lengths["L"], hill["F"], hs95))
        print("  x of K %.2f, HS %.2f, F %.2f; outrun end %.2f" %
              (hill["K point x"], hill["HS point x"], hill["F point x"], hill["Z point"][0]))
        print("  inrun start x %.2f, top x %.2f, gate-1 x %.2f (before the start gate's adjustment)" %
              (top["start x"], top["top x"], top["gate-1 x"]))


if __name__ == "__main__":
    main(sys.argv[1:])
