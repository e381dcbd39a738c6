// Reads arbitrary bytes as a 3-D model file and finishes the model (normals
// and seams). Every refusal must be a CMException; anything else (a crash, a
// leak, another exception, an unbounded run) is a finding.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/exception.h"
#include "engine/scene/model.h"
#include "engine/graphics/resource.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/support/memory_reader.h"

HVR4_FUZZ_TARGET(model_reader)
{
    if (size > 65536)
        return 0;
    const std::u16string file = u"3DModels\\fuzz.xml";
    hvr4test::MemoryReader reader;
    reader.files[file] = CMByteBuffer(data, data + size);
    CMResourceRef<CMModel> model(new CMModel(file));
    try
    {
        model->LoadFile(reader, file);
    }
    catch (const CMException&)
    {
    }
    // What was read before an error is finished too, as code-built models are.
    model->ComputeNormals();
    return 0;
}
