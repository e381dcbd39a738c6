#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "core/exception.h"
#include "core/file_globals.h"
#include "core/file_system.h"
#include "core/user_file_codec.h"
#include "tests/support/expect_message.h"
#include "tests/support/user_folder_test.h"

namespace hilltest
{

// A program path ("...\Hovarin\x.rec") as a path on disk.
inline std::filesystem::path OnDisk(const std::u16string& path)
{
    std::string text = hvr4test::U8(path);
    for (char& c : text)
    {
        if (c == '\\')
            c = '/';
    }
    return std::filesystem::path(text);
}

inline bool ExistsOnDisk(const std::u16string& path)
{
    return std::filesystem::exists(OnDisk(path));
}

inline std::string ReadOnDisk(const std::u16string& path)
{
    std::ifstream in(OnDisk(path), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

inline void WriteOnDisk(const std::u16string& path, const std::string& bytes)
{
    std::ofstream out(OnDisk(path), std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

using hvr4test::ExpectThrowWithMessage;

// A test with its own HOME and XDG_CONFIG_HOME (so its own documents folder
// with the user folders the hill files live in) and with protected user files
// keyed by a test key text, put back afterwards.
class UserFilesTest : public hvr4test::UserFolderTest
{
protected:
    static constexpr char16_t kKeyText[] = u"hill records test key";
    static constexpr char kBindingPrefix[] = "Quillaron4\\";

    UserFilesTest() : UserFolderTest({u"Hill Records", u"Hill Records\\Custom", u"Factors"}) {}

    void SetUp() override
    {
        UserFolderTest::SetUp();
        m_oldReader = gUserFileReader;
        m_oldWriter = gUserFileWriter;
        gUserFileReader = &m_reader;
        gUserFileWriter = &m_writer;
    }

    void TearDown() override
    {
        gUserFileReader = m_oldReader;
        gUserFileWriter = m_oldWriter;
        UserFolderTest::TearDown();
    }

    static std::u16string RecordsFolder() { return GetDocumentsPath(u"Hovarin\\Hill Records", true); }

    // Writes `xml` as a protected file, as the program's writer does.
    void WriteProtected(const std::u16string& path, const std::string& xml)
    {
        const std::string body = "\xEF\xBB\xBF" + xml + std::string(1, '\0');
        m_writer.Write(path, reinterpret_cast<const uint8_t*>(body.data()),
                       static_cast<uint32_t>(body.size()), nullptr);
    }

    // The plain text of a protected file.
    std::string ReadProtected(const std::u16string& path)
    {
        CMByteBuffer body;
        m_reader.Read(path, body);
        return std::string(body.begin(), body.end());
    }

    CMUserFileReader m_reader{kKeyText, kBindingPrefix};
    CMUserFileWriter m_writer{kKeyText, kBindingPrefix};
    CMUserFileReader* m_oldReader = nullptr;
    CMUserFileWriter* m_oldWriter = nullptr;
};

} // namespace hilltest
