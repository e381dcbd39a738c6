#pragma once

#include <string>

#include "core/case_table.h"

namespace hvr4test
{

// An upper-case table of the ASCII letters (and any entries a test adds)
// installed as the program's table for one test. Texts the game shows in
// capitals need a table, and the program's own comes from an archive most
// tests do not have; one table here keeps the fixtures from each building
// their own. Restore() puts back the table that was there before Install().
class AsciiUpperCaseTable
{
public:
    // `extraEntries`: more case file entries (<t a="..." b="..."/>) after
    // the letters.
    explicit AsciiUpperCaseTable(std::string extraEntries = {});

    // Loads the table and makes it the program's upper-case table.
    void Install();
    void Restore();
    bool IsInstalled() const { return gUpperCaseTable == &m_table; }

private:
    std::string m_extraEntries;
    CMCaseTable m_table;
    CMCaseTable* m_previous = nullptr;
};

} // namespace hvr4test
