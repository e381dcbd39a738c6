#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/counted_ptr.h"
#include "engine/graphics/resource.h"
#include "gui/button_base.h"
#include "gui/markable_row_button.h"

class CMFlagSprite;
class CMLabel;
class CMSearchFilter;
class CMSound;
class CMSpriteControl;
class CMSpriteQuad;

// The label of a record period: 0 "1", 1 "7", 2 "30", 3 "365" (days), any
// other (4, all time, included) the empty text.
std::u16string GetRecordPeriodName(uint32_t period);

// A list row: a name, an optional nation-code text and a flag, a key text
// and a base colour (the name's colour in the normal look). The flag's right
// edge lies at width - right margin - 4.
class CMFlagListButton : public CMButtonBase
{
public:
    CMFlagListButton(CMWindowManager* windowManager, const std::u16string& name,
                     const std::u16string& nationCode, const std::u16string& key, float x, float y,
                     float width, float height, bool showNationCode, float rightMargin);
    ~CMFlagListButton() override;

    void SetName(const std::u16string& text);
    const std::u16string& GetName() const;
    void SetNationCode(const std::u16string& code);
    const std::u16string& GetNationCode() const { return m_nationCode; }
    void SetKey(const std::u16string& key) { m_key = key; }
    const std::u16string& GetKey() const { return m_key; }
    // Shown at once only in the normal look; otherwise at the next one.
    void SetBaseColour(uint32_t colour);
    uint32_t GetBaseColour() const { return m_baseColour; }
    // Matches the name and the nation code.
    bool MatchesFilter(const CMSearchFilter& filter) const;

    CMLabel* GetNameLabel() const { return m_nameLabel.Get(); }
    // Null when the nation code is not shown.
    CMLabel* GetNationLabel() const { return m_nationLabel.Get(); }
    CMFlagSprite* GetFlag() const { return m_flag.Get(); }

    void ShowNormal() override;
    void ShowHighlighted() override;
    void ShowPressed() override;

private:
    void ApplyLook(uint32_t colour, uint32_t flagAlpha);

    CMCountedPtr<CMLabel> m_nameLabel;
    CMCountedPtr<CMLabel> m_nationLabel;
    CMCountedPtr<CMFlagSprite> m_flag;
    CMResourceRef<CMSound> m_highlightSound;
    CMResourceRef<CMSound> m_pressSound;
    std::u16string m_nationCode;
    std::u16string m_key;
    uint32_t m_baseColour = 0xFFFF77u;
};

// A named entry with a nation flag, a right-aligned second text, two small
// indicator icons and a key (hill lists, calendar rows). A custom entry shows
// its name followed by "*". Marked rows show gold looks. An entry whose file
// cannot be read shows its name red at rest, followed by why.
class CMNameBox : public CMMarkableRowButton
{
public:
    CMNameBox(CMWindowManager* windowManager, const std::u16string& name, const std::u16string& nationCode,
              const std::u16string& secondText, float x, float y, float width, float height, bool custom,
              bool leftIconVisible, bool rightIconVisible);
    ~CMNameBox() override;

    void SetName(const std::u16string& text);
    // The shown name: with its "*" and the unread cause.
    const std::u16string& GetText() const;
    // Empty while the file reads.
    void SetUnreadCause(const std::u16string& cause);
    const std::u16string& GetUnreadCause() const { return m_unreadCause; }
    void SetSecondText(const std::u16string& text);
    const std::u16string& GetSecondText() const;
    void SetNationCode(const std::u16string& code);
    const std::u16string& GetNationCode() const { return m_nationCode; }
    void SetKey(const std::u16string& key) { m_key = key; }
    const std::u16string& GetKey() const { return m_key; }
    // Screens speak of the marked look as the row's colour; declared here so
    // such a call marks the row instead of tinting the whole control.
    void SetColour(bool marked) { SetMarked(marked); }
    bool IsCustom() const { return m_custom; }
    void SetLeftIconVisible(bool visible);
    bool IsLeftIconVisible() const { return m_leftIconVisible; }
    void SetRightIconVisible(bool visible);
    bool IsRightIconVisible() const { return m_rightIconVisible; }
    // The name (with its "*"), the nation code and the second text.
    bool MatchesFilter(const CMSearchFilter& filter) const;
    CMFlagSprite* GetFlag() const { return m_flag.Get(); }
    CMLabel* GetNameLabel() const { return m_nameLabel.Get(); }
    CMSpriteControl* GetLeftIcon() const { return m_leftIcon.Get(); }

