#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/case_table.h"
#include "core/xml_element.h"
#include "core/xml_parser.h"
#include "tests/support/ascii_upper_case_table.h"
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
    void SetUp() override { m_upper.Install(); }
    void TearDown() override { m_upper.Restore(); }

    std::u16string Path(const std::string& name) const { return m_folder.Wide(name); }
    void Write(const std::string& name, const std::string& bytes) const { m_folder.WriteFile(name, bytes); }
    std::string Read(const std::string& name) const { return m_folder.ReadFile(name); }

    hvr4test::TempFolder m_folder;

private:
    hvr4test::AsciiUpperCaseTable m_upper;
};

} // namespace seasontest
