/*
 * Turns a hill's data into rows of labels for two panels: one with the hill's own facts, one for a
 * competition on it and the cups it counts for. The constructors place the labels once and Fill
 * rewrites their texts, so a panel can be refilled for another hill. Captions and units are looked
 * up by key in the language table. ShowPointFactors belongs after Fill, since it builds on the
 * factor texts Fill has kept. The cup lines are not fixed rows: Fill removes and rebuilds them,
 * loading the listed cup files as it goes.
 */
#include "jump/screen/hill_panels.h"

#include <cmath>

#include "core/exception.h"
#include "core/file_list.h"
#include "core/file_system.h"
#include "core/language_table.h"
#include "core/text_conversion.h"
#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "engine/sprites/bitmap_font.h"
#include "engine/sprites/font_manager.h"
#include "gui/flag_sprite.h"
#include "gui/label.h"
#include "gui/widget_sheet.h"
#include "hill/custom_hill_factors.h"
#include "hill/hill.h"
#include "hill/hill_name.h"
#include "hill/safe_hill_name.h"
#include "jumpers/season/competition_settings.h"
#include "jumpers/season/cup.h"

namespace
{

// Written as red, green, blue: yellow for ordinary text, green for the user's own factors, red for
// a cup that does not count.
constexpr uint32_t kPanelColour = 0xFFFF77u;
constexpr uint32_t kCustomColour = 0x93F67Cu;
constexpr uint32_t kInvalidColour = 0xFF3333u;

// Returns a plain new label that the caller must put into a counted pointer. The size 24 is
// repeated where the nation text is measured, so the two must change together.
CMLabel* MakePanelLabel(CMWindowManager* windowManager, float x, float y, const std::u16string& text)
{
    return new CMLabel(windowManager, x, y, text, kDefaultFont, 24.0f, kPanelColour, 1.0f, 1.0f, 0, 0, -1.0f,
                       -1.0f);
}

std::u16string Text(CMWindowManager* windowManager, std::u16string_view key)
{
    return windowManager->GetLanguageTable()->GetText(key);
}

// Pads to two places so that minutes and seconds keep their width: 7 gives "07", 12 stays "12".
std::u16string TwoDigits(uint32_t value)
{
    return value < 10 ? u"0" + UnsignedToText(value) : UnsignedToText(value);
}

// Works on magnitudes and uses the sign only to choose the letter. For 0.8 radians, d is about
// 45.8366: 45 degrees, 0.8366 * 60 gives 50 minutes, and the 11.8 seconds left round to 12, so the
// text is 45°50'12" and the positive letter.
std::u16string FormatAngle(float radians, const std::u16string& positive, const std::u16string& negative)
{
    const double d = static_cast<double>(radians) * 180.0 / 3.14159265358979323846;
    // The fraction keeps the sign of d, which is why each part below goes through fabs before it
    // becomes unsigned.
    const double f = std::fmod(d, 1.0);
    auto degrees = static_cast<uint32_t>(std::floor(std::fabs(d)));
    auto minutes = static_cast<uint32_t>(std::floor(std::fabs(f * 60.0)));
    // Only the seconds are rounded; degrees and minutes are cut down. Rounding can therefore reach
    // 60 but not pass it, and one carry is enough.
    auto seconds = static_cast<uint32_t>(std::lround(std::fabs(std::fmod(f * 3600.0, 60.0))));
    // "59.6 seconds" must read as the next minute, not as 60.
    if (seconds >= 60)
    {
        seconds -= 60;
        ++minutes;
    }
    // Follows the seconds' carry because that carry can bring 59 minutes to 60. For example
    // 12.99999 degrees starts as 12, 59 and 60, and ends as 13, 00 and 00.
    if (minutes >= 60)
    {
        minutes -= 60;
        ++degrees;
    }
    // An angle of exactly zero takes the positive letter.
    return UnsignedToText(degrees) + u"\u00B0" + TwoDigits(minutes) + u"'" + TwoDigits(seconds) + u"\"" +
           (d >= 0.0 ? positive : negative);
}

std::u16string LengthText(uint32_t metres)
{
    return UnsignedToText(metres) + u" m";
}

} // namespace

std::u16string FormatHillCoordinates(float latitude, float longitude, const std::u16string& north,
                                     const std::u16string& south, const std::u16string& east,
                                     const std::u16string& west)
{
    return FormatAngle(latitude, north, south) + u" " + FormatAngle(longitude, east, west);
}

