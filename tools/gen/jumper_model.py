"""Writes the ski jumper's models: our own figure, built from lofted rings.

usage: jumper_model.py <archive gen folder>

  3DModels/skijumper-body.xml     what both suit cuts share: gloves, boots,
                                  collar and the bib on chest and back
  3DModels/skijumper-modern.xml   the suit, modern panels (torso in the pants
                                  colours, sleeves in one colour)
  3DModels/skijumper-classic.xml  the suit, classic panels (a yoke over the
                                  shoulders in the sleeve colours)
  3DModels/skijumper-face.xml     face and neck
  3DModels/skijumper-helmet.xml   helmet with padding, chin strap and a flag on
                                  each side, goggles and their strap
  3DModels/lski.xml, rski.xml     2.60 m skis with their bindings, in the
                                  ski's own frame (the boot's toe at the
                                  origin, tips at -z)

The body stands in the frame of the physical jumper: upright, facing -z, its
left at +x, arms held out sideways as the arm parts lie, soles at y -1.09.
Each vertex follows its part's joint of "3DModels\\sj-skeleton.xml"; the suit
blends over two joints at the neck, shoulders, elbows, waist, hips and knees.
The skis follow "tail", "mid" and "head" as their three segments lie, the
binding plate "pin" and the heel part "connector".

Every texture coordinate lies inside a rectangle that the outfit texture
builder fills for its texture, and a triangle never spans two of them.
The same inputs always give the same bytes.
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from meshkit import (Batch, add, blend, cross, interpolate, lerp, normalise, patch, scale,  # noqa: E402
                     seams, single, smoothstep, sub, write_model)

PI = math.pi

# ---------------------------------------------------------------------------
# Skinning by position.


def ramp(value, start, end):
    """0 at start, 1 at end, linear between (either direction)."""
    if end == start:
        return 1.0 if value >= end else 0.0
    return min(1.0, max(0.0, (value - start) / (end - start)))


def torso_bones(y):
    # Chest above the waist, pelvis below; blended across the waist.
    return blend("back", "tail", ramp(y, -0.06, 0.06))


def arm_bones(side, reach):
    """reach: distance from the body's middle along the arm."""
    shoulder, elbow = side + "shoulder", side + "elbow"
    if reach < 0.24:
        return blend(shoulder, "back", ramp(reach, 0.15, 0.24))
    return blend(elbow, shoulder, ramp(reach, 0.43, 0.51))


def leg_bones(side, y):
    hip, knee = side + "hip", side + "knee"
    if y > -0.2:
        return blend(hip, "tail", ramp(y, -0.06, -0.17))
    return blend(knee, hip, ramp(y, -0.56, -0.66))


def neck_bones(y):
    if y < 0.49:
        return blend("neck", "back", ramp(y, 0.44, 0.49))
    return blend("head", "neck", ramp(y, 0.52, 0.56))


# ---------------------------------------------------------------------------
# Texture rectangles: (texture size, x0, y0, x1, y1) in pixels, mapped from
# (s, t) in 0 .. 1.


def texel(size, x, y):
    return (x / size, y / size)


def in_rect(size, rect, s, t):
    x0, y0, x1, y1 = rect
    return texel(size, x0 + (x1 - x0) * min(1.0, max(0.0, s)), y0 + (y1 - y0) * min(1.0, max(0.0, t)))


# ---------------------------------------------------------------------------
# The torso: rings of a rounded shape from the crotch to the neck.

# y: half width, front depth, rear depth, centre z.
TORSO = [
    (-0.255, (0.090, 0.066, 0.076, -0.005)),
    (-0.235, (0.120, 0.080, 0.094, -0.010)),
    (-0.180, (0.150, 0.092, 0.108, -0.010)),
    (-0.110, (0.162, 0.094, 0.112, -0.012)),
    (-0.030, (0.158, 0.088, 0.100, -0.010)),
    (0.050, (0.146, 0.084, 0.090, -0.005)),
    (0.150, (0.150, 0.094, 0.090, 0.000)),
    (0.240, (0.162, 0.108, 0.094, 0.000)),
    (0.320, (0.170, 0.110, 0.096, 0.002)),
    (0.380, (0.182, 0.098, 0.094, 0.004)),
    (0.420, (0.168, 0.082, 0.086, 0.006)),
    (0.445, (0.120, 0.068, 0.072, 0.008)),
    (0.465, (0.070, 0.058, 0.060, 0.008)),
]
TORSO_EXTRA = [-0.205, -0.07, 0.01, 0.10, 0.195, 0.28, 0.35, 0.40, 0.43, 0.455]
TORSO_SEGMENTS = 32
# Where the pants texture gives way to the neckline's.
NECKLINE_BOTTOM = 0.15
TORSO_TOP = 0.465
TORSO_BOTTOM = -0.255


def torso_point(y, phi, inflate=0.0):
    """phi 0 is the front middle, pi / 2 the left side, +-pi the back."""
    half, front, rear, centre = interpolate(TORSO, y)
    depth = front if math.cos(phi) >= 0 else rear
    s, c = math.sin(phi), math.cos(phi)
    # A softly squared ellipse.
    exponent = 2.0 / 2.6
    x = (half + inflate) * math.copysign(abs(s) ** exponent, s)
    z = centre - (depth + inflate) * math.copysign(abs(c) ** exponent, c)
    return (x, y, z)


def side_coordinate(phi):
    """Across the front (phi in -pi/2 .. pi/2) from the right side (0) to the
    left (1); across the back from the left side (0) to the right (1)."""
    if math.cos(phi) >= 0:
        return True, (phi + PI / 2) / PI
    if phi >= 0:
        return False, (phi - PI / 2) / PI
    return False, (phi + 3 * PI / 2) / PI


def torso_stations():
    ys = sorted(set([row[0] for row in TORSO] + TORSO_EXTRA + [NECKLINE_BOTTOM]))
    return ys


