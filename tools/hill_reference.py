#!/usr/bin/env python3
"""Reference values of the inrun and landing-hill construction, worked out
from the geometry alone (double precision, exact curves, arc lengths by
numerical integration) and independent of the game's code, which samples its
curves and measures along chords.

Prints, for the hills the hill tests use, the values the tests compare with:
the inrun's top x, gate-1 x, the x 10 m before the table edge, the inrun start;
the landing hill's P, K, L and U points, the sizes P, K, HS (truncated to whole
metres) and F, and the x of the K, HS and F points.

Usage: tools/hill_reference.py
"""

import math

DEG = math.pi / 180.0


def hermite(x0, y0, x1, y1, s0, s1):
    """The cubic with y(x0)=y0, y(x1)=y1, y'(x0)=s0, y'(x1)=s1, as a pair of
    functions (value, slope) of x."""
    h = x1 - x0

    def value(x):
        t = (x - x0) / h
        h00 = 2 * t**3 - 3 * t**2 + 1
        h10 = t**3 - 2 * t**2 + t
        h01 = -2 * t**3 + 3 * t**2
        h11 = t**3 - t**2
        return h00 * y0 + h10 * h * s0 + h01 * y1 + h11 * h * s1

    def slope(x):
        t = (x - x0) / h
        d00 = (6 * t**2 - 6 * t) / h
        d10 = 3 * t**2 - 4 * t + 1
        d01 = (-6 * t**2 + 6 * t) / h
        d11 = 3 * t**2 - 2 * t
        return d00 * y0 + d10 * s0 + d01 * y1 + d11 * s1

    return value, slope


def line(x0, y0, x1, y1):
    k = (y1 - y0) / (x1 - x0)
    return (lambda x: y0 + k * (x - x0)), (lambda x: k)


class Curve:
    """A chain of pieces (x0, x1, value, slope) with exact arc lengths."""

    def __init__(self):
        self.pieces = []

    def add(self, x0, x1, pair):
        self.pieces.append((x0, x1, pair[0], pair[1]))

    def value(self, x):
        for x0, x1, v, _ in self.pieces:
            if x0 <= x <= x1:
                return v(x)
        raise ValueError(x)

    def length(self, a, b, steps=4000):
        """Arc length from x=a to x=b (Simpson's rule on each piece)."""
        total = 0.0
        for x0, x1, _, s in self.pieces:
            lo, hi = max(a, x0), min(b, x1)
            if hi <= lo:
                continue
            n = steps
            w = (hi - lo) / n
            f = lambda x: math.sqrt(1 + s(x) ** 2)
            acc = f(lo) + f(hi)
            for i in range(1, n):
                acc += (4 if i % 2 else 2) * f(lo + i * w)
            total += acc * w / 3
        return total

    def x_at_distance(self, a, d):
        """The x reached d metres along the curve from x=a (bisection)."""
        lo, hi = a, self.pieces[-1][1]
        for _ in range(60):
            mid = (lo + hi) / 2
            if self.length(a, mid, 400) < d:
                lo = mid
            else:
                hi = mid
        return (lo + hi) / 2


def inrun(f, l, e, es, gamma, r1, t, alpha, s):
    delta = gamma - alpha
    B = (-t * math.cos(alpha), s + t * math.sin(alpha))
    H = 2 * r1 * math.sin(delta) * math.cos(delta) ** 2
    V = H * math.tan(delta) / 3
    T0 = (-V * math.sin(gamma) - H * math.cos(gamma), H * math.sin(gamma) - V * math.cos(gamma))
    template = Curve()
    template.add(T0[0], 0.0, hermite(T0[0], T0[1], 0.0, 0.0, math.tan(-gamma), math.tan(-alpha)))
    k = r1 * delta / template.length(T0[0], 0.0)
    A = (B[0] + k * T0[0], B[1] + k * T0[1])
    straight = max(0.0, e - r1 * delta) + l
    T = (A[0] - straight * math.cos(gamma), A[1] + straight * math.sin(gamma))
    c = Curve()
    c.add(T[0] - f, T[0], line(T[0] - f, T[1], T[0], T[1]))
    c.add(T[0], A[0], line(T[0], T[1], A[0], A[1]))
    c.add(A[0], B[0], hermite(A[0], A[1], B[0], B[1], math.tan(-gamma), math.tan(-alpha)))
    c.add(B[0], 0.0, line(B[0], B[1], 0.0, s))
    gate1 = c.x_at_distance(T[0], l + es)
    # 10 m back from the edge: the table, then the transition.
    lo, hi = A[0], 0.0
    for _ in range(60):
        mid = (lo + hi) / 2
        if c.length(mid, 0.0, 400) > 10.0:
            lo = mid
        else:
            hi = mid
    before = (lo + hi) / 2
    return {"start x": T[0] - f, "top x": T[0], "gate-1 x": gate1, "10 m before edge x": before,
            "transition start": A, "table top": B, "curve": c}


