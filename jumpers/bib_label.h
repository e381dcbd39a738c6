#pragma once

#include <cstdint>
#include <string>

class CMBibFaces;
class CMBibLabel;

// A canvas of 32-bit ARGB pixels, `pitch` pixels from one row to the next.
struct CMBibCanvas
{
    uint32_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t pitch = 0;
};

// Prints one label's (expanded) text onto the canvas: antialiased, turned by
// the label's angle, its height the label's size of twice the canvas height
// (smaller when it would be wider than its maximum width), rasterised at
// double size and laid on at half size with its reference point on the
// anchor, in the label's colour and alpha.
//
// The text is rasterised only where it can land on the canvas, so neither a
// long text nor a large size makes the coverage bigger than twice the canvas
// in each direction. A text box without area, or a height below one pixel,
// prints nothing.
void DrawBibLabel(const CMBibCanvas& canvas, const CMBibLabel& label, const std::u16string& text,
                  CMBibFaces& faces);
