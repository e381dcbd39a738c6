#!/usr/bin/env python3
"""An independent computation of one judge's style mark, written from the
rules of the judges: the game's seeded generator, the time-weighted
statistics of the sampled values, the flight, landing and fall deductions.

Prints the mark for the fixed samples the judge test feeds a judge seeded with
1234 (tests/jump/judges_test.cpp, JudgeMark).

    judge_mark.py
"""

import math
import struct
from fractions import Fraction


def f32(x):
    """x rounded to single precision."""
    return struct.unpack("<f", struct.pack("<f", x))[0]


class Random:
    """The game's generator without shuffling."""

    def __init__(self, seed):
        self.seed = seed & 0xFFFFFFFF
        self.divisor = f32(math.sqrt(f32(16.0 / 3.0)))

    def next(self):
        s1 = (self.seed * 134775813 + 1) & 0xFFFFFFFF
        s2 = (s1 * 134775813 + 1) & 0xFFFFFFFF
        self.seed = s2
        return ((s2 & 0xFFFF0000) + (s1 >> 16)) & 0xFFFFFFFF

    def uniform(self, a, b):
        draw = self.next()
        value = Fraction(a) + Fraction(draw) * (Fraction(b) - Fraction(a)) / (1 << 32)
        return f32(float(value))

    def gaussian(self):
        total = 0.0
        for _ in range(16):
            total = f32(total + self.uniform(-1.0, 1.0))
        return f32(total / self.divisor)


class Stats:
    def __init__(self):
        self.weight = 0.0
        self.sum = 0.0
        self.abs_sum = 0.0
        self.maximum = -3.4028234663852886e38
        self.minimum = 3.4028234663852886e38
        self.rate_sum = 0.0
        self.last = 0.0

    def add(self, w, v):
        self.weight += w
        self.sum += w * v
        self.abs_sum += w * abs(v)
        self.maximum = max(self.maximum, v)
        self.minimum = min(self.minimum, v)
        self.rate_sum += w * abs((v - self.last) / w)
        self.last = v

    def mean(self):
        return self.sum / self.weight if self.weight > 0 else 0.0

    def mean_abs(self):
        return self.abs_sum / self.weight if self.weight > 0 else 0.0

    def mean_abs_rate(self):
        return self.rate_sum / self.weight if self.weight > 0 else 0.0


def clamp(low, high, v):
    return low if v < low else high if v > high else v


def halves(deduction, noise):
    return clamp(0.0, 5.0, math.floor((deduction + clamp(-2.0, 2.0, 0.2 * noise) + 0.25) * 2.0) / 2.0)


