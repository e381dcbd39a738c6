/*
 * Prints a label's text onto a pixel canvas with smoothing and rotation. DrawBibLabel measures the
 * text at double size, shrinks the font if it exceeds the label's maximum width, turns the text
 * box about its origin and finds where that box falls on the canvas. It then rasterises the
 * visible window and averages each two-by-two block into one canvas pixel. Box and reference
 * coordinates are in doubled pixels, while the anchor and the final offsets are in canvas pixels,
 * so each step must keep to its unit.
 */
#include "jumpers/bib_label.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "jumpers/bib.h"
#include "jumpers/bib_faces.h"
#include "platform/truetype_face.h"

namespace
{

// Far beyond any canvas, yet safe to convert and to add to.
constexpr double kReach = 1.0e12;

// Float to integer toward zero, kept within reach (an absurd size or angle
// stays defined).
int64_t Trunc(double value)
{
    // std::clamp would let NaN through, and converting NaN to an integer is undefined.
    if (std::isnan(value))
        return 0;
    return static_cast<int64_t>(std::clamp(value, -kReach, kReach));
}

platform::TextAlign Alignment(const std::u16string& alignment)
{
    if (alignment == u"left")
        return platform::TextAlign::Left;
    if (alignment == u"right")
        return platform::TextAlign::Right;
    return platform::TextAlign::Center;
}

// The label's text box turned about its origin.
struct TurnedBox
{
    double minX;
    double minY;
    double maxX;
    double maxY;
};

// With cx 100, cy 20 and a quarter turn counter-clockwise (cos 0, sin -1) the box runs from 0 to
// 20 in x and from -100 to 0 in y.
TurnedBox TurnBox(double cx, double cy, double cosT, double sinT)
{
    const double xs[4] = {0.0, cx, 0.0, cx};
    const double ys[4] = {0.0, 0.0, cy, cy};
    // The limits start inverted, so the first corner replaces them all.
    TurnedBox box{kReach, kReach, -kReach, -kReach};
    for (int k = 0; k < 4; ++k)
    {
        const double x = xs[k] * cosT - ys[k] * sinT;
        const double y = xs[k] * sinT + ys[k] * cosT;
        box.minX = std::min(box.minX, x);
        box.minY = std::min(box.minY, y);
        box.maxX = std::max(box.maxX, x);
        box.maxY = std::max(box.maxY, y);
    }
    return box;
}

} // namespace

