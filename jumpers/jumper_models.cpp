/*
 * Builds the jumper's models in a model cache, each from two files read into one model, and
 * returns references that the caller holds. Both cuts of the body start from the same body file.
 */
#include "jumpers/jumper_models.h"

#include "engine/scene/model.h"
#include "engine/scene/model_cache.h"

namespace
{

CMResourceRef<CMModel> Register(CMModelCache& cache, const char16_t* name, const char16_t* first,
                                const char16_t* second)
{
    CMResourceRef<CMModel> model(cache.CreateModel(name));
    // A model that is already finished is only referenced again, and its files are not read.
    if (!model->IsFinished())
    {
        model->LoadFile(first);
        model->LoadFile(second);
        // Comes after the second file so that the normals cover the geometry of both.
        model->ComputeNormals();
    }
    return model;
}

} // namespace

CMJumperModels RegisterJumperModels(CMModelCache& cache)
{
    CMJumperModels models;
    models.classic = Register(cache, u"%skijumper-classic", u"3DModels\\skijumper-body.xml",
                              u"3DModels\\skijumper-classic.xml");
    models.modern = Register(cache, u"%skijumper-modern", u"3DModels\\skijumper-body.xml",
                             u"3DModels\\skijumper-modern.xml");
    models.head = Register(cache, u"%skijumper-head", u"3DModels\\skijumper-face.xml",
                           u"3DModels\\skijumper-helmet.xml");
    return models;
}
