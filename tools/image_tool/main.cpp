// hvr4-image: converts a PNG made by a data generator into a baseline JPEG
// for the archive (the generators are Python's standard library only, which
// writes no JPEG).
//
//   hvr4-image jpeg INPUT.png OUTPUT.jpg QUALITY
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/image_decoder.h"

int main(int argc, char** argv)
{
    if (argc != 5 || std::string(argv[1]) != "jpeg")
    {
        std::fprintf(stderr, "usage: hvr4-image jpeg INPUT.png OUTPUT.jpg QUALITY\n");
        return 2;
    }
    std::ifstream in(argv[2], std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    platform::DecodedImage image;
    if (!platform::DecodeImage(bytes.data(), bytes.size(), image))
    {
        std::fprintf(stderr, "hvr4-image: cannot read %s\n", argv[2]);
        return 1;
    }
    std::vector<uint8_t> jpeg;
    if (!platform::EncodeJpeg(image.pixels.data(), image.width, image.height, std::stoi(argv[4]), jpeg))
    {
        std::fprintf(stderr, "hvr4-image: cannot encode %s\n", argv[3]);
        return 1;
    }
    const std::string temporary = std::string(argv[3]) + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
        if (!out)
            return 1;
    }
    return std::rename(temporary.c_str(), argv[3]) == 0 ? 0 : 1;
}
