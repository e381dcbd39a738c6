#include "jumpers/bib_renderer.h"

void CMBibRenderer::ReleaseGdiResources() {}
