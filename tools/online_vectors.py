#!/usr/bin/env python3
"""Confirms the test vectors of the online connection with Python's own
zlib and hashlib and a plain RC4: a frame, the keystream after the dropped
1,024 bytes, the key arrays of a short K and the signed text's digest.
Prints each vector and exits with 1 when one differs."""

import hashlib
import sys
import zlib


def rc4(key, length, drop=1024):
    s = list(range(256))
    j = 0
    for i in range(256):
        j = (j + s[i] + key[i % len(key)]) % 256
        s[i], s[j] = s[j], s[i]
    i = j = 0
    out = []
    for _ in range(drop + length):
        i = (i + 1) % 256
        j = (j + s[i]) % 256
        s[i], s[j] = s[j], s[i]
        out.append(s[(s[i] + s[j]) % 256])
    return bytes(out[drop:])


def frame(body, size):
    data = body.encode("utf-8")
    return len(data).to_bytes(4, "little")[:size] + data + zlib.crc32(data).to_bytes(4, "little")


def key_arrays(k):
    raw = k.to_bytes((k.bit_length() + 7) // 8, "big")[:128]
    f = raw + bytes(128 - len(raw))
    return f, f[::-1]


def main():
    checks = []
    checks.append(("frame LOGIN N=2", frame("LOGIN", 2).hex(" ").upper(), "05 00 4C 4F 47 49 4E A0 09 5C 5D"))
    checks.append(("RC4 key 00..0F after 1024", rc4(bytes(range(16)), 4).hex(" ").upper(), "8A 01 A8 16"))
    f, r = key_arrays(0x0102030405)
    checks.append(("RC4(F) K=0x0102030405", rc4(f, 4).hex(" ").upper(), "B9 43 66 CC"))
    checks.append(("RC4(R) K=0x0102030405", rc4(r, 4).hex(" ").upper(), "3B E9 65 1F"))
    checks.append(("MD5 1F:ABCDEF", hashlib.md5(b"1F:ABCDEF").hexdigest().upper(), "87324D8F586735D4A6E8B55C683DA98A"))
    failed = False
    for name, got, expected in checks:
        ok = got == expected
        failed |= not ok
        print(f"{'ok  ' if ok else 'FAIL'} {name}: {got}" + ("" if ok else f" (expected {expected})"))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
