/*
 * Shows a nation's flag from its archive entry and works out where flags and names fit in a row.
 * SetNation replaces the sprite, or leaves none when the archive lacks the file; the free
 * functions do the row layout from the widths of the flag and the text.
 */
#include "gui/flag_sprite.h"

#include <algorithm>

#include "engine/app/window_manager.h"
#include "engine/graphics/render_device.h"
#include "engine/sprites/sprite_quad.h"
#include "engine/sprites/sprite_renderer.h"
#include "engine/world/flag_texture.h"
#include "gui/label.h"
#include "gui/label_cells.h"

CMFlagSprite::CMFlagSprite(CMWindowManager* windowManager, float x, float y, float height)
    : CMSpriteControl(windowManager, nullptr, x, y,
                      height * 1.5f / windowManager->GetRenderDevice()->GetUiScale(), height)
{
}

CMFlagSprite::~CMFlagSprite()
{
    // The base keeps a plain pointer to the drawable: let go of it first.
    SetDrawable(nullptr);
    m_sprite = CMCountedPtr<CMSpriteQuad>();
}

std::u16string CMFlagSprite::GetSpriteFile(const std::u16string& code)
{
    return u"Sprites\\flag-" + LowerCaseNationCode(code) + u".png";
}

void CMFlagSprite::SetNation(const std::u16string& code)
{
    const std::u16string file = GetSpriteFile(code);
    // The old sprite goes before the archive is asked, so a code without a flag clears the widget
    // instead of keeping the last flag.
    SetDrawable(nullptr);
    m_sprite = CMCountedPtr<CMSpriteQuad>();
    if (!ArchiveHasEntry(file))
        return;
    CMSpriteRenderer* renderer = GetWindowManager()->GetRenderDevice()->GetSpriteRenderer();
    m_sprite = CMCountedPtr<CMSpriteQuad>(
        renderer->CreateSprite(file, 0, 0.0f, 0.0f, 63.0f, 63.0f, 30.0f, 20.0f, 0.0f, 0.0f));
    m_sprite->SetAlpha(GetAlpha());
    SetDrawable(m_sprite.Get());
}

void PlaceFlagBeforeText(CMFlagSprite& flag, const CMLabel& text, float x)
{
    const float textLeft = text.GetX() - text.GetShownLineWidth();
    flag.SetPosition(std::min(x, textLeft - kNationCodeGap - flag.GetWidth()), flag.GetY());
}

float GetRoomBeforeHillSize(float nameX, float sizeRight, const CMFlagSprite& flag)
{
    return sizeRight - kHillSizeRoom - kNationCodeGap - flag.GetWidth() - kColumnGap - nameX;
}
