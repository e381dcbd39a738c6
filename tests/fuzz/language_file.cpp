// Reads arbitrary bytes as a language document and as a case file. Loads may
// fail only with the game's own exceptions; what loads must answer lookups
// and convert text without trouble.
#include "core/case_table.h"
#include "core/exception.h"
#include "core/language_table.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/support/memory_reader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{

const std::u16string kLanguageFile = u"Data Files\\Languages\\Fuzz.lan";
const std::u16string kCaseFile = u"Case\\fuzz.xml";

using fuzztest::Require;

void LoadLanguage(hvr4test::MemoryReader& reader)
{
    CMLanguageTable table;
    for (const char16_t* version : {u"HVR4-1.13.0", u"HVR4-1.12.3"})
    {
        try
        {
            table.Load(reader, kLanguageFile, version);
        }
        catch (const CMException&)
        {
        }
        // A key with a text is found; any other yields "!".
        for (const char16_t* key : {u"A", u"OK", u"CC-FIN", u""})
        {
            const std::u16string& text = table.GetText(key);
            Require(table.HasText(key) || text == u"!");
            Require(text.find(u'\u00A4') == std::u16string::npos);
        }
    }
}

void LoadCase(hvr4test::MemoryReader& reader, const uint8_t* data, size_t size)
{
    CMCaseTable table;
    try
    {
        table.Load(reader, kCaseFile);
    }
    catch (const CMException&)
    {
    }
    // Convert never fails, whatever the table holds.
    const std::u16string sample = u"Aa\u00DF\u0130\u03A3 -|\U0001F600";
    table.Convert(sample);
    std::u16string input;
    for (size_t i = 0; i + 1 < size && i < 512; i += 2)
        input += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    table.Convert(input);
}

} // namespace

HVR4_FUZZ_TARGET(language_file)
{
    // The input serves as both files.
    hvr4test::MemoryReader reader;
    reader.files[kLanguageFile] = CMByteBuffer(data, data + size);
    reader.files[kCaseFile] = reader.files[kLanguageFile];
    LoadLanguage(reader);
    LoadCase(reader, data, size);
    return 0;
}