def build_torso(cut):
    """The suit's torso: the pants texture below NECKLINE_BOTTOM, the
    neckline's above it (centre panels and side strips by the cut)."""
    batches = {
        "pants-front": Batch("torso-pants-front", "%pants", "%pants-front"),
        "pants-rear": Batch("torso-pants-rear", "%pants", "%pants-rear"),
        "neckline-front": Batch("neckline-front", "%neckline", "%shoulder-front"),
        "neckline-rear": Batch("neckline-rear", "%neckline", "%shoulder-rear"),
    }
    ys = torso_stations()
    phis = [-PI + 2 * PI * k / TORSO_SEGMENTS for k in range(TORSO_SEGMENTS + 1)]
    strip = 0.12 if cut == "modern" else 0.30

    def region(y, phi):
        front, t = side_coordinate(phi)
        side = "front" if front else "rear"
        if y < NECKLINE_BOTTOM:
            return "pants-" + side, "pants"
        if cut == "classic" and y > 0.395:
            return "neckline-" + side, ("strip-low" if t < 0.5 else "strip-high")
        if t < strip:
            return "neckline-" + side, "strip-low"
        if t > 1.0 - strip:
            return "neckline-" + side, "strip-high"
        return "neckline-" + side, "centre"

    def uv(kind, front, y, phi):
        _, t = side_coordinate(phi)
        if kind == "pants":
            s = 0.5 * t + (0.0 if front else 0.5)
            down = (NECKLINE_BOTTOM - y) / (NECKLINE_BOTTOM - TORSO_BOTTOM)
            return in_rect(512, (0, 0, 512, 120), s, down)
        # Down from the top of the shoulders, over the front; up the back.
        fall = (TORSO_TOP - y) / (TORSO_TOP - NECKLINE_BOTTOM)
        if kind == "centre":
            s = (t - strip) / (1.0 - 2 * strip)
            if front:
                return in_rect(512, (64, 256, 256, 384), s, fall)
            return in_rect(512, (64, 256, 256, 128), s, fall)
        low = kind == "strip-low"
        s = (t / 0.5) if low else (t - 0.5) / 0.5
        x0, x1 = (0, 44) if low else (276, 320)
        if front:
            return in_rect(512, (x0, 256, x1, 512), s, fall)
        return in_rect(512, (x0, 256, x1, 0), s, fall)

    for i in range(len(ys) - 1):
        for k in range(TORSO_SEGMENTS):
            yc = 0.5 * (ys[i] + ys[i + 1])
            pc = 0.5 * (phis[k] + phis[k + 1])
            name, kind = region(yc, pc)
            batch = batches[name]
            front = name.endswith("front")
            ids = []
            for (row, col) in ((i, k), (i, k + 1), (i + 1, k + 1), (i + 1, k)):
                y, phi = ys[row], phis[col]
                ids.append(batch.vertex(torso_point(y, phi), uv(kind, front, y, phi), torso_bones(y),
                                        key=(row, col, kind)))
            centre = (0.0, yc, interpolate(TORSO, yc)[3])
            outside = sub(torso_point(yc, pc), centre)
            batch.quad(*ids, outside)
    # The crotch: a cap under the lowest ring.
    cap = batches["pants-front"]
    bottom = (0.0, TORSO_BOTTOM - 0.012, -0.005)
    middle = cap.vertex(bottom, in_rect(512, (0, 0, 512, 120), 0.25, 1.0), torso_bones(TORSO_BOTTOM))
    for k in range(TORSO_SEGMENTS):
        a = cap.vertex(torso_point(TORSO_BOTTOM, phis[k]), in_rect(512, (0, 0, 512, 120), 0.25, 1.0),
                       torso_bones(TORSO_BOTTOM), key=("cap", k))
        b = cap.vertex(torso_point(TORSO_BOTTOM, phis[k + 1]), in_rect(512, (0, 0, 512, 120), 0.25, 1.0),
                       torso_bones(TORSO_BOTTOM), key=("cap", k + 1))
        cap.triangle(middle, a, b, (0.0, -1.0, 0.0))
    return list(batches.values())


# ---------------------------------------------------------------------------
# Tubes: legs and arms.


def loft_tube(front, rear, stations, angles, point, uv, bones, axis, side):
    """Quads between the rings of a tube, each on the front or the rear batch
    by the middle of its angle (the front where its cosine is not negative).
    point(s, a) is a ring point, uv(front, s, a) its texture coordinates,
    bones(s) its joints and axis(s) the tube's middle at station s."""
    for i in range(len(stations) - 1):
        for k in range(len(angles) - 1):
            sc = 0.5 * (stations[i] + stations[i + 1])
            ac = 0.5 * (angles[k] + angles[k + 1])
            is_front = math.cos(ac) >= 0
            batch = front if is_front else rear
            ids = [batch.vertex(point(stations[row], angles[col]), uv(is_front, stations[row], angles[col]),
                                bones(stations[row]), key=(side, row, col))
                   for row, col in ((i, k), (i, k + 1), (i + 1, k + 1), (i + 1, k))]
            batch.quad(*ids, sub(point(sc, ac), axis(sc)))

# Leg rings from the hip down: y, half width, front depth, rear depth, and
# the axis (x offset outward from the hip line, z).
LEG = [
    (-0.060, (0.082, 0.092, 0.100, 0.006, 0.000)),
    (-0.150, (0.082, 0.092, 0.100, 0.010, 0.000)),
    (-0.300, (0.074, 0.084, 0.082, 0.016, -0.002)),
    (-0.450, (0.064, 0.070, 0.068, 0.022, -0.004)),
    (-0.560, (0.058, 0.060, 0.058, 0.026, -0.006)),
    (-0.615, (0.056, 0.058, 0.056, 0.030, -0.008)),
    (-0.680, (0.056, 0.052, 0.066, 0.032, -0.004)),
    (-0.780, (0.054, 0.048, 0.068, 0.036, 0.002)),
    (-0.880, (0.045, 0.042, 0.052, 0.038, 0.000)),
    (-0.980, (0.040, 0.040, 0.042, 0.040, -0.006)),
]
LEG_EXTRA = [-0.10, -0.225, -0.375, -0.51, -0.59, -0.645, -0.73, -0.83, -0.93]
LEG_SEGMENTS = 20
LEG_TOP = -0.060
LEG_BOTTOM = -0.980


def leg_point(side, y, theta):
    half, front, rear, out, z = interpolate(LEG, y)
    sign = 1.0 if side == "l" else -1.0
    depth = front if math.cos(theta) >= 0 else rear
    return (sign * (0.10 + out) + half * math.sin(theta), y, z - depth * math.cos(theta))


def build_legs():
    front = Batch("legs-front", "%pants", "%pants-front")
    rear = Batch("legs-rear", "%pants", "%pants-rear")
    ys = sorted(set([row[0] for row in LEG] + LEG_EXTRA), reverse=True)
    thetas = [-PI + 2 * PI * k / LEG_SEGMENTS for k in range(LEG_SEGMENTS + 1)]
    for side in ("l", "r"):
        sign = 1.0 if side == "l" else -1.0

        def uv(is_front, y, theta):
            _, t = side_coordinate(theta)
            down = (LEG_TOP - y) / (LEG_TOP - LEG_BOTTOM)
            if is_front:
                x0 = 128 if side == "l" else 0
            else:
                x0 = 256 if side == "l" else 384
            return in_rect(512, (x0, 128, x0 + 128, 512), t, down)

        loft_tube(front, rear, ys, thetas, lambda y, theta: leg_point(side, y, theta), uv,
                  lambda y: leg_bones(side, y),
                  lambda y: (sign * (0.10 + interpolate(LEG, y)[3]), y, interpolate(LEG, y)[4]), side)
    return [front, rear]


