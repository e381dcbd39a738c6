/*
 * Gives a test a folder of its own under the system's temporary directory, made by the constructor
 * and removed with its contents by the destructor. The file helpers resolve names against that
 * folder and throw on failure. The text converters expect well-formed input and report no errors.
 */
#include "tests/support/temp_folder.h"

#include <atomic>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include <sys/stat.h>

namespace hvr4test
{

bool MakePipe(const std::filesystem::path& path)
{
    return ::mkfifo(path.c_str(), 0600) == 0;
}

TempFolder::TempFolder()
{
    static std::atomic<unsigned> counter{0};
    std::random_device rd;
    std::ostringstream name;
    // The random number keeps processes apart, the counter the folders within one process.
    name << "hvr4-test-" << rd() << "-" << counter++;
    m_path = std::filesystem::temp_directory_path() / name.str();
    std::filesystem::create_directories(m_path);
}

TempFolder::~TempFolder()
{
    std::error_code ec;
    // A test may have taken the owner's rights from the folder, and removal needs them. The error
    // code keeps both calls from throwing inside a destructor.
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(m_path, ec);
}

std::u16string TempFolder::Wide() const { return U16(m_path.string()); }

std::u16string TempFolder::Wide(const std::string& name) const { return U16((m_path / name).string()); }

void TempFolder::WriteFile(const std::string& name, const std::string& bytes) const
{
    std::ofstream out(m_path / name, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open leaves the stream in a failed state, so this one check covers opening and
    // writing.
    if (!out)
        throw std::runtime_error("cannot write test file " + name);
}

std::string TempFolder::ReadFile(const std::string& name) const
{
    std::ifstream in(m_path / name, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read test file " + name);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::u16string U16(const std::string& utf8)
{
    std::u16string out;
    for (size_t i = 0; i < utf8.size();)
    {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        char32_t cp;
        int extra;
        // The top bits of the lead byte tell how many bytes follow. E2 82 AC: E2 >> 4 is 14, so
        // two follow, and 2, 02 and 2C join to U+20AC.
        if (c < 0x80) { cp = c; extra = 0; }
        else if ((c >> 5) == 6) { cp = c & 0x1F; extra = 1; }
        else if ((c >> 4) == 14) { cp = c & 0x0F; extra = 2; }
        else { cp = c & 0x07; extra = 3; }
        ++i;
        // Text that ends inside a character stops the loop early, and the bits gathered so far are
        // still written.
        for (int k = 0; k < extra && i < utf8.size(); ++k, ++i)
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i]) & 0x3F);
        if (cp >= 0x10000)
        {
            // Beyond 16 bits a surrogate pair is needed: U+1F600 leaves F600, giving D83D and
            // DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        }
        else
            out.push_back(static_cast<char16_t>(cp));
    }
    return out;
}

std::string U8(const std::u16string& utf16)
{
    std::string out;
    for (size_t i = 0; i < utf16.size(); ++i)
    {
        char32_t cp = utf16[i];
        // Joins a pair and steps over its second half. A high surrogate at the very end has no
        // partner and is encoded alone, as three bytes.
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < utf16.size())
            cp = 0x10000 + ((cp - 0xD800) << 10) + (utf16[++i] - 0xDC00);
        if (cp < 0x80)
            out.push_back(static_cast<char>(cp));
        else if (cp < 0x800)
        {
            // Five bits go into the lead byte and six into the next: U+00E9 becomes C3 A9. The
            // longer forms below follow the same pattern.
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
        else if (cp < 0x10000)
        {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
        else
        {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

} // namespace hvr4test
