#!/usr/bin/env python3
"""Air forces on the jumper by hand: the patch forces of every box and
capsule of the jumper body for a fixed pose and velocity, worked out in
double precision from the body's geometry and the air model's rules alone,
without the game's code.

The body stands as it is built (upright, facing -z, left at +x); a case turns
the sixteen body parts as one rigid group, and each ski as another, about the
origin, then moves everything with one linear and one angular velocity. For
each case it prints the force on every geom, the torque on every part about
its centre, the total force and the drag and lift areas of the whole jumper
(the total force against and across the flow over the dynamic pressure).

Usage: tools/air_forces.py          the figures, readable
       tools/air_forces.py --cpp    the table of tests/jump/air_forces_test.cpp
"""

import math
import sys

DEG = math.pi / 180.0


# Small vector and matrix helpers (3-vectors as tuples, matrices as row lists).
def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def mul(a, k):
    return (a[0] * k, a[1] * k, a[2] * k)


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def norm(a):
    return math.sqrt(dot(a, a))


def apply(m, v):
    """The matrix m times the column vector v."""
    return tuple(sum(m[r][c] * v[c] for c in range(3)) for r in range(3))


def matmul(a, b):
    return [[sum(a[r][k] * b[k][c] for k in range(3)) for c in range(3)] for r in range(3)]


def identity():
    return [[1.0, 0.0, 0.0], [0.0, 1.0, 0.0], [0.0, 0.0, 1.0]]


def about_axis(axis, angle):
    """The right-handed rotation by angle about a unit axis (Rodrigues)."""
    x, y, z = axis
    c, s, t = math.cos(angle), math.sin(angle), 1.0 - math.cos(angle)
    return [[t * x * x + c, t * x * y - s * z, t * x * z + s * y],
            [t * x * y + s * z, t * y * y + c, t * y * z - s * x],
            [t * x * z - s * y, t * y * z + s * x, t * z * z + c]]


def euler(phi, theta, psi):
    """The engine's rotation from Euler angles (dRFromEulerAngles), written
    out; it maps a part's own coordinates to the world's."""
    sp, cp = math.sin(phi), math.cos(phi)
    st, ct = math.sin(theta), math.cos(theta)
    ss, cs = math.sin(psi), math.cos(psi)
    return [[cs * ct, ss * ct, -st],
            [cs * st * sp - ss * cp, ss * st * sp + cs * cp, ct * sp],
            [cs * st * cp + ss * sp, ss * st * cp - cs * sp, ct * cp]]


def two_axes(a, b):
    """The engine's rotation whose x axis is a and whose y axis is b made
    orthogonal to a (dRFrom2Axes): the columns are x, y and x cross y."""
    x = mul(a, 1.0 / norm(a))
    y = sub(b, mul(x, dot(x, b)))
    y = mul(y, 1.0 / norm(y))
    z = cross(x, y)
    return [[x[0], y[0], z[0]], [x[1], y[1], z[1]], [x[2], y[2], z[2]]]


UPRIGHT = euler(90 * DEG, 0, 0)
SIDEWAYS = euler(0, -90 * DEG, 0)

# Positions of the body parts as built.
PARTS = {
    0: (0, 0.59, -0.01), 1: (0, 0.49, 0), 2: (0, 0.225, 0), 3: (0, -0.11, -0.02),
    4: (0.305, 0.4, 0), 5: (0.58, 0.39, 0), 6: (0.82, 0.38, 0),
    7: (-0.305, 0.4, 0), 8: (-0.58, 0.39, 0), 9: (-0.82, 0.38, 0),
    10: (0.11, -0.34, 0), 11: (0.14, -0.792, 0), 12: (0.15, -1.065, -0.0825),
    13: (-0.11, -0.34, 0), 14: (-0.14, -0.792, 0), 15: (-0.15, -1.065, -0.0825),
    16: (0.15, -1.102, 0.57), 17: (0.15, -1.0909, -0.08), 18: (0.15, -1.102, -1.08),
    19: (-0.15, -1.102, 0.57), 20: (-0.15, -1.0909, -0.08), 21: (-0.15, -1.102, -1.08),
}
LEFT_SKI = (16, 17, 18)
RIGHT_SKI = (19, 20, 21)


