// A bib variant file from the user's folder and the jumper's texts, as the
// bib printer takes them: the file is read, every label's macros are
// expanded and the label is drawn onto a canvas, no OpenGL involved.
//
// Input: the bib file, a zero byte, the name, a zero byte, the nation, a
// zero byte, the cup (the texts in UTF-8; a missing part is empty). The
// first two bytes of the name part give the start and member numbers.
//
// Every refusal must be a CMException; drawing never takes opacity away, and
// a text without braces expands to itself.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/exception.h"
#include "core/text_conversion.h"
#include "jumpers/bib.h"
#include "jumpers/bib_faces.h"
#include "jumpers/bib_label.h"
#include "jumpers/bib_macros.h"
#include "tests/engine/graphics_test_support.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/fuzz/fuzz_user_folder.h"

using fuzztest::Require;

namespace
{

constexpr int32_t kSide = 512;

std::vector<std::string> SplitAtZeros(const uint8_t* data, size_t size)
{
    std::vector<std::string> parts(1);
    for (size_t i = 0; i < size; ++i)
    {
        if (data[i] == 0 && parts.size() < 4)
            parts.emplace_back();
        else
            parts.back() += static_cast<char>(data[i]);
    }
    parts.resize(4);
    return parts;
}

void DrawSide(const CMBibSide& side, const BibMacroTable& macros, CMBibFaces& faces,
              std::vector<uint32_t>& canvas)
{
    for (uint32_t i = 0; i < side.GetLabelCount(); ++i)
    {
        const CMBibLabel& label = side.GetLabel(i);
        const std::u16string text = ExpandBibMacros(label.GetText(), macros);
        if (label.GetText().find(u'{') == std::u16string::npos)
            Require(text == label.GetText());
        const std::vector<uint32_t> before = canvas;
        DrawBibLabel(CMBibCanvas{canvas.data(), kSide, kSide, kSide}, label, text, faces);
        for (size_t p = 0; p < canvas.size(); ++p)
            Require((canvas[p] >> 24) >= (before[p] >> 24));
    }
}

} // namespace

HVR4_FUZZ_TARGET(bib_labels)
{
    static fuzzfolder::UserFolder folder;
    folder.Empty();
    static const auto archive = std::make_unique<gfxtest::ArchiveScope>(gfxtest::GeneratedEntries(
        {u"Fonts\\DejaVuSans.ttf", u"Fonts\\DejaVuSans-Bold.ttf", u"Fonts\\DejaVuSerif.ttf",
         u"Fonts\\DejaVuSerif-Bold.ttf", u"Fonts\\DejaVuSansMono.ttf", u"Fonts\\DejaVuSansMono-Bold.ttf"}));
    static CMBibFaces faces;
    if (size == 0 || size > 16384)
        return 0;
    const std::vector<std::string> parts = SplitAtZeros(data, size);
    fuzzfolder::WritePlain(fuzzfolder::UserPath(u"Custom Outfits\\Bibs\\Fuzz\\Variant.xml"),
                           reinterpret_cast<const uint8_t*>(parts[0].data()), parts[0].size());
    const uint32_t number = parts[1].empty() ? 0 : static_cast<uint8_t>(parts[1][0]);
    const uint32_t member = parts[1].size() < 2 ? 0 : static_cast<uint8_t>(parts[1][1]) % 5;
    try
    {
        CMBib bib;
        if (!bib.Load(u"Fuzz", u"Variant", true))
            return 0;
        const BibMacroTable macros =
            MakeBibMacroTable(number, member, Utf8ToWide(parts[1]), Utf8ToWide(parts[2]), u"Fuzz",
                              Utf8ToWide(parts[3]), nullptr);
        std::vector<uint32_t> canvas(static_cast<size_t>(kSide) * kSide, 0x80dddddd);
        DrawSide(bib.GetFrontSide(), macros, faces, canvas);
        DrawSide(bib.GetRearSide(), macros, faces, canvas);
    }
    catch (const CMException&)
    {
    }
    return 0;
}