# Arm rings outward from the torso: reach, radius, axis height.
ARM = [
    (0.120, (0.060, 0.404)),
    (0.170, (0.064, 0.404)),
    (0.220, (0.060, 0.403)),
    (0.300, (0.052, 0.401)),
    (0.400, (0.047, 0.398)),
    (0.470, (0.042, 0.394)),
    (0.550, (0.044, 0.392)),
    (0.650, (0.039, 0.389)),
    (0.745, (0.034, 0.385)),
]
ARM_EXTRA = [0.195, 0.26, 0.35, 0.435, 0.51, 0.60, 0.70]
ARM_SEGMENTS = 16
ARM_START = 0.120
ARM_END = 0.745


def arm_point(side, reach, psi, inflate=0.0):
    """psi 0 is the arm's front (-z), pi / 2 its top."""
    radius, height = interpolate(ARM, reach)
    radius += inflate
    sign = 1.0 if side == "l" else -1.0
    # A little flatter front to back than top to bottom.
    return (sign * reach, height + radius * math.sin(psi), -0.92 * radius * math.cos(psi))


def build_arms():
    front = Batch("sleeves-front", "%sleeves", "%sleeve-front")
    rear = Batch("sleeves-rear", "%sleeves", "%sleeve-rear")
    reaches = sorted(set([row[0] for row in ARM] + ARM_EXTRA))
    psis = [-PI / 2 + 2 * PI * k / ARM_SEGMENTS for k in range(ARM_SEGMENTS + 1)]
    for side in ("l", "r"):
        sign = 1.0 if side == "l" else -1.0

        def uv(is_front, reach, psi):
            down = (reach - ARM_START) / (ARM_END - ARM_START)
            # Front half from the underside over the front to the top, rear
            # half on over the back to the underside; the right sleeve is the
            # left one mirrored into the other half of the texture.
            if is_front:
                u = 128 * (psi + PI / 2) / PI
            else:
                u = 128 + 128 * (psi - PI / 2) / PI
            u = 256 + u if side == "l" else 256 - u
            return (min(max(u, 0.0), 512.0) / 512.0, down)

        loft_tube(front, rear, reaches, psis, lambda reach, psi: arm_point(side, reach, psi), uv,
                  lambda reach: arm_bones(side, reach), lambda reach: (sign * reach, interpolate(ARM, reach)[1], 0.0),
                  side)
    return [front, rear]


# ---------------------------------------------------------------------------
# Gloves: a mitten with a thumb on each hand, palms down.

# reach: half width (z), half height (y), centre height.
HAND = [
    (0.715, (0.046, 0.040, 0.386)),
    (0.745, (0.040, 0.032, 0.384)),
    (0.770, (0.036, 0.024, 0.382)),
    (0.810, (0.045, 0.019, 0.380)),
    (0.860, (0.047, 0.017, 0.379)),
    (0.895, (0.045, 0.014, 0.376)),
    (0.915, (0.042, 0.012, 0.375)),
    (0.930, (0.034, 0.010, 0.374)),
    (0.940, (0.020, 0.007, 0.373)),
]
HAND_SEGMENTS = 16


def hand_point(side, reach, psi):
    half, height, centre = interpolate(HAND, reach)
    sign = 1.0 if side == "l" else -1.0
    s, c = math.sin(psi), math.cos(psi)
    exponent = 2.0 / 3.0
    return (sign * reach, centre + height * math.copysign(abs(s) ** exponent, s),
            -half * math.copysign(abs(c) ** exponent, c))


def build_gloves():
    batch = Batch("gloves", "%gloves", "%glove")
    reaches = [row[0] for row in HAND]
    psis = [2 * PI * k / HAND_SEGMENTS for k in range(HAND_SEGMENTS + 1)]
    for side in ("l", "r"):
        sign = 1.0 if side == "l" else -1.0
        bones = single(side + "wrist")
        top_rect = (0, 0, 209, 256) if side == "l" else (303, 0, 512, 256)
        palm_rect = (0, 271, 211, 512) if side == "l" else (301, 271, 512, 512)

        def uv(top, reach, psi):
            z = hand_point(side, reach, psi)[2]
            along = (reach - HAND[0][0]) / (HAND[-1][0] - HAND[0][0])
            across = (z + 0.05) / 0.1
            return in_rect(512, top_rect if top else palm_rect, across, along)

        for i in range(len(reaches) - 1):
            for k in range(HAND_SEGMENTS):
                pc = 0.5 * (psis[k] + psis[k + 1])
                top = math.sin(pc) >= 0
                ids = []
                for row, col in ((i, k), (i, k + 1), (i + 1, k + 1), (i + 1, k)):
                    ids.append(batch.vertex(hand_point(side, reaches[row], psis[col]),
                                            uv(top, reaches[row], psis[col]), bones,
                                            key=(side, top, row, col)))
                rc = 0.5 * (reaches[i] + reaches[i + 1])
                axis = (sign * rc, interpolate(HAND, rc)[2], 0.0)
                batch.quad(*ids, sub(hand_point(side, rc, pc), axis))
        # Fingertips closed.
        tip = (sign * (HAND[-1][0] + 0.004), HAND[-1][1][2], 0.0)
        tip_id = batch.vertex(tip, uv(True, HAND[-1][0], PI / 2), bones)
        last = len(reaches) - 1
        for k in range(HAND_SEGMENTS):
            top = math.sin(0.5 * (psis[k] + psis[k + 1])) >= 0
            if not top:
                continue
            a = batch.vertex(hand_point(side, reaches[last], psis[k]), uv(True, reaches[last], psis[k]), bones,
                             key=(side, True, last, k))
            b = batch.vertex(hand_point(side, reaches[last], psis[k + 1]), uv(True, reaches[last], psis[k + 1]),
                             bones, key=(side, True, last, k + 1))
            batch.triangle(tip_id, a, b, (sign, 0.0, 0.0))
        for k in range(HAND_SEGMENTS):
            top = math.sin(0.5 * (psis[k] + psis[k + 1])) >= 0
            if top:
                continue
            a = batch.vertex(hand_point(side, reaches[last], psis[k]), uv(False, reaches[last], psis[k]), bones,
                             key=(side, False, last, k))
            b = batch.vertex(hand_point(side, reaches[last], psis[k + 1]), uv(False, reaches[last], psis[k + 1]),
                             bones, key=(side, False, last, k + 1))
            tip_palm = batch.vertex(tip, uv(False, HAND[-1][0], 3 * PI / 2), bones, key=(side, "tip-palm"))
            batch.triangle(tip_palm, a, b, (sign, 0.0, 0.0))
        # The thumb: a short tube forward and out from the palm's front edge.
        base = (sign * 0.785, 0.376, -0.030)
        end = (sign * 0.850, 0.370, -0.062)
        axis = normalise(sub(end, base))
        up = normalise(cross(axis, (0.0, 1.0, 0.0)))
        side_dir = normalise(cross(axis, up))
        rings = [(0.0, 0.017), (0.45, 0.015), (0.85, 0.012), (1.0, 0.006)]
        n = 10
        ring_ids = []
        for j, (f, r) in enumerate(rings):
            centre = add(base, scale(sub(end, base), f))
            ids = []
            for k in range(n + 1):
                a = 2 * PI * k / n
                p = add(centre, add(scale(up, r * math.sin(a)), scale(side_dir, r * math.cos(a))))
                ids.append(batch.vertex(p, in_rect(512, palm_rect, 0.15 + 0.2 * k / n, 0.45 + 0.4 * f), bones,
                                        key=(side, "thumb", j, k)))
            ring_ids.append((centre, ids))
        for j in range(len(rings) - 1):
            c0, r0 = ring_ids[j]
            _, r1 = ring_ids[j + 1]
            for k in range(n):
                mid = batch.position(r0[k])
                batch.quad(r0[k], r0[k + 1], r1[k + 1], r1[k], sub(mid, c0))
        cap = batch.vertex(add(end, scale(axis, 0.004)), in_rect(512, palm_rect, 0.25, 0.85), bones)
        c_last, r_last = ring_ids[-1]
        for k in range(n):
            batch.triangle(cap, r_last[k], r_last[k + 1], axis)
    return [batch]


