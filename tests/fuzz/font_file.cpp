// Reads arbitrary bytes as a bitmap font file and, when it loads, lays a
// text out, measures it and builds its mesh. A refusal must be one of the
// font format's errors (bad XML, a missing attribute, bad data, another root,
// a texture that is not there or not an image); anything else is a finding,
// as is a font left in the cache after an error.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/exception.h"
#include "core/matrix.h"
#include "engine/graphics/render_device.h"
#include "engine/scene/model.h"
#include "engine/sprites/bitmap_font.h"
#include "engine/sprites/font_manager.h"
#include "engine/sprites/sprite_group.h"
#include "tests/engine/graphics_test_support.h"
#include "tests/fuzz/fuzz_target.h"

namespace
{

void UseFont(CMBitmapFont& font)
{
    const std::u16string text = u"Ab 1\n\u00e9\u017f x";
    for (uint32_t alignment = 0; alignment < 3; ++alignment)
    {
        std::unique_ptr<CMSpriteGroup> group(
            font.CreateTextDrawable(text, 24.0f, 1.0f, 1.0f, alignment, alignment, 40.0f, 30.0f));
        font.MeasureText(2, 1, text, 24.0f, 1.0f, 1.0f, alignment, 2 - alignment);
    }
    CMResourceRef<CMModel> model(new CMModel(u"fuzz"));
    font.BuildTextMesh(*model, CMMatrix4::Identity(), u"Materials\\m.xml", 0xFFFFFFFFu, text, 2.0f, 0.0f,
                       0.0f, 1, 1, 0.0f, 0.0f, 0.0f);
}

} // namespace

HVR4_FUZZ_TARGET(font_file)
{
    if (size > 65536)
        return 0;
    static const CMByteBuffer texture = gfxtest::Png(8, 8, std::vector<uint32_t>(64, 0xFFFFFFFFu));
    gfxtest::ArchiveScope archive(
        {{u"Fonts\\fuzz.xml", CMByteBuffer(data, data + size)},
         {u"Fonts\\t.png", texture},
         {u"Fonts\\bad.png", CMByteBuffer(data, data + std::min<size_t>(size, 64))}});
    CMRenderDevice device;
    device.InitWithDevice(std::make_unique<gfxtest::RecordingDevice>(), 22, false, 1280, 960);
    try
    {
        CMResourceRef<CMBitmapFont> font(device.GetFontManager()->GetFont(u"Fonts\\fuzz.xml"));
        UseFont(*font);
    }
    catch (const CMExceptionXML&)
    {
    }
    catch (const CMExceptionInvalidData&)
    {
    }
    catch (const CMExceptionInvalidFile&)
    {
    }
    catch (const CMExceptionFile&)
    {
    }
    catch (const CMExceptionGraphics&)
    {
    }
    if (device.GetFontManager()->GetCount() != 0)
        std::abort();
    return 0;
}
