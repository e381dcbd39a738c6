/*
 * Checks how CMCountedPtr shares, hands over and destroys the object it holds. Each test that
 * needs an object gives Tracked the address of a local counter, which the destructor raises, so
 * the counter shows when an object died and how often.
 */
#include "core/counted_ptr.h"

#include <gtest/gtest.h>

namespace
{

// The counter belongs to the test and must outlive the object. The virtual destructor lets a
// Derived be deleted through a Tracked pointer.
struct Tracked
{
    explicit Tracked(int* deaths) : deaths(deaths) {}
    virtual ~Tracked() { ++*deaths; }
    int* deaths;
};

struct Derived : Tracked
{
    using Tracked::Tracked;
};

TEST(CountedPtr, EmptyCopiesStayEmpty)
{
    CMCountedPtr<Tracked> empty;
    CMCountedPtr<Tracked> copy(empty);
    EXPECT_TRUE(copy.IsEmpty());
    EXPECT_EQ(copy.GetCount(), 0);
}

TEST(CountedPtr, LastReleaseDestroysOnce)
{
    int deaths = 0;
    CMCountedPtr<Tracked> first(new Tracked(&deaths));
    CMCountedPtr<Tracked> second(first);
    EXPECT_EQ(second.GetCount(), 2);
    first.Release();
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(second.GetCount(), 1);
    second.Release();
    EXPECT_EQ(deaths, 1);
    // This pointer has already let go, so another Release must not destroy the object again.
    second.Release();
    EXPECT_EQ(deaths, 1);
}

TEST(CountedPtr, ResetAdoptsAndNullDestroys)
{
    int deaths = 0;
    CMCountedPtr<Tracked> p;
    p.Reset(new Tracked(&deaths));
    EXPECT_EQ(p.GetCount(), 1);
    Tracked* held = p.Get();
    // Resetting to the pointer already held must not destroy the object first, or p would keep a
    // dangling pointer.
    p.Reset(held);
    EXPECT_EQ(deaths, 0);
    p.Reset(nullptr);
    EXPECT_EQ(deaths, 1);
    EXPECT_TRUE(p.IsEmpty());
}

TEST(CountedPtr, DetachHandsOverTheObject)
{
    int deaths = 0;
    CMCountedPtr<Tracked> p(new Tracked(&deaths));
    Tracked* raw = p.Detach();
    p.Release();
    EXPECT_EQ(deaths, 0);
    // After Detach the test owns the object, so it has to delete it itself.
    delete raw;
    EXPECT_EQ(deaths, 1);
}

TEST(CountedPtr, DetachFromSharedKeepsOthersAlive)
{
    int deaths = 0;
    CMCountedPtr<Tracked> a(new Tracked(&deaths));
    CMCountedPtr<Tracked> b(a);
    // The returned pointer can be dropped here because b still owns the object; the count goes
    // from 2 to 1.
    a.Detach();
    EXPECT_EQ(b.GetCount(), 1);
    b.Release();
    EXPECT_EQ(deaths, 1);
}

TEST(CountedPtr, AssignSharesAndReleasesTheOld)
{
    int deaths = 0;
    CMCountedPtr<Tracked> a(new Tracked(&deaths));
    CMCountedPtr<Tracked> b(new Tracked(&deaths));
    a.Assign(b);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(b.GetCount(), 2);
    a.Assign(b);
    EXPECT_EQ(b.GetCount(), 2);
    // Assigned to itself through a reference, as code that does not know it
    // holds the same pointer would.
    const CMCountedPtr<Tracked>& same = a;
    a = same;
    EXPECT_EQ(b.GetCount(), 2);
}

TEST(CountedPtr, DerivedSharesCountWithBase)
{
    int deaths = 0;
    CMCountedPtr<Derived> d(new Derived(&deaths));
    CMCountedPtr<Tracked> base(d);
    EXPECT_EQ(d.GetCount(), 2);
    d.Release();
    base.Release();
    EXPECT_EQ(deaths, 1);
}

} // namespace
