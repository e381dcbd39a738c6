#pragma once

#include <string>

#include "core/counted_ptr.h"
#include "gui/sprite_control.h"

class CMSpriteQuad;

// A full-screen picture: the texels 0 .. 1023 of a picture file (a 1024 x
// 1024 texture) stretched over the whole virtual screen.
class CMBackgroundPicture : public CMSpriteControl
{
public:
    // Lets the texture cache's errors through.
    CMBackgroundPicture(CMWindowManager* windowManager, const std::u16string& pictureFile);
    ~CMBackgroundPicture() override;

    // Replaces the picture; the previous one is let go. Lets the texture
    // cache's errors through, leaving the element without a picture.
    void SetPicture(const std::u16string& pictureFile);

private:
    CMCountedPtr<CMSpriteQuad> m_picture;
};
