#pragma once

#include <gtest/gtest.h>

#include "jump/physics_library.h"

namespace hvr4test
{

// Starts the physics library once for a test program, as the game's start-up
// does, with the data of the thread the tests run on. A test module registers
// it once: HVR4_ODE_TEST_ENVIRONMENT in one of its files.
class OdeEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        StartPhysicsLibrary();
        PreparePhysicsForThread();
    }
    void TearDown() override { StopPhysicsLibrary(); }
};

} // namespace hvr4test

#define HVR4_ODE_TEST_ENVIRONMENT                                                                            \
    namespace                                                                                                \
    {                                                                                                        \
    ::testing::Environment* const g_odeEnvironment =                                                         \
        ::testing::AddGlobalTestEnvironment(new hvr4test::OdeEnvironment);                                   \
    }
