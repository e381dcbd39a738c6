#pragma once

#include <cstdint>
#include <string>

// What the window manager thread asks of the main thread, which owns the
// window. Implemented over the main thread's event loop.
class CMMainWindowLink
{
public:
    virtual ~CMMainWindowLink() = default;
    // Blocks until the main thread has answered whether a frame may be drawn
    // now (true = draw). Once shutdown has begun, every question must be
    // answered false at once.
    virtual bool AskFrameQuestion() = 0;
    // The thread has ended; the main loop quits.
    virtual void PostThreadEnded() = 0;
    // Moves the system cursor to back-buffer pixels; false on failure.
    virtual bool MoveSystemCursor(uint32_t x, uint32_t y) = 0;
    // The clipboard, which belongs to the main thread: one blocking request
    // each, in UTF-8. Once shutdown has begun they answer at once, with
    // nothing read and nothing written.
    virtual std::string ReadClipboard() = 0;
    virtual bool WriteClipboard(const std::string& utf8) = 0;
};
