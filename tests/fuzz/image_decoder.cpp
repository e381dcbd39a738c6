// Decodes arbitrary bytes as an image: anything malformed is refused without
// reading or writing out of bounds, and sizes it refuses are never allocated.
#include <cstddef>
#include <cstdint>

#include "platform/image_decoder.h"
#include "tests/fuzz/fuzz_target.h"

HVR4_FUZZ_TARGET(image_decoder)
{
    platform::DecodedImage image;
    if (platform::DecodeImage(data, size, image))
    {
        if (image.pixels.size() != static_cast<size_t>(image.width) * image.height)
            __builtin_trap();
    }
    uint32_t width = 0;
    uint32_t height = 0;
    (void)platform::ReadImageSize(data, size, width, height);
    return 0;
}