def landing(s, alpha, betaP, beta, betaL, h, n, hP=0, nP=0, hL=0, nL=0, l1=0, l2=0, r2=0, r2x=0, r2y=0,
            a=0, hr=0, nr=0, ar=0, k=0, hs=0):
    a = max(20.0, a)
    K = (n, s - h)
    if nP or nL or hP or hL:
        P, L = (nP, s - hP), (nL, s - hL)
        sP, sL, curved = math.tan(-betaP), math.tan(-betaL), True
    elif l1 > 0 and l2 > 0:
        Lt = l1 + l2
        D = l1 * Lt * (l1 - Lt)
        A = ((beta - betaP) * Lt + (betaP - betaL) * l1) / D
        Bq = ((betaP - beta) * Lt**2 + (betaL - betaP) * l1**2) / D
        theta = lambda u: A * u * u + Bq * u + betaP
        P, L = list(K), list(K)
        for i in range(100):
            u1 = l1 * (1 - 0.01 * i)
            u2 = l1 + 0.01 * i * l2
            P[0] -= 0.01 * l1 * math.cos(theta(u1))
            P[1] += 0.01 * l1 * math.sin(theta(u1))
            L[0] += 0.01 * l2 * math.cos(theta(u2))
            L[1] -= 0.01 * l2 * math.sin(theta(u2))
        sP, sL, curved = math.tan(-betaP), math.tan(-betaL), True
    else:
        P = (n - l1 * math.cos(beta), (s - h) + l1 * math.sin(beta))
        L = (n + l2 * math.cos(beta), (s - h) - l2 * math.sin(beta))
        sP = sL = math.tan(-beta)
        curved = False
    if r2x or r2y:
        U = (L[0] + r2x, L[1] - r2y)
    else:
        U = (L[0] + r2 * math.sin(betaL), L[1] - r2 * (1 - math.cos(betaL)))
    E = (U[0] + max(0.0, a - nr), U[1])
    Z = (E[0] + nr, U[1] + hr)
    c = Curve()
    c.add(0.0, P[0], hermite(0.0, 0.0, P[0], P[1], math.tan(-alpha), sP))
    if curved:
        c.add(P[0], K[0], hermite(P[0], P[1], K[0], K[1], sP, math.tan(-beta)))
        c.add(K[0], L[0], hermite(K[0], K[1], L[0], L[1], math.tan(-beta), sL))
    else:
        c.add(P[0], L[0], line(P[0], P[1], L[0], L[1]))
    c.add(L[0], U[0], hermite(L[0], L[1], U[0], U[1], sL, 0.0))
    if E[0] > U[0]:
        c.add(U[0], E[0], line(U[0], U[1], E[0], E[1]))
    c.add(E[0], Z[0], hermite(E[0], E[1], Z[0], Z[1], 0.0, math.atan(ar)))
    lengths = {"P": c.length(0, P[0]), "K": c.length(0, n), "L": c.length(0, L[0]), "U": c.length(0, U[0])}
    Pd = int(lengths["P"])
    Kd = k if k > 0 else int(lengths["K"])
    HSd = hs if hs > 0 else int(lengths["L"])
    F = lengths["U"]
    return {"P point": P, "K point": K, "L point": L, "U point": U, "E point": E, "Z point": Z,
            "lengths": lengths, "P": Pd, "K": Kd, "HS": HSd, "F": F,
            "K point x": c.x_at_distance(0, Kd), "HS point x": c.x_at_distance(0, HSd),
            "F point x": c.x_at_distance(0, F)}


def show(title, values):
    print(title)
    for key, value in values.items():
        if key != "curve":
            print("  %-20s %s" % (key, value))


if __name__ == "__main__":
    # The hill of the whole-hill test.
    show("test hill inrun", inrun(2, 10, 90, 5, 35 * DEG, 100, 6.5, 11 * DEG, 3))
    show("test hill landing", landing(3, 11 * DEG, 37 * DEG, 35 * DEG, 32 * DEG, 58, 100, l1=12, l2=10, r2=100,
                                      a=100, hr=2, nr=30, ar=3 * DEG))
    # The second hill: given P and L points, the landing radius by its extent.
    show("second hill inrun", inrun(1.5, 6, 70, 4, 33 * DEG, 85, 5.5, 10.5 * DEG, 2.3))
    show("second hill landing", landing(2.3, 10.5 * DEG, 36 * DEG, 34.5 * DEG, 31 * DEG, 45, 80, hP=25.1, nP=52,
                                        hL=54.3, nL=96, r2x=45, r2y=14, a=60, hr=1.5, nr=25, ar=2 * DEG))
    # The straight landing hill: P, K and L on one line.
    show("straight landing", landing(2.3, 10.5 * DEG, 36 * DEG, 34.5 * DEG, 31 * DEG, 45, 80, l1=14, l2=0,
                                     r2=90, a=15, hr=1, nr=30, ar=0))
