#!/usr/bin/env python3
"""The record submission's replay token and the log-in hash, computed apart
from the game's code: MD5 from Python's standard library and a copy of the
second random generator of our own. The game's tests compare their results
with the vectors this script writes.

  replay_token.py token PASSWORD BODY        token of a UTF-8 body
  replay_token.py login PREFIX SEP NAME PW   log-in hash
  replay_token.py vectors                    the test vectors, one per line:
                                             password-hex TAB body-hex TAB token
  replay_token.py check FILE                 exit 1 unless FILE holds them
"""
import hashlib
import sys

MULTIPLIER = 134775813
MODULUS = 4294967295  # 2^32 - 1


class ModRandom:
    """The generator without its shuffle table: each state reduced modulo
    2^32 - 1, a draw made of the high half of the second state and the high
    half of the first."""

    def __init__(self, seed):
        self.seed = seed

    def next(self):
        s1 = (self.seed * MULTIPLIER + 1) % MODULUS
        s2 = (s1 * MULTIPLIER + 1) % MODULUS
        self.seed = s2
        return ((s2 & 0xFFFF0000) + (s1 >> 16)) & 0xFFFFFFFF


def md5_number(data):
    """The digest as a 128-bit number, its first byte most significant."""
    return int.from_bytes(hashlib.md5(data).digest(), "big")


def token(password, body):
    key = md5_number(password)
    digest = md5_number(body)
    for _ in range(4):
        seed = digest & 0xFFFFFFFF
        digest >>= 32
        random = ModRandom(seed)
        for j in range(128):
            e = random.next() % (j + 1)
            f = (key >> j) & 1
            b = (key >> e) & 1
            if random.next() % 2 == 1:
                new_j, new_e = 1 - b, f
            else:
                new_j, new_e = b, 1 - f
            key = (key & ~(1 << j)) | (new_j << j)
            key = (key & ~(1 << e)) | (new_e << e)
    return "%032X" % key


def login_hash(prefix, separator, name, password):
    text = (prefix + name + separator + password).encode("utf-8")
    return hashlib.md5(text).hexdigest().upper()


def vectors():
    """Passwords and bodies that cover empty inputs, one changed byte, long
    bodies and text beyond ASCII."""
    cases = [
        (b"", b""),
        (b"secret", b""),
        (b"secret", b"HVR4/1.10.0\nAnna\n"),
        (b"secret", b"HVR4/1.10.0\nAnnb\n"),
        (b"secres", b"HVR4/1.10.0\nAnna\n"),
        (b"p\xc3\xa4ss w\xc3\xb6rd", b"HVR4/1.10.0\nJ\xc3\xb6rg\nLahti-HS130-FIN\t128.50\n"),
        (b"secret", b"HVR4/1.10.0\nAnna\nA\t1.00\nB\t2.00\n"),
        (b"secret", b"HVR4/1.10.0\nAnna\nB\t2.00\nA\t1.00\n"),
        (b"x" * 100, bytes(range(256)) * 9),
    ]
    return [(p, b, token(p, b)) for p, b in cases]


def main(argv):
    if len(argv) == 3 and argv[0] == "token":
        print(token(argv[1].encode("utf-8"), argv[2].encode("utf-8")))
    elif len(argv) == 5 and argv[0] == "login":
        print(login_hash(*argv[1:]))
    elif len(argv) == 1 and argv[0] == "vectors":
        for p, b, t in vectors():
            print("%s\t%s\t%s" % (p.hex(), b.hex(), t))
    elif len(argv) == 2 and argv[0] == "check":
        with open(argv[1], encoding="ascii") as f:
            lines = [line.rstrip("\n") for line in f if line.strip() and not line.startswith("#")]
        expected = ["%s\t%s\t%s" % (p.hex(), b.hex(), t) for p, b, t in vectors()]
        if lines != expected:
            print("%s does not hold the vectors of this script" % argv[1], file=sys.stderr)
            return 1
        print("%d vectors match" % len(expected))
    else:
        print(__doc__, file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
