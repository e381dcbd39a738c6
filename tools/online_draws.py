#!/usr/bin/env python3
"""Start-list draws and competition times of day of the online cups, computed
independently of the game's code, checked against the table the C++ tests use
(tests/online/rooms/online_cup_test.cpp).

The game's generator: state s, step s1 = s * 134775813 + 1, s2 = s1 * 134775813 + 1
(mod 2^32), draw (s2 & 0xFFFF0000) + (s1 >> 16). Shuffling on: a 128-entry
table filled with 128 steps after seeding; each draw takes entry (step & 127)
and refills it with the next step.

Draw numbers of n players for seed s: 0..n-1 shuffled with the plain generator
seeded s + 1: for j < n, k = j + next % (n - j), swap j and k.
Time of day for seed s: the shuffled generator seeded s + 2, a + next * (b - a) / 2^32
rounded to a 32-bit float.

    online_draws.py          checks the table, exit 1 on a difference
    online_draws.py --print  prints the table
"""

import struct
import sys
from fractions import Fraction

MASK = 0xFFFFFFFF


class Generator:
    def __init__(self, shuffle, seed):
        self.shuffle = shuffle
        self.state = seed & MASK
        self.table = [self.step() for _ in range(128)] if shuffle else []

    def step(self):
        s1 = (self.state * 134775813 + 1) & MASK
        s2 = (s1 * 134775813 + 1) & MASK
        self.state = s2
        return ((s2 & 0xFFFF0000) + (s1 >> 16)) & MASK

    def next(self):
        if not self.shuffle:
            return self.step()
        index = self.step() & 127
        value = self.table[index]
        self.table[index] = self.step()
        return value


def draws(seed, count):
    numbers = list(range(count))
    generator = Generator(False, seed + 1)
    for j in range(count):
        k = j + generator.next() % (count - j)
        numbers[j], numbers[k] = numbers[k], numbers[j]
    return numbers


def to_float32(value):
    return struct.unpack("<f", struct.pack("<f", float(value)))[0]


def time_of_day(seed, low, high):
    generator = Generator(True, seed + 2)
    exact = Fraction(low) + Fraction(generator.next()) * (Fraction(high) - Fraction(low)) / (1 << 32)
    return to_float32(exact)


SEEDS = [0, 1, 12345, 4294967295]
COUNT = 7
LOW, HIGH = 9.0, 21.0

# The table of tests/online/rooms/online_cup_test.cpp.
EXPECTED = {
    0: ([2, 5, 4, 6, 0, 1, 3], 17.202592849731445),
    1: ([5, 6, 3, 4, 0, 1, 2], 14.587121963500977),
    12345: ([0, 1, 6, 2, 5, 4, 3], 18.992023468017578),
    4294967295: ([3, 4, 5, 1, 2, 0, 6], 14.7440767288208),
}


def main():
    table = {seed: (draws(seed, COUNT), time_of_day(seed, LOW, HIGH)) for seed in SEEDS}
    if "--print" in sys.argv:
        for seed, (numbers, hours) in table.items():
            print(f"{seed}: {numbers} {hours!r}")
        return 0
    faults = 0
    for seed, expected in EXPECTED.items():
        if table[seed] != expected:
            print(f"seed {seed}: computed {table[seed]}, table {expected}")
            faults += 1
    if len(EXPECTED) != len(SEEDS):
        print("the table lacks seeds")
        faults += 1
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
