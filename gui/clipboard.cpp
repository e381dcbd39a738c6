/*
 * Converts between UTF-8 from the clipboard and UTF-16 for the edit fields, and exchanges the text
 * with the main window link. Reading decodes one sequence at a time, checks each following byte
 * and appends through a helper that enforces the length limit. Writing joins surrogate pairs and
 * encodes one code point at a time. Malformed input becomes a replacement character and does not
 * stop the conversion.
 */
#include "gui/clipboard.h"

#include <cstdint>

#include "engine/app/main_window_link.h"
#include "engine/app/window_manager.h"

namespace
{

constexpr size_t kMaxUnits = 65535;
constexpr char32_t kReplacement = 0xFFFD;

// The length of the sequence a lead byte starts, 0 for a byte that cannot
// lead one.
uint32_t SequenceLength(uint8_t lead)
{
    if (lead < 0x80)
        return 1;
    // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII; leads from
    // 0xF5 up would pass U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

// Whether the byte may follow at position i (from 1) of a sequence led by
// `lead`: the second byte's range excludes overlong forms, surrogates and
// values past U+10FFFF.
bool MayFollow(uint8_t lead, uint32_t i, uint8_t byte)
{
    // For example, ED A0 would begin the surrogate U+D800 and F4 90 would begin U+110000, so those
    // second bytes are refused.
    if (i == 1)
    {
        if (lead == 0xE0)
            return byte >= 0xA0 && byte <= 0xBF;
        if (lead == 0xED)
            return byte >= 0x80 && byte <= 0x9F;
        if (lead == 0xF0)
            return byte >= 0x90 && byte <= 0xBF;
        if (lead == 0xF4)
            return byte >= 0x80 && byte <= 0x8F;
    }
    return byte >= 0x80 && byte <= 0xBF;
}

// Appends a code point as UTF-16; false (nothing appended) when it would
// pass the limit.
bool Append(std::u16string& out, char32_t code)
{
    // Both halves of a pair are counted before either is appended: at 65,534 units a pair is
    // refused, while a single unit still fits.
    const size_t units = code > 0xFFFF ? 2 : 1;
    if (out.size() + units > kMaxUnits)
        return false;
    if (code > 0xFFFF)
    {
        // U+1F600 leaves 0xF600, whose upper bits 0x3D give D83D and lower ten bits 0x200 give
        // DE00.
        code -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
    }
    else
    {
        out.push_back(static_cast<char16_t>(code));
    }
    return true;
}

} // namespace

std::u16string ClipboardTextFromUtf8(const std::string& bytes)
{
    std::u16string out;
    size_t i = 0;
    while (i < bytes.size())
    {
        const auto lead = static_cast<uint8_t>(bytes[i]);
        if (lead == 0)
            break;
        const uint32_t length = SequenceLength(lead);
        if (length == 0)
        {
            if (!Append(out, kReplacement))
                break;
            ++i;
            continue;
        }
        // The mask keeps the lead's payload bits: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4. E2 82
        // AC starts with 2, grows to 0x82 and ends as 0x20AC.
        char32_t code = length == 1 ? lead : lead & (0xFF >> (length + 1));
        uint32_t taken = 1;
        while (taken < length && i + taken < bytes.size() &&
               MayFollow(lead, taken, static_cast<uint8_t>(bytes[i + taken])))
        {
            code = (code << 6) | (static_cast<uint8_t>(bytes[i + taken]) & 0x3F);
            ++taken;
        }
        // A sequence cut short stands for one replacement; the byte that
        // broke it starts the next one.
        if (!Append(out, taken == length ? code : kReplacement))
            break;
        // At least 1, so the loop always advances. E2 82 41 stops with two bytes taken, giving
        // U+FFFD, and 41 is then read as a letter.
        i += taken;
    }
    return out;
}

std::string ClipboardTextToUtf8(const std::u16string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size() && text[i] != 0; ++i)
    {
        char32_t code = text[i];
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF)
        {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600; the extra step skips the low
            // half, already used.
            code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        else if (code >= 0xD800 && code <= 0xDFFF)
        {
            code = kReplacement;
        }
        if (code < 0x80)
        {
            out.push_back(static_cast<char>(code));
        }
        else if (code < 0x800)
        {
            out.push_back(static_cast<char>(0xC0 | (code >> 6)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
        else if (code < 0x10000)
        {
            out.push_back(static_cast<char>(0xE0 | (code >> 12)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
        else
        {
            out.push_back(static_cast<char>(0xF0 | (code >> 18)));
            out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }
    return out;
}

void CopyTextToClipboard(CMWindowManager* windowManager, const std::u16string& text)
{
    // Without a link the copy is silently dropped.
    if (CMMainWindowLink* link = windowManager->GetMainWindowLink())
        link->WriteClipboard(ClipboardTextToUtf8(text));
}

std::u16string GetClipboardText(CMWindowManager* windowManager)
{
    CMMainWindowLink* link = windowManager->GetMainWindowLink();
    return link != nullptr ? ClipboardTextFromUtf8(link->ReadClipboard()) : std::u16string();
}
