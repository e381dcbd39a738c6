#pragma once

#include <string>

#include "core/exception.h"

namespace setup
{

// The displays cannot be listed: the video system does not start.
class CMExceptionD3DCreate9 : public CMException
{
public:
    explicit CMExceptionD3DCreate9(std::string source = {}, int32_t line = 0)
        : CMException(u"Could not instantiate Direct3D object", std::move(source), line)
    {
    }
};

} // namespace setup
