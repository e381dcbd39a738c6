#pragma once

#include <cstdint>
#include <string>

#include "core/counted_ptr.h"
#include "engine/graphics/resource.h"
#include "gui/button_base.h"

class CMFlagSprite;
class CMLabel;
class CMSearchFilter;
class CMSound;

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
