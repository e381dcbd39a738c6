/*
 * Reads the X root window into 32-bit pixels and writes them as PNG files, one at once or a series
 * taken while a game runs. Both ways go through CaptureDisplay, which opens and closes its own
 * display connection on each call, so captures share no state. The series follows the game's log
 * in order: each text found there moves the search position on and adds one entry to a list held
 * in memory. That list is encoded after the wait for the game has returned.
 */
#include "tests/process/screenshots.h"

#include <algorithm>
#include <thread>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "tests/support/reference_image.h"

namespace hvr4test
{

namespace
{

// A width of 0 marks a capture that failed; such an entry is skipped when the files are written.
struct Picture
{
    std::string name;
    PixelImage pixels;
    uint32_t width = 0;
    uint32_t height = 0;
};

} // namespace

// The whole display, read as fast as it can be: the step's screen may be
// gone soon after.
bool CaptureDisplay(PixelImage& pixels, uint32_t& width, uint32_t& height)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, root, &attributes);
    XImage* image = XGetImage(display, root, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    bool saved = false;
    // Without an image the three outputs keep what the caller put in them, so a fresh Picture
    // stays at width 0.
    if (image != nullptr)
    {
        width = static_cast<uint32_t>(attributes.width);
        height = static_cast<uint32_t>(attributes.height);
        pixels.assign(static_cast<size_t>(width) * height, 0u);
        // The usual 24-bit display keeps a pixel in 32 bits, read straight
        // from the rows.
        const bool direct = image->bits_per_pixel == 32 && image->byte_order == LSBFirst &&
                            image->red_mask == 0xFF0000u && image->green_mask == 0xFF00u &&
                            image->blue_mask == 0xFFu;
        for (uint32_t y = 0; y < height; ++y)
        {
            // Rows are bytes_per_line apart, which may be more than width * 4 because of padding,
            // so each row's start is computed in bytes.
            const auto* row = reinterpret_cast<const uint32_t*>(
                image->data + static_cast<size_t>(y) * static_cast<size_t>(image->bytes_per_line));
            for (uint32_t x = 0; x < width; ++x)
            {
                const uint32_t pixel =
                    direct
                        ? row[x]
                        : static_cast<uint32_t>(XGetPixel(image, static_cast<int>(x), static_cast<int>(y)));
                // The top byte of a 24-bit pixel carries no colour, so it is replaced by full
                // opacity: 0x00123456 becomes 0xFF123456.
                pixels[static_cast<size_t>(y) * width + x] = 0xFF000000u | (pixel & 0xFFFFFFu);
            }
        }
        XDestroyImage(image);
        saved = true;
    }
    XCloseDisplay(display);
    return saved;
}

namespace
{

bool CapturePicture(Picture& picture)
{
    return CaptureDisplay(picture.pixels, picture.width, picture.height);
}

} // namespace

bool SaveScreenshot(const std::filesystem::path& png)
{
    Picture picture;
    if (!CapturePicture(picture))
        return false;
    WritePngImage(png, picture.pixels, picture.width, picture.height);
    return true;
}

int WaitKeepingScreenshots(Process& game, const std::filesystem::path& log, const std::string& folder,
                           const std::vector<Screenshot>& shots, std::chrono::seconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::vector<Picture> pictures;
    size_t from = 0;
    // The number of pictures taken is also the index of the next shot, so shots are met strictly
    // in the order given. With no shots the loop is skipped and only the wait remains.
    while (pictures.size() < shots.size() && game.IsRunning() && std::chrono::steady_clock::now() < deadline)
    {
        const Screenshot& shot = shots[pictures.size()];
        const std::string& text = shot.text;
        const size_t at = ReadAll(log).find(text, from);
        if (at == std::string::npos)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            continue;
        }
        // Searching on from the end of this match lets two shots with the same text catch its
        // first and second occurrence.
        from = at + text.size();
        // The step's frame on the display first.
        std::this_thread::sleep_for(shot.delay);
        pictures.emplace_back();
        pictures.back().name = shot.name;
        // The result is ignored on purpose of progress: a failed capture still counts as taken,
        // and the loop goes on to the next shot.
        CapturePicture(pictures.back());
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::seconds>(deadline - std::chrono::steady_clock::now());
    // The cast drops fractions and a shot's delay may overrun the deadline, so 0.9 s left gives 0
    // and an overrun gives less; both become a wait of one second.
    const int code = game.Wait(std::max(left, std::chrono::seconds(1)));
    // Written once the game is over, so that a slow encoding misses no step.
    const std::filesystem::path out = std::filesystem::path(BuildDir()) / "test-output" / "process" / folder;
    for (const Picture& picture : pictures)
        if (picture.width != 0)
            WritePngImage(out / (picture.name + ".png"), picture.pixels, picture.width, picture.height);
    return code;
}

} // namespace hvr4test
