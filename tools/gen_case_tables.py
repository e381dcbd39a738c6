#!/usr/bin/env python3
"""Writes the game's case tables data/archive/Case/uppercase.xml and
lowercase.xml from the case mappings of Python's Unicode database.

The committed files were made with Python 3.11, Unicode 14.0.0; the files
name the version they were made from in a comment.

Every UTF-16 code unit of the Basic Multilingual Plane except the surrogates
gets an entry when its upper-case (lower-case) mapping differs from itself;
the mapping may be several characters (the sharp s becomes "SS"). The files
are written exactly as the game's XML writer writes a document: UTF-8 with
byte-order mark, one element per line indented by tabs, "&" and the double
quote escaped in attribute values, a comment followed directly by the next
node, and a terminating NUL byte.

Run from anywhere: python3 tools/gen_case_tables.py
"""

import os
import unicodedata

VERSION = "HVR4-1.11.0"


def escape_attribute(text):
    return text.replace("&", "&amp;").replace('"', "&quot;")


def mappings(convert):
    for code in range(0x10000):
        if 0xD800 <= code <= 0xDFFF:
            continue
        character = chr(code)
        mapped = convert(character)
        if mapped != character:
            yield character, mapped


def document(convert, kind):
    lines = ['<case version="%s">\n' % VERSION]
    lines.append("\t<!-- %s mappings of Unicode %s, made by tools/gen_case_tables.py -->"
                 % (kind, unicodedata.unidata_version))
    for character, mapped in mappings(convert):
        lines.append('\t<t a="%s" b="%s"/>\n' % (escape_attribute(character), escape_attribute(mapped)))
    lines.append("</case>\n")
    return b"\xef\xbb\xbf" + "".join(lines).encode("utf-8") + b"\x00"


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    folder = os.path.join(root, "data", "archive", "Case")
    os.makedirs(folder, exist_ok=True)
    for name, convert, kind in (("uppercase.xml", str.upper, "Upper-case"),
                                ("lowercase.xml", str.lower, "Lower-case")):
        with open(os.path.join(folder, name), "wb") as out:
            out.write(document(convert, kind))


if __name__ == "__main__":
    main()
