/*
 * Builds the two kinds of bottom bar from five coloured cells, an outline, text labels and a
 * nation flag, and keeps their contents and colours up to date. Shared helpers make the frame and
 * the labels, which the constructors then add as children, frame first so that it lies below the
 * texts. The result panel also has a brightness: a fade only records its start time and target,
 * and Update, which has to be called repeatedly, turns the elapsed time into a factor. Recolour
 * alone applies that factor, together with the highlighted and active states, to cells, texts and
 * flag.
 */
#include "jump/screen/jumper_panels.h"

#include <array>
#include <cmath>
#include <initializer_list>

#include "core/text_conversion.h"
#include "engine/app/clock.h"
#include "engine/app/window_manager.h"
#include "gui/colour_functions.h"
#include "gui/flag_sprite.h"
#include "gui/label.h"
#include "gui/panels.h"
#include "gui/widget_sheet.h"

namespace
{

constexpr uint32_t kGrey = 0xBBBBBBu;
constexpr uint32_t kBlue = 0x5588BBu;
constexpr uint32_t kRed = 0xCC5555u;
constexpr uint32_t kYellow = 0xFFCA15u;

// Alignments: 0 left, 1 centred, 2 right; vertically centred at y 19.
CMLabel* MakeBarLabel(CMWindowManager* windowManager, float x, uint32_t alignment, float size)
{
    return new CMLabel(windowManager, x, 19.0f, std::u16string(), kDefaultFont, size, 0xFFFFFFu, 1.0f, 1.0f,
                       alignment, 1, -1.0f, -1.0f);
}

// Where a text of a bar stands: its field, x and alignment.
struct BarPlace
{
    uint32_t field;
    float x;
    uint32_t alignment;
};

void MakeBarLabels(CMLabelCells& texts, CMWindowManager* windowManager, float size,
                   std::initializer_list<BarPlace> places)
{
    // The labels are only stored by field here; the constructor makes them children afterwards
    // with AddTo, which lets it choose their place among the other children.
    for (const BarPlace& place : places)
        texts.Set(place.field, MakeBarLabel(windowManager, place.x, place.alignment, size), 0.0f);
}

// Where a bar's coloured cell stands: its x, width and colour; all are 40
// high.
struct BarCell
{
    float x;
    float width;
    uint32_t colour;
};

// The bar's five cells side by side and the outline around them, below the
// texts added after them.
void MakeBarFrame(CMUiElement& bar, std::array<CMCountedPtr<CMFrameBar>, 5>& cells,
                  CMCountedPtr<CMFrameBox>& outline, const std::array<BarCell, 5>& places)
{
    CMWindowManager* windowManager = bar.GetWindowManager();
    for (uint32_t i = 0; i < cells.size(); ++i)
    {
        // The cell's x counts from the bar's left edge, as the outline's does, so the places must
        // start at 0 whatever the bar's own position.
        cells[i].Reset(
            new CMFrameBar(windowManager, places[i].x, 0.0f, places[i].width, 40.0f, places[i].colour));
        bar.AddChild(cells[i].Get());
    }
    outline.Reset(new CMFrameBox(windowManager, 0.0f, 0.0f, bar.GetWidth(), 40.0f));
    bar.AddChild(outline.Get());
}

} // namespace

