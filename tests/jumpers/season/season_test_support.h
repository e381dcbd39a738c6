#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/case_table.h"
#include "core/xml_element.h"
#include "core/xml_parser.h"
#include "tests/support/expect_message.h"
#include "tests/support/memory_reader.h"
#include "tests/support/temp_folder.h"

namespace seasontest
{

using hvr4test::ExpectThrowWithMessage;
using hvr4test::U16;
using hvr4test::U8;

inline std::unique_ptr<CMXmlElement> Parse(const std::u16string& text)
{
    return ParseXmlText(text.c_str(), 1);
}

// The UTF-8 byte-order mark that every written file starts with.
inline const std::string kBom = "\xEF\xBB\xBF";

// A test with a folder of its own for the season's files and an upper-case
// table of the ASCII letters; the global table is put back afterwards.
class SeasonFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string entries;
        for (char c = 'a'; c <= 'z'; ++c)
            entries += std::string("<t a=\"") + c + "\" b=\"" + char(c - 32) + "\"/>";
        hvr4test::MemoryReader reader;
        reader.Add(u"upper.xml", "<case version=\"HVR4-1.11.0\">" + entries + "</case>");
        m_upper.Load(reader, u"upper.xml");
        m_oldUpper = gUpperCaseTable;
        gUpperCaseTable = &m_upper;
    }
    void TearDown() override { gUpperCaseTable = m_oldUpper; }

    std::u16string Path(const std::string& name) const { return m_folder.Wide(name); }
    void Write(const std::string& name, const std::string& bytes) const { m_folder.WriteFile(name, bytes); }
    std::string Read(const std::string& name) const { return m_folder.ReadFile(name); }

    hvr4test::TempFolder m_folder;

private:
    CMCaseTable m_upper;
    CMCaseTable* m_oldUpper = nullptr;
};

} // namespace seasontest
