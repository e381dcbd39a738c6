"""The nations' flags in their real simple designs, as layers drawn in order
over (x, y): x runs from the pole across the flag in units of its height
(0 to the aspect), y down from 0 to 1. Each layer returns a colour or None
(the layers below show). Emblems, coats of arms and lettering are left out or
drawn as a plain disc, star or shape in their main colour: the flags are a
few texels high on the screen.
"""
import math

# Colours as the flags use them.
RED = (206, 17, 38)
WHITE = (250, 250, 250)
BLUE = (0, 56, 147)
NAVY = (0, 36, 125)
SKY = (117, 170, 219)
GREEN = (0, 122, 61)
YELLOW = (252, 209, 22)
BLACK = (20, 20, 20)
ORANGE = (255, 130, 0)
MAROON = (128, 0, 32)
GREY = (160, 160, 160)


def bands(colours, weights, t):
    total = float(sum(weights))
    edge = 0.0
    for colour, weight in zip(colours, weights):
        edge += weight / total
        if t < edge:
            return colour
    return colours[-1]


def H(colours, weights=None):
    """Horizontal stripes from the top."""
    weights = weights or [1] * len(colours)
    return lambda x, y, a: bands(colours, weights, y)


def V(colours, weights=None):
    """Vertical stripes from the pole."""
    weights = weights or [1] * len(colours)
    return lambda x, y, a: bands(colours, weights, x / a)


def RECT(colour, u0, v0, u1, v1):
    """A rectangle in fractions of the width (u) and height (v)."""
    return lambda x, y, a: colour if u0 <= x / a < u1 and v0 <= y < v1 else None


def DISC(colour, u, v, r):
    """A disc centred at (u of the width, v of the height), radius r heights."""
    return lambda x, y, a: colour if (x - u * a) ** 2 + (y - v) ** 2 < r * r else None


def RING(colour, u, v, r, w):
    def layer(x, y, a):
        d = math.hypot(x - u * a, y - v)
        return colour if r - w < d < r else None
    return layer


def CRESCENT(colour, u, v, r, shift=0.25):
    """A crescent opening towards the fly."""
    def layer(x, y, a):
        inside = (x - u * a) ** 2 + (y - v) ** 2 < r * r
        cut = (x - u * a - shift * r) ** 2 + (y - v) ** 2 < (0.8 * r) ** 2
        return colour if inside and not cut else None
    return layer


def STAR(colour, u, v, r, points=5):
    """A star with a point up, centred at (u of the width, v of the height)."""
    inner = r * 0.382
    half = math.pi / points

    def layer(x, y, a):
        dx, dy = x - u * a, v - y
        d = math.hypot(dx, dy)
        if d >= r:
            return None
        phi = abs(math.atan2(dx, dy) % (2.0 * half) - half)
        phi = half - phi  # from the nearest outer point
        edge = r * inner * math.sin(half) / (r * math.sin(phi) + inner * math.sin(half - phi))
        return colour if d < edge else None
    return layer


def PALL(colour, split, half):
    """A band from the fly that splits at `split` of the width into arms to
    the two pole corners (a "Y" lying on its side)."""
    def layer(x, y, a):
        sx = split * a
        if x >= sx:
            return colour if abs(y - 0.5) < half else None
        for cy in (0.0, 1.0):
            dx, dy = sx, 0.5 - cy
            t = max(0.0, min(1.0, (x * dx + (y - cy) * dy) / (dx * dx + dy * dy)))
            if math.hypot(x - t * dx, y - cy - t * dy) < half:
                return colour
        return None
    return layer


def NORDIC(colour, centre, half):
    """A Nordic cross: its upright at `centre` heights from the pole."""
    return lambda x, y, a: colour if abs(x - centre) < half or abs(y - 0.5) < half else None


def CROSS(colour, half, u=0.5):
    return lambda x, y, a: colour if abs(x - u * a) < half or abs(y - 0.5) < half else None


def SALTIRE(colour, half):
    def layer(x, y, a):
        d1 = abs(y * a - x) / math.hypot(a, 1.0)
        d2 = abs((1.0 - y) * a - x) / math.hypot(a, 1.0)
        return colour if min(d1, d2) < half else None
    return layer


def TRI(colour, depth):
    """A triangle at the pole reaching `depth` of the width at mid-height."""
    return lambda x, y, a: colour if x / a < depth * (1.0 - abs(2.0 * y - 1.0)) else None


def DIAG(colour, half, rising=True):
    """A band from corner to corner: rising from the lower pole corner."""
    def layer(x, y, a):
        yy = 1.0 - y if rising else y
        d = abs(yy * a - x) / math.hypot(a, 1.0)
        return colour if d < half else None
    return layer


def SPLIT(first, second, rising=True):
    """A field halved by a diagonal. Rising (lower pole corner to upper fly
    corner): `first` above it at the pole. Falling (upper pole corner to lower
    fly corner): `first` above it at the fly."""
    def layer(x, y, a):
        if rising:
            return first if x < (1.0 - y) * a else second
        return first if x > y * a else second
    return layer


def DIAMOND(colour, margin):
    def layer(x, y, a):
        dx = abs(x / a - 0.5) / (0.5 - margin / a)
        dy = abs(y - 0.5) / (0.5 - margin)
        return colour if dx + dy < 1.0 else None
    return layer


def CANTON(layers, u1=0.5, v1=0.5):
    """Layers drawn into the upper pole corner as a flag of their own."""
    def layer(x, y, a):
        if x / a >= u1 or y >= v1:
            return None
        ca = (u1 * a) / v1
        colour = None
        for inner in layers:
            c = inner(x / v1, y / v1, ca)
            if c is not None:
                colour = c
        return colour
    return layer


