// The name and path functions of core/file_system.h: encoding display names
// as file names, the file-name test, and the search for a free name.

#include "core/file_system.h"

#include <array>

#include "core/text_conversion.h"

namespace
{

// The characters a file name cannot hold, and the tilde that escapes them, in
// the order of their codes "~0" to "~9".
constexpr std::u16string_view kEncodedCharacters = u"\\/:*?\"<>|~";

// Kept in upper case, since IsReservedName raises only the characters of its own text before it
// compares.
constexpr std::array<std::u16string_view, 23> kReservedNames = {
    u"CLOCK$", u"AUX",  u"CON",  u"NUL",  u"PRN",  u"COM1", u"COM2", u"COM3",
    u"COM4",   u"COM5", u"COM6", u"COM7", u"COM8", u"COM9", u"LPT1", u"LPT2",
    u"LPT3",   u"LPT4", u"LPT5", u"LPT6", u"LPT7", u"LPT8", u"LPT9"};

// The whole text has to match, without regard to the case of a to z: "con" is reserved, "CONE" is
// not.
bool IsReservedName(const std::u16string& text)
{
    for (std::u16string_view reserved : kReservedNames)
    {
        if (reserved.size() != text.size())
            continue;
        bool same = true;
        for (size_t i = 0; i < text.size() && same; ++i)
        {
            char16_t c = text[i];
            if (c >= u'a' && c <= u'z')
                c = static_cast<char16_t>(c - u'a' + u'A');
            same = c == reserved[i];
        }
        if (same)
            return true;
    }
    return false;
}

bool IsSeparator(char16_t c)
{
    return c == u'\\' || c == u'/';
}

struct SplitPath
{
    std::u16string folder;    // up to and with the last separator
    std::u16string base;      // the name up to its last dot
    std::u16string extension; // from the last dot, or empty
};

// Cuts behind the last separator and at the last dot of the name, so that the three parts joined
// give the path again. "Teams\A.b.xml" becomes "Teams\", "A.b" and ".xml"; a dot in a folder's
// name is never taken for the start of an extension.
SplitPath Split(const std::u16string& path)
{
    size_t nameStart = 0;
    for (size_t i = path.size(); i > 0; --i)
    {
        if (IsSeparator(path[i - 1]))
        {
            nameStart = i;
            break;
        }
    }
    SplitPath parts;
    parts.folder = path.substr(0, nameStart);
    std::u16string name = path.substr(nameStart);
    size_t dot = name.rfind(u'.');
    if (dot == std::u16string::npos)
        parts.base = name;
    else
    {
        parts.base = name.substr(0, dot);
        parts.extension = name.substr(dot);
    }
    return parts;
}

// Puts a number between base and extension until nothing stands at the path: with "[" and "]" a
// taken "Hill.xml" leads to "Hill[2].xml", then "Hill[3].xml". Counting starts at 2 because the
// plain name is the first. A name with an empty base is not used plain, so ".xml" starts with
// "[1].xml".
std::u16string MakeUnique(const std::u16string& path, const std::u16string& before,
                          const std::u16string& after)
{
    SplitPath parts = Split(path);
    if (!parts.base.empty() && !FileExists(path))
        return path;
    for (uint32_t n = parts.base.empty() ? 1 : 2;; ++n)
    {
        std::u16string candidate =
            parts.folder + parts.base + before + UnsignedToText(n) + after + parts.extension;
        if (!FileExists(candidate))
            return candidate;
    }
}

} // namespace

// A character that needs escaping becomes a tilde and its index in kEncodedCharacters, so "A/B"
// gives "A~1B". The tilde itself becomes "~9"; a tilde in the result therefore starts an escape,
// and DecodeFileName can undo it.
std::u16string EncodeFileName(const std::u16string& text)
{
    std::u16string encoded;
    encoded.reserve(text.size());
    for (char16_t c : text)
    {
        size_t code = kEncodedCharacters.find(c);
        if (code == std::u16string_view::npos)
            encoded.push_back(c);
        else
        {
            encoded.push_back(u'~');
            encoded.push_back(static_cast<char16_t>(u'0' + code));
        }
    }
    // Tested on the encoded text, which is what reaches the disk: "CON" becomes "CON~a". The "a"
    // is no digit, so DecodeFileName drops the pair without looking up a character.
    if (IsReservedName(encoded))
        encoded += u"~a";
    return encoded;
}

std::u16string DecodeFileName(const std::u16string& text)
{
    std::u16string decoded;
    decoded.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != u'~')
        {
            decoded.push_back(text[i]);
            continue;
        }
        if (++i == text.size())
            break; // a tilde at the very end stands for nothing
        char16_t code = text[i];
        // Text that EncodeFileName did not make is decoded too: a character other than a digit or
        // "a" stays and only its tilde goes, so "~x" gives "x".
        if (code >= u'0' && code <= u'9')
            decoded.push_back(kEncodedCharacters[code - u'0']);
        else if (code != u'a')
            decoded.push_back(code);
    }
    return decoded;
}

bool IsValidFileName(const std::u16string& text)
{
    if (text.empty())
        return false;
    for (char16_t c : text)
    {
        if (c < 32)
            return false;
        // Every encoded character except the tilde is forbidden.
        if (c != u'~' && kEncodedCharacters.find(c) != std::u16string_view::npos)
            return false;
    }
    return !IsReservedName(text);
}

std::u16string GetFileName(const std::u16string& path, bool withExtension)
{
    SplitPath parts = Split(path);
    return withExtension ? parts.base + parts.extension : parts.base;
}

std::u16string MakeUniquePath(const std::u16string& path)
{
    return MakeUnique(path, u"[", u"]");
}

std::u16string MakeUniquePathWithDash(const std::u16string& path)
{
    return MakeUnique(path, u"-", u"");
}

// Takes a display name and encodes it here, unlike the path functions above. `maxLength` bounds
// the display name together with its counter, in code units before encoding; the first try,
// without a counter, is not cut.
std::u16string MakeUniqueFileName(const std::u16string& folder, const std::u16string& displayName,
                                  const std::u16string& extension, uint32_t maxLength)
{
    if (!displayName.empty())
    {
        std::u16string path = folder + EncodeFileName(displayName) + extension;
        if (!FileExists(path))
            return path;
    }
    for (uint32_t n = displayName.empty() ? 1 : 2;; ++n)
    {
        const std::u16string counter = u"[" + UnsignedToText(n) + u"]";
        // Each round starts from the full name, so cuts do not add up. The name gives way to the
        // counter: with a `maxLength` of 10, a name of 12 keeps 7 units before "[2]" and 6 before
        // "[10]".
        std::u16string stem = displayName;
        if (stem.size() + counter.size() > maxLength)
        {
            stem.resize(maxLength > counter.size() ? maxLength - counter.size() : 0);
            // Never keep half of a surrogate pair.
            if (!stem.empty() && stem.back() >= 0xD800 && stem.back() <= 0xDBFF)
                stem.pop_back();
        }
        // Encoding comes after the cut, so that no escape is split in two. The counter's brackets
        // and digits need no encoding.
        std::u16string path = folder + EncodeFileName(stem) + counter + extension;
        if (!FileExists(path))
            return path;
    }
}
