#include "platform/single_instance.h"

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/temp_folder.h"

namespace
{

using platform::InstanceLock;

TEST(SingleInstance, SecondLockSeesTheFirstAndAsksIt)
{
    hvr4test::TempFolder folder;
    std::string path = (folder.Path() / "sub" / "Hovarin.lock").string();
    InstanceLock first;
    ASSERT_EQ(first.Acquire(path), InstanceLock::Result::First);
    EXPECT_EQ(first.TakeActivationRequests(), 0);

    // flock locks belong to the open file, so a second open in this process
    // meets the lock like another process would.
    InstanceLock second;
    EXPECT_EQ(second.Acquire(path), InstanceLock::Result::AlreadyRunning);
    EXPECT_FALSE(second.IsHeld());
    EXPECT_TRUE(InstanceLock::RequestActivation(path));
    EXPECT_TRUE(InstanceLock::RequestActivation(path));
    EXPECT_EQ(first.TakeActivationRequests(), 2);
    EXPECT_EQ(first.TakeActivationRequests(), 0);

    // Once the first lets go, the next start is the first again.
    first.Release();
    EXPECT_FALSE(InstanceLock::RequestActivation(path));
    EXPECT_EQ(second.Acquire(path), InstanceLock::Result::First);
}

TEST(SingleInstance, LockInAnotherProcessIsAlreadyRunning)
{
    hvr4test::TempFolder folder;
    std::string path = (folder.Path() / "Hovarin.lock").string();
    InstanceLock first;
    ASSERT_EQ(first.Acquire(path), InstanceLock::Result::First);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        InstanceLock other;
        int code = other.Acquire(path) == InstanceLock::Result::AlreadyRunning &&
                           InstanceLock::RequestActivation(path)
                       ? 0
                       : 1;
        ::_exit(code);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(first.TakeActivationRequests(), 1);
}

TEST(SingleInstance, DifferentLockFilesNeverMeet)
{
    hvr4test::TempFolder folder;
    InstanceLock a;
    InstanceLock b;
    EXPECT_EQ(a.Acquire((folder.Path() / "a" / "Hovarin.lock").string()), InstanceLock::Result::First);
    EXPECT_EQ(b.Acquire((folder.Path() / "b" / "Hovarin.lock").string()), InstanceLock::Result::First);
    EXPECT_TRUE(InstanceLock::RequestActivation((folder.Path() / "b" / "Hovarin.lock").string()));
    EXPECT_EQ(a.TakeActivationRequests(), 0);
    EXPECT_EQ(b.TakeActivationRequests(), 1);
}

TEST(SingleInstance, TakenSocketNameIsAnErrorNotASecondCopy)
{
    hvr4test::TempFolder folder;
    std::string path = (folder.Path() / "Hovarin.lock").string();
    // Someone else holds the socket name without the lock.
    int squatter = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    std::string name = InstanceLock::SocketName(path);
    name.copy(address.sun_path + 1, name.size());
    ASSERT_EQ(::bind(squatter, reinterpret_cast<sockaddr*>(&address),
                     static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size())),
              0);
    InstanceLock lock;
    EXPECT_EQ(lock.Acquire(path), InstanceLock::Result::Failed);
    EXPECT_FALSE(lock.IsHeld()) << "the lock is let go again";
    ::close(squatter);
    EXPECT_EQ(lock.Acquire(path), InstanceLock::Result::First);
}

TEST(SingleInstance, LockFileThatCannotBeMadeIsAnError)
{
    InstanceLock lock;
    EXPECT_EQ(lock.Acquire("/proc/hvr4-no-such-folder/Hovarin.lock"), InstanceLock::Result::Failed);
}

TEST(SingleInstance, LongPathsGetAStableShortName)
{
    std::string longPath = "/" + std::string(300, 'x') + "/Hovarin.lock";
    std::string name = InstanceLock::SocketName(longPath);
    EXPECT_LT(name.size(), sizeof(sockaddr_un::sun_path));
    EXPECT_EQ(name, InstanceLock::SocketName(longPath));
    EXPECT_NE(name, InstanceLock::SocketName(longPath + "2"));
    EXPECT_EQ(InstanceLock::SocketName("/run/user/1000/Hovarin.lock"), "/run/user/1000/Hovarin.lock");
}

TEST(SingleInstance, LockPathPrefersTheRuntimeFolder)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string saved = runtime != nullptr ? runtime : "";
    ::setenv("XDG_RUNTIME_DIR", "/run/user/42/", 1);
    EXPECT_EQ(platform::GetInstanceLockPath("Hovarin"), "/run/user/42/Hovarin.lock");
    ::setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
    ::unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(platform::GetInstanceLockPath("Hovarin"), "/tmp/cfg/Quillaron/Hovarin/Hovarin.lock");
    if (runtime != nullptr)
        ::setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
}

} // namespace
