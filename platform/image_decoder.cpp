/*
 * Turns PNG and JPEG data into 32-bit ARGB pixels and back. Decode picks the format from the
 * leading bytes, hands the data to DecodePng or DecodeJpeg and clears the output on failure, so a
 * caller gets no half-filled image. ReadImageSize takes the same path but stops after the header,
 * before pixels are allocated. PNG uses libpng's simplified interface, whose calls return failure;
 * JPEG errors jump back to a setjmp in the function that called libjpeg.
 */
#include "platform/image_decoder.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <jpeglib.h>
#include <png.h>

#include "platform/memory_hint.h"

namespace platform
{
namespace
{

bool IsPng(const uint8_t* data, size_t size)
{
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return size >= 8 && std::memcmp(data, kSignature, 8) == 0;
}

bool IsJpeg(const uint8_t* data, size_t size)
{
    return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

// The 64-bit parameters keep the product from wrapping: 65536 by 65536 would come out as 0 in 32
// bits and pass the pixel limit.
bool SizeAllowed(uint64_t width, uint64_t height)
{
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
           width * height <= kMaxImagePixels;
}

bool DecodePng(const uint8_t* data, size_t size, DecodedImage* out, bool sizeOnly)
{
    png_image image;
    // libpng requires the structure to be zeroed and its version set before the first call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, data, size) == 0)
        return false;
    // Checked before anything is allocated, since the header alone decides how much memory the
    // pixels take.
    if (!SizeAllowed(image.width, image.height))
    {
        png_image_free(&image);
        return false;
    }
    out->width = image.width;
    out->height = image.height;
    if (sizeOnly)
    {
        png_image_free(&image);
        return true;
    }
    // B, G, R, A bytes are one little-endian ARGB word.
    image.format = PNG_FORMAT_BGRA;
    AssignZeroedPreferringLargePages(out->pixels, static_cast<size_t>(image.width) * image.height);
    // A row stride of 0 means rows packed without gaps, which matches the buffer of width * height
    // words. On success libpng has already released its own state, so only the failure path frees
    // the image.
    if (png_image_finish_read(&image, nullptr, out->pixels.data(), 0, nullptr) == 0)
    {
        png_image_free(&image);
        return false;
    }
    return true;
}

// libjpeg reports errors through longjmp back into DecodeJpeg.
struct JpegErrorManager
{
    // Must stay the first member: libjpeg knows only the address of this part, and JpegErrorExit
    // casts it back to the whole structure.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// libjpeg requires that its error_exit handler does not return, hence the jump.
void JpegErrorExit(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegErrorManager*>(info->err)->jump, 1);
}

// Replaces the default handler, which would print to standard error. Warnings do not stop the
// decoding.
void JpegSilentMessage(j_common_ptr, int) {}

// A progressive file may split its data into very many scans; past this many
// it is refused instead of being decoded for a long time.
constexpr int kMaxJpegScans = 256;

// libjpeg calls this repeatedly while it works. Scan 256 still passes; scan 257 ends the decoding
// through the same jump as any other error.
void JpegProgress(j_common_ptr info)
{
    const auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
    if (decompress->input_scan_number > kMaxJpegScans)
        JpegErrorExit(info);
}

// Everything that must survive a longjmp lives here, on the heap.
struct JpegState
{
    jpeg_decompress_struct info;
    JpegErrorManager errors;
    jpeg_progress_mgr progress;
    std::vector<uint32_t> pixels;
    // Tells the error path whether there is a decompressor to destroy.
    bool created = false;
};

bool DecodeJpeg(const uint8_t* data, size_t size, DecodedImage* out, bool sizeOnly)
{
    const std::unique_ptr<JpegState> state = std::make_unique<JpegState>();
    JpegState* s = state.get();
    // The error handlers go in before the decompressor is created, because creating it can already
    // fail.
    s->info.err = jpeg_std_error(&s->errors.manager);
    s->errors.manager.error_exit = JpegErrorExit;
    s->errors.manager.emit_message = JpegSilentMessage;
    // Returns 0 when called directly and 1 when JpegErrorExit jumps back. The pointers state and s
    // are set before this point and not changed after it, so they are still valid then. Avoid
    // adding locals with destructors below, as the jump would skip them.
    if (setjmp(s->errors.jump) != 0)
    {
        if (s->created)
            jpeg_destroy_decompress(&s->info);
        return false;
    }
    jpeg_create_decompress(&s->info);
    s->created = true;
    // Set only after jpeg_create_decompress, which clears the structure apart from a few fields
    // such as err.
    s->progress.progress_monitor = JpegProgress;
    s->info.progress = &s->progress;
    jpeg_mem_src(&s->info, data, static_cast<unsigned long>(size));
    // Other colour spaces, such as CMYK and YCCK, are refused here because libjpeg has no
    // conversion from them to the BGRA output chosen below.
    if (jpeg_read_header(&s->info, TRUE) != JPEG_HEADER_OK ||
        !SizeAllowed(s->info.image_width, s->info.image_height) ||
        (s->info.jpeg_color_space != JCS_GRAYSCALE && s->info.jpeg_color_space != JCS_YCbCr &&
         s->info.jpeg_color_space != JCS_RGB))
    {
        jpeg_destroy_decompress(&s->info);
        return false;
    }
    out->width = s->info.image_width;
    out->height = s->info.image_height;
    if (sizeOnly)
    {
        jpeg_destroy_decompress(&s->info);
        return true;
    }
    // B, G, R and an opaque alpha byte: one little-endian ARGB word.
    s->info.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&s->info);
    // The pixel buffer and row addresses are computed from out's size and 4 bytes per pixel, so
    // any other output shape would not fit them.
    if (s->info.output_width != out->width || s->info.output_height != out->height ||
        s->info.output_components != 4)
    {
        jpeg_destroy_decompress(&s->info);
        return false;
    }
    AssignZeroedPreferringLargePages(s->pixels, static_cast<size_t>(out->width) * out->height);
    while (s->info.output_scanline < s->info.output_height)
    {
        // libjpeg writes straight into the final buffer; output_scanline advances with each row
        // read and so selects the next target row.
        JSAMPROW row = reinterpret_cast<JSAMPROW>(s->pixels.data() +
                                                  static_cast<size_t>(s->info.output_scanline) * out->width);
        if (jpeg_read_scanlines(&s->info, &row, 1) != 1)
        {
            jpeg_destroy_decompress(&s->info);
            return false;
        }
    }
    jpeg_finish_decompress(&s->info);
    jpeg_destroy_decompress(&s->info);
    // Handed over only when complete; until then the pixels belong to the state, which frees them
    // on an error.
    out->pixels = std::move(s->pixels);
    return true;
}

bool Decode(const uint8_t* data, size_t size, DecodedImage& out, bool sizeOnly)
{
    out = DecodedImage();
    bool decoded = false;
    if (data != nullptr && IsPng(data, size))
        decoded = DecodePng(data, size, &out, sizeOnly);
    else if (data != nullptr && IsJpeg(data, size))
        decoded = DecodeJpeg(data, size, &out, sizeOnly);
    // A decoder may have set the size, or part of the pixels, before it failed.
    if (!decoded)
        out = DecodedImage();
    return decoded;
}

} // namespace

bool DecodeImage(const uint8_t* data, size_t size, DecodedImage& out)
{
    return Decode(data, size, out, false);
}

bool ReadImageSize(const uint8_t* data, size_t size, uint32_t& width, uint32_t& height)
{
    DecodedImage image;
    if (!Decode(data, size, image, true))
        return false;
    width = image.width;
    height = image.height;
    return true;
}

bool EncodePng(const uint32_t* pixels, uint32_t width, uint32_t height, std::vector<uint8_t>& out)
{
    out.clear();
    if (pixels == nullptr || !SizeAllowed(width, height))
        return false;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_BGRA;
    png_alloc_size_t size = 0;
    // With a null buffer this call only computes the size needed; the second call writes the data.
    if (png_image_write_to_memory(&image, nullptr, &size, 0, pixels, 0, nullptr) == 0 || size == 0)
        return false;
    out.resize(size);
    if (png_image_write_to_memory(&image, out.data(), &size, 0, pixels, 0, nullptr) == 0)
    {
        out.clear();
        return false;
    }
    // The second call sets size to the bytes really written, so the vector is trimmed to that.
    out.resize(size);
    return true;
}

namespace
{

struct JpegWriteState
{
    jpeg_compress_struct info;
    JpegErrorManager errors;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    std::vector<uint8_t> row;
    bool created = false;
};

} // namespace

bool EncodeJpeg(const uint32_t* pixels, uint32_t width, uint32_t height, int quality,
                std::vector<uint8_t>& out)
{
    out.clear();
    if (pixels == nullptr || !SizeAllowed(width, height))
        return false;
    const std::unique_ptr<JpegWriteState> state = std::make_unique<JpegWriteState>();
    JpegWriteState* s = state.get();
    s->info.err = jpeg_std_error(&s->errors.manager);
    s->errors.manager.error_exit = JpegErrorExit;
    s->errors.manager.emit_message = JpegSilentMessage;
    if (setjmp(s->errors.jump) != 0)
    {
        if (s->created)
            jpeg_destroy_compress(&s->info);
        std::free(s->buffer);
        return false;
    }
    jpeg_create_compress(&s->info);
    s->created = true;
    jpeg_mem_dest(&s->info, &s->buffer, &s->size);
    s->info.image_width = width;
    s->info.image_height = height;
    s->info.input_components = 3;
    s->info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that must be set first; the quality comes after,
    // or the defaults would replace it.
    jpeg_set_defaults(&s->info);
    jpeg_set_quality(&s->info, quality, TRUE);
    jpeg_start_compress(&s->info, TRUE);
    s->row.resize(static_cast<size_t>(width) * 3);
    while (s->info.next_scanline < s->info.image_height)
    {
        const uint32_t* source = pixels + static_cast<size_t>(s->info.next_scanline) * width;
        for (uint32_t x = 0; x < width; ++x)
        {
            // Repacks each word as R, G, B bytes and drops alpha: 0xFF102030 becomes 0x10, 0x20,
            // 0x30.
            s->row[3 * x] = static_cast<uint8_t>(source[x] >> 16);
            s->row[3 * x + 1] = static_cast<uint8_t>(source[x] >> 8);
            s->row[3 * x + 2] = static_cast<uint8_t>(source[x]);
        }
        JSAMPROW row = s->row.data();
        jpeg_write_scanlines(&s->info, &row, 1);
    }
    jpeg_finish_compress(&s->info);
    jpeg_destroy_compress(&s->info);
    // buffer and size describe the complete file only after jpeg_finish_compress. The memory comes
    // from malloc, and destroying the compressor leaves it to the caller, so it is copied and then
    // freed here.
    out.assign(s->buffer, s->buffer + s->size);
    std::free(s->buffer);
    return true;
}

} // namespace platform
