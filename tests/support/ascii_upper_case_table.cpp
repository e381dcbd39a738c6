/*
 * Writes a small case file in memory, loads it as a real one would be, and swaps the global table
 * pointer until Restore.
 */
#include "tests/support/ascii_upper_case_table.h"

#include "tests/support/memory_reader.h"

namespace hvr4test
{

AsciiUpperCaseTable::AsciiUpperCaseTable(std::string extraEntries) : m_extraEntries(std::move(extraEntries))
{
}

void AsciiUpperCaseTable::Install()
{
    std::string entries;
    for (char c = 'a'; c <= 'z'; ++c)
        entries += std::string("<t a=\"") + c + "\" b=\"" + char(c - 32) + "\"/>";
    entries += m_extraEntries;
    MemoryReader reader;
    reader.Add(u"upper.xml", "<case version=\"HVR4-1.11.0\">" + entries + "</case>");
    m_table.Load(reader, u"upper.xml");
    // Only one earlier pointer is kept: a second Install without Restore would save this object's
    // own table here.
    m_previous = gUpperCaseTable;
    gUpperCaseTable = &m_table;
}

void AsciiUpperCaseTable::Restore()
{
    gUpperCaseTable = m_previous;
}

} // namespace hvr4test
