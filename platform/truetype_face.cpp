/*
 * Turns UTF-16 text into antialiased coverage with FreeType. Load builds a State and hands it to
 * m_state only once every step has succeeded; without one, measuring gives 0 and drawing does
 * nothing. Measuring and drawing take the same path: the text becomes code points, SetCellHeight
 * scales the face, and Advance supplies cached whole-pixel widths, so alignment in Draw agrees
 * with MeasureWidth. Both are const yet change the shared State (size, transform, cache), so calls
 * on one face must not overlap between threads.
 */
#include "platform/truetype_face.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <ft2build.h>
#include <numbers>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

namespace platform
{

namespace
{

constexpr char32_t kReplacement = 0xFFFD;

// The code points of UTF-16 text; a lone surrogate reads as U+FFFD.
std::vector<char32_t> CodePoints(const std::u16string& text)
{
    std::vector<char32_t> points;
    points.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char16_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
        {
            // The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
            points.push_back(0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        }
        else if (c >= 0xD800 && c < 0xE000)
            points.push_back(kReplacement);
        else
            points.push_back(c);
    }
    return points;
}

} // namespace

void TextCoverage::Reset(int64_t imageWidth, int64_t imageHeight, int64_t column, int64_t row,
                         int64_t columnCount, int64_t rowCount)
{
    width = imageWidth;
    height = imageHeight;
    firstColumn = column;
    firstRow = row;
    // Clamped before the product is taken, as two negative extents would otherwise multiply to a
    // positive size.
    columns = std::max<int64_t>(columnCount, 0);
    rows = std::max<int64_t>(rowCount, 0);
    bytes.assign(static_cast<size_t>(columns * rows), 0);
}

uint8_t TextCoverage::At(int64_t column, int64_t memoryRow) const
{
    const int64_t c = column - firstColumn;
    const int64_t r = memoryRow - firstRow;
    if (c < 0 || r < 0 || c >= columns || r >= rows)
        return 0;
    return bytes[static_cast<size_t>(r * columns + c)];
}

struct TrueTypeFace::State
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    // FreeType reads the font from this memory without copying it, so the bytes must stay
    // unchanged for as long as the face is open.
    std::vector<uint8_t> bytes;
    int32_t winAscent = 0;
    int32_t winDescent = 0;
    // The size set last, and the advances measured at it.
    int32_t cellHeight = 0;
    std::map<char32_t, int64_t> advances;

    // The face goes before the library that owns it, and both go before the members, bytes among
    // them, are destroyed.
    ~State()
    {
        if (face != nullptr)
            FT_Done_Face(face);
        if (library != nullptr)
            FT_Done_FreeType(library);
    }

    void SetCellHeight(int32_t height)
    {
        if (height == cellHeight)
            return;
        // The cell spans winAscent + winDescent font units; the em follows.
        const double em = static_cast<double>(height) * face->units_per_EM / (winAscent + winDescent);
        // At 72 dpi a point is a pixel, and the size is in 1/64 units. With 2048 units per em and
        // 1900 + 500 for the cell, height 30 gives an em of 25.6 pixels, passed as 1638.
        FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(em * 64.0)), 72, 72);
        cellHeight = height;
        advances.clear();
    }

    int64_t Advance(char32_t point)
    {
        auto found = advances.find(point);
        if (found != advances.end())
            return found->second;
        // This drops whatever transform is set, so Draw has to set its own after it has asked for
        // the advance.
        FT_Set_Transform(face, nullptr, nullptr);
        int64_t advance = 0;
        // The linear advance is in 1/65536 pixel: 819200 is 12.5 and rounds to 13. A point that
        // fails to load counts as 0, and that is cached too.
        if (FT_Load_Char(face, point, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0)
            advance = std::llround(static_cast<double>(face->glyph->linearHoriAdvance) / 65536.0);
        advances.emplace(point, advance);
        return advance;
    }
};

