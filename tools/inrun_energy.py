#!/usr/bin/env python3
"""The in-run of a built-in hill by hand: a point on the in-run profile of
the hill's design parameters (hill_reference.py) slides from x0 to x1 with
the skis' friction on the in-run (0.05 along the ski, of the normal force
that carries the weight and turns the path in the transition) and the air's
drag of the crouch (drag area A at the density of the hill's altitude).
Prints the speed at x1 and the energy per kilogram that friction and air
take, for comparison with what tools/jump_lab/run measures of the game's jumper
("in-run to the push": the same x0 and x1 from its centre of mass).

Usage: tools/inrun_energy.py HILL-FILE X0 X1 DRAG-AREA
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from air_forces import density_at  # noqa: E402
from builtin_hills import reference  # noqa: E402
import xml.etree.ElementTree as ElementTree  # noqa: E402

GRAVITY = 9.81
MU_ALONG = 0.05
# The jumper and his two skis.
MASS = 63.4 + 2 * 2.6


def slide(curve, x0, x1, rho, drag_area):
    """Speed (m/s) at x1 of a point starting at rest at x0 on the curve, and
    the energy per kilogram that friction and air take."""
    steps = 20000
    h = (x1 - x0) / steps
    energy = 0.0  # kinetic, per kg
    friction = 0.0
    air = 0.0

    def slope(x):
        d = 1e-4
        return (curve.value(x + d) - curve.value(x - d)) / (2 * d)

    for i in range(steps):
        xa = x0 + i * h
        xm = xa + h / 2
        k = slope(xm)
        # Curvature of y(x), positive where the path bends upwards (the transition).
        d = 1e-2
        curvature = (slope(xm + d) - slope(xm - d)) / (2 * d) / (1 + k * k) ** 1.5
        ds = h * math.sqrt(1 + k * k)
        cos_t = 1 / math.sqrt(1 + k * k)
        v2 = 2 * energy
        normal = GRAVITY * cos_t + v2 * curvature
        df = MU_ALONG * max(0.0, normal) * ds
        da = 0.5 * rho * drag_area * v2 / MASS * ds
        drop = curve.value(xa) - curve.value(xa + h)
        energy = max(0.0, energy + GRAVITY * drop - df - da)
        friction += df
        air += da
    return math.sqrt(2 * energy), friction, air


def main(path, x0, x1, drag_area):
    top, _ = reference(path)
    curve = top["curve"]
    altitude = float(ElementTree.parse(path).getroot().find("location").get("altitude", 0))
    rho = density_at(altitude)
    speed, friction, air = slide(curve, x0, x1, rho, drag_area)
    total_drop = curve.value(x0) - curve.value(x1)
    print("%s: x %.2f to %.2f, drop %.2f m, density %.4f" % (os.path.basename(path), x0, x1, total_drop, rho))
    print("  speed %.2f km/h; per kg friction %.1f J, air %.1f J" % (speed * 3.6, friction, air))


if __name__ == "__main__":
    if len(sys.argv) != 5:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    main(sys.argv[1], float(sys.argv[2]), float(sys.argv[3]), float(sys.argv[4]))
