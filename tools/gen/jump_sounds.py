"""Synthesises the jump view's ten sounds as WAV files for oggenc.

usage: jump_sounds.py <scratch folder>

  light.wav      the start lamp's beep
  timeout.wav    a low double buzz: the start time ran out
  start.wav      the start tone
  bodyslide.wav  loop: a suit sliding on snow
  skislide.wav   loop: skis running in the in-run track
  takeoff.wav    the push off the table and the skis clacking together
  air.wav        loop: the rush of air, brighter with speed
  landing.wav    a thud, then the crowd cheering and clapping
  bodyhit.wav    a thump of a body in snow
  wind.wav       loop: gusts of wind

All are mono, 16 bit, 44100 Hz. The view plays the pitched ones at 30000 to
60000 Hz, that is 0.68 to 1.36 times their own rate. Loops end where they
begin (the tail is faded over the head), so they repeat without a click.
Every random draw comes from one generator with a fixed seed, so the same
script always writes the same bytes.
"""

import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from wave_tools import RATE, write_wave  # noqa: E402

TAU = 2.0 * math.pi


class Noise:
    """White noise and simple one-pole filters over it."""

    def __init__(self, seed):
        self.random = random.Random(seed)

    def white(self, count):
        return [self.random.uniform(-1.0, 1.0) for _ in range(count)]


def lowpass(samples, cutoff):
    a = math.exp(-TAU * cutoff / RATE)
    out, y = [], 0.0
    for x in samples:
        y = (1.0 - a) * x + a * y
        out.append(y)
    return out


def highpass(samples, cutoff):
    low = lowpass(samples, cutoff)
    return [x - y for x, y in zip(samples, low)]


def normalise(samples, peak):
    top = max(1e-9, max(abs(x) for x in samples))
    return [x * peak / top for x in samples]


def seamless(samples, fade):
    """A loop of len - fade samples whose end runs into its start."""
    body = samples[:len(samples) - fade]
    tail = samples[len(samples) - fade:]
    for i in range(fade):
        w = i / fade
        body[i] = body[i] * w + tail[i] * (1.0 - w)
    return body


def envelope(count, attack, decay):
    return [min(1.0, n / max(1, attack)) * math.exp(-n / RATE * decay) for n in range(count)]


def tone(count, frequency, harmonics=((1, 1.0),), phase=0.0):
    return [sum(a * math.sin(TAU * frequency * k * n / RATE + phase) for k, a in harmonics)
            for n in range(count)]


def mix(*tracks):
    length = max(len(t) for t in tracks)
    return [sum(t[n] for t in tracks if n < len(t)) for n in range(length)]


def times(a, b):
    return [x * y for x, y in zip(a, b)]


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def light(noise):
    count = int(0.18 * RATE)
    beep = tone(count, 1760.0, ((1, 1.0), (2, 0.25)))
    return normalise(times(beep, envelope(count, 200, 12.0)), 0.7)


def timeout(noise):
    count = int(0.22 * RATE)
    buzz = tone(count, 110.0, ((1, 1.0), (3, 0.5), (5, 0.3), (7, 0.2)))
    one = times(buzz, envelope(count, 300, 4.0))
    return normalise(one + silence(0.08) + one, 0.7)


def start(noise):
    count = int(0.6 * RATE)
    signal = tone(count, 880.0, ((1, 1.0), (2, 0.3), (3, 0.1)))
    return normalise(times(signal, envelope(count, 300, 3.0)), 0.7)


def swaying_loop(signal, hertz, depth, fade):
    """The signal swelling and easing `hertz` times a second by `depth`, as
    a loop whose tail is faded over its head for `fade` seconds."""
    sway = [1.0 + depth * math.sin(TAU * hertz * n / RATE) for n in range(len(signal))]
    return normalise(seamless(times(signal, sway), int(fade * RATE)), 0.6)


def body_slide(noise):
    count = int(2.1 * RATE)
    return swaying_loop(highpass(lowpass(noise.white(count), 2500.0), 300.0), 3.0, 0.3, 0.1)


def ski_slide(noise):
    count = int(2.1 * RATE)
    hiss = highpass(lowpass(noise.white(count), 5000.0), 800.0)
    chatter = lowpass(noise.white(count), 40.0)
    chatter = normalise(chatter, 0.4)
    signal = [h * (1.0 + c) for h, c in zip(hiss, chatter)]
    return normalise(seamless(signal, int(0.1 * RATE)), 0.6)


def takeoff(noise):
    count = int(0.35 * RATE)
    push = times(lowpass(noise.white(count), 600.0), envelope(count, 400, 9.0))
    clack_count = int(0.06 * RATE)
    clack = times(highpass(noise.white(clack_count), 2000.0), envelope(clack_count, 10, 80.0))
    clack = silence(0.12) + clack
    return normalise(mix(normalise(push, 1.0), normalise(clack, 0.8)), 0.7)


def air(noise):
    count = int(2.6 * RATE)
    return swaying_loop(lowpass(highpass(noise.white(count), 200.0), 3000.0), 0.8, 0.25, 0.15)


def landing(noise):
    thud_count = int(0.3 * RATE)
    thud = times(lowpass(noise.white(thud_count), 150.0), envelope(thud_count, 50, 14.0))
    thud = normalise(thud, 1.0)
    crowd_count = int(3.0 * RATE)
    roar = lowpass(highpass(noise.white(crowd_count), 300.0), 2500.0)
    rise = [min(1.0, n / (0.4 * RATE)) * min(1.0, (crowd_count - n) / (1.2 * RATE)) for n in range(crowd_count)]
    roar = normalise(times(roar, rise), 0.5)
    claps = [0.0] * crowd_count
    for _ in range(260):
        at = int(noise.random.uniform(0.2, 2.6) * RATE)
        length = int(0.012 * RATE)
        strength = noise.random.uniform(0.2, 0.5)
        for i in range(length):
            if at + i < crowd_count:
                claps[at + i] += strength * noise.random.uniform(-1.0, 1.0) * math.exp(-i / (0.003 * RATE))
    crowd = silence(0.15) + mix(roar, claps)
    return normalise(mix(thud, crowd), 0.8)


def body_hit(noise):
    count = int(0.4 * RATE)
    thump = times(lowpass(noise.white(count), 250.0), envelope(count, 30, 12.0))
    crunch = times(highpass(noise.white(count), 1500.0), envelope(count, 30, 25.0))
    return normalise(mix(normalise(thump, 1.0), normalise(crunch, 0.3)), 0.8)


def wind(noise):
    count = int(4.2 * RATE)
    gusts = normalise(lowpass(lowpass(noise.white(count), 0.6), 0.6), 0.6)
    rush = lowpass(highpass(noise.white(count), 150.0), 1200.0)
    signal = [r * (0.6 + g) for r, g in zip(rush, gusts)]
    return normalise(seamless(signal, int(0.3 * RATE)), 0.6)


SOUNDS = [("light", light), ("timeout", timeout), ("start", start), ("bodyslide", body_slide),
          ("skislide", ski_slide), ("takeoff", takeoff), ("air", air), ("landing", landing),
          ("bodyhit", body_hit), ("wind", wind)]


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for index, (name, make) in enumerate(SOUNDS):
        write_wave(os.path.join(folder, name + ".wav"), make(Noise(4100 + index)))


if __name__ == "__main__":
    main()