CMJumperInfoBar::CMJumperInfoBar(CMWindowManager* windowManager, bool yellowRank)
    : CMUiElement(windowManager, 20.0f, 900.0f, 1240.0f, 40.0f)
{
    // Each cell starts where the one before ends, and the last ends at 1100 + 140 = 1240, the
    // bar's width. A changed width means moving the cells after it and the texts standing on them.
    MakeBarFrame(*this, m_cells, m_outline,
                 {{{0.0f, 60.0f, kGrey},
                   {60.0f, 580.0f, kBlue},
                   {640.0f, 400.0f, kBlue},
                   {1040.0f, 60.0f, yellowRank ? kYellow : kBlue},
                   {1100.0f, 140.0f, kBlue}}});
    MakeBarLabels(m_texts, windowManager, 26.0f,
                  {{kBib, 31.0f, 1},
                   {kName, 80.0f, 0},
                   {kNation, 460.0f, 2},
                   {kPoints, 1220.0f, 2},
                   {kRank, 1071.0f, 1},
                   {kExtra, 1130.0f, 1}});
    m_texts.AddTo(*this);
    m_flag.Reset(new CMFlagSprite(windowManager, 470.0f, 11.0f, 18.0f));
    AddChild(m_flag.Get());
    for (CMCountedPtr<CMLabel>& column : m_columns)
    {
        column.Reset(MakeBarLabel(windowManager, 0.0f, 2, 26.0f));
        AddChild(column.Get());
    }
    // The columns were made at x 0, so this call is what gives them their first places: two shown
    // at 730 and 870, the other two hidden.
    SetColumnCount(2);
}

// Defaulted here because the header only forward-declares the label, frame and flag classes, while
// the counted pointers to them are destroyed where those classes are complete.
CMJumperInfoBar::~CMJumperInfoBar() = default;

void CMJumperInfoBar::SetNation(const std::u16string& code)
{
    m_texts.SetText(kNation, code);
    m_flag->SetNation(code);
}

void CMJumperInfoBar::SetColumnText(uint32_t column, const std::u16string& text)
{
    // A column past the last is ignored.
    if (column < 4)
        m_columns[column]->SetText(text);
}

void CMJumperInfoBar::SetColumnCount(uint32_t count)
{
    for (uint32_t i = 0; i < 4; ++i)
    {
        const auto k = static_cast<float>(i);
        float x = 640.0f;
        if (count == 1)
            x = 840.0f;
        else if (count == 2)
            x = 730.0f + 140.0f * k;
        else if (count == 3)
            x = 660.0f + 120.0f * k;
        else if (count == 4)
            x = 640.0f + 100.0f * k;
        // A count of 0 or above 4 hides all the columns. With 3, columns 0 to 2 stand at 660, 780
        // and 900, and column 3 is hidden and parked at x 0.
        const bool shown = i < count && count <= 4;
        m_columns[i]->SetPosition(shown ? x : 0.0f, 19.0f);
        m_columns[i]->SetVisible(shown);
    }
}

void CMJumperInfoBar::ShowExtra(bool show)
{
    m_texts.Get(kExtra)->SetVisible(show);
}

// The left panel covers 20 to 638 and the right one 642 to 1260, so a pair spans the same width as
// the full bar with a gap of 4 between them.
CMJumperResultPanel::CMJumperResultPanel(CMWindowManager* windowManager, bool left)
    : CMUiElement(windowManager, left ? 20.0f : 642.0f, 900.0f, 618.0f, 40.0f)
{
    MakeBarFrame(*this, m_cells, m_outline,
                 {{{0.0f, 50.0f, kGrey},
                   {50.0f, 300.0f, kBlue},
                   {350.0f, 115.0f, kBlue},
                   {465.0f, 50.0f, kYellow},
                   {515.0f, 103.0f, kBlue}}});
    MakeBarLabels(m_texts, windowManager, 24.0f,
                  {{kBib, 26.0f, 1},
                   {kName, 65.0f, 0},
                   {kNation, 330.0f, 2},
                   {kDistance, 450.0f, 2},
                   {kPoints, 603.0f, 2},
                   {kRank, 491.0f, 1},
                   {kLastCell, 540.0f, 1}});
    // The texts join in two batches, split at kDistance, with the flag between them in the order
    // of children.
    m_texts.AddTo(*this, kBib, kDistance);
    m_flag.Reset(new CMFlagSprite(windowManager, 340.0f, 11.0f, 18.0f));
    AddChild(m_flag.Get());
    m_texts.AddTo(*this, kDistance);
}

CMJumperResultPanel::~CMJumperResultPanel() = default;

