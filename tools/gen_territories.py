#!/usr/bin/env python3
"""Writes frontend/territory_codes.cpp: the table from the two-letter
territory of a locale name ("CH" in "de_CH.UTF-8") to the three-letter
country code ("CHE"), made from Debian's iso-codes
(/usr/share/iso-codes/json/iso_3166-1.json).

Run from the repository root after iso-codes changed:
    python3 tools/gen_territories.py [TARGET]
(TARGET: another file to write, as the test that compares it does.)
"""

import json
import os
import sys

SOURCE = "/usr/share/iso-codes/json/iso_3166-1.json"
TARGET = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "frontend", "territory_codes.cpp")


def main():
    with open(SOURCE, encoding="utf-8") as source:
        countries = json.load(source)["3166-1"]
    pairs = sorted((c["alpha_2"], c["alpha_3"]) for c in countries)
    lines = [
        "// Made by tools/gen_territories.py from Debian's iso-codes; do not edit.",
        '#include "frontend/territory_codes.h"',
        "",
        "#include <algorithm>",
        "#include <cstring>",
        "",
        "namespace",
        "{",
        "",
        "struct Territory",
        "{",
        "    char alpha2[3];",
        "    char alpha3[4];",
        "};",
        "",
        "// Sorted by the two-letter code.",
        "const Territory kTerritories[] = {",
    ]
    row = "   "
    for alpha2, alpha3 in pairs:
        item = ' {"%s", "%s"},' % (alpha2, alpha3)
        if len(row) + len(item) > 110:
            lines.append(row)
            row = "   "
        row += item
    lines.append(row)
    lines += [
        "};",
        "",
        "} // namespace",
        "",
        "const char* FindCountryCode(const std::string& territory)",
        "{",
        "    const auto found = std::lower_bound(std::begin(kTerritories), std::end(kTerritories), territory,",
        "                                        [](const Territory& entry, const std::string& key) {",
        "                                            return std::strcmp(entry.alpha2, key.c_str()) < 0;",
        "                                        });",
        "    if (found == std::end(kTerritories) || territory != found->alpha2)",
        "        return nullptr;",
        "    return found->alpha3;",
        "}",
        "",
    ]
    target = sys.argv[1] if len(sys.argv) > 1 else TARGET
    with open(target, "w", encoding="utf-8") as out:
        out.write("\n".join(lines))


if __name__ == "__main__":
    main()
