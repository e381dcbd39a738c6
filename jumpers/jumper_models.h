#pragma once

#include "engine/graphics/resource.h"
#include "engine/scene/model.h"

class CMModelCache;

// The three jumper models every figure names: the body in the classic and
// the modern cut ("3DModels\skijumper-body.xml" with
// "3DModels\skijumper-classic.xml" or "...-modern.xml") and the head
// ("3DModels\skijumper-face.xml" with "3DModels\skijumper-helmet.xml"),
// registered in the model cache as "%skijumper-classic", "%skijumper-modern"
// and "%skijumper-head". Holding them keeps them in the cache.
struct CMJumperModels
{
    CMResourceRef<CMModel> classic;
    CMResourceRef<CMModel> modern;
    CMResourceRef<CMModel> head;
};

// Builds the models that the cache does not hold finished yet; the read
// errors of the files pass on (and a half-read model leaves the cache).
CMJumperModels RegisterJumperModels(CMModelCache& cache);
