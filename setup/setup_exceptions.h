#pragma once

#include <string>

#include "core/exception.h"

namespace setup
{

// The displays cannot be listed: the video system does not start.
class CMExceptionAdapterList : public CMException
{
public:
    explicit CMExceptionAdapterList(std::string source = {}, int32_t line = 0)
        : CMException(u"Could not list the display adapters", std::move(source), line)
    {
    }
};

} // namespace setup