def mark(seed, samples):
    rng = Random(seed)
    lean, yaw, roll, pitch = Stats(), Stats(), Stats(), Stats()
    spread, lateral, left_foot, right_foot = Stats(), Stats(), Stats(), Stats()
    left_time = right_time = flight_time = preparation_time = landing_time = fall_time = 0.0
    time_to_edge = push_rate = 0.0
    preparation_value = 0.0
    for kind, values in samples:
        if kind == "takeoff":
            dt, left, right, time_to_edge, push_rate = values
            left_time += dt if left else 0.0
            right_time += dt if right else 0.0
        elif kind == "flight":
            dt, l, y, r, p = values
            flight_time += dt
            lean.add(dt, l), yaw.add(dt, y), roll.add(dt, r), pitch.add(dt, p)
        elif kind == "preparation":
            dt, y, r, p = values
            preparation_time += dt
            yaw.add(dt, y), roll.add(dt, r), pitch.add(dt, p)
        elif kind == "landing":
            dt, s, lat, lf, rf = values
            landing_time += dt
            if landing_time <= 1.0:
                spread.add(dt, s)
            lateral.add(dt, lat), left_foot.add(dt, lf), right_foot.add(dt, rf)
        elif kind == "value":
            preparation_value = values
        elif kind == "fall":
            fall_time += values

    if flight_time > 0:
        a = 2 * min(1, abs(left_time - right_time) * 3.3333332)
        a += 3 * max(0, 1 - push_rate * 0.11111111)
        if time_to_edge < -0.05:
            a += 3 * clamp(0, 1, abs(time_to_edge + 0.05) * 5)
        if time_to_edge > 0:
            a += 3 * clamp(0, 1, time_to_edge * 5)
        a += clamp(0, 1, (yaw.mean_abs() - 0.05) * 2) + clamp(0, 1, (roll.mean_abs() - 0.05) * 2)
        a += clamp(0, 1, -2 * (yaw.minimum + 0.1)) + clamp(0, 1, -2 * (roll.minimum + 0.05))
        a += clamp(0, 1, 2 * (yaw.maximum - 0.1)) + clamp(0, 1, 2 * (roll.maximum - 0.05))
        a += clamp(0, 1, yaw.mean_abs_rate() - 0.2) + clamp(0, 1, roll.mean_abs_rate() - 0.1)
        a += 3 * clamp(0, 1, (lean.mean_abs_rate() - min(0.6, lean.maximum) / lean.weight - 0.13) * 2.857142925)
        a += 3 * clamp(0, 1, (abs(lean.mean() - 0.45) - 0.03) * 6.666666402)
        a += 3 * clamp(0, 1, (pitch.mean_abs() - 0.2) * 3.3333332)
        b = max(preparation_value, preparation_time)
        if b < 0.5:
            a += 2 * min(1, (0.5 - b) * 2)
        if preparation_value > 0.8:
            a += 3 * min(1, (b - 0.8) * 0.6666667)
        a = halves(a, rng.gaussian())
    else:
        a = 5.0

    landing = 2 * clamp(0, 1, (abs(spread.mean() - 0.45) - 0.05) * 3.3333332) + 0.5 * clamp(
        0, 1, 1 - 3.3333333 * spread.minimum)
    landing = clamp(0, 2, landing + clamp(0, 1, (spread.maximum - 0.5) * 6.6666665))
    landing += 0.5 * clamp(0, 1, (lateral.maximum - 0.25) * 2)
    landing += 0.5 * clamp(0, 1, (abs(lateral.mean() - 0.2) - 0.05) * 2)
    landing += 0.5 * clamp(0, 1, (0.15 - lateral.minimum) * 2)
    landing += clamp(0, 1, (left_foot.maximum - 0.05) * 2) + clamp(0, 1, (right_foot.maximum - 0.05) * 2)
    landing += clamp(0, 1, (-left_foot.minimum - 0.05) * 2) + clamp(0, 1, (-right_foot.minimum - 0.05) * 2)
    landing = halves(landing, rng.gaussian())

    fall = 7.0 if rng.uniform(0.0, 0.5) < fall_time else 0.0
    return (20 - a - landing) - clamp(0, 7, math.floor((fall + 0.25) * 2) / 2)


def test_samples():
    """The samples of the judge test: a push ending 0.02 s early, a flight of
    3 s with a little wobble, a landing command 0.7 s before touchdown and a
    clean landing of two seconds."""
    dt = 1.0 / 150.0
    samples = []
    for i in range(45):
        samples.append(("takeoff", (dt, True, i % 9 != 0, 0.3 - i * dt * 6.2, 6.0 + i * 0.05)))
    for i in range(450):
        t = i * dt
        samples.append(("flight", (dt, min(0.45, t * 0.6), 0.03 * math.sin(t * 2.0), 0.02 * math.sin(t * 3.0),
                                   0.15 + 0.05 * math.sin(t))))
    samples.append(("value", 0.7))
    for i in range(105):
        samples.append(("preparation", (dt, 0.02, -0.01, 0.3)))
    for i in range(300):
        t = i * dt
        samples.append(("landing", (dt, 0.42 + 0.02 * math.sin(t * 5.0), 0.18, 0.02, -0.03)))
    return samples


if __name__ == "__main__":
    print(mark(1234, test_samples()))
