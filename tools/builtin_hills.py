#!/usr/bin/env python3
"""Reference sizes of the built-in hills (data/hills/*.hil), worked out from
their inrun and landing-hill design parameters by the independent reference
construction of hill_reference.py.

For each hill it prints the exact arc lengths to P, K, L and U along the
landing hill and the sizes P, K and HS they truncate to, so that a change of
the parameters shows how far each size lies from the next whole metre (the
game measures along a sampled curve, a few millimetres shorter than these).

Usage: tools/builtin_hills.py [hill files...]
"""

import glob
import math
import os
import sys
import xml.etree.ElementTree as ElementTree

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from hill_reference import DEG, inrun, landing  # noqa: E402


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


def main(paths):
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    paths = paths or sorted(glob.glob(os.path.join(root, "data", "hills", "*.hil")))
    for path in paths:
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