# ---------------------------------------------------------------------------
# Boots: a foot lofted from heel to toe with a high shaft.

# z (heel to toe): half width, top height, x offset of the middle.
BOOT = [
    (0.070, (0.030, -1.050, 0.000)),
    (0.060, (0.040, -1.010, 0.000)),
    (0.020, (0.045, -0.990, 0.000)),
    (-0.040, (0.047, -1.005, 0.002)),
    (-0.100, (0.048, -1.030, 0.004)),
    (-0.160, (0.047, -1.046, 0.006)),
    (-0.205, (0.042, -1.056, 0.006)),
    (-0.232, (0.030, -1.066, 0.005)),
    (-0.242, (0.016, -1.078, 0.004)),
]
SOLE = -1.090
BOOT_SEGMENTS = 14


def boot_point(side, z, psi):
    """psi 0 at the sole's outer edge, over the top to pi at the inner edge;
    the sole runs from pi back to 2 pi."""
    half, top, shift = interpolate(BOOT_BY_Z, z)
    sign = 1.0 if side == "l" else -1.0
    centre_x = sign * (0.150 + shift)
    if psi <= PI:
        # Across the upper: an arch from the outer sole edge to the inner one.
        a = psi
        x = centre_x + sign * half * math.cos(a)
        y = SOLE + 0.012 + (top - SOLE - 0.012) * math.sin(a) ** 0.8
        return (x, y, z)
    # The sole, flat.
    f = (psi - PI) / PI
    x = centre_x + sign * half * (-1.0 + 2.0 * f)
    return (x, SOLE, z)


BOOT_BY_Z = sorted((z, v) for z, v in BOOT)


def build_boots():
    batches = []
    for side in ("l", "r"):
        texture = "%lboot" if side == "l" else "%rboot"
        batch = Batch(side + "boot", texture, "%shoe")
        bones = single(side + "ankle")
        zs = [row[0] for row in BOOT]
        upper_steps = 10
        sole_steps = 4
        psis = [PI * k / upper_steps for k in range(upper_steps + 1)]
        psis += [PI + PI * k / sole_steps for k in range(1, sole_steps + 1)]
        sign = 1.0 if side == "l" else -1.0

        def uv(upper, z, psi):
            along = (0.070 - z) / (0.070 + 0.242)
            if upper:
                return in_rect(256, (0, 96, 146, 256), psi / PI, along)
            return in_rect(256, (167, 0, 256, 256), (psi - PI) / PI, along)

        for i in range(len(zs) - 1):
            for k in range(len(psis) - 1):
                upper = psis[k + 1] <= PI + 1e-9
                ids = []
                for row, col in ((i, k), (i, k + 1), (i + 1, k + 1), (i + 1, k)):
                    z, psi = zs[row], psis[col]
                    ids.append(batch.vertex(boot_point(side, z, psi), uv(upper, z, psi), bones,
                                            key=(upper, row, col)))
                zc = 0.5 * (zs[i] + zs[i + 1])
                half, top, shift = interpolate(BOOT_BY_Z, zc)
                centre = (sign * (0.150 + shift), 0.5 * (SOLE + top), zc)
                mid = boot_point(side, zc, 0.5 * (psis[k] + psis[k + 1]))
                batch.quad(*ids, sub(mid, centre))
        # Heel and toe ends closed with a fan.
        for row, direction in ((0, (0.0, 0.0, 1.0)), (len(zs) - 1, (0.0, 0.0, -1.0))):
            z = zs[row]
            half, top, shift = interpolate(BOOT_BY_Z, z)
            centre = (sign * (0.150 + shift), 0.5 * (SOLE + top), z + 0.004 * direction[2])
            middle = batch.vertex(centre, uv(True, z, PI / 2), bones)
            for k in range(len(psis) - 1):
                a = batch.vertex(boot_point(side, z, psis[k]), uv(True, z, min(psis[k], PI)), bones,
                                 key=("end", row, k))
                b = batch.vertex(boot_point(side, z, psis[k + 1]), uv(True, z, min(psis[k + 1], PI)), bones,
                                 key=("end", row, k + 1))
                batch.triangle(middle, a, b, direction)
        # The shaft: a tube up the shin, leaning a little forward.
        n = 16
        shaft = [(-1.030, 0.050, 0.012), (-0.990, 0.052, 0.006), (-0.940, 0.054, 0.000),
                 (-0.900, 0.056, -0.004)]
        ring_ids = []
        for j, (y, r, zc) in enumerate(shaft):
            ids = []
            for k in range(n + 1):
                a = 2 * PI * k / n
                p = (sign * 0.145 + r * math.sin(a), y, zc - 1.08 * r * math.cos(a))
                shaft_bones = blend(side + "ankle", side + "knee", 0.5) if j == len(shaft) - 1 else bones
                ids.append(batch.vertex(p, in_rect(256, (0, 0, 146, 96), k / n, 1.0 - j / (len(shaft) - 1)),
                                        shaft_bones, key=("shaft", j, k)))
            ring_ids.append(((sign * 0.145, y, zc), ids))
        for j in range(len(shaft) - 1):
            c0, r0 = ring_ids[j]
            for k in range(n):
                batch.quad(r0[k], r0[k + 1], ring_ids[j + 1][1][k + 1], ring_ids[j + 1][1][k],
                           sub(batch.position(r0[k]), c0))
        batches.append(batch)
    return batches


# ---------------------------------------------------------------------------
# Collar and bib.