def UNION(u1=0.5, v1=0.5):
    return CANTON([H([NAVY]), SALTIRE(WHITE, 0.1), SALTIRE(RED, 0.035), CROSS(WHITE, 0.11),
                   CROSS(RED, 0.065)], u1, v1)


def ENSIGN(field, *extra):
    """A field with the Union in the canton."""
    return [H([field]), UNION()] + list(extra)


def stripes(first, second, count):
    return H([first if i % 2 == 0 else second for i in range(count)])


DESIGNS = {
    "afg": [V([BLACK, RED, GREEN])],
    "alb": [H([RED]), DISC(BLACK, 0.5, 0.5, 0.25)],
    "alg": [V([GREEN, WHITE]), CRESCENT(RED, 0.5, 0.5, 0.25), STAR(RED, 0.54, 0.5, 0.1)],
    "and": [V([BLUE, YELLOW, RED])],
    "ang": [H([RED, BLACK]), DISC(YELLOW, 0.5, 0.5, 0.15)],
    "ant": [H([(206, 17, 38)]),
            lambda x, y, a: (bands([BLACK, (0, 114, 198), WHITE], [4, 3, 3], y) if abs(x / a - 0.5) < 0.5 * (1.0 - y)
                             else None),
            lambda x, y, a: YELLOW if y < 0.4 and abs(x / a - 0.5) < 0.5 * (1.0 - y) and
            (x - a / 2) ** 2 + (y - 0.4) ** 2 < 0.16 ** 2 else None],
    "arg": [H([SKY, WHITE, SKY]), DISC(YELLOW, 0.5, 0.5, 0.1)],
    "arm": [H([RED, BLUE, ORANGE])],
    "aru": [H([SKY]), RECT(YELLOW, 0.0, 0.62, 1.0, 0.68), RECT(YELLOW, 0.0, 0.75, 1.0, 0.81),
            STAR(RED, 0.15, 0.25, 0.14, 4)],
    "asa": [H([(0, 40, 104)]), lambda x, y, a: (191, 10, 48) if abs(2.0 * y - 1.0) < x / a else None,
            lambda x, y, a: WHITE if abs(2.0 * y - 1.0) < x / a - 0.1 else None],
    "aus": ENSIGN(NAVY, STAR(WHITE, 0.25, 0.75, 0.15, 7), STAR(WHITE, 0.75, 0.25, 0.07, 7),
                  STAR(WHITE, 0.65, 0.5, 0.07, 7), STAR(WHITE, 0.85, 0.45, 0.07, 7),
                  STAR(WHITE, 0.75, 0.82, 0.07, 7)),
    "aut": [H([RED, WHITE, RED])],
    "aze": [H([SKY, RED, GREEN]), CRESCENT(WHITE, 0.48, 0.5, 0.13), STAR(WHITE, 0.53, 0.5, 0.06, 8)],
    "bah": [H([SKY, YELLOW, SKY]), TRI(BLACK, 0.35)],
    "ban": [H([GREEN]), DISC(RED, 0.45, 0.5, 0.3)],
    "bar": [V([BLUE, YELLOW, BLUE]), RECT(BLACK, 0.48, 0.3, 0.52, 0.75)],
    "bdi": [lambda x, y, a: RED if abs(y - 0.5) * a > abs(x - a / 2) else GREEN, SALTIRE(WHITE, 0.08),
            DISC(WHITE, 0.5, 0.5, 0.25), STAR(RED, 0.5, 0.45, 0.08, 6)],
    "bel": [V([BLACK, YELLOW, RED])],
    "ben": [H([YELLOW, RED]), RECT(GREEN, 0.0, 0.0, 0.4, 1.0)],
    "ber": ENSIGN(RED, DISC(WHITE, 0.75, 0.5, 0.15)),
    "bhu": [SPLIT(YELLOW, ORANGE),
            DISC(WHITE, 0.5, 0.5, 0.18)],
    "bih": [H([(0, 35, 149)]), lambda x, y, a: (254, 203, 0) if 0.27 * a < x < 0.77 * a and
            (x - 0.27 * a) / (0.5 * a) > y else None],
    "biz": [H([RED, BLUE, RED], [1, 8, 1]), DISC(WHITE, 0.5, 0.5, 0.3)],
    "bkf": [H([RED, GREEN]), STAR(YELLOW, 0.5, 0.5, 0.17)],
    "blr": [H([RED, GREEN], [2, 1]), RECT(WHITE, 0.0, 0.0, 0.1, 1.0), RECT(RED, 0.03, 0.0, 0.07, 1.0)],
    "bol": [H([RED, YELLOW, GREEN])],
    "bot": [H([SKY, WHITE, BLACK, WHITE, SKY], [9, 1, 4, 1, 9])],
    "bra": [H([GREEN]), DIAMOND(YELLOW, 0.08), DISC(NAVY, 0.5, 0.5, 0.25)],
    "brn": [V([WHITE, RED], [1, 3]),
            lambda x, y, a: WHITE if x < a * 0.25 + 0.08 * (1.0 - abs((y * 10.0) % 2.0 - 1.0)) else None],
    "bru": [H([YELLOW]), DIAG(WHITE, 0.08, False), DIAG(BLACK, 0.04, False), DISC(RED, 0.5, 0.5, 0.18)],
    "bul": [H([WHITE, GREEN, RED])],
    "bur": [H([RED, GREEN]), STAR(YELLOW, 0.5, 0.5, 0.17)],
    "caf": [H([BLUE, WHITE, GREEN, YELLOW]), RECT(RED, 0.43, 0.0, 0.57, 1.0), STAR(YELLOW, 0.12, 0.12, 0.1)],
    "cam": [H([BLUE, RED, BLUE], [1, 2, 1]), RECT(WHITE, 0.38, 0.36, 0.62, 0.64)],
    "can": [V([RED, WHITE, RED], [1, 2, 1]), DIAMOND(RED, 0.25), RECT(RED, 0.49, 0.6, 0.51, 0.78)],
    "cay": ENSIGN(NAVY, DISC(WHITE, 0.75, 0.5, 0.17)),
    "cgo": [SPLIT(GREEN, RED), DIAG(YELLOW, 0.18, True)],
    "cha": [V([BLUE, YELLOW, RED])],
    "chi": [H([WHITE, RED]), RECT(BLUE, 0.0, 0.0, 1.0 / 3.0, 0.5), STAR(WHITE, 1.0 / 6.0, 0.25, 0.14)],
    "chn": [H([RED]), STAR(YELLOW, 0.17, 0.25, 0.15), STAR(YELLOW, 0.33, 0.1, 0.05),
            STAR(YELLOW, 0.4, 0.2, 0.05), STAR(YELLOW, 0.4, 0.35, 0.05), STAR(YELLOW, 0.33, 0.45, 0.05)],
    "civ": [V([ORANGE, WHITE, GREEN])],
    "cmr": [V([GREEN, RED, YELLOW]), STAR(YELLOW, 0.5, 0.5, 0.15)],
    "cod": [H([SKY]), DIAG(YELLOW, 0.13, True), DIAG(RED, 0.09, True), STAR(YELLOW, 0.17, 0.25, 0.15)],
    "cok": ENSIGN(NAVY, RING(WHITE, 0.75, 0.5, 0.25, 0.06)),
    "col": [H([YELLOW, BLUE, RED], [2, 1, 1])],
    "com": [H([YELLOW, WHITE, RED, BLUE]), TRI(GREEN, 0.4), CRESCENT(WHITE, 0.12, 0.5, 0.17)],
    "cpv": [H([BLUE, WHITE, RED, WHITE, BLUE], [6, 1, 1, 1, 3]), RING(YELLOW, 0.375, 0.625, 0.22, 0.05)],
    "crc": [H([BLUE, WHITE, RED, WHITE, BLUE], [1, 1, 2, 1, 1])],
    "cro": [H([RED, WHITE, BLUE]), RECT(RED, 0.43, 0.25, 0.57, 0.62), RECT(WHITE, 0.47, 0.3, 0.53, 0.56)],
    "cub": [stripes(BLUE, WHITE, 5), TRI(RED, 0.45), STAR(WHITE, 0.14, 0.5, 0.14)],
    "cyp": [H([WHITE]), RECT(ORANGE, 0.3, 0.3, 0.7, 0.5), RECT(GREEN, 0.4, 0.62, 0.6, 0.68)],
    "cze": [H([WHITE, RED]), TRI(BLUE, 0.5)],
    "den": [H([RED]), NORDIC(WHITE, 0.5, 0.07)],
    "dji": [H([SKY, GREEN]), TRI(WHITE, 0.45), STAR(RED, 0.14, 0.5, 0.1)],
    "dma": [H([GREEN]), CROSS(YELLOW, 0.1), CROSS(BLACK, 0.065), CROSS(WHITE, 0.03), DISC(RED, 0.5, 0.5, 0.22)],
    "dom": [lambda x, y, a: (BLUE if (x < a / 2) == (y < 0.5) else RED), CROSS(WHITE, 0.08)],
    "ecu": [H([YELLOW, BLUE, RED], [2, 1, 1]), DISC(GREEN, 0.5, 0.5, 0.15)],
    "egy": [H([RED, WHITE, BLACK]), DISC(YELLOW, 0.5, 0.5, 0.1)],
    "eri": [H([GREEN, SKY]), lambda x, y, a: RED if x < a * (1.0 - abs(2.0 * y - 1.0)) else None,
            RING(YELLOW, 0.22, 0.5, 0.2, 0.05)],
    "esa": [H([NAVY, WHITE, NAVY]), DISC(YELLOW, 0.5, 0.5, 0.1)],
    "esp": [H([RED, YELLOW, RED], [1, 2, 1]), RECT(RED, 0.22, 0.35, 0.32, 0.62)],
    "est": [H([(0, 114, 206), BLACK, WHITE])],
    "eth": [H([GREEN, YELLOW, RED]), DISC(BLUE, 0.5, 0.5, 0.25), STAR(YELLOW, 0.5, 0.5, 0.18)],
    "fij": ENSIGN(SKY, RECT(WHITE, 0.65, 0.3, 0.85, 0.7), RECT(RED, 0.65, 0.3, 0.85, 0.4)),
    "fin": [H([WHITE]), NORDIC((0, 47, 108), 0.61, 0.15)],
    "fra": [V([NAVY, WHITE, RED])],
    "fsm": [H([SKY]), STAR(WHITE, 0.5, 0.25, 0.1), STAR(WHITE, 0.5, 0.75, 0.1), STAR(WHITE, 0.35, 0.5, 0.1),
            STAR(WHITE, 0.65, 0.5, 0.1)],
    "gab": [H([GREEN, YELLOW, BLUE])],
    "gam": [H([RED, WHITE, BLUE, WHITE, GREEN], [6, 1, 4, 1, 6])],
    "gbr": [H([NAVY]), SALTIRE(WHITE, 0.1), SALTIRE(RED, 0.035), CROSS(WHITE, 0.17), CROSS(RED, 0.1)],
    "gbs": [H([YELLOW, GREEN]), RECT(RED, 0.0, 0.0, 1.0 / 3.0, 1.0), STAR(BLACK, 1.0 / 6.0, 0.5, 0.15)],
    "geo": [H([WHITE]), CROSS(RED, 0.1)]
    + [lambda x, y, a, u=u, v=v: RED if abs(x - u * a) < 0.09 and abs(y - v) < 0.025 or abs(x - u * a) < 0.025
       and abs(y - v) < 0.09 else None for u in (0.2, 0.8) for v in (0.2, 0.8)],
    "geq": [H([GREEN, WHITE, RED]), TRI(SKY, 0.2)],
    "ger": [H([BLACK, (221, 0, 0), (255, 206, 0)])],
    "gha": [H([RED, YELLOW, GREEN]), STAR(BLACK, 0.5, 0.5, 0.16)],
    "gre": [stripes((13, 94, 175), WHITE, 9), RECT((13, 94, 175), 0.0, 0.0, 10.0 / 27.0, 5.0 / 9.0),
            CANTON([CROSS(WHITE, 0.11)], 10.0 / 27.0, 5.0 / 9.0)],
    "grn": [lambda x, y, a: YELLOW if (abs(y - 0.5) * a > abs(x - a / 2)) else GREEN,
            lambda x, y, a: RED if x < 0.1 or x > a - 0.1 or y < 0.1 or y > 0.9 else None,
            DISC(RED, 0.5, 0.5, 0.12)],
    "gua": [V([SKY, WHITE, SKY]), DISC(GREEN, 0.5, 0.5, 0.12)],
    "gui": [V([RED, YELLOW, GREEN])],
    "gum": [H([NAVY]), lambda x, y, a: RED if x < 0.06 or x > a - 0.06 or y < 0.06 or y > 0.94 else None,
            DIAMOND(SKY, 0.25)],
    "guy": [H([GREEN]), TRI(WHITE, 1.0), TRI(YELLOW, 0.95), TRI(BLACK, 0.5), TRI(RED, 0.45)],
    "hai": [H([NAVY, RED]), RECT(WHITE, 0.4, 0.35, 0.6, 0.65)],
    "hkg": [H([(222, 41, 16)]), DISC(WHITE, 0.5, 0.5, 0.25), DISC((222, 41, 16), 0.5, 0.5, 0.06)],
    "hon": [H([BLUE, WHITE, BLUE]), STAR(BLUE, 0.5, 0.5, 0.06), STAR(BLUE, 0.4, 0.45, 0.05),
            STAR(BLUE, 0.6, 0.45, 0.05), STAR(BLUE, 0.4, 0.56, 0.05), STAR(BLUE, 0.6, 0.56, 0.05)],
    "hun": [H([RED, WHITE, GREEN])],
    "ina": [H([RED, WHITE])],
    "ind": [H([(255, 153, 51), WHITE, (19, 136, 8)]), RING(NAVY, 0.5, 0.5, 0.14, 0.035),
            DISC(NAVY, 0.5, 0.5, 0.03)],
    "iri": [H([GREEN, WHITE, RED]), DISC(RED, 0.5, 0.5, 0.1)],
    "irl": [V([(22, 155, 98), WHITE, (255, 136, 62)])],
    "irn": [H([GREEN, WHITE, RED]), DISC(RED, 0.5, 0.5, 0.1)],
    "irq": [H([RED, WHITE, BLACK]), RECT(GREEN, 0.3, 0.45, 0.7, 0.55)],
    "isl": [H([(2, 82, 156)]), NORDIC(WHITE, 0.61, 0.16), NORDIC((220, 30, 53), 0.61, 0.08)],
    "isr": [H([WHITE]), RECT(BLUE, 0.0, 0.1, 1.0, 0.25), RECT(BLUE, 0.0, 0.75, 1.0, 0.9),
            RING(BLUE, 0.5, 0.5, 0.17, 0.04)],
    "isv": [H([WHITE]), DISC(YELLOW, 0.5, 0.5, 0.2), RECT(BLUE, 0.3, 0.45, 0.37, 0.65),
            RECT(BLUE, 0.63, 0.45, 0.7, 0.65)],
    "ita": [V([(0, 146, 70), WHITE, (206, 43, 55)])],
    "ivb": ENSIGN(NAVY, RECT(GREEN, 0.7, 0.3, 0.8, 0.7)),
    "jam": [lambda x, y, a: GREEN if abs(y - 0.5) * a > abs(x - a / 2) else BLACK, SALTIRE(YELLOW, 0.09)],
    "jor": [H([BLACK, WHITE, GREEN]), TRI(RED, 0.5), STAR(WHITE, 0.17, 0.5, 0.07, 7)],
    "jpn": [H([WHITE]), DISC((188, 0, 45), 0.5, 0.5, 0.3)],
    "kaz": [H([(0, 175, 202)]), DISC(YELLOW, 0.5, 0.45, 0.17), RECT(YELLOW, 0.05, 0.1, 0.09, 0.9)],
    "ken": [H([BLACK, WHITE, RED, WHITE, GREEN], [6, 1, 6, 1, 6]),
            lambda x, y, a: RED if ((x - a / 2) / 0.15) ** 2 + ((y - 0.5) / 0.4) ** 2 < 1.0 else None],
    "kgz": [H([RED]), DISC(YELLOW, 0.5, 0.5, 0.25), DISC(RED, 0.5, 0.5, 0.13)],
    "kir": [H([RED]), DISC(YELLOW, 0.5, 0.55, 0.22),
            lambda x, y, a: bands([WHITE, BLUE, WHITE, BLUE, WHITE, BLUE], [1] * 6, (y - 0.55) / 0.45)
            if y >= 0.55 else None],
    "kor": [H([WHITE]), lambda x, y, a: ((205, 46, 58) if y < 0.5 + 0.05 * math.sin((x - a / 2) * 12.0) else
                                         (0, 71, 160)) if (x - a / 2) ** 2 + (y - 0.5) ** 2 < 0.25 ** 2 else None,
            RECT(BLACK, 0.12, 0.15, 0.22, 0.3), RECT(BLACK, 0.78, 0.15, 0.88, 0.3),
            RECT(BLACK, 0.12, 0.7, 0.22, 0.85), RECT(BLACK, 0.78, 0.7, 0.88, 0.85)],
    "kos": [H([(36, 74, 165)]), RECT((208, 168, 70), 0.35, 0.4, 0.65, 0.8)]
    + [STAR(WHITE, 0.3 + 0.08 * i, 0.28 - 0.04 * (1 - abs(i - 2.5) / 2.5), 0.05) for i in range(6)],
    "ksa": [H([(0, 108, 53)]), RECT(WHITE, 0.25, 0.3, 0.75, 0.5), RECT(WHITE, 0.25, 0.65, 0.75, 0.69)],
    "kuw": [H([(0, 122, 61), WHITE, (206, 17, 38)]),
            lambda x, y, a: BLACK if x < 0.25 * a and abs(y - 0.5) < 0.5 - x / (0.25 * a) / 6.0 else None],
    "lao": [H([RED, NAVY, RED], [1, 2, 1]), DISC(WHITE, 0.5, 0.5, 0.2)],
    "lat": [H([(158, 48, 57), WHITE, (158, 48, 57)], [2, 1, 2])],
    "lba": [H([RED, BLACK, GREEN], [1, 2, 1]), CRESCENT(WHITE, 0.48, 0.5, 0.15), STAR(WHITE, 0.55, 0.5, 0.06)],
    "lbn": [H([RED, WHITE, RED], [1, 2, 1]), DIAMOND(GREEN, 0.35)],
    "lbr": [stripes(RED, WHITE, 11), RECT(NAVY, 0.0, 0.0, 0.3, 5.0 / 11.0), STAR(WHITE, 0.15, 0.23, 0.14)],
    "lca": [H([(102, 204, 255)]), lambda x, y, a: WHITE if abs(x - a / 2) < 0.3 * (y - 0.15) / 0.7 and
            0.15 < y < 0.85 else None,
            lambda x, y, a: BLACK if abs(x - a / 2) < 0.22 * (y - 0.25) / 0.6 and 0.25 < y < 0.85 else None,
            lambda x, y, a: YELLOW if abs(x - a / 2) < 0.3 * (y - 0.5) / 0.7 * 1.4 and 0.5 < y < 0.85 else None],
    "les": [H([BLUE, WHITE, GREEN], [3, 4, 3]), DISC(BLACK, 0.5, 0.5, 0.12)],
    "lib": [H([RED, WHITE, RED], [1, 2, 1]), DIAMOND(GREEN, 0.35)],
    "lie": [H([(0, 43, 127), (206, 17, 38)]), DISC(YELLOW, 0.2, 0.25, 0.1)],
    "ltu": [H([(253, 185, 19), (0, 106, 68), (193, 39, 45)])],
    "lux": [H([(237, 41, 57), WHITE, (0, 161, 222)])],
    "mad": [H([RED, GREEN]), RECT(WHITE, 0.0, 0.0, 1.0 / 3.0, 1.0)],
    "mar": [H([(193, 39, 45)]), STAR((0, 98, 51), 0.5, 0.5, 0.25)],
    "mas": [stripes(RED, WHITE, 14), RECT(NAVY, 0.0, 0.0, 0.5, 8.0 / 14.0), CRESCENT(YELLOW, 0.2, 0.28, 0.18),
            STAR(YELLOW, 0.33, 0.28, 0.1, 14)],
    "maw": [H([BLACK, RED, GREEN]), DISC(RED, 0.5, 0.27, 0.1)],
    "mda": [V([BLUE, YELLOW, RED]), RECT((150, 100, 50), 0.46, 0.35, 0.54, 0.65)],
    "mdv": [H([RED]), RECT(GREEN, 0.17, 0.25, 0.83, 0.75), CRESCENT(WHITE, 0.5, 0.5, 0.15)],
    "mex": [V([(0, 104, 71), WHITE, (206, 17, 38)]), DISC((150, 100, 50), 0.5, 0.5, 0.13)],
    "mgl": [V([RED, BLUE, RED]), RECT(YELLOW, 0.12, 0.2, 0.2, 0.8)],
    "mhl": [H([NAVY]), DIAG(WHITE, 0.08, True), DIAG(ORANGE, 0.04, True), STAR(WHITE, 0.2, 0.27, 0.15, 12)],
    "mix": [H([WHITE]), RING(BLUE, 0.3, 0.4, 0.14, 0.03), RING(BLACK, 0.5, 0.4, 0.14, 0.03),
            RING(RED, 0.7, 0.4, 0.14, 0.03), RING(YELLOW, 0.4, 0.55, 0.14, 0.03),
            RING(GREEN, 0.6, 0.55, 0.14, 0.03)],
    "mkd": [H([(206, 32, 39)]), SALTIRE(YELLOW, 0.06), CROSS(YELLOW, 0.05), DISC(YELLOW, 0.5, 0.5, 0.2)],
    "mli": [V([(20, 181, 58), (252, 209, 22), (206, 17, 38)])],
    "mlt": [V([WHITE, RED]), RECT(GREY, 0.07, 0.1, 0.17, 0.25)],
    "mne": [H([(212, 175, 55)]), RECT((196, 18, 48), 0.03, 0.05, 0.97, 0.95), DISC((212, 175, 55), 0.5, 0.5, 0.2)],
    "mon": [H([(206, 17, 38), WHITE])],
    "moz": [H([(0, 150, 57), WHITE, BLACK, WHITE, YELLOW], [5, 1, 5, 1, 5]), TRI(RED, 0.45),
            STAR(YELLOW, 0.13, 0.5, 0.13)],
    "mri": [H([RED, BLUE, YELLOW, GREEN])],
    "msh": [H([NAVY]), DIAG(WHITE, 0.08, True), DIAG(ORANGE, 0.04, True), STAR(WHITE, 0.2, 0.27, 0.15, 12)],
    "mtn": [H([RED, (0, 98, 51), RED], [1, 5, 1]),
            lambda x, y, a: YELLOW if (x - a / 2) ** 2 + (y - 0.42) ** 2 < 0.27 ** 2 and
            (x - a / 2) ** 2 + (y - 0.32) ** 2 > 0.25 ** 2 else None, STAR(YELLOW, 0.5, 0.4, 0.1)],
    "mya": [H([YELLOW, (52, 178, 51), (234, 40, 57)]), STAR(WHITE, 0.5, 0.55, 0.35)],
    "nam": [SPLIT(BLUE, GREEN), DIAG(WHITE, 0.16, True),
            DIAG(RED, 0.11, True), STAR(YELLOW, 0.15, 0.2, 0.12, 12)],
    "nca": [H([(0, 103, 198), WHITE, (0, 103, 198)]), DISC(YELLOW, 0.5, 0.5, 0.09)],
    "ned": [H([(174, 28, 40), WHITE, (33, 70, 139)])],
    "nep": [H([(220, 20, 60)]), DISC(WHITE, 0.22, 0.33, 0.08), DISC(WHITE, 0.22, 0.75, 0.1)],
    "ngr": [V([(0, 135, 81), WHITE, (0, 135, 81)])],
    "nig": [H([(224, 82, 6), WHITE, (13, 176, 43)]), DISC((224, 82, 6), 0.5, 0.5, 0.12)],
    "nor": [H([(186, 12, 47)]), NORDIC(WHITE, 0.61, 0.16), NORDIC((0, 32, 91), 0.61, 0.08)],
    "nru": [H([NAVY]), RECT(YELLOW, 0.0, 0.46, 1.0, 0.54), STAR(WHITE, 0.25, 0.75, 0.12, 12)],
    "nzl": ENSIGN(NAVY, STAR(RED, 0.75, 0.22, 0.07), STAR(RED, 0.65, 0.5, 0.07), STAR(RED, 0.87, 0.45, 0.07),
                  STAR(RED, 0.75, 0.8, 0.07)),
    "oma": [H([WHITE, RED, GREEN]), RECT(RED, 0.0, 0.0, 0.25, 1.0)],
    "pak": [V([WHITE, (1, 65, 28)], [1, 3]), CRESCENT(WHITE, 0.6, 0.5, 0.28), STAR(WHITE, 0.68, 0.4, 0.08)],
    "pan": [lambda x, y, a: (WHITE if (x < a / 2) == (y < 0.5) else (RED if y < 0.5 else BLUE)),
            STAR(BLUE, 0.25, 0.25, 0.12), STAR(RED, 0.75, 0.75, 0.12)],
    "par": [H([(213, 43, 30), WHITE, (0, 56, 168)]), RING(GREEN, 0.5, 0.5, 0.12, 0.03)],
    "per": [V([(217, 16, 35), WHITE, (217, 16, 35)])],
    "phi": [H([(0, 56, 168), (206, 17, 38)]), TRI(WHITE, 0.45), DISC(YELLOW, 0.15, 0.5, 0.1)],
    "ple": [H([BLACK, WHITE, (0, 122, 61)]), TRI((206, 17, 38), 0.35)],
    "plw": [H([(74, 173, 214)]), DISC(YELLOW, 0.45, 0.5, 0.3)],
    "png": [SPLIT(RED, BLACK, False), DISC(YELLOW, 0.7, 0.3, 0.12),
            STAR(WHITE, 0.2, 0.65, 0.06), STAR(WHITE, 0.3, 0.8, 0.06)],
    "pol": [H([WHITE, (220, 20, 60)])],
    "por": [V([(0, 102, 0), (255, 0, 0)], [2, 3]), DISC(YELLOW, 0.4, 0.5, 0.22), DISC(RED, 0.4, 0.5, 0.16),
            RECT(WHITE, 0.37, 0.4, 0.43, 0.6)],
    "prk": [H([(2, 79, 162), WHITE, (237, 28, 39), WHITE, (2, 79, 162)], [6, 1, 15, 1, 6]),
            DISC(WHITE, 0.3, 0.5, 0.21), STAR((237, 28, 39), 0.3, 0.5, 0.2)],
    "pur": [stripes(RED, WHITE, 5), TRI((0, 80, 240), 0.45), STAR(WHITE, 0.14, 0.5, 0.14)],
    "qat": [V([WHITE, (138, 21, 56)], [1, 2]),
            lambda x, y, a: WHITE if x < a / 3 + 0.1 * (1.0 - abs((y * 18.0) % 2.0 - 1.0)) else None],
    "rou": [V([(0, 43, 127), (252, 209, 22), (206, 17, 38)])],
    "rsa": [H([(224, 60, 49), (0, 20, 137)]), PALL(WHITE, 0.45, 0.2), PALL((0, 119, 73), 0.45, 0.12),
            TRI(YELLOW, 0.3), TRI(BLACK, 0.25)],
    "rus": [H([WHITE, (0, 57, 166), (213, 43, 30)])],
    "rwa": [H([(0, 161, 222), YELLOW, (32, 96, 61)], [2, 1, 1]), DISC(YELLOW, 0.8, 0.25, 0.1)],
    "sam": [H([RED]), RECT(NAVY, 0.0, 0.0, 0.5, 0.5), STAR(WHITE, 0.25, 0.12, 0.06), STAR(WHITE, 0.25, 0.38, 0.07),
            STAR(WHITE, 0.15, 0.25, 0.06), STAR(WHITE, 0.35, 0.22, 0.06)],
    "sen": [V([(0, 133, 63), (253, 239, 66), (227, 27, 35)]), STAR((0, 133, 63), 0.5, 0.5, 0.15)],
    "sey": [lambda x, y, a: bands([(0, 63, 135), (252, 216, 86), (214, 40, 40), WHITE, (0, 122, 61)],
                                  [1, 1, 1, 1, 1], 1.0 - math.atan2(1.0 - y, x / a) / (math.pi / 2))],
    "sgp": [H([RED, WHITE]), CRESCENT(WHITE, 0.17, 0.25, 0.17), STAR(WHITE, 0.27, 0.25, 0.04)],
    "sin": [H([RED, WHITE]), CRESCENT(WHITE, 0.17, 0.25, 0.17), STAR(WHITE, 0.27, 0.25, 0.04)],
    "skn": [SPLIT(GREEN, RED), DIAG(YELLOW, 0.17, True),
            DIAG(BLACK, 0.12, True), STAR(WHITE, 0.35, 0.6, 0.07), STAR(WHITE, 0.65, 0.4, 0.07)],
    "sle": [H([(30, 181, 58), WHITE, (0, 114, 198)])],
    "slo": [H([WHITE, (0, 93, 164), (237, 28, 36)]), RECT((0, 93, 164), 0.18, 0.18, 0.3, 0.5),
            RECT(WHITE, 0.22, 0.3, 0.26, 0.42)],
    "smr": [H([WHITE, (94, 182, 228)]), DISC(YELLOW, 0.5, 0.5, 0.1)],
    "sol": [SPLIT((0, 81, 186), (33, 94, 33)),
            DIAG(YELLOW, 0.04, True), STAR(WHITE, 0.15, 0.2, 0.05), STAR(WHITE, 0.3, 0.2, 0.05)],
    "som": [H([(65, 137, 221)]), STAR(WHITE, 0.5, 0.5, 0.25)],
    "srb": [H([(198, 54, 60), (12, 64, 118), WHITE]), RECT((198, 54, 60), 0.25, 0.25, 0.37, 0.7)],
    "sri": [H([YELLOW]), RECT((0, 125, 70), 0.04, 0.06, 0.14, 0.94), RECT((255, 140, 0), 0.14, 0.06, 0.24, 0.94),
            RECT((141, 39, 49), 0.28, 0.06, 0.96, 0.94), DISC(YELLOW, 0.6, 0.5, 0.15)],
    "ssd": [H([BLACK, WHITE, RED, WHITE, GREEN], [6, 1, 6, 1, 6]), TRI((15, 71, 175), 0.35),
            STAR(YELLOW, 0.12, 0.5, 0.12)],
    "stp": [H([(18, 173, 43), YELLOW, (18, 173, 43)], [2, 3, 2]), TRI(RED, 0.3), STAR(BLACK, 0.55, 0.5, 0.1),
            STAR(BLACK, 0.8, 0.5, 0.1)],
    "sud": [H([(210, 16, 52), WHITE, BLACK]), TRI((0, 114, 41), 0.4)],
    "sui": [H([(255, 0, 0)]), lambda x, y, a: WHITE if (abs(x - a / 2) < 0.1 and abs(y - 0.5) < 0.31) or
            (abs(y - 0.5) < 0.1 and abs(x - a / 2) < 0.31) else None],
    "sur": [H([(55, 126, 63), WHITE, (180, 10, 45), WHITE, (55, 126, 63)], [2, 1, 4, 1, 2]),
            STAR(YELLOW, 0.5, 0.5, 0.16)],
    "svk": [H([WHITE, (11, 78, 162), (238, 28, 37)]), RECT((238, 28, 37), 0.2, 0.22, 0.35, 0.72),
            RECT(WHITE, 0.265, 0.3, 0.285, 0.6)],
    "swe": [H([(0, 106, 167)]), NORDIC((254, 204, 0), 0.56, 0.1)],
    "swz": [H([(62, 94, 198), YELLOW, (177, 12, 12), YELLOW, (62, 94, 198)], [3, 1, 8, 1, 3]),
            lambda x, y, a: (WHITE if x < a / 2 else BLACK) if ((x - a / 2) / 0.35) ** 2 + ((y - 0.5) / 0.18) ** 2
            < 1.0 else None],
    "syr": [H([(206, 17, 38), WHITE, BLACK]), STAR((0, 122, 61), 0.35, 0.5, 0.1), STAR((0, 122, 61), 0.65, 0.5, 0.1)],
    "tan": [SPLIT((30, 181, 58), (0, 163, 221)),
            DIAG(YELLOW, 0.17, True), DIAG(BLACK, 0.12, True)],
    "tga": [H([(193, 0, 0)]), RECT(WHITE, 0.0, 0.0, 0.4, 0.5), CANTON([CROSS((193, 0, 0), 0.09)], 0.4, 0.5)],
    "tha": [H([(165, 25, 49), WHITE, (45, 42, 74), WHITE, (165, 25, 49)], [1, 1, 2, 1, 1])],
    "tjk": [H([(204, 0, 0), WHITE, (0, 102, 0)], [2, 3, 2]), DISC(YELLOW, 0.5, 0.5, 0.1)],
    "tkm": [H([(0, 132, 61)]), RECT((150, 30, 40), 0.12, 0.0, 0.28, 1.0), CRESCENT(WHITE, 0.4, 0.25, 0.12)],
    "tls": [H([(220, 36, 31)]), TRI(YELLOW, 0.5), TRI(BLACK, 1.0 / 3.0), STAR(WHITE, 0.12, 0.5, 0.1)],
    "tog": [stripes((0, 106, 78), YELLOW, 5), RECT((210, 16, 52), 0.0, 0.0, 0.4, 0.6), STAR(WHITE, 0.2, 0.3, 0.18)],
    "ton": [H([(193, 0, 0)]), RECT(WHITE, 0.0, 0.0, 0.4, 0.5), CANTON([CROSS((193, 0, 0), 0.09)], 0.4, 0.5)],
    "tpe": [H([(254, 0, 0)]), RECT((0, 0, 149), 0.0, 0.0, 0.5, 0.5), DISC(WHITE, 0.25, 0.25, 0.14),
            DISC((0, 0, 149), 0.25, 0.25, 0.08), DISC(WHITE, 0.25, 0.25, 0.065)],
    "tri": [H([(218, 26, 53)]), DIAG(WHITE, 0.2, False), DIAG(BLACK, 0.15, False)],
    "tto": [H([(218, 26, 53)]), DIAG(WHITE, 0.2, False), DIAG(BLACK, 0.15, False)],
    "tun": [H([(231, 0, 19)]), DISC(WHITE, 0.5, 0.5, 0.25), CRESCENT((231, 0, 19), 0.5, 0.5, 0.19),
            STAR((231, 0, 19), 0.53, 0.5, 0.08)],
    "tur": [H([(227, 10, 23)]), CRESCENT(WHITE, 0.36, 0.5, 0.25), STAR(WHITE, 0.5, 0.5, 0.1)],
    "tuv": ENSIGN((0, 150, 214), STAR(YELLOW, 0.6, 0.6, 0.06), STAR(YELLOW, 0.7, 0.4, 0.06),
                  STAR(YELLOW, 0.8, 0.7, 0.06), STAR(YELLOW, 0.9, 0.3, 0.06)),
    "uae": [H([(0, 115, 47), WHITE, BLACK]), RECT(RED, 0.0, 0.0, 0.25, 1.0)],
    "uga": [H([BLACK, YELLOW, RED, BLACK, YELLOW, RED]), DISC(WHITE, 0.5, 0.5, 0.2)],
    "ukr": [H([(0, 87, 183), (255, 215, 0)])],
    "uru": [stripes(WHITE, (0, 56, 168), 9), RECT(WHITE, 0.0, 0.0, 0.4, 5.0 / 9.0), DISC(YELLOW, 0.2, 0.28, 0.15)],
    "usa": [stripes((178, 34, 52), WHITE, 13), RECT((60, 59, 110), 0.0, 0.0, 0.4, 7.0 / 13.0)]
    + [STAR(WHITE, 0.04 + 0.08 * c, 0.06 + 0.1 * r, 0.03) for r in range(5) for c in range(5)],
    "uzb": [H([(0, 153, 181), RED, WHITE, RED, (30, 181, 58)], [10, 1, 10, 1, 10]),
            CRESCENT(WHITE, 0.12, 0.17, 0.11)],
    "van": [H([(210, 16, 52), (0, 154, 68)]), lambda x, y, a: YELLOW if abs(y - 0.5) < 0.07 and x > 0.2 else None,
            TRI(YELLOW, 0.42), TRI(BLACK, 0.37)],
    "ven": [H([(255, 204, 0), (0, 36, 125), (207, 20, 43)])]
    + [STAR(WHITE, 0.5 + 0.25 * math.cos(math.pi * (0.15 + 0.1 * i)), 0.65 - 0.3 * math.sin(math.pi * (0.15 + 0.1 * i)),
            0.04) for i in range(8)],
    "vie": [H([(218, 37, 29)]), STAR(YELLOW, 0.5, 0.5, 0.3)],
    "vin": [V([(0, 114, 198), (252, 209, 22), (0, 158, 96)], [1, 2, 1]), DIAMOND((0, 158, 96), 0.35)],
    "yem": [H([(206, 17, 38), WHITE, BLACK])],
    "zam": [H([(25, 138, 0)]), RECT((222, 32, 16), 0.7, 0.4, 0.8, 1.0), RECT(BLACK, 0.8, 0.4, 0.9, 1.0),
            RECT((239, 125, 0), 0.9, 0.4, 1.0, 1.0), DISC((239, 125, 0), 0.85, 0.2, 0.1)],
    "zim": [H([(49, 149, 65), YELLOW, (210, 16, 52), BLACK, (210, 16, 52), YELLOW, (49, 149, 65)]),
            TRI(BLACK, 0.45), TRI(WHITE, 0.42), STAR((210, 16, 52), 0.12, 0.5, 0.12)],
}


def colour_of(code, x, y, aspect):
    """The colour of a nation's flag at (x, y), or None without a design."""
    layers = DESIGNS.get(code)
    if layers is None:
        return None
    colour = None
    for layer in layers:
        c = layer(x, y, aspect)
        if c is not None:
            colour = c
    return colour
