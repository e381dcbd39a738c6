#!/usr/bin/env python3
"""Writes the archive's country table data/archive/Language/countries.xml from
the "CC-" lines of data/languages/English.txt, so the bib renderer and the
screens name a nation alike.

The file is a language document with the version "HVR4-1.12.3", written
exactly as the game's XML writer writes it: UTF-8 with byte-order mark, one
element per line indented by tabs, "&" and the double quote escaped in
attribute values, and a terminating NUL byte. Texts are copied as they stand
in English.txt ("|" and "¤" keep their meaning in the language document).

Run from anywhere after changing a country name: python3 tools/gen_countries.py
"""

import os

VERSION = "HVR4-1.12.3"


def escape_attribute(text):
    return text.replace("&", "&amp;").replace('"', "&quot;")


def read_countries(path):
    with open(path, encoding="utf-8") as source:
        lines = source.read().split("\n")
    name = lines[0].split("\t", 1)[1]
    countries = []
    for line in lines[1:]:
        if line.startswith("CC-"):
            key, text = line.split("\t", 1)
            countries.append((key, text))
    return name, countries


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    name, countries = read_countries(os.path.join(root, "data", "languages", "English.txt"))
    lines = ['<language version="%s" name="%s">\n' % (VERSION, escape_attribute(name))]
    for key, text in countries:
        lines.append('\t<string id="%s" content="%s"/>\n' % (escape_attribute(key), escape_attribute(text)))
    lines.append("</language>\n")
    folder = os.path.join(root, "data", "archive", "Language")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "countries.xml"), "wb") as out:
        out.write(b"\xef\xbb\xbf" + "".join(lines).encode("utf-8") + b"\x00")


if __name__ == "__main__":
    main()
