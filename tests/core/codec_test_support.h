#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "core/exception.h"
#include "core/file_reader.h"
#include "core/file_system.h"
#include "tests/support/environment_override.h"
#include "tests/support/temp_folder.h"
#include "tests/support/expect_message.h"

namespace codectest
{

inline std::string Hex(const uint8_t* bytes, size_t count)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < count; ++i)
    {
        text.push_back(digits[bytes[i] >> 4]);
        text.push_back(digits[bytes[i] & 15]);
    }
    return text;
}

inline std::string Hex(const CMByteBuffer& bytes)
{
    return Hex(bytes.data(), bytes.size());
}

inline CMByteBuffer Bytes(const std::string& text)
{
    return CMByteBuffer(text.begin(), text.end());
}

using hvr4test::ExpectThrowWithMessage;

// Gives a test its own HOME (and so its own documents folder) and puts the
// environment back afterwards.
class UserFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(m_temp.Path() / "home");
        m_environment.Set("HOME", (m_temp.Path() / "home").string());
        m_environment.Set("XDG_CONFIG_HOME", (m_temp.Path() / "config").string());
        ResetDocumentsPathForTesting();
        DirCreate(GetDocumentsPath(u"Hovarin", false));
    }

    void TearDown() override
    {
        m_environment.Restore();
        ResetDocumentsPathForTesting();
    }

    // A folder below the user folder, created, with its trailing backslash.
    std::u16string UserFolder(const std::u16string& relative)
    {
        DirCreate(GetDocumentsPath(u"Hovarin\\" + relative, false));
        return GetDocumentsPath(u"Hovarin\\" + relative, true);
    }

    hvr4test::TempFolder m_temp;
    hvr4test::EnvironmentOverride m_environment;
};

} // namespace codectest