TrueTypeFace::TrueTypeFace() = default;

TrueTypeFace::~TrueTypeFace() = default;

bool TrueTypeFace::Load(std::vector<uint8_t> bytes)
{
    // A local owner, so each early return frees what was opened and leaves a face loaded earlier
    // in place.
    auto state = std::make_unique<State>();
    state->bytes = std::move(bytes);
    if (FT_Init_FreeType(&state->library) != 0)
        return false;
    if (state->bytes.empty() ||
        FT_New_Memory_Face(state->library, state->bytes.data(), static_cast<FT_Long>(state->bytes.size()), 0,
                           &state->face) != 0)
        return false;
    if (!FT_IS_SCALABLE(state->face) || state->face->units_per_EM == 0)
        return false;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(state->face, FT_SFNT_OS2));
    // FreeType marks a missing OS/2 table with version 0xFFFF; the face's general ascender and
    // descender then stand in.
    if (os2 != nullptr && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0)
    {
        state->winAscent = os2->usWinAscent;
        state->winDescent = os2->usWinDescent;
    }
    else
    {
        state->winAscent = state->face->ascender;
        // FreeType's descender is negative below the baseline, while winDescent counts downwards
        // as positive.
        state->winDescent = -state->face->descender;
    }
    // The sum is the divisor in SetCellHeight and GetMetrics, so it must be above 0.
    if (state->winAscent + state->winDescent <= 0)
        return false;
    m_state = std::move(state);
    return true;
}

bool TrueTypeFace::IsLoaded() const
{
    return m_state != nullptr;
}

TextMetrics TrueTypeFace::GetMetrics(int32_t cellHeight) const
{
    TextMetrics metrics;
    if (m_state == nullptr || cellHeight < 1)
        return metrics;
    metrics.height = cellHeight;
    // Only the descent is rounded and the ascent takes the rest, so the two add up to the height:
    // 30 at 1900 to 500 gives 6 and 24.
    metrics.descent = static_cast<int32_t>(std::lround(static_cast<double>(cellHeight) * m_state->winDescent /
                                                       (m_state->winAscent + m_state->winDescent)));
    metrics.ascent = cellHeight - metrics.descent;
    return metrics;
}

int64_t TrueTypeFace::MeasureWidth(const std::u16string& text, int32_t cellHeight) const
{
    if (m_state == nullptr || cellHeight < 1)
        return 0;
    m_state->SetCellHeight(cellHeight);
    int64_t width = 0;
    for (char32_t point : CodePoints(text))
        width += m_state->Advance(point);
    return width;
}

