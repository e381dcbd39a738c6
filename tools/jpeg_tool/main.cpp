// hvr4-jpeg: turns a generated PNG image into a baseline JPEG with the
// game's own libjpeg encoder, for archive entries that are JPEG files.
//
//   hvr4-jpeg QUALITY INPUT.png OUTPUT.jpg
//
// The same input gives the same bytes.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/image_decoder.h"

int main(int argc, char** argv)
{
    if (argc != 4)
    {
        std::fprintf(stderr, "usage: hvr4-jpeg QUALITY INPUT.png OUTPUT.jpg\n");
        return 2;
    }
    const int quality = std::atoi(argv[1]);
    std::ifstream in(argv[2], std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    platform::DecodedImage image;
    if (bytes.empty() || !platform::DecodeImage(bytes.data(), bytes.size(), image))
    {
        std::fprintf(stderr, "hvr4-jpeg: cannot read %s\n", argv[2]);
        return 1;
    }
    std::vector<uint8_t> jpeg;
    if (!platform::EncodeJpeg(image.pixels.data(), image.width, image.height, quality, jpeg))
    {
        std::fprintf(stderr, "hvr4-jpeg: cannot encode %s\n", argv[2]);
        return 1;
    }
    const std::string temporary = std::string(argv[3]) + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary);
        out.write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
        if (!out)
        {
            std::fprintf(stderr, "hvr4-jpeg: cannot write %s\n", argv[3]);
            return 1;
        }
    }
    return std::rename(temporary.c_str(), argv[3]) == 0 ? 0 : 1;
}
