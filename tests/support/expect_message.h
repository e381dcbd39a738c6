#pragma once

#include <string>

#include <gtest/gtest.h>

#include "core/exception.h"
#include "tests/support/temp_folder.h"

namespace hvr4test
{

// Runs `action`, expecting an exception of type E with exactly `message`.
template <typename E, typename F> void ExpectThrowWithMessage(F action, const std::u16string& message)
{
    try
    {
        action();
        ADD_FAILURE() << "no exception, expected: " << U8(message);
    }
    catch (const E& e)
    {
        EXPECT_EQ(U8(e.GetMessage()), U8(message));
    }
    catch (const CMException& e)
    {
        ADD_FAILURE() << "other exception: " << U8(e.GetMessage()) << ", expected: " << U8(message);
    }
}

} // namespace hvr4test
