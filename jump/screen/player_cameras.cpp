#include "jump/screen/player_cameras.h"

#include "jump/screen/jump_view.h"
#include "jumpers/player.h"

namespace
{

// The profile and the view name a camera's settings alike, so one copy serves
// both directions. `From` may be non-const: the view works out some values
// when asked for them.
template <typename From, typename To> void CopyCamera(From& from, To& to, uint32_t i)
{
    to.SetCameraZoom(i, from.GetCameraZoom(i));
    to.SetCameraAlpha(i, from.GetCameraAlpha(i));
    to.SetCameraBeta(i, from.GetCameraBeta(i));
    to.SetCameraDistance(i, from.GetCameraDistance(i));
    to.SetCameraFreeLook(i, from.GetCameraFreeLook(i));
    to.SetCameraAlpha2(i, from.GetCameraAlpha2(i));
    to.SetCameraBeta2(i, from.GetCameraBeta2(i));
    const CMVector3 at = from.GetCameraPosition(i);
    to.SetCameraPosition(i, at.x, at.y, at.z);
}

} // namespace

void LoadPlayerCameras(const CMPlayer& player, CMJumpView& view)
{
    view.SelectCamera(static_cast<int32_t>(player.GetCamera()));
    for (uint32_t i = 0; i < CMPlayer::kCameraCount; ++i)
        CopyCamera(player, view, i);
}

void StorePlayerCamera(CMJumpView& view, CMPlayer& player)
{
    const int32_t camera = view.GetCamera();
    // The free cameras beyond the profile's own are not kept.
    if (camera < 0 || camera >= static_cast<int32_t>(CMPlayer::kCameraCount))
        return;
    CopyCamera(view, player, static_cast<uint32_t>(camera));
}
