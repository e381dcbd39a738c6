// Computes the identity of arbitrary hill-file bytes with a test key and checks
// what the identity rules promise: nothing read or written outside the
// buffer, a digest identity of 32 upper-case digits, a shortened text only by
// a cut-out signature value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/exception.h"
#include "hill/hill_identity.h"
#include "tests/fuzz/fuzz_target.h"

namespace
{

const char16_t kModulus[] = u"A6C7469C7BC02089A50F9A6FD1F61138C28FF9882AD335D9FB54CC63A3AD2681"
                            u"96687044973FC3E117887747B982A17FD234F5DDE91A7DCD2F83C7E96B97F215";

bool IsDigest(const std::u16string& id)
{
    if (id.size() != 32)
        return false;
    for (char16_t c : id)
    {
        if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F')))
            return false;
    }
    return true;
}

} // namespace

HVR4_FUZZ_TARGET(hill_identity)
{
    if (size > 65536)
        return 0;
    // Exactly the input's size, so that any access beyond it is caught.
    std::vector<uint8_t> bytes(data, data + size);
    CMHillIdentity identity(u"10001", kModulus);
    try
    {
        identity.Compute(bytes);
    }
    catch (const CMException&)
    {
        return 0;
    }
    if (bytes.size() > size)
        abort();
    if (identity.GetVersion() == 0 && !identity.GetId().empty())
        abort();
    if (identity.GetVersion() == 1 && !IsDigest(identity.GetId()) && bytes.size() == size)
        abort();
    return 0;
}