void DrawBibLabel(const CMBibCanvas& canvas, const CMBibLabel& label, const std::u16string& text,
                  CMBibFaces& faces)
{
    const float width = static_cast<float>(canvas.width);
    const float height = static_cast<float>(canvas.height);
    // Tenths of a degree: 12.5 degrees become 125. The tighter clamp is needed because the reach
    // of Trunc does not fit into 32 bits.
    const int32_t escapement = static_cast<int32_t>(
        std::clamp<int64_t>(Trunc(static_cast<double>(label.GetAngle()) * 10.0), -1000000000, 1000000000));
    const platform::TrueTypeFace& face = faces.Get(label.GetFont(), label.GetWeight());

    // A canvas height of 200 and a size of 0.25 give 100 here, which ends up as 50 canvas pixels.
    const int64_t firstHeight = Trunc(height * label.GetSize() * 2.0f);
    if (firstHeight < 1)
        return;
    const platform::TextMetrics firstMetrics = face.GetMetrics(static_cast<int32_t>(firstHeight));
    // The measure is widened by 30 percent, so a text of 200 gives a box of 260; alignment and the
    // width limit both use the widened figure.
    const int64_t cx =
        Trunc(static_cast<double>(face.MeasureWidth(text, static_cast<int32_t>(firstHeight))) * 1.3);
    const int64_t cy = firstMetrics.height;

    // Too wide: a proportionally smaller font; the box keeps the first measure.
    int64_t fontHeight = firstHeight;
    // Canvas width 200 and a maximum of 0.5 allow 200 doubled pixels; a cx of 260 then cuts a font
    // height of 100 to 76.
    const float maxWidth = label.GetMaxWidth();
    if (maxWidth > 0.0f && static_cast<double>(cx) > static_cast<double>(width * maxWidth * 2.0f))
        fontHeight =
            Trunc((width * maxWidth * 2.0f / static_cast<float>(cx)) * label.GetSize() * height * 2.0f);
    if (fontHeight < 1)
        return;

    const int64_t px = Trunc(static_cast<double>(width * label.GetX()));
    const int64_t py = Trunc(static_cast<double>(height * label.GetY()));
    // Negative because y grows downwards while the angle counts counter-clockwise; 1800 tenths
    // make half a turn.
    const double theta = -std::numbers::pi * escapement / 1800.0;
    const double cosT = std::cos(theta);
    const double sinT = std::sin(theta);
    // Taken at the final font height, not the first one, so that the baseline fits the text
    // actually drawn.
    const double ascent = face.GetMetrics(static_cast<int32_t>(fontHeight)).ascent;

    const platform::TextAlign align = Alignment(label.GetAlignment());
    int64_t offset = 0;
    if (align == platform::TextAlign::Center)
        offset = cx / 2;
    else if (align == platform::TextAlign::Right)
        offset = cx;

    const TurnedBox box = TurnBox(static_cast<double>(cx), static_cast<double>(cy), cosT, sinT);
    const int64_t x0 = Trunc(box.minX);
    const int64_t y0 = Trunc(box.minY);
    const int64_t x1 = Trunc(box.maxX);
    const int64_t y1 = Trunc(box.maxY);
    if (x1 <= x0 || y1 <= y0)
        return;
    // The reference point lies at offset along the box and at the ascent below its top; it gets
    // the same rotation as the corners in TurnBox.
    const double refX = static_cast<double>(offset) * cosT - ascent * sinT;
    const double refY = static_cast<double>(offset) * sinT + ascent * cosT;

    const int64_t w = x1 - x0;
    const int64_t h = y1 - y0;
    const int64_t halfW = w / 2;
    const int64_t halfH = h / 2;
    // Halving brings box and reference point to canvas scale: with minX 0, refX 130 and px 100 the
    // left edge is 35.
    const int64_t ox = Trunc(box.minX * 0.5 + static_cast<double>(px) - refX * 0.5);
    const int64_t oy = Trunc(box.minY * 0.5 + static_cast<double>(py) - refY * 0.5);

    // Only the half-size pixels that land on the canvas are made.
    const int64_t jFirst = std::max<int64_t>(0, -ox);
    const int64_t jLast = std::min<int64_t>(halfW - 1, canvas.width - 1 - ox);
    const int64_t iFirst = std::max<int64_t>(0, oy + halfH - canvas.height);
    const int64_t iLast = std::min<int64_t>(halfH - 1, oy + halfH - 1);
    if (jFirst > jLast || iFirst > iLast)
        return;
    platform::TextCoverage coverage;
    // The window is given in doubled pixels of the whole box, and the loop below addresses the
    // coverage in the same coordinates.
    coverage.Reset(w, h, 2 * jFirst, 2 * iFirst, 2 * (jLast - jFirst + 1), 2 * (iLast - iFirst + 1));
    face.Draw(text, static_cast<int32_t>(fontHeight), escapement, align,
              static_cast<double>(Trunc(refX - box.minX)), static_cast<double>(Trunc(refY - box.minY)),
              coverage);

    const uint32_t colour = label.GetColor();
    const float alpha = static_cast<float>(colour >> 24) / 255.0f;
    const float channels[3] = {static_cast<float>(colour & 0xFFu) / 255.0f,
                               static_cast<float>((colour >> 8) & 0xFFu) / 255.0f,
                               static_cast<float>((colour >> 16) & 0xFFu) / 255.0f};
    for (int64_t i = iFirst; i <= iLast; ++i)
    {
        // Coverage row 0 lands on the box's highest-numbered canvas row: oy 10 and halfH 50 give y
        // 59.
        const int64_t y = oy + halfH - 1 - i;
        uint32_t* row = canvas.pixels + y * canvas.pitch;
        for (int64_t j = jFirst; j <= jLast; ++j)
        {
            const int32_t n = (coverage.At(2 * j, 2 * i) + coverage.At(2 * j + 1, 2 * i) +
                               coverage.At(2 * j, 2 * i + 1) + coverage.At(2 * j + 1, 2 * i + 1)) /
                              4;
            if (n == 0)
                continue;
            const float q = static_cast<float>(n) * alpha / 255.0f;
            uint32_t& pixel = row[ox + j];
            uint32_t result = 0;
            for (int k = 0; k < 3; ++k)
            {
                const float c = static_cast<float>((pixel >> (8 * k)) & 0xFFu);
                const float value = (1.0f - q) * c + q * channels[k] * 255.0f;
                result |= static_cast<uint32_t>(value) << (8 * k);
            }
            // Alpha is added and capped, not mixed like the colours: a pixel at 200 gaining 100
            // ends at 255.
            const float a = std::clamp(q * 255.0f + static_cast<float>(pixel >> 24), 0.0f, 255.0f);
            pixel = result | static_cast<uint32_t>(a) << 24;
        }
    }
}