def build_collar():
    batch = Batch("collar", "%collar", "%collar")
    n = 32
    rings = [(0.440, 0.074, 0.070), (0.468, 0.066, 0.062), (0.492, 0.060, 0.057)]
    for j in range(len(rings) - 1):
        for k in range(n):
            # The strip's 480 columns go once round, starting at the front;
            # its first half lies in the texture's top band, the second in
            # the band at row 128.
            s_mid = 480 * (k + 0.5) / n
            band = 0 if s_mid < 240 else 1
            ids = []
            for jj, kk in ((j, k), (j, k + 1), (j + 1, k + 1), (j + 1, k)):
                y, rx, rz = rings[jj]
                a = 2 * PI * kk / n
                p = (rx * math.sin(a), y, 0.008 - rz * math.cos(a))
                s = 480 * kk / n
                x = s + 4 if band == 0 else s - 228
                v = (0 if band == 0 else 128) + 63.0 * (1.0 - jj / (len(rings) - 1)) + 0.5
                bones = blend("back", "neck", 1.0 - 0.5 * jj / (len(rings) - 1))
                ids.append(batch.vertex(p, texel(256, x, v), bones, key=(band, jj, kk)))
            centre = (0.0, rings[j][0], 0.008)
            batch.quad(*ids, sub(batch.position(ids[0]), centre))
    return [batch]


def build_bib():
    batches = []
    top, bottom = 0.375, 0.035
    for side, texture, material in (("front", "%bib-front", "%shoulder-front"),
                                    ("rear", "%bib-rear", "%shoulder-rear")):
        batch = Batch("bib-" + side, texture, material)

        def point(s, t, side=side):
            # Across the chest from the right side to the left, or across the
            # back from the left to the right.
            phi = (-PI / 2 if side == "front" else PI / 2) + lerp(0.17, 0.83, s) * PI
            if phi > PI:
                phi -= 2 * PI
            return torso_point(lerp(top, bottom, t), phi, inflate=0.006)

        def outside(s, t):
            y = lerp(top, bottom, t)
            return sub(point(s, t), (0.0, y, interpolate(TORSO, y)[3]))

        patch(batch, 12, 10, point, lambda s, t: torso_bones(lerp(top, bottom, t)), outside)
        batches.append(batch)
    return batches


# ---------------------------------------------------------------------------
# Head: face and neck.

HEAD_CENTRE = (0.0, 0.600, -0.008)


def head_radius(alpha, beta):
    """The head's surface at latitude alpha (up) and longitude beta (0 in
    front, pi / 2 at the left), as an offset from HEAD_CENTRE."""
    ca, sa = math.cos(alpha), math.sin(alpha)
    rx = 0.077
    ry = 0.122 if sa >= 0 else 0.112
    rz = 0.098 if math.cos(beta) >= 0 else 0.104
    # A narrower jaw and chin.
    jaw = 1.0 - 0.22 * smoothstep(-0.25, -0.9, alpha)
    x = rx * jaw * ca * math.sin(beta)
    y = ry * sa
    z = -rz * ca * math.cos(beta) * (1.0 - 0.08 * smoothstep(-0.3, -1.0, alpha))
    p = [x, y, z]
    front = math.exp(-(beta / 0.28) ** 2)
    # Nose, brow, lips and chin pushed forward.
    push = 0.019 * math.exp(-((alpha + 0.08) / 0.13) ** 2) * math.exp(-(beta / 0.16) ** 2)
    push += 0.006 * math.exp(-((alpha - 0.22) / 0.08) ** 2) * math.exp(-(beta / 0.55) ** 2)
    push += 0.005 * math.exp(-((alpha + 0.40) / 0.07) ** 2) * front
    push += 0.008 * math.exp(-((alpha + 0.70) / 0.14) ** 2) * front
    p[2] -= push * math.cos(beta)
    p[0] += push * math.sin(beta) * 0.3
    return tuple(p)


def build_face():
    face = Batch("face", "%face", "%face")
    lat = 18
    lon = 32
    alphas = [-PI / 2 + PI * i / lat for i in range(lat + 1)]
    betas = [-PI + 2 * PI * k / lon for k in range(lon + 1)]
    bones = single("head")

    def uv(alpha, beta):
        return in_rect(512, (0, 96, 512, 512), (beta + PI) / (2 * PI), (PI / 2 - alpha) / PI)

    for i in range(lat):
        for k in range(lon):
            ids = []
            for ii, kk in ((i, k), (i, k + 1), (i + 1, k + 1), (i + 1, k)):
                a, b = alphas[ii], betas[kk]
                ids.append(face.vertex(add(HEAD_CENTRE, head_radius(a, b)), uv(a, b), bones, key=(ii, kk)))
            ac = 0.5 * (alphas[i] + alphas[i + 1])
            bc = 0.5 * (betas[k] + betas[k + 1])
            face.quad(*ids, head_radius(ac, bc))
    # The neck: from inside the collar up into the head.
    n = 20
    rings = [0.425, 0.455, 0.490, 0.525, 0.555]
    for j in range(len(rings) - 1):
        for k in range(n):
            ids = []
            for jj, kk in ((j, k), (j, k + 1), (j + 1, k + 1), (j + 1, k)):
                y = rings[jj]
                a = -PI + 2 * PI * kk / n
                r = 0.052 if y < 0.53 else 0.056
                p = (r * math.sin(a), y, 0.010 - 1.05 * r * math.cos(a))
                v = (rings[-1] - y) / (rings[-1] - rings[0])
                ids.append(face.vertex(p, in_rect(512, (0, 0, 512, 96), (a + PI) / (2 * PI), v), neck_bones(y),
                                       key=("neck", jj, kk)))
            face.quad(*ids, sub(face.position(ids[0]), (0.0, rings[j], 0.010)))
    return [face]


# ---------------------------------------------------------------------------
# Helmet, goggles and straps.

HELMET_CENTRE = (0.0, 0.604, 0.002)
# Where the band meets the dome (latitude).
DOME_START = 0.36


def helmet_point(alpha, beta, inflate=0.0):
    ca, sa = math.cos(alpha), math.sin(alpha)
    rx = 0.104 + inflate
    ry = 0.142 + inflate
    rz = (0.124 if math.cos(beta) >= 0 else 0.130) + inflate
    # A little flatter on top and fuller behind.
    return add(HELMET_CENTRE, (rx * ca * math.sin(beta), ry * sa * (1.0 - 0.06 * max(0.0, sa)),
                               -rz * ca * math.cos(beta)))


def rim_latitude(beta):
    """The shell's lower edge: low behind and over the ears, high over the
    face."""
    open_face = smoothstep(0.25, 0.85, math.cos(beta))
    return lerp(-0.50, 0.30, open_face)


