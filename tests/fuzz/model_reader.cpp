// Reads arbitrary bytes as a 3-D model file and finishes the model (normals
// and seams). Every refusal must be a CMException; anything else (a crash, a
// leak, another exception, an unbounded run) is a finding.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/exception.h"
#include "core/file_reader.h"
#include "engine/model.h"
#include "engine/resource.h"

namespace
{

// Serves the fuzz input under any name.
class InputReader : public CMFileReader
{
public:
    InputReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    uint32_t Read(const std::u16string&, CMByteBuffer& out) override
    {
        out.assign(m_data, m_data + m_size);
        return static_cast<uint32_t>(m_size);
    }
    bool Exists(const std::u16string&) override { return true; }

private:
    const uint8_t* m_data;
    size_t m_size;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536)
        return 0;
    InputReader reader(data, size);
    CMResourceRef<CMModel> model(new CMModel(u"3DModels\\fuzz.xml"));
    try
    {
        model->LoadFile(reader, u"3DModels\\fuzz.xml");
    }
    catch (const CMException&)
    {
    }
    // What was read before an error is finished too, as code-built models are.
    model->ComputeNormals();
    return 0;
}
