/*
 * Checks that guards of one name see each other, that guards of different names do not, and that
 * activation requests reach the guard that holds the name, all with XDG_RUNTIME_DIR set to a
 * temporary folder.
 */
#include "core/instance_guard.h"

#include <gtest/gtest.h>

#include "tests/support/environment_override.h"
#include "tests/support/temp_folder.h"

namespace
{

TEST(InstanceGuard, SecondGuardOfANameSeesTheFirst)
{
    hvr4test::TempFolder folder;
    hvr4test::EnvironmentOverride environment;
    environment.Set("XDG_RUNTIME_DIR", folder.Path().string());
    CMInstanceGuard first("Hovarin");
    EXPECT_FALSE(first.IsAlreadyRunning());
    EXPECT_FALSE(first.HasFailed());
    CMInstanceGuard second("Hovarin");
    EXPECT_TRUE(second.IsAlreadyRunning());
    EXPECT_TRUE(ActivateRunningInstance("Hovarin"));
    EXPECT_EQ(first.GetLock().TakeActivationRequests(), 1);
    // The second guard still exists here but never held the name, so closing the first is enough
    // to free it for the third.
    first.Close();
    EXPECT_FALSE(ActivateRunningInstance("Hovarin"));
    CMInstanceGuard third("Hovarin");
    EXPECT_FALSE(third.IsAlreadyRunning());
}

TEST(InstanceGuard, TheGameAndItsSetupProgramHaveLocksOfTheirOwn)
{
    hvr4test::TempFolder folder;
    hvr4test::EnvironmentOverride environment;
    environment.Set("XDG_RUNTIME_DIR", folder.Path().string());
    CMInstanceGuard game("Hovarin");
    CMInstanceGuard setup("Hovarin Setup");
    EXPECT_FALSE(setup.IsAlreadyRunning());
    EXPECT_FALSE(setup.HasFailed());
    EXPECT_TRUE(ActivateRunningInstance("Hovarin Setup"));
    EXPECT_EQ(game.GetLock().TakeActivationRequests(), 0);
    EXPECT_EQ(setup.GetLock().TakeActivationRequests(), 1);
}

} // namespace
