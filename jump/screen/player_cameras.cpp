#include "jump/screen/player_cameras.h"

#include "jump/screen/jump_view.h"
#include "jumpers/player.h"

void LoadPlayerCameras(const CMPlayer& player, CMJumpView& view)
{
    view.SelectCamera(static_cast<int32_t>(player.GetCamera()));
    for (uint32_t i = 0; i < CMPlayer::kCameraCount; ++i)
    {
        view.SetCameraZoomSetting(i, player.GetCameraZoom(i));
        view.SetCameraAlpha(i, player.GetCameraAlpha(i));
        view.SetCameraBeta(i, player.GetCameraBeta(i));
        view.SetCameraDistance(i, player.GetCameraDistance(i));
        view.SetCameraFreeLook(i, player.GetCameraFreeLook(i));
        view.SetCameraAlpha2(i, player.GetCameraAlpha2(i));
        view.SetCameraBeta2(i, player.GetCameraBeta2(i));
        const CMVector3 at = player.GetCameraPosition(i);
        view.SetCameraPosition(i, at.x, at.y, at.z);
    }
}

void StorePlayerCamera(CMJumpView& view, CMPlayer& player)
{
    const int32_t camera = view.GetCamera();
    // The free cameras beyond the profile's own are not kept.
    if (camera < 0 || camera >= static_cast<int32_t>(CMPlayer::kCameraCount))
        return;
    const auto i = static_cast<uint32_t>(camera);
    player.SetCameraZoom(i, view.GetCameraZoom(i));
    player.SetCameraAlpha(i, view.GetCameraAlpha(i));
    player.SetCameraBeta(i, view.GetCameraBeta(i));
    player.SetCameraDistance(i, view.GetCameraDistance(i));
    player.SetCameraFreeLook(i, view.GetCameraFreeLook(i));
    player.SetCameraAlpha2(i, view.GetCameraAlpha2(i));
    player.SetCameraBeta2(i, view.GetCameraBeta2(i));
    const CMVector3 at = view.GetCameraPosition(i);
    player.SetCameraPosition(i, at.x, at.y, at.z);
}