CMHillInfoPanel::CMHillInfoPanel(CMWindowManager* windowManager)
    : CMUiElement(windowManager, 0.0f, 160.0f, 1280.0f, 400.0f)
{
    const float m = DeviceOf(windowManager)->GetHalfwayUiScale();
    // The captions and the heights below are in the order of the Row enum, which also indexes
    // m_values. A new row needs its entry at the same place in all three.
    const char16_t* const keys[kRowCount] = {u"HI001", u"HI007",      u"HI008",      u"HI009",
                                             u"HI010", u"HI002",      u"HI003",      u"HI006",
                                             u"HIHEADWIND", u"HITAILWIND", u"HIGATE", u"HI004"};
    // Rows are 30 apart, except the author, who stands 40 below the gate factor.
    const float rowY[kRowCount] = {0, 30, 60, 90, 120, 150, 180, 210, 240, 270, 300, 340};
    for (uint32_t i = 0; i < kRowCount; ++i)
    {
        m_keys[i].Reset(MakePanelLabel(windowManager, 50.0f, rowY[i], Text(windowManager, keys[i])));
        AddChild(m_keys[i].Get());
        m_values[i].Reset(MakePanelLabel(windowManager, 200.0f / m + 50.0f, rowY[i], std::u16string()));
        // A custom hill's place and author are as long as its file lets
        // them be: cut before the screen's right margin.
        m_values[i]->SetClipWidth(GetWidth() - 30.0f - m_values[i]->GetX());
        AddChild(m_values[i].Get());
    }
    // Starts in the value column, 5 below the top of the nation row. Fill later moves it sideways
    // to follow the nation's name and keeps this height.
    m_flag.Reset(new CMFlagSprite(windowManager, 200.0f / m + 50.0f, 35.0f, 16.0f));
    AddChild(m_flag.Get());
}

CMHillInfoPanel::~CMHillInfoPanel() = default;

// Rewrites every value, including the factor rows that ShowPointFactors may have covered, so the
// user's factors have to be shown again after each call.
void CMHillInfoPanel::Fill(const CMHill& hill)
{
    CMWindowManager* windowManager = GetWindowManager();
    CMRenderDevice* device = DeviceOf(windowManager);
    const CMHillName name(hill.GetFileName(), hill.IsCustom());
    m_values[kPlace]->SetText(name.GetPlace());

    const std::u16string nation = Text(windowManager, u"CC-" + name.GetNation());
    m_values[kNation]->SetText(nation);
    m_flag->SetNation(name.GetNation());
    CMResourceRef<CMBitmapFont> font(device->GetFontManager()->GetFont(kDefaultFont));
    // Measured with the font, size and scales of the value label, so that the flag lands just
    // after the name. The measured figure is negated to get the offset to the right. An empty name
    // is not measured and counts as zero width.
    const float width = nation.empty()
                            ? 0.0f
                            : -font->MeasureText(static_cast<uint32_t>(nation.size()), 0, nation, 24.0f, 1.0f, 1.0f,
                                                 0, 0)
                                   .first;
    m_flag->SetPosition(m_values[kNation]->GetX() + 15.0f / device->GetUiScale() + width, m_flag->GetY());

    m_values[kCoordinates]->SetText(FormatHillCoordinates(hill.GetLatitude(), hill.GetLongitude(),
                                                          Text(windowManager, u"HIN"), Text(windowManager, u"HIS"),
                                                          Text(windowManager, u"HIE"), Text(windowManager, u"HIW")));
    m_values[kAltitude]->SetText(FloatToText(hill.GetAltitude(), 0) + u" m");
    m_values[kCategory]->SetText(Text(windowManager, u"HIC" + IntegerToText(hill.GetHillCategory())));
    // An HS equal to the K point is shown as a dash instead of repeating the same length.
    m_values[kHillSize]->SetText(hill.GetHs() == hill.GetK() ? u"-" : LengthText(hill.GetHs()));
    m_values[kKPoint]->SetText(LengthText(hill.GetK()));
    m_values[kMeterValue]->SetText(FloatToText(hill.GetMeterValue(), 1) + u" " + Text(windowManager, u"HIPTS"));

    // The kept texts and the green colour may come from the previous hill. Left in place, they
    // would give a false "*" or a green value that is the hill's own.
    m_keptHeadWind.clear();
    m_keptTailWind.clear();
    m_keptGate.clear();
    for (Row row : {kHeadWind, kTailWind, kGate})
        m_values[row]->SetColour(kPanelColour);
    // The leading space belongs to the unit, so number and unit can simply be joined.
    const std::u16string perWind = u" " + Text(windowManager, u"HIPTSWND");
    // The kept text is the bare number without a unit. Empty means the hill has no such factor,
    // which gives the dash below and tells ShowPointFactors to leave out the "*".
    if (hill.HasHeadWindFactor())
        m_keptHeadWind = FloatToText(hill.GetHeadWindFactor(), 2);
    if (hill.HasTailWindFactor())
        m_keptTailWind = FloatToText(hill.GetTailWindFactor(), 2);
    if (hill.HasGateFactor())
        m_keptGate = FloatToText(hill.GetGateFactor(), 2);
    m_values[kHeadWind]->SetText(m_keptHeadWind.empty() ? u"-" : m_keptHeadWind + perWind);
    m_values[kTailWind]->SetText(m_keptTailWind.empty() ? u"-" : m_keptTailWind + perWind);
    m_values[kGate]->SetText(m_keptGate.empty() ? u"-" : m_keptGate + u" " + Text(windowManager, u"HIPTS"));
    m_values[kAuthor]->SetText(hill.GetAuthor());
}