def build_helmet():
    top = Batch("helmet-top", "%helmet-top", "%helmet")
    band = Batch("helmet-band", "%helmet-bottom", "%helmet")
    padding = Batch("helmet-padding", "%helmet-padding", "%helmet-padding")
    bones = single("head")
    lon = 40
    betas = [2 * PI * k / lon for k in range(lon + 1)]
    # The dome, seen from above on "%helmet-top".
    dome_rows = 6
    alphas = [lerp(DOME_START, PI / 2, i / dome_rows) for i in range(dome_rows + 1)]

    def dome_uv(p):
        return ((p[0] + 0.135) / 0.27, (p[2] - HELMET_CENTRE[2] + 0.135) / 0.27)

    for i in range(dome_rows):
        for k in range(lon):
            ids = []
            for ii, kk in ((i, k), (i, k + 1), (i + 1, k + 1), (i + 1, k)):
                p = helmet_point(alphas[ii], betas[kk % lon])
                ids.append(top.vertex(p, dome_uv(p), bones, key=(ii, kk % lon)))
            ac = 0.5 * (alphas[i] + alphas[i + 1])
            top.quad(*ids, sub(helmet_point(ac, 0.5 * (betas[k] + betas[k + 1])), HELMET_CENTRE))

    # The band round the sides: its 1008-column strip starts at the front
    # and goes round by the left; the first half lies in the band at row
    # 256, the second in the band at row 0.
    band_rows = 5

    def band_alpha(beta, j):
        return lerp(rim_latitude(beta), DOME_START, j / band_rows)

    def band_uv(half, k, j):
        s = 1008 * k / lon
        x = s if half == 0 else s - 496
        y0 = 256 if half == 0 else 0
        return texel(512, x, y0 + 146 * (1.0 - j / band_rows))

    for k in range(lon):
        half = 0 if (k + 0.5) / lon < 0.5 else 1
        for j in range(band_rows):
            ids = []
            for kk, jj in ((k, j), (k + 1, j), (k + 1, j + 1), (k, j + 1)):
                beta = betas[kk]
                p = helmet_point(band_alpha(beta, jj), beta)
                ids.append(band.vertex(p, band_uv(half, kk, jj), bones, key=(half, kk, jj)))
            bc = 0.5 * (betas[k] + betas[k + 1])
            band.quad(*ids, sub(helmet_point(band_alpha(bc, j + 0.5), bc), HELMET_CENTRE))

    # The padding: the shell's thickness at the rim and a strip inside.
    for k in range(lon):
        ids_rows = []
        for kk in (k, k + 1):
            beta = betas[kk]
            alpha = rim_latitude(beta)
            outer = helmet_point(alpha, beta)
            inner = helmet_point(alpha, beta, inflate=-0.012)
            inside = helmet_point(alpha + 0.18, beta, inflate=-0.014)
            u = 297.0 * kk / lon
            ids_rows.append([padding.vertex(outer, texel(512, u, 0), bones, key=(kk, 0)),
                             padding.vertex(inner, texel(512, u, 96), bones, key=(kk, 1)),
                             padding.vertex(inside, texel(512, u, 511), bones, key=(kk, 2))])
        bc = 0.5 * (betas[k] + betas[k + 1])
        rim = helmet_point(rim_latitude(bc), bc)
        down = (0.0, -1.0, 0.0)
        padding.quad(ids_rows[0][0], ids_rows[1][0], ids_rows[1][1], ids_rows[0][1],
                     add(down, scale(sub(rim, HELMET_CENTRE), 0.0)))
        padding.quad(ids_rows[0][1], ids_rows[1][1], ids_rows[1][2], ids_rows[0][2], sub(HELMET_CENTRE, rim))

    batches = [top, band, padding]
    batches += build_chin_strap()
    batches += build_flags()
    batches += build_goggles()
    return batches


def build_chin_strap():
    strap = Batch("helmet-strap", "%helmet-strap", "%helmet-strap")
    bones = single("head")
    steps = 16
    width = 0.007
    centre = (0.0, 0.560, 0.000)

    def path(gamma):
        # From the left ear (gamma 0) under the chin to the right ear.
        return (0.090 * math.cos(gamma), 0.560 - 0.082 * math.sin(gamma), 0.012 - 0.072 * math.sin(gamma))

    for face_side, band0, band1 in (("outer", 0, 64), ("inner", 128, 192)):
        for k in range(steps):
            p_mid = 440 * (k + 0.5) / steps
            half = 0 if p_mid < 220 else 1
            ids = []
            for kk, edge in ((k, -1), (k + 1, -1), (k + 1, 1), (k, 1)):
                gamma = PI * kk / steps
                p = path(gamma)
                tangent = normalise(sub(path(gamma + 0.01), path(gamma - 0.01)))
                radial = normalise(sub(p, centre))
                across = normalise(cross(tangent, radial))
                offset = 0.0 if face_side == "outer" else -0.0015
                point = add(add(p, scale(across, edge * width)), scale(radial, offset))
                s = 440 * kk / steps
                x = s if half == 0 else s - 184
                y0 = band0 if half == 0 else band1
                ids.append(strap.vertex(point, texel(256, x, y0 + 24 + 23.5 * edge), bones,
                                        key=(face_side, half, kk, edge)))
            gc = PI * (k + 0.5) / steps
            radial = sub(path(gc), centre)
            strap.quad(*ids, radial if face_side == "outer" else scale(radial, -1.0))
    return [strap]


def build_flags():
    flags = Batch("helmet-flags", "%flag", "%helmet", type="custom", zbias="1")
    bones = single("head")
    for side in (1.0, -1.0):

        def point(s, t, side=side):
            # Front to back on the left side, back to front on the right, so
            # the flag reads the same way on both.
            along = lerp(-0.30, 0.30, s) if side > 0 else lerp(0.30, -0.30, s)
            return helmet_point(lerp(0.34, 0.05, t), side * PI / 2 + along * side, inflate=0.0015)

        patch(flags, 6, 3, point, lambda s, t: bones, lambda s, t, side=side: (side, 0.0, 0.0), key=(side,))
    return [flags]


def goggle_shape(beta):
    """The lens's top and bottom heights: a notch over the nose."""
    top = 0.653 - 0.010 * (beta / 1.3) ** 2
    bottom = 0.598 + 0.010 * math.exp(-(beta / 0.22) ** 2) + 0.004 * (beta / 1.3) ** 2
    return top, bottom


def goggle_point(beta, y, inflate):
    alpha = math.asin(max(-1.0, min(1.0, (y - HEAD_CENTRE[1]) / 0.122)))
    p = head_radius(alpha, beta)
    p = add(HEAD_CENTRE, p)
    radial = normalise((p[0], 0.0, p[2] - HEAD_CENTRE[2]))
    gap = 0.021 * math.cos(beta) ** 2 + 0.010 + inflate
    # In front of the brow and nose bridge without touching them.
    return add(p, scale(radial, gap))


