#pragma once

#include <filesystem>
#include <string>

namespace hvr4test
{

// A fresh, empty folder for one test, removed with everything in it when the
// object goes away. Lives below the system temporary folder.
class TempFolder
{
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    // The folder as the game writes paths: UTF-16 with the system separator.
    std::u16string Wide() const;
    // A path inside the folder, as UTF-16 text.
    std::u16string Wide(const std::string& name) const;

    void WriteFile(const std::string& name, const std::string& bytes) const;
    std::string ReadFile(const std::string& name) const;

private:
    std::filesystem::path m_path;
};

// Makes a named pipe at the path (a file that blocks whoever opens it for
// reading until a writer comes); false when the system refuses.
bool MakePipe(const std::filesystem::path& path);

// UTF-8 <-> UTF-16 for test code (independent of the code under test).
std::u16string U16(const std::string& utf8);
std::string U8(const std::u16string& utf16);

} // namespace hvr4test