void TrueTypeFace::Draw(const std::u16string& text, int32_t cellHeight, int32_t escapement, TextAlign align,
                        double x, double y, TextCoverage& coverage) const
{
    if (m_state == nullptr || cellHeight < 1 || coverage.columns == 0 || coverage.rows == 0)
        return;
    State& state = *m_state;
    state.SetCellHeight(cellHeight);
    const std::vector<char32_t> points = CodePoints(text);

    // Tenths of a degree to radians: 900 is a quarter turn, and the text then runs up the image.
    const double angle = escapement * std::numbers::pi / 1800.0;
    const double cosA = std::cos(angle);
    const double sinA = std::sin(angle);
    // Along the baseline on the image (y down), counter-clockwise.
    const double dirX = cosA;
    const double dirY = -sinA;

    int64_t width = 0;
    for (char32_t point : points)
        width += state.Advance(point);
    // How far the pen starts before the reference point: for a width of 40 it is 0, 20 or 40.
    double lead = 0.0;
    if (align == TextAlign::Center)
        lead = static_cast<double>(width) / 2.0;
    else if (align == TextAlign::Right)
        lead = static_cast<double>(width);

    // The window in image rows (top-down).
    const int64_t left = coverage.firstColumn;
    const int64_t right = coverage.firstColumn + coverage.columns - 1;
    // Memory rows count from the bottom, so the window flips: height 100, firstRow 10 and 20 rows
    // cover image rows 70 to 89.
    const int64_t top = coverage.height - coverage.firstRow - coverage.rows;
    const int64_t bottom = coverage.height - coverage.firstRow - 1;

    FT_Matrix matrix;
    // A plain counter-clockwise rotation in 16.16 fixed point, because y points up in FreeType;
    // dirY above has the opposite sign for the image.
    matrix.xx = static_cast<FT_Fixed>(std::lround(cosA * 65536.0));
    matrix.xy = static_cast<FT_Fixed>(std::lround(-sinA * 65536.0));
    matrix.yx = static_cast<FT_Fixed>(std::lround(sinA * 65536.0));
    matrix.yy = static_cast<FT_Fixed>(std::lround(cosA * 65536.0));

    double pen = -lead;
    for (char32_t point : points)
    {
        const int64_t advance = state.Advance(point);
        const double penX = x + pen * dirX;
        const double penY = y + pen * dirY;
        // Moved on before the checks below, so a glyph that is skipped still takes its space.
        pen += static_cast<double>(advance);
        // Every ink of a glyph lies within this reach of its pen position.
        const double reach = 2.0 * cellHeight + 2.0 * static_cast<double>(advance) + 2.0;
        if (penX + reach < static_cast<double>(left) || penX - reach > static_cast<double>(right) ||
            penY + reach < static_cast<double>(top) || penY - reach > static_cast<double>(bottom))
            continue;

        // The whole pixels place the bitmap and the remainder goes to FreeType in 1/64 pixel, y
        // flipped: penY 10.25 gives baseY 10 and delta.y -16.
        const double baseX = std::floor(penX);
        const double baseY = std::floor(penY);
        FT_Vector delta;
        delta.x = static_cast<FT_Pos>(std::lround((penX - baseX) * 64.0));
        delta.y = static_cast<FT_Pos>(std::lround(-(penY - baseY) * 64.0));
        FT_Set_Transform(state.face, &matrix, &delta);
        if (FT_Load_Char(state.face, point, FT_LOAD_RENDER | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0)
            continue;
        const FT_GlyphSlot glyph = state.face->glyph;
        const FT_Bitmap& bitmap = glyph->bitmap;
        // The loop below reads one coverage byte per pixel, so bitmaps in another format are
        // passed over.
        if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
            continue;
        const int64_t originX = static_cast<int64_t>(baseX) + glyph->bitmap_left;
        // bitmap_top counts upwards from the baseline to the bitmap's first row, hence the
        // subtraction.
        const int64_t originY = static_cast<int64_t>(baseY) - glyph->bitmap_top;
        for (unsigned r = 0; r < bitmap.rows; ++r)
        {
            const int64_t imageRow = originY + r;
            if (imageRow < top || imageRow > bottom)
                continue;
            // The flip back to a row of the window: in the example above, image row 89 is row 0.
            const int64_t memoryRow = coverage.height - 1 - imageRow - coverage.firstRow;
            // The pitch is signed, so the offset is computed in a signed type.
            const uint8_t* source = bitmap.buffer + static_cast<ptrdiff_t>(r) * bitmap.pitch;
            for (unsigned c = 0; c < bitmap.width; ++c)
            {
                const int64_t column = originX + c;
                if (column < left || column > right || source[c] == 0)
                    continue;
                // Overlapping glyphs build up without passing 255: 128 over 128 adds (128 * 127 +
                // 127) / 255 = 64 and gives 192.
                uint8_t& out =
                    coverage.bytes[static_cast<size_t>(memoryRow * coverage.columns + column - left)];
                // White laid over what is there, by the glyph's coverage.
                out = static_cast<uint8_t>(out + (source[c] * (255 - out) + 127) / 255);
            }
        }
    }
    // Leaves the shared face unturned for its next use.
    FT_Set_Transform(state.face, nullptr, nullptr);
}

} // namespace platform
