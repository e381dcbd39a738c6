/*
 * Gives the record files checked access to the global reader and writer, keeps a file of another
 * version from being overwritten, and parses server numbers.
 */
#include "hill/record_file_support.h"

#include "core/exception.h"
#include "core/file_globals.h"
#include "core/file_system.h"
#include "core/text_conversion.h"

namespace record_file
{

CMUserFileReader& UserFileReader()
{
    if (gUserFileReader == nullptr)
        throw CMExceptionNullPointer();
    return *gUserFileReader;
}

CMUserFileWriter& UserFileWriter()
{
    if (gUserFileWriter == nullptr)
        throw CMExceptionNullPointer();
    return *gUserFileWriter;
}

void MoveAsideBeforeSave(std::u16string& otherVersionPath, const std::u16string& path)
{
    if (otherVersionPath.empty() || otherVersionPath != path)
        return;
    if (FileExists(path))
        FileRename(path, MakeUniquePathWithDash(path));
    // Reached only if the rename did not throw, so after a failure the next save tries again.
    otherVersionPath.clear();
}

uint32_t ReadRecordNumber(const char16_t* text)
{
    const float value = TextToFloat(text);
    const char16_t* at = text;
    while (*at == u' ' || *at == u'\t' || *at == u'\n' || *at == u'\r' || *at == u'\v' || *at == u'\f')
        ++at;
    uint64_t exact = 0;
    const char16_t* digits = at;
    // Testing the bound before each digit keeps the product within 64 bits.
    while (*at >= u'0' && *at <= u'9' && exact <= 0xFFFFFFFFu)
        exact = exact * 10 + static_cast<uint32_t>(*at++ - u'0');
    // Exact digits matter above 2^24, where a float would turn 16777217 into 16777216. "12.7"
    // stops at the point and falls through to the float, giving 12.
    if (at != digits && *at == 0 && exact <= 0xFFFFFFFFu)
        return static_cast<uint32_t>(exact);
    if (!(value > 0.0f))
        return 0;
    if (value >= 4294967296.0f)
        return 0xFFFFFFFFu;
    return static_cast<uint32_t>(value);
}

} // namespace record_file