    void ShowNormal() override;

private:
    void ApplyLook(uint32_t colour, uint32_t alpha) override;
    void ShowName();

    std::u16string m_name;
    std::u16string m_unreadCause;
    CMCountedPtr<CMLabel> m_nameLabel;
    CMCountedPtr<CMFlagSprite> m_flag;
    CMCountedPtr<CMLabel> m_secondLabel;
    CMCountedPtr<CMSpriteQuad> m_rightSprite;
    CMCountedPtr<CMSpriteControl> m_rightIcon;
    CMCountedPtr<CMSpriteQuad> m_leftSprite;
    CMCountedPtr<CMSpriteControl> m_leftIcon;
    std::u16string m_key;
    std::u16string m_nationCode;
    bool m_custom;
    bool m_leftIconVisible = false;
    bool m_rightIconVisible = false;
};

// A record-list row: a name, a nation-code text and its flag, and a marked
// state (gold looks).
class CMReplayListButton : public CMMarkableRowButton
{
public:
    CMReplayListButton(CMWindowManager* windowManager, const std::u16string& name,
                       const std::u16string& nationCode, float x, float y, float width, float height);
    ~CMReplayListButton() override;

    void SetName(const std::u16string& text);
    void SetNationCode(const std::u16string& code);
    CMLabel* GetNameLabel() const { return m_nameLabel.Get(); }
    CMLabel* GetNationLabel() const { return m_nationLabel.Get(); }
    CMFlagSprite* GetFlag() const { return m_flag.Get(); }

private:
    void ApplyLook(uint32_t colour, uint32_t alpha) override;

    CMCountedPtr<CMLabel> m_nameLabel;
    CMCountedPtr<CMLabel> m_nationLabel;
    CMCountedPtr<CMFlagSprite> m_flag;
};

// A cell of a result row: two texts meeting at the column width - 40 and up
// to three record markers (world, national, personal, each with its period)
// that alternate with a cross-fade every 1500 ms.
class CMResultRowButton : public CMButtonBase
{
public:
    struct Marker
    {
        std::u16string key;
        std::u16string period;
    };

    CMResultRowButton(CMWindowManager* windowManager, float x, float y, float width, float height,
                      uint32_t baseColour, float textSize);
    ~CMResultRowButton() override;

    void SetLeftText(const std::u16string& text);
    void SetRightText(const std::u16string& text);
    // The markers from the three period masks, examined in the order of the
    // order row (0 to 2). Masks come from peers: an order row outside 0 to 2
    // gives no markers, and bits above 4 are ignored.
    void SetRecordMarkers(uint32_t worldMask, uint32_t nationalMask, uint32_t personalMask,
                          uint32_t orderRow);
    const std::vector<Marker>& GetMarkers() const { return m_markers; }
    // Shown at once only in the normal look.
    void SetBaseColour(uint32_t colour);
    // The row's colour is its base colour; declared here so such a call never
    // tints the whole control.
    void SetColour(uint32_t colour) { SetBaseColour(colour); }
    uint32_t GetBaseColour() const { return m_baseColour; }
    // Applied with the next look.
    void SetDimmed(bool dimmed) { m_dimmed = dimmed; }
    bool IsDimmed() const { return m_dimmed; }
    // Slot 0 or 1: its key and period labels.
    CMLabel* GetMarkerKey(size_t slot) const { return slot < 2 ? m_markerKeys[slot].Get() : nullptr; }
    CMLabel* GetMarkerPeriod(size_t slot) const { return slot < 2 ? m_markerPeriods[slot].Get() : nullptr; }
    CMLabel* GetLeftLabel() const { return m_left.Get(); }

    // The marker alternation (no held event).
    void Update() override;
    void ShowNormal() override;
    void ShowHighlighted() override;
    void ShowPressed() override;

private:
    void ApplyColour(uint32_t colour);
    void ShowMarker(size_t slot, size_t marker, uint32_t alpha);

    uint32_t m_baseColour;
    CMCountedPtr<CMLabel> m_left;
    CMCountedPtr<CMLabel> m_right;
    CMCountedPtr<CMLabel> m_markerKeys[2];
    CMCountedPtr<CMLabel> m_markerPeriods[2];
    CMResourceRef<CMSound> m_highlightSound;
    CMResourceRef<CMSound> m_pressSound;
    bool m_dimmed = false;
    std::vector<Marker> m_markers;
};
