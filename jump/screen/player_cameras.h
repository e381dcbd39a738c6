#pragma once

class CMJumpView;
class CMPlayer;

// A player's own cameras on the jump screens: every camera's settings and the
// chosen camera go into the view when a jump starts, and the camera in use
// goes back into the profile when it changes.
void LoadPlayerCameras(const CMPlayer& player, CMJumpView& view);
void StorePlayerCamera(CMJumpView& view, CMPlayer& player);