def side(c, plus_z, minus_z):
    return (c, c, c, c, plus_z, minus_z)


# Geoms: name, part, shape ("box" (x, y, z) or "capsule" (radius, length)),
# offset position, offset rotation, the six face coefficients, lift factor.
# A case's ski lift factor of 0 or more replaces those of the skis' front,
# middle, tail and tip plate, as the body's ski lift factor does.
GEOMS = [
    ("head", 0, "capsule", (0.115, 0.08), (0, 0, 0), UPRIGHT, side(0.72, 0.72, 0), 0.0),
    ("chest", 2, "box", (0.32, 0.24, 0.45), (0, 0, -0.03), UPRIGHT, (0.36, 0.36, 0.72, 0.72, 0.144, 0), 0.1),
    ("upper chest", 2, "box", (0.28, 0.18, 0.245), (0, 0.11, 0), UPRIGHT, (0,) * 6, 0.0),
    ("pelvis", 3, "box", (0.3, 0.2, 0.22), (0, 0, 0), UPRIGHT, (0.72,) * 4 + (0, 0), 0.0),
    ("left upper arm", 4, "capsule", (0.05, 0.24), (0.02, 0, 0), SIDEWAYS, side(0.72, 0, 0), 0.0),
    ("left forearm", 5, "capsule", (0.04, 0.24), (0.03, 0, 0), SIDEWAYS, side(0.72, 0, 0), 0.0),
    ("left hand", 6, "box", (0.08, 0.03, 0.14), (0, 0, 0), SIDEWAYS, (0.72,) * 5 + (0,), 0.0),
    ("right upper arm", 7, "capsule", (0.05, 0.24), (-0.02, 0, 0), SIDEWAYS, side(0.72, 0, 0), 0.0),
    ("right forearm", 8, "capsule", (0.04, 0.24), (-0.03, 0, 0), SIDEWAYS, side(0.72, 0, 0), 0.0),
    ("right hand", 9, "box", (0.08, 0.03, 0.14), (0, 0, 0), SIDEWAYS, (0.72,) * 4 + (0, 0.72), 0.0),
    ("left thigh", 10, "capsule", (0.085, 0.415), (0.01, -0.03, 0), two_axes((0.5, 0, -0.03), (0.03, 0, 0.5)),
     side(0.432, 0, 0), 0.0),
    ("left shin", 11, "capsule", (0.065, 0.365), (0.01, -0.043, 0), two_axes((0.4, 0, -0.02), (0.02, 0, 0.4)),
     side(0.216, 0, 0), 0.0),
    ("left foot", 12, "box", (0.08, 0.07, 0.275), (0, 0.01, 0), identity(), (0.18, 0.18, 0.126, 0, 0.18, 0.18),
     0.0),
    ("right thigh", 13, "capsule", (0.085, 0.415), (-0.01, -0.03, 0), two_axes((0.5, 0, 0.03), (-0.03, 0, 0.5)),
     side(0.432, 0, 0), 0.0),
    ("right shin", 14, "capsule", (0.065, 0.365), (-0.01, -0.043, 0), two_axes((0.4, 0, 0.02), (-0.02, 0, 0.4)),
     side(0.216, 0, 0), 0.0),
    ("right foot", 15, "box", (0.08, 0.07, 0.275), (0, 0.01, 0), identity(), (0.18, 0.18, 0.126, 0, 0.18, 0.18),
     0.0),
]
for name, front, middle, tail, tip_width in (("left", 18, 17, 16, 0.11), ("right", 21, 20, 19, 0.10)):
    GEOMS += [
        (name + " ski front", front, "box", (0.11, 0.012, 1.2), (0, 0, 0.05), identity(), (0.816,) * 4 + (0, 0),
         0.7),
        (name + " ski middle", middle, "box", (0.11, 0.018, 0.7), (0, 0, 0), identity(), (0.8,) * 4 + (0, 0), 0.35),
        (name + " ski tail", tail, "box", (0.11, 0.012, 0.6), (0, 0, 0), identity(), (0.784,) * 5 + (0,), 0.0),
        (name + " sensor", middle, "box", (0.13, 0.038, 0.05), (0, 0, 0), identity(), (0,) * 6, 0.0),
        (name + " binding plate", middle, "box", (0.09, 0.03, 0.15), (0, 0.007, 0.06), euler(6 * DEG, 0, 0),
         (0,) * 6, 0.0),
        (name + " ski tip plate", front, "box", (tip_width, 0.003, 0.10426), (0, 0.015, -0.6),
         euler(math.atan(-0.295), 0, 0), (0.816,) * 4 + (0, 0.816), 0.7),
    ]
