#pragma once

#include "core/vector.h"

// The view of one jump camera, as a player keeps it and a replay stores it;
// the jump view gives the values meaning.
struct CMCameraView
{
    float zoom = 1.0f;
    float alpha = 0.0f;
    float beta = 0.0f;
    float distance = 0.0f;
    CMVector3 position;
    bool freeLook = false;
    float alpha2 = 0.0f;
    float beta2 = 0.0f;
};

class CMXmlElement;

// A view as a "camerazoom" element holds it in the player and replay-settings
// files, beside the camera's index, which the file's owner reads and writes.
// Every attribute but the zoom may be missing and then reads as 0.
CMCameraView ReadCameraView(const CMXmlElement& element);
void AddCameraViewAttributes(CMXmlElement& element, const CMCameraView& view);