void CMJumperResultPanel::SetDistanceText(const std::u16string& text)
{
    // A distance with two decimals and its unit is wider in our font than the
    // room between the flag and the cell's end: it gets smaller letters
    // rather than run under the flag.
    CMLabel& distance = *m_texts.Get(kDistance);
    // The label is right-aligned, so its x is the text's right end. With the label at 450 and the
    // flag at 340, the room is 110 less the flag's width and the gap.
    const float room = distance.GetX() - (m_flag->GetX() + m_flag->GetWidth() + kNationCodeGap);
    distance.SetText(text);
    // The fit starts from the full size of 24 each time, not from the current size, so a short
    // text after a long one isn't held to the smaller letters.
    distance.SetTextSize(distance.GetSizeToFit(text, 24.0f, room));
}

void CMJumperResultPanel::SetNation(const std::u16string& code)
{
    m_texts.SetText(kNation, code);
    m_flag->SetNation(code);
}

void CMJumperResultPanel::ShowLastCell(bool show)
{
    m_texts.Get(kLastCell)->SetVisible(show);
}

void CMJumperResultPanel::SetHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    // Factor 1 is the resting brightness, so this also drops what a finished fade left behind. A
    // fade still running sets its own factor again at the next Update.
    Recolour(1.0f);
}

void CMJumperResultPanel::StopFade()
{
    // Besides ending a running fade, this brings a brightened or dimmed panel back to rest, since
    // a finished fade keeps its target brightness.
    m_fading = false;
    Recolour(1.0f);
}

void CMJumperResultPanel::StartFade(float target)
{
    m_fading = true;
    // Only the start is noted. Each fade runs from factor 1, not from the brightness the panel has
    // at that moment.
    m_fadeStart = GetWindowManager()->GetClock()->GetFrameTime();
    m_fadeTarget = target;
}

void CMJumperResultPanel::Brighten()
{
    StartFade(1.5f);
}

void CMJumperResultPanel::Dim()
{
    StartFade(0.5f);
}

void CMJumperResultPanel::Update()
{
    if (!m_fading)
        return;
    // The factor 0.01 makes t reach 1 after 100 ms. Brighten at 50 ms gives 0.5 * 1.5 + 0.5 =
    // 1.25.
    const float t = Clamp(0.0f, 1.0f, 0.01f * static_cast<float>(GetWindowManager()->GetClock()->GetElapsedNow(m_fadeStart)));
    Recolour(t * m_fadeTarget + (1.0f - t));
    // The clamp yields exactly 1 at the end, so the equality holds. The test follows the
    // recolouring so that the target itself is applied before the fade stops.
    if (t == 1.0f)
        m_fading = false;
}

void CMJumperResultPanel::Recolour(float factor)
{
    // For an inactive panel k grows from 0.7 at rest to 1 at a factor of 0.5 or 1.5, so a full
    // fade ends at the same brightness whether the panel is active or not. Halfway through
    // Brighten, at 1.25, k is 0.85 and b about 1.06.
    const float a = std::fabs(1.0f - factor);
    const float k = m_active ? 1.0f : 0.7f + 0.6f * a;
    const float b = factor * k;
    const uint32_t panel = m_highlighted ? kRed : kBlue;
    m_cells[0]->SetColour(ScaleColour(kGrey, b));
    m_cells[1]->SetColour(ScaleColour(panel, b));
    m_cells[2]->SetColour(ScaleColour(panel, b));
    m_cells[4]->SetColour(ScaleColour(panel, b));
    // The rank cell keeps its yellow when the panel is highlighted; only the three cells coloured
    // with panel turn red.
    m_cells[3]->SetColour(ScaleColour(kYellow, b));
    const uint32_t text = ScaleColour(0xFFFFFFu, b);
    m_texts.SetColourAll(text);
    m_flag->SetColour(text);
    // White has three equal channels, so the low byte of the scaled colour is the text's
    // brightness. Used as alpha, it makes the flag fade along with the texts.
    m_flag->SetAlpha(text & 0xFFu);
}
