#pragma once

#include <string>

#include "core/counted_ptr.h"
#include "gui/sprite_control.h"

class CMLabel;
class CMSpriteQuad;
class CMWindowManager;

// A nation's flag as a small 2-D widget: the sprite "Sprites\flag-<code>.png"
// drawn 1.5 times as wide as high (narrowed by the UI scale on wide
// screens), or nothing for a nation the archive has no flag sprite of.
// Our font's nation codes are wider than the gap that rows leave between a
// code and its flag: a code label is right-aligned this far before the flag's
// left edge so that the flag never covers its last letter. The pictures of
// some letters ("R", "L") reach to the caret after them, so the gap is about
// a blank's width: the code and the flag read as two, not as touching.
constexpr float kNationCodeGap = 7.0f;
// The width of a nation-code column before its flag: three of our widest
// capitals, or the world's name, at the rows' text size.
constexpr float kNationCodeRoom = 66.0f;

class CMFlagSprite : public CMSpriteControl
{
public:
    // Shows no flag until SetNation.
    CMFlagSprite(CMWindowManager* windowManager, float x, float y, float height);
    ~CMFlagSprite() override;

    void SetNation(const std::u16string& code);

    // Null while no flag is shown.
    CMSpriteQuad* GetSprite() const { return m_sprite.Get(); }

    // The archive entry of a nation's flag sprite.
    static std::u16string GetSpriteFile(const std::u16string& code);

private:
    CMCountedPtr<CMSpriteQuad> m_sprite;
};

// Where a flag stands before a right-aligned text such as a hill's size: at
// `x`, or further left so that it ends kNationCodeGap before the text.
void PlaceFlagBeforeText(CMFlagSprite& flag, const CMLabel& text, float x);

// The width of a hill-size column ("HS 134" with room to spare), to which a
// hill row clips its size.
constexpr float kHillSizeRoom = 84.0f;
// The width of a name column from `nameX` in a hill row whose size ends at
// `sizeRight` with its flag placed before it: the name ends before the flag
// of the widest size.
float GetRoomBeforeHillSize(float nameX, float sizeRight, const CMFlagSprite& flag);
