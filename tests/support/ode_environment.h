#pragma once

#include <gtest/gtest.h>
#include <ode/ode.h>

namespace hvr4test
{

// Initialises ODE once for a test program, as the game's start-up does, with
// the per-thread data of the thread the tests run on. A test module registers
// it once: HVR4_ODE_TEST_ENVIRONMENT in one of its files.
class OdeEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        dInitODE2(0);
        dAllocateODEDataForThread(dAllocateMaskAll);
    }
    void TearDown() override { dCloseODE(); }
};

} // namespace hvr4test

#define HVR4_ODE_TEST_ENVIRONMENT                                                                            \
    namespace                                                                                                \
    {                                                                                                        \
    ::testing::Environment* const g_odeEnvironment =                                                         \
        ::testing::AddGlobalTestEnvironment(new hvr4test::OdeEnvironment);                                   \
    }
