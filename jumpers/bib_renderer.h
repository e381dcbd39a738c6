#pragma once

// Draws the names and numbers on the jumpers' bibs into textures. One
// renderer serves the whole process; the shutdown lets it go after the
// window manager is gone.
//
// For now there is no renderer yet, so there is nothing to let go.
class CMBibRenderer
{
public:
    // Releases the process-wide renderer's reference and clears it; nothing
    // happens when there is none.
    static void ReleaseGdiResources();
};