LIFTING_SKI_GEOMS = ("front", "middle", "tail", "tip plate")


def patches(shape, dims, c):
    """The patches of a geom in its own frame: (point, normal, area, coefficient)."""
    out = []
    if shape == "box":
        lx, ly, lz = dims
        for i in (0, 1):
            for j in (0, 1):
                u = 0.5 * i - 0.25
                v = 0.5 * j - 0.25
                out.append(((lx / 2, ly * u, lz * v), (1, 0, 0), ly * lz / 4, c[0]))
                out.append(((-lx / 2, ly * u, lz * v), (-1, 0, 0), ly * lz / 4, c[1]))
                out.append(((lx * u, ly / 2, lz * v), (0, 1, 0), lx * lz / 4, c[2]))
                out.append(((lx * u, -ly / 2, lz * v), (0, -1, 0), lx * lz / 4, c[3]))
                out.append(((lx * u, ly * v, lz / 2), (0, 0, 1), lx * ly / 4, c[4]))
                out.append(((lx * u, ly * v, -lz / 2), (0, 0, -1), lx * ly / 4, c[5]))
    else:
        r, l = dims
        for k in range(8):
            ck, sk = math.cos(k * math.pi / 4), math.sin(k * math.pi / 4)
            for h in (0, 1):
                out.append(((r * ck, r * sk, (0.5 * h - 0.25) * l), (ck, sk, 0), math.pi * r * l / 8, c[0]))
        for phi in (0.2 * math.pi, 0.4 * math.pi):
            cp, sp = math.cos(phi), math.sin(phi)
            for k in range(8):
                ck, sk = math.cos(k * math.pi / 4), math.sin(k * math.pi / 4)
                cap = math.pi * r * r / 8
                out.append(((r * cp * ck, r * cp * sk, r * sp + l / 2), (cp * ck, cp * sk, sp), cap, c[4]))
                out.append(((r * cp * ck, r * cp * sk, -(r * sp + l / 2)), (cp * ck, cp * sk, -sp), cap, c[5]))
    return out


def turned(f, angle):
    c, sn = math.cos(angle), math.sin(angle)
    return (f[0] * c + f[1] * sn, f[1] * c - f[0] * sn, f[2])


def patch_force(n, u, z_axis, density, area, coefficient, lift):
    """The drag of the air u (relative to the patch) on a patch of normal n,
    turned about the world z axis by the lift angle; and how far the force
    may lie from it in single precision.

    The side of the turn follows the sign of s = F.y Z.x - F.x Z.y. Where s
    is zero in exact arithmetic (a face across the geom's z axis, or the
    sides of a box whose z and normal axes both lie in the xy plane of the
    world) the rounding of the game's floats decides the side, so either
    turn is right: the second result is the distance between the two."""
    speed = norm(u)
    f = mul(n, -0.5 * dot(n, u) * speed * density * area * coefficient)
    if speed == 0 or lift == 0:
        return f, 0.0
    s = f[1] * z_axis[0] - f[0] * z_axis[1]
    turn = -lift if s > 0 else lift
    angle = norm(cross(n, mul(u, 1.0 / speed))) * turn
    force = turned(f, angle)
    undecided = abs(s) <= 1e-6 * norm(f)
    return force, norm(sub(turned(f, -angle), force)) if undecided else 0.0


def density_at(altitude, temperature=273.15, pressure=101325.0):
    """The air density of a hill at its altitude (0 degrees Celsius and 101325 Pa at sea level)."""
    rho0 = pressure * 28.9644 / (temperature * 8314.3203125)
    gradient = (rho0 * (temperature / (temperature - 13)) ** -4.255902352148277 - rho0) * 0.0005
    return altitude * gradient + rho0