// Touches just the rows whose factor the user has set; the others keep what Fill wrote. The kept
// texts are read but not changed, so a repeated call gives the same stars.
void CMHillInfoPanel::ShowPointFactors(const CMCustomFactors& factors)
{
    CMWindowManager* windowManager = GetWindowManager();
    const std::u16string perWind = u" " + Text(windowManager, u"HIPTSWND");
    const std::u16string points = u" " + Text(windowManager, u"HIPTS");
    // The star follows the unit and depends on whether the hill has its own factor, not on whether
    // the two numbers differ.
    const auto show = [this](Row row, float value, const std::u16string& unit, const std::u16string& kept) {
        m_values[row]->SetColour(kCustomColour);
        m_values[row]->SetText(FloatToText(value, 2) + unit + (kept.empty() ? u"" : u"*"));
    };
    if (factors.HasHeadWind())
        show(kHeadWind, factors.GetHeadWind(), perWind, m_keptHeadWind);
    if (factors.HasTailWind())
        show(kTailWind, factors.GetTailWind(), perWind, m_keptTailWind);
    if (factors.HasGate())
        show(kGate, factors.GetGate(), points, m_keptGate);
}

CMCompetitionHillPanel::CMCompetitionHillPanel(CMWindowManager* windowManager)
    : CMUiElement(windowManager, 0.0f, 160.0f, 600.0f, 600.0f)
{
    const float m = DeviceOf(windowManager)->GetHalfwayUiScale();
    m_title.Reset(MakePanelLabel(windowManager, 0.0f, 0.0f, std::u16string()));
    // A custom hill's name, and a cup's, are as long as their files let them
    // be: each keeps to the panel.
    m_title->SetClipWidth(GetWidth());
    AddChild(m_title.Get());
    // One caption more than there are values: the last is the heading of the cup list, whose lines
    // AddCupLine puts below it.
    const char16_t* const keys[kRowCount + 1] = {u"COMPTYPE",   u"HI002",  u"HI003",   u"HI006",
                                                 u"HIHEADWIND", u"HITAILWIND", u"HIGATE", u"COMPCUPS"};
    const float rowY[kRowCount + 1] = {40, 70, 100, 130, 160, 190, 220, 260};
    for (uint32_t i = 0; i <= kRowCount; ++i)
    {
        m_keys[i].Reset(MakePanelLabel(windowManager, 0.0f, rowY[i], Text(windowManager, keys[i])));
        AddChild(m_keys[i].Get());
        // The heading has no value label, and m_values has no element at that index.
        if (i < kRowCount)
        {
            m_values[i].Reset(MakePanelLabel(windowManager, 200.0f / m, rowY[i], std::u16string()));
            AddChild(m_values[i].Get());
        }
    }
}

CMCompetitionHillPanel::~CMCompetitionHillPanel() = default;

// Places the line by the number already in m_cupLabels, so the label must be appended only after
// its height is worked out. The first line is at 290 and the third at 290 + 25 * 2 = 340.
void CMCompetitionHillPanel::AddCupLine(const std::u16string& text, bool valid)
{
    const float y = 290.0f + 25.0f * static_cast<float>(m_cupLabels.size());
    CMCountedPtr<CMLabel> label(MakePanelLabel(GetWindowManager(), 10.0f, y, valid ? text : text + u"?"));
    label->SetClipWidth(GetWidth() - 10.0f);
    if (!valid)
        label->SetColour(kInvalidColour);
    AddChild(label.Get());
    m_cupLabels.push_back(label);
}