def build_goggles():
    front = Batch("goggles", "%goggles", "%goggles", type="blend")
    inside = Batch("goggles-inside", "%goggles", "%goggles", type="blend")
    strap = Batch("goggle-strap", "%goggle-strap", "%goggle-strap")
    bones = single("head")
    cols, rows = 20, 4
    span = 1.30
    for i in range(rows):
        for k in range(cols):
            for batch, inflate, y0 in ((front, 0.0, 0), (inside, -0.003, 256)):
                ids = []
                for ii, kk in ((i, k), (i, k + 1), (i + 1, k + 1), (i + 1, k)):
                    beta = lerp(-span, span, kk / cols)
                    top, bottom = goggle_shape(beta)
                    y = lerp(top, bottom, ii / rows)
                    p = goggle_point(beta, y, inflate)
                    ids.append(batch.vertex(p, texel(512, 512.0 * kk / cols, y0 + 240.0 * ii / rows), bones,
                                            key=(ii, kk)))
                bc = lerp(-span, span, (k + 0.5) / cols)
                outward = (math.sin(bc), 0.0, -math.cos(bc))
                batch.quad(*ids, outward if batch is front else scale(outward, -1.0))
    # The strap round the back of the helmet, from one end of the lens to the
    # other; the 758-column strip lies in four overlapping bands.
    steps = 24
    height = 0.0135
    y_mid = 0.626
    splits = [(0, 220, 0, 0), (220, 400, 188, 64), (400, 560, 363, 128), (560, 758, 502, 192)]
    for k in range(steps):
        p_mid = 758 * (k + 0.5) / steps
        first, _, offset, band = next(s for s in splits if s[0] <= p_mid < s[1])
        ids = []
        for kk, edge in ((k, -1), (k + 1, -1), (k + 1, 1), (k, 1)):
            beta = span + (2 * PI - 2 * span) * kk / steps
            y = y_mid + edge * height
            alpha = math.asin((y - HELMET_CENTRE[1]) / 0.142)
            p = helmet_point(alpha, beta, inflate=0.003)
            x = 758.0 * kk / steps - offset
            ids.append(strap.vertex(p, texel(256, x, band + 24 - 23.5 * edge), bones, key=(band, kk, edge)))
        bc = span + (2 * PI - 2 * span) * (k + 0.5) / steps
        strap.quad(*ids, (math.sin(bc), 0.0, -math.cos(bc)))
    return [front, inside, strap]


# ---------------------------------------------------------------------------
# Skis with their bindings.

SKI_TIP = -1.50
SKI_TAIL = 1.10
SKI_HALF_WIDTH = 0.050
SKI_TOP = -0.008
SKI_BOTTOM = -0.020
# Strip rows: 0 at the tip, 2894 at the tail.
STRIP = 2894.0


def ski_lift(z):
    """The shovel and the tail's small kick."""
    if z < -1.22:
        f = (-1.22 - z) / (-1.22 - SKI_TIP)
        return 0.075 * f * f
    if z > 1.02:
        f = (z - 1.02) / (SKI_TAIL - 1.02)
        return 0.010 * f * f
    return 0.0


def ski_half_width(z):
    # The tip rounds off; the tail is square.
    if z < -1.44:
        f = (z - SKI_TIP) / 0.06
        return SKI_HALF_WIDTH * (0.62 + 0.38 * math.sqrt(max(0.0, f)))
    return SKI_HALF_WIDTH


def ski_bones(z):
    if z < -0.2 - 1e-6:
        return single("head")
    if abs(z + 0.2) <= 1e-6:
        return blend("head", "mid", 0.5)
    if z < 0.5 - 1e-6:
        return single("mid")
    if abs(z - 0.5) <= 1e-6:
        return blend("mid", "tail", 0.5)
    return single("tail")


def strip_piece(z):
    """The row of the ski strip at a station."""
    return (z - SKI_TIP) / (SKI_TAIL - SKI_TIP) * STRIP


def ski_texel(group_x, width, s, row, piece):
    x0 = group_x[piece]
    if piece == 0:
        y = row - 1934.0 + 64.0
    elif piece == 1:
        y = row - 990.0
    else:
        y = row
    return texel(1024, x0 + width * s, y)


def piece_of(row_mid):
    if row_mid < 1000.0:
        return 2
    if row_mid < 1990.0:
        return 1
    return 0


def build_ski(side):
    texture = "%lski" if side == "l" else "%rski"
    top = Batch("ski-top", texture, "%ski-top")
    bottom = Batch("ski-bottom", texture, "%ski-bottom")
    edges = Batch("ski-sides", texture, "%ski-top")
    zs = [SKI_TIP + (SKI_TAIL - SKI_TIP) * k / 40 for k in range(41)]
    zs += [-1.47, -1.43, -1.38, -1.32, -1.27, -0.2, 0.5,
           SKI_TIP + 1000.0 / STRIP * (SKI_TAIL - SKI_TIP), SKI_TIP + 1990.0 / STRIP * (SKI_TAIL - SKI_TIP)]
    zs = sorted(set(round(z, 6) for z in zs))
    groups = {"top": (4, 140, 276), "bottom": (412, 548, 684), "right": (820, 848, 876),
              "left": (904, 932, 960)}
    across = 4
    for i in range(len(zs) - 1):
        z0, z1 = zs[i], zs[i + 1]
        piece = piece_of(0.5 * (strip_piece(z0) + strip_piece(z1)))
        for batch, surface in ((top, "top"), (bottom, "bottom")):
            for a in range(across):
                ids = []
                for z, aa in ((z0, a), (z1, a), (z1, a + 1), (z0, a + 1)):
                    s = aa / across
                    x = lerp(-ski_half_width(z), ski_half_width(z), s)
                    y = (SKI_TOP if surface == "top" else SKI_BOTTOM) + ski_lift(z)
                    tex_s = s if surface == "top" else 1.0 - s
                    ids.append(batch.vertex((x, y, z), ski_texel(groups[surface], 128, tex_s, strip_piece(z), piece),
                                            ski_bones(z), key=(piece, z, aa)))
                batch.quad(*ids, (0.0, 1.0 if surface == "top" else -1.0, 0.0))
        for sign, surface in ((-1.0, "right"), (1.0, "left")):
            ids = []
            for z, level in ((z0, 0), (z1, 0), (z1, 1), (z0, 1)):
                x = sign * ski_half_width(z)
                y = (SKI_BOTTOM if level == 0 else SKI_TOP) + ski_lift(z)
                ids.append(edges.vertex((x, y, z), ski_texel(groups[surface], 20, 1.0 - level, strip_piece(z), piece),
                                        ski_bones(z), key=(surface, piece, z, level)))
            edges.quad(*ids, (sign, 0.0, 0.0))
    # The tail's end and the tip's front, on their small rectangles.
    for z, direction, rect in ((SKI_TAIL, 1.0, (0, 0, 122, 8)), (SKI_TIP, -1.0, (0, 32, 62, 34))):
        ids = []
        for s, level in ((0.0, 0), (1.0, 0), (1.0, 1), (0.0, 1)):
            x = lerp(-ski_half_width(z), ski_half_width(z), s)
            y = (SKI_BOTTOM if level == 0 else SKI_TOP) + ski_lift(z)
            ids.append(edges.vertex((x, y, z), in_rect(1024, rect, s, 1.0 - level), ski_bones(z)))
        edges.quad(*ids, (0.0, 0.0, direction))
    return [top, bottom, edges] + build_binding(side)


