#pragma once

// A user folder of its own for the fuzz targets that read and write files:
// HOME and XDG_CONFIG_HOME point into a fresh temporary folder (removed at
// exit), the protected files use a fuzz key, and the program keys hold the
// tests' hill-signature key and log-in texts. A target whose inputs write
// files there empties it at the start of each input (Empty).
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "core/file_globals.h"
#include "core/file_system.h"
#include "core/program_keys.h"
#include "core/user_file_codec.h"
#include "tests/support/codec_test_keys.h"
#include "tests/support/memory_reader.h"

namespace fuzzfolder
{

// The program path of a file below "Hovarin".
inline std::u16string UserPath(const std::u16string& relative)
{
    return GetDocumentsPath(u"Hovarin\\" + relative, false);
}

inline std::filesystem::path OnDisk(const std::u16string& path)
{
    std::string text;
    for (char16_t c : path)
        text += c == u'\\' ? '/' : static_cast<char>(c); // ASCII paths only
    return text;
}

// Writes bytes as they are (no atomic save: the target writes thousands).
inline void WritePlain(const std::u16string& path, const uint8_t* data, size_t size)
{
    std::ofstream out(OnDisk(path), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

class UserFolder
{
public:
    UserFolder()
    {
        m_root =
            std::filesystem::temp_directory_path() / ("hvr4-fuzz-" + std::to_string(std::random_device()()));
        std::filesystem::create_directories(m_root / "home");
        setenv("HOME", (m_root / "home").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (m_root / "config").c_str(), 1);
        ResetDocumentsPathForTesting();
        MakeFolders();
        gUserFileReader = &m_reader;
        gUserFileWriter = &m_writer;
        const std::string modulus(std::begin(hvr4test::kTestModulus), std::end(hvr4test::kTestModulus) - 1);
        hvr4test::MemoryReader keys;
        keys.Add(u"Keys.xml", "<keys version=\"HVR4-1.13.0\"><rsa id=\"hill-signature\" exponent=\"10001\" "
                              "modulus=\"" +
                                  modulus +
                                  "\"/><text id=\"login-prefix\" value=\"Fuzz:\"/>"
                                  "<text id=\"login-separator\" value=\"|\"/></keys>");
        m_keys.Load(keys, u"Keys.xml");
        gProgramKeys = &m_keys;
    }

    ~UserFolder()
    {
        gProgramKeys = nullptr;
        gUserFileReader = nullptr;
        gUserFileWriter = nullptr;
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }

    const CMUserFileWriter& Writer() const { return m_writer; }

    // Back to the folder as it was made: whatever an input wrote below the
    // home and configuration folders goes.
    void Empty()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_root / "home", ignored);
        std::filesystem::remove_all(m_root / "config", ignored);
        std::filesystem::create_directories(m_root / "home");
        MakeFolders();
    }

private:
    static void MakeFolders()
    {
        for (const char16_t* folder :
             {u"", u"Players", u"Replays", u"Ski Jumpers", u"Outfits", u"Offline Game", u"Custom Hills",
              u"Custom Outfits", u"Custom Outfits\\Bibs", u"Custom Outfits\\Bibs\\Fuzz"})
            std::filesystem::create_directories(OnDisk(UserPath(folder)));
    }

    std::filesystem::path m_root;
    CMUserFileReader m_reader{u"fuzz user key", "Quillaron4\\"};
    CMUserFileWriter m_writer{u"fuzz user key", "Quillaron4\\"};
    CMProgramKeys m_keys;
};

} // namespace fuzzfolder