def solve(case):
    """Forces per geom, torques per part, total force and the areas."""
    rotation = {}
    for part in PARTS:
        if part in LEFT_SKI:
            rotation[part] = case["left ski"]
        elif part in RIGHT_SKI:
            rotation[part] = case["right ski"]
        else:
            rotation[part] = case["body"]
    position = {part: apply(rotation[part], PARTS[part]) for part in PARTS}
    omega = case["omega"]
    forces = []
    torques = {part: (0.0, 0.0, 0.0) for part in PARTS}
    torque_slack = {part: 0.0 for part in PARTS}
    total = (0.0, 0.0, 0.0)
    total_slack = 0.0
    for name, part, shape, dims, offset, offset_rotation, coefficients, lift in GEOMS:
        # A ski lift factor set on the body replaces the built ones.
        if " ski " in name and name.split(" ski ", 1)[1] in LIFTING_SKI_GEOMS and case["ski lift"] >= 0:
            lift = case["ski lift"]
        r = matmul(rotation[part], offset_rotation)
        centre = add(position[part], apply(rotation[part], offset))
        z_axis = (r[0][2], r[1][2], r[2][2])
        # Density and wind once per geom, at its centre.
        rho = case["density"] * case["scale"]
        force = (0.0, 0.0, 0.0)
        slack = 0.0
        for point, normal, area, coefficient in patches(shape, dims, coefficients):
            if coefficient == 0:
                continue
            p = add(centre, apply(r, point))
            n = apply(r, normal)
            velocity = add(case["velocity"], cross(omega, p))
            u = sub(velocity, case["wind"])
            f, undecided = patch_force(n, u, z_axis, rho, area, coefficient, lift)
            force = add(force, f)
            slack += undecided
            torques[part] = add(torques[part], cross(sub(p, position[part]), f))
            torque_slack[part] += undecided * norm(sub(p, position[part]))
        forces.append((name, part, shape, dims, force, slack))
        total = add(total, force)
        total_slack += slack
    flow = sub(case["velocity"], case["wind"])
    q = 0.5 * case["density"] * dot(flow, flow)
    way = mul(flow, 1.0 / norm(flow))
    up = (-way[1], way[0], 0.0)
    up = mul(up, 1.0 / norm(up)) if norm(up) > 0 else up
    return forces, torques, torque_slack, total, total_slack, -dot(total, way) / q, dot(total, up) / q, \
        total_slack / q


def pitched(yaw_deg, pitch_deg, extra=None):
    """The body as built turned to face +x down the hill (yaw about y), then
    pitched about the world z axis (positive: the head, or the ski tips, up
    and back); extra turns the part first in its own frame."""
    r = matmul(about_axis((0, 0, 1), pitch_deg * DEG), about_axis((0, 1, 0), yaw_deg * DEG))
    return matmul(r, extra) if extra else r


def flight_case(name, speed, path_deg, body_deg, ski_deg, v_deg, ski_lift, density, scale, omega):
    """A flight pose: the flight path falls by path_deg, the body lies
    body_deg and the skis ski_deg above it, opened to a V of 2 v_deg."""
    path = -path_deg
    body = pitched(-90, -(90 - body_deg - path))
    return {
        "name": name,
        "body": body,
        "left ski": pitched(-90, ski_deg + path, about_axis((0, 1, 0), v_deg * DEG)),
        "right ski": pitched(-90, ski_deg + path, about_axis((0, 1, 0), -v_deg * DEG)),
        "velocity": (speed * math.cos(path * DEG), speed * math.sin(path * DEG), 0.0),
        "omega": omega,
        "wind": (0.0, 0.0, 0.0),
        "density": density,
        "scale": scale,
        "ski lift": ski_lift,
    }


ALTITUDES = (("Lindvika-HS104-NOR", 420.0), ("Wolkenried-HS137-AUT", 960.0), ("Gorazdna-HS232-SLO", 880.0))