def box(batch, lo, hi, bones, uv_of, skip=(), key=None):
    """A box's faces; uv_of(face, s, t) gives each corner's coordinates."""
    (x0, y0, z0), (x1, y1, z1) = lo, hi
    faces = {
        "top": ((x0, y1, z1), (x1, y1, z1), (x1, y1, z0), (x0, y1, z0), (0, 1, 0)),
        "bottom": ((x0, y0, z0), (x1, y0, z0), (x1, y0, z1), (x0, y0, z1), (0, -1, 0)),
        "front": ((x0, y1, z0), (x1, y1, z0), (x1, y0, z0), (x0, y0, z0), (0, 0, -1)),
        "back": ((x1, y1, z1), (x0, y1, z1), (x0, y0, z1), (x1, y0, z1), (0, 0, 1)),
        "left": ((x1, y1, z0), (x1, y1, z1), (x1, y0, z1), (x1, y0, z0), (1, 0, 0)),
        "right": ((x0, y1, z1), (x0, y1, z0), (x0, y0, z0), (x0, y0, z1), (-1, 0, 0)),
    }
    for name, (a, b, c, d, outward) in faces.items():
        if name in skip:
            continue
        ids = [batch.vertex(p, uv_of(name, s, t), bones)
               for p, (s, t) in zip((a, b, c, d), ((0, 0), (1, 0), (1, 1), (0, 1)))]
        batch.quad(*ids, outward)


def lifted(p, angle):
    """A point turned about the x axis through the toe, lifting what lies
    behind it (the heel) by `angle` radians."""
    c, s = math.cos(angle), math.sin(angle)
    return (p[0], p[1] * c + p[2] * s, -p[1] * s + p[2] * c)


def build_binding(side):
    prefix = "%left-binding" if side == "l" else "%right-binding"
    plate = Batch("binding-plate", prefix + "-rear", "%binding")
    toe = Batch("binding-toe", prefix + "-front", "%binding")
    heel = Batch("binding-heel", "%binding-clip", "%binding")
    stick = Batch("binding-stick", "%binding-stick", "%binding")
    # The plate under the boot, on "pin": its top on the rear-top rectangle,
    # its sides lying across the texture.
    left_side, right_side = ((160, 0, 192, 256), (224, 0, 256, 256))

    def plate_uv(face, s, t):
        if face == "left":
            return in_rect(256, left_side, t, s)
        if face == "right":
            return in_rect(256, right_side, t, s)
        return in_rect(256, (0, 0, 132, 256), s, t)

    box(plate, (-0.040, SKI_TOP, -0.290), (0.040, 0.0, 0.330), single("pin"), plate_uv)
    # The toe piece round the boot's toe.

    def toe_uv(face, s, t):
        if face == "back":
            return in_rect(128, (0, 112, 128, 128), s, t)
        return in_rect(128, (0, 0, 128, 85), s, t)

    box(toe, (-0.047, 0.0, -0.300), (-0.030, 0.034, -0.200), single("pin"), toe_uv)
    box(toe, (0.030, 0.0, -0.300), (0.047, 0.034, -0.200), single("pin"), toe_uv)
    box(toe, (-0.047, 0.0, -0.300), (0.047, 0.040, -0.255), single("pin"), toe_uv)
    # The heel part follows the boot's heel ("connector"); it is modelled
    # where the heel is in the binding's resting angle of 5 degrees.
    rest = 5.0 * PI / 180.0
    heel_uv = (lambda face, s, t: (0.1 + 0.8 * s, 0.1 + 0.8 * t))
    for lo, hi in (((-0.044, 0.004, 0.050), (0.044, 0.050, 0.090)),):
        before = len(heel.vertices)
        box(heel, lo, hi, single("connector"), heel_uv)
        heel.vertices[before:] = [(lifted(p, rest), uv, b) for p, uv, b in heel.vertices[before:]]
    # The stick from the heel part down to the plate's end.
    start = lifted((0.0, 0.020, 0.090), rest)
    end = (0.0, 0.004, 0.320)
    axis = normalise(sub(end, start))
    up = normalise(cross(axis, (1.0, 0.0, 0.0)))
    right = normalise(cross(up, axis))
    n = 8
    rings = []
    for f in (0.0, 1.0):
        centre = add(start, scale(sub(end, start), f))
        ids = []
        for k in range(n + 1):
            a = 2 * PI * k / n
            p = add(centre, add(scale(up, 0.006 * math.sin(a)), scale(right, 0.006 * math.cos(a))))
            ids.append(stick.vertex(p, (0.1 + 0.8 * k / n, 0.1 + 0.8 * f), single("connector"), key=(f, k)))
        rings.append((centre, ids))
    for k in range(n):
        stick.quad(rings[0][1][k], rings[0][1][k + 1], rings[1][1][k + 1], rings[1][1][k],
                   sub(stick.position(rings[0][1][k]), rings[0][0]))
    return [plate, toe, heel, stick]


# ---------------------------------------------------------------------------


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    root = os.path.join(sys.argv[1], "3DModels")
    os.makedirs(root, exist_ok=True)

    def suit(cut):
        torso, legs, arms = build_torso(cut), build_legs(), build_arms()
        return torso + legs + arms, [torso, legs, arms]

    def one_surface_each(batches):
        return batches, [[batch] for batch in batches]

    def ski(side):
        batches = build_ski(side)
        # The ski's faces meet at edges; only each face's own splits are smooth.
        return batches, [[batch] for batch in batches[:3]]

    def helmet():
        batches = build_helmet()
        return batches, [[b for b in batches if b.id in ("helmet-top", "helmet-band")]] + [
            [b] for b in batches if b.id not in ("helmet-top", "helmet-band")]

    models = {
        "skijumper-body.xml": ("What both suit cuts share: gloves, boots, collar and the bib.",
                               one_surface_each(build_gloves() + build_boots() + build_collar() + build_bib())),
        "skijumper-modern.xml": ("The suit, modern panels.", suit("modern")),
        "skijumper-classic.xml": ("The suit, classic panels with a yoke in the sleeve colours.", suit("classic")),
        "skijumper-face.xml": ("The face and the neck.", one_surface_each(build_face())),
        "skijumper-helmet.xml": ("The helmet with its padding, chin strap and flags; the goggles and their strap.",
                                 helmet()),
        "lski.xml": ("The left ski and its binding, toe at the origin, tip at -z.", ski("l")),
        "rski.xml": ("The right ski and its binding, toe at the origin, tip at -z.", ski("r")),
    }
    for name, (comment, (batches, smooth)) in models.items():
        pairs = []
        for surface in smooth:
            pairs += seams(surface)
        write_model(os.path.join(root, name), comment, batches, pairs)


if __name__ == "__main__":
    main()
