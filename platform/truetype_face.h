#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Antialiased text from a TrueType face in memory, measured and placed the
// way the game's bib printing expects of a system's text output: the cell
// height (ascent plus descent as the face's Windows metrics give them) is
// the font's height, the width is the sum of the glyphs' whole-pixel
// advances (no kerning), and the text turns counter-clockwise about its
// reference point on the baseline.
namespace platform
{

// How a text lies at its reference point along its baseline.
enum class TextAlign
{
    Left,
    Center,
    Right,
};

// White text on black in one byte per pixel, for an image of `width` x
// `height` pixels whose rows are kept bottom-up (memory row 0 is the
// image's last row). Only a window of it is held: memory rows firstRow ..
// firstRow + rows - 1 and columns firstColumn .. firstColumn + columns - 1;
// everything outside reads as 0.
struct TextCoverage
{
    int64_t width = 0;
    int64_t height = 0;
    int64_t firstColumn = 0;
    int64_t firstRow = 0;
    int64_t columns = 0;
    int64_t rows = 0;
    std::vector<uint8_t> bytes; // rows x columns, memory order

    // Empties the window and sizes it (a negative extent counts as 0).
    void Reset(int64_t imageWidth, int64_t imageHeight, int64_t column, int64_t row, int64_t columnCount,
               int64_t rowCount);
    uint8_t At(int64_t column, int64_t memoryRow) const;
};

// Cell metrics in whole pixels for one height.
struct TextMetrics
{
    int32_t height = 0;
    int32_t ascent = 0;
    int32_t descent = 0;
};

class TrueTypeFace
{
public:
    TrueTypeFace();
    ~TrueTypeFace();
    TrueTypeFace(const TrueTypeFace&) = delete;
    TrueTypeFace& operator=(const TrueTypeFace&) = delete;

    // Takes the bytes of a TrueType file; false when they are no face.
    bool Load(std::vector<uint8_t> bytes);
    bool IsLoaded() const;

    // For a cell height of at least 1 pixel.
    TextMetrics GetMetrics(int32_t cellHeight) const;
    // The sum of the advances in whole pixels.
    int64_t MeasureWidth(const std::u16string& text, int32_t cellHeight) const;
    // Draws the text with its reference point at (x, y) (pixels from the
    // image's top-left corner, y down), turned by `escapement` tenths of a
    // degree counter-clockwise. Glyphs wholly outside the coverage's window
    // are not rasterised, so a long text costs only what shows.
    void Draw(const std::u16string& text, int32_t cellHeight, int32_t escapement, TextAlign align, double x,
              double y, TextCoverage& coverage) const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace platform