void CMCompetitionHillPanel::Fill(const CMHill& hill, const CMCompetitionSettings& settings, const CMFileList& cups,
                                  bool windCompensation, bool gateCompensation)
{
    CMWindowManager* windowManager = GetWindowManager();
    const CMHillName name(hill.GetFileName(), hill.IsCustom());
    std::u16string nation = name.GetNation();
    // Only the letters a to z are raised; other characters pass through unchanged.
    for (char16_t& c : nation)
    {
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - u'a' + u'A');
    }
    m_title->SetText(name.GetPlace() + u" " + name.GetSize() + u" (" + nation + u")");

    std::u16string type = Text(windowManager, u"HIC" + IntegerToText(hill.GetHillCategory())) + u" / ";
    const uint32_t competitionType = settings.GetType();
    if (competitionType == 0)
        type += Text(windowManager, u"MODIND");
    else if (competitionType == 1)
        type += Text(windowManager, u"MODTEAM");
    else if (competitionType == 2)
        type += Text(windowManager, u"MODSUPER");
    m_values[kType]->SetText(type);
    m_values[kHillSize]->SetText(hill.GetHs() == hill.GetK() ? u"-" : LengthText(hill.GetHs()));
    m_values[kKPoint]->SetText(LengthText(hill.GetK()));
    m_values[kMeterValue]->SetText(FloatToText(hill.GetMeterValue(), 1) + u" " + Text(windowManager, u"HIPTS"));
    const std::u16string perWind = u" " + Text(windowManager, u"HIPTSWND");
    // Head and tail wind share one condition, so both rows show numbers or both show dashes. The
    // gate row is decided separately.
    const bool wind = windCompensation && hill.HasWindFactors();
    m_values[kHeadWind]->SetText(wind ? FloatToText(hill.GetHeadWindFactor(), 2) + perWind : u"-");
    m_values[kTailWind]->SetText(wind ? FloatToText(hill.GetTailWindFactor(), 2) + perWind : u"-");
    m_values[kGate]->SetText(gateCompensation && hill.HasGateFactor()
                                 ? FloatToText(hill.GetGateFactor(), 2) + u" " + Text(windowManager, u"HIPTS")
                                 : u"-");

    // The labels are detached while the vector still holds them; clearing it first would lose the
    // pointers RemoveChild needs. The empty vector also makes AddCupLine start again at the top.
    for (const CMCountedPtr<CMLabel>& label : m_cupLabels)
        RemoveChild(label.Get());
    m_cupLabels.clear();
    if (settings.UsesDefaultCups())
    {
        // A type other than 0 gets a single default line. Type 0 gets three, or four on a flying
        // hill. These lines also count towards kMaxCupLines.
        if (competitionType != 0)
        {
            AddCupLine(Text(windowManager, u"CUP-NC"), true);
        }
        else
        {
            AddCupLine(Text(windowManager, u"CUP-WC"), true);
            if (hill.IsFlyingHill())
                AddCupLine(Text(windowManager, u"CUP-SFWC"), true);
            AddCupLine(Text(windowManager, u"CUP-U23"), true);
            AddCupLine(Text(windowManager, u"CUP-NC"), true);
        }
    }
    for (uint32_t i = 0; i < settings.GetCupCount(); ++i)
    {
        // Checked before each listed cup, so "..." appears only when another cup remains. Ten cups
        // and no default lines fit without it; after four default lines, six cups are shown and a
        // seventh brings the dots.
        if (m_cupLabels.size() >= kMaxCupLines)
        {
            AddCupLine(u"...", true);
            break;
        }
        const std::u16string& id = settings.GetCup(i);
        // An id from a downloaded or edited season must not reach outside
        // the cups folder: it is shown as unknown without reading a file.
        if (!IsSafeHillName(id) || id.empty())
        {
            AddCupLine(DecodeFileName(id), false);
            continue;
        }
        bool valid = false;
        // The path lookup is inside the try too, so a CMException from it costs one red line and
        // the loop goes on. Other exception types leave Fill; the lines added so far are in
        // m_cupLabels, and the next Fill removes them.
        try
        {
            CMCup cup;
            cup.Load(cups.GetPath(id));
            valid = settings.CountsForCupType(cup.GetType());
        }
        catch (const CMException&)
        {
            // Missing, unreachable or damaged: shown as not counting. The
            // season tells a damaged cup when it needs it; the panel must
            // not take the next competition's place for it.
        }
        AddCupLine(DecodeFileName(id), valid);
    }
}