CASES = [
    {
        "name": "as built, walking into a head wind",
        "body": identity(), "left ski": identity(), "right ski": identity(),
        "velocity": (0.0, 0.0, -2.0), "omega": (0.0, 0.0, 0.0), "wind": (0.0, 0.0, 18.0),
        "density": 1.2922, "scale": 1.0, "ski lift": -1.0,
    },
    {
        "name": "in-run crouch, body 70 degrees forward, air scale 0.75",
        "body": pitched(-90, -70), "left ski": pitched(-90, -11), "right ski": pitched(-90, -11),
        "velocity": (25.0 * math.cos(11 * DEG), -25.0 * math.sin(11 * DEG), 0.0), "omega": (0.0, 0.0, 0.0),
        "wind": (1.5, 0.2, 0.0), "density": density_at(960.0), "scale": 0.75, "ski lift": -1.0,
    },
    flight_case("flight, body 15 and skis 30 degrees to the air, V 2 x 15 degrees", 26.0, 30.0, 15.0, 30.0,
                15.0, -1.0, density_at(880.0), 1.0, (0.0, 0.0, 0.0)),
    flight_case("flight, turning, body 8 and skis 20 degrees, V 2 x 12 degrees, ski lift 0.5", 28.0, 35.0, 8.0, 20.0, 12.0,
                0.5, density_at(420.0), 1.0, (0.1, 0.2, -0.6)),
    flight_case("landing, skis without lift", 27.0, 38.0, 20.0, 10.0, 0.0, 0.0, density_at(960.0), 1.0,
                (0.0, 0.0, 0.3)),
]


def cpp(value):
    text = "%.9g" % value
    if "." not in text and "e" not in text:
        text += ".0"
    return text + "f"


def print_cpp():
    print("// Generated by tools/air_forces.py --cpp.")
    print("const AirDensityCase kAirDensityCases[] = {")
    for name, altitude in ALTITUDES:
        print("    {u\"%s\", %s, %s}," % (name, cpp(altitude), cpp(density_at(altitude))))
    print("};")
    print()
    print("const AirForceCase kAirForceCases[] = {")
    for case in CASES:
        forces, torques, torque_slack, total, total_slack, drag, lift, area_slack = solve(case)
        print("    {\"%s\"," % case["name"])
        for key in ("body", "left ski", "right ski"):
            m = case[key]
            print("     {%s}," % ", ".join(cpp(m[r][c]) for r in range(3) for c in range(3)))
        for key in ("velocity", "omega", "wind"):
            print("     {%s}," % ", ".join(cpp(x) for x in case[key]))
        print("     %s, %s, %s," % (cpp(case["density"]), cpp(case["scale"]), cpp(case["ski lift"])))
        print("     {")
        for name, part, shape, dims, force, slack in forces:
            d = tuple(dims) + (0.0,) * (3 - len(dims))
            print("         {%d, %s, %s, %s, %s, {%s}, %s}, // %s" %
                  (part, "true" if shape == "box" else "false", cpp(d[0]), cpp(d[1]), cpp(d[2]),
                   ", ".join(cpp(x) for x in force), cpp(slack), name))
        print("     },")
        print("     {")
        for part in sorted(torques):
            print("         {%s, %s, %s, %s}," % (tuple(cpp(x) for x in torques[part]) + (cpp(torque_slack[part]),)))
        print("     },")
        print("     {%s}, %s, %s, %s, %s}," %
              (", ".join(cpp(x) for x in total), cpp(total_slack), cpp(drag), cpp(lift), cpp(area_slack)))
    print("};")


def print_readable():
    for name, altitude in ALTITUDES:
        print("%-20s altitude %4.0f m  density %.5f kg/m3" % (name, altitude, density_at(altitude)))
    for case in CASES:
        forces, torques, torque_slack, total, total_slack, drag, lift, area_slack = solve(case)
        print()
        print(case["name"])
        for name, part, shape, dims, force, slack in forces:
            if force != (0.0, 0.0, 0.0):
                print("  %-18s %9.3f %9.3f %9.3f N  (undecided lift side: up to %.3f N)" %
                      (name, force[0], force[1], force[2], slack))
        print("  %-18s %9.3f %9.3f %9.3f N" % ("total", total[0], total[1], total[2]))
        print("  drag area %.4f m2, lift area %.4f m2 (each within %.4f m2)" % (drag, lift, area_slack))


if __name__ == "__main__":
    if "--cpp" in sys.argv[1:]:
        print_cpp()
    else:
        print_readable()
