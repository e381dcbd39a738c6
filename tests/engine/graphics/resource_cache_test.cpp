/*
 * Checks reference counting for cached resources: how a cache hands out and drops entries, and how
 * the holder class shares one reference among its copies. Test resources write their name to a
 * list on deletion, so that list shows when and in which order they go. The list belongs to the
 * test and is declared before the cache, because the cache's destructor can still delete resources
 * that write to it.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/graphics/resource.h"

namespace
{

// A resource that notes its deletion, and may release another on the way.
class NotedResource : public CMResource
{
public:
    NotedResource(std::u16string name, std::vector<std::u16string>* deleted)
        : CMResource(std::move(name)), m_deleted(deleted)
    {
    }
    // The name is noted before the held resource is released, so an outer deletion stands in the
    // list ahead of the one it causes.
    ~NotedResource() override
    {
        m_deleted->push_back(GetNameText());
        if (held != nullptr)
            held->Release();
    }
    // When set, it owns one reference, given back by the destructor.
    CMResource* held = nullptr;

private:
    std::vector<std::u16string>* m_deleted;
};

// Returns the resource with the one reference it was born with, which now belongs to the caller.
// SetCache gives the resource its way back to the cache, so that its last Release can remove the
// entry.
NotedResource* Enter(CMResourceCache& cache, const std::u16string& name, std::vector<std::u16string>* deleted)
{
    auto* resource = new NotedResource(name, deleted);
    resource->SetCache(&cache);
    cache.Add(resource);
    return resource;
}

TEST(ResourceCache, FindAddsAReferenceAndTheLastReleaseErasesTheEntry)
{
    std::vector<std::u16string> deleted;
    CMResourceCache cache;
    NotedResource* a = Enter(cache, u"a.png3", &deleted);
    EXPECT_EQ(a->GetRefCount(), 1);
    EXPECT_EQ(std::u16string(a->GetName()), u"a.png3");
    EXPECT_EQ(cache.Find(u"a.png3"), a);
    EXPECT_EQ(a->GetRefCount(), 2);
    // Names compare exactly.
    EXPECT_EQ(cache.Find(u"A.png3"), nullptr);
    EXPECT_EQ(cache.Find(u"a.png"), nullptr);
    a->Release();
    EXPECT_TRUE(deleted.empty());
    a->Release();
    EXPECT_EQ(deleted, std::vector<std::u16string>{u"a.png3"});
    EXPECT_EQ(cache.Find(u"a.png3"), nullptr);
    EXPECT_EQ(cache.GetCount(), 0u);
}

TEST(ResourceCache, CreationNumbersFollowTheOrderOfMaking)
{
    std::vector<std::u16string> deleted;
    CMResourceCache cache;
    NotedResource* first = Enter(cache, u"b", &deleted);
    // Neither resource is released here; the cache deletes them when it goes out of scope.
    NotedResource* second = Enter(cache, u"a", &deleted);
    EXPECT_GT(first->GetCreationNumber(), 0u);
    EXPECT_EQ(second->GetCreationNumber(), first->GetCreationNumber() + 1);
}

TEST(ResourceCache, AResourceOutsideACacheDeletesItself)
{
    std::vector<std::u16string> deleted;
    auto* loose = new NotedResource(u"", &deleted);
    // An empty name still gives a readable pointer: the first byte of its terminator ends the
    // comparison.
    EXPECT_STREQ(reinterpret_cast<const char*>(loose->GetName()), "");
    loose->AddRef();
    loose->Release();
    EXPECT_TRUE(deleted.empty());
    loose->Release();
    EXPECT_EQ(deleted.size(), 1u);
}

TEST(ResourceCache, DestroyingTheCacheDeletesWhatItHoldsWhateverTheCounts)
{
    std::vector<std::u16string> deleted;
    {
        CMResourceCache cache;
        NotedResource* a = Enter(cache, u"a", &deleted);
        NotedResource* b = Enter(cache, u"b", &deleted);
        NotedResource* c = Enter(cache, u"c", &deleted);
        // Now "b" counts two references that nobody gives back, and it must go with the cache all
        // the same.
        b->AddRef();
        // Deleting "a" releases the last reference of "c" on the way.
        a->held = c;
        (void)a;
    }
    // Three notes for three resources: "c" is deleted inside the destructor of "a", so the cache
    // must not delete it again when it continues.
    ASSERT_EQ(deleted.size(), 3u);
    EXPECT_EQ(deleted[0], u"a");
    EXPECT_EQ(deleted[1], u"c");
    EXPECT_EQ(deleted[2], u"b");
}

TEST(ResourceRef, AHolderTakesOverTheGettersReferenceAndReleasesOnceAtTheLastCopy)
{
    std::vector<std::u16string> deleted;
    CMResourceCache cache;
    NotedResource* resource = Enter(cache, u"model", &deleted);
    {
        // Taking over leaves the count at 1. The copies, also the one to the base type, share that
        // single reference instead of adding their own.
        CMResourceRef<NotedResource> first(resource);
        EXPECT_EQ(resource->GetRefCount(), 1);
        CMResourceRef<NotedResource> copy = first;
        CMResourceRef<CMResource> base = copy;
        EXPECT_EQ(resource->GetRefCount(), 1);
        EXPECT_EQ(base.Get(), resource);
        // These calls empty two holders, while "base" still keeps the resource until the block
        // ends.
        first.Release();
        copy.Release();
        EXPECT_TRUE(deleted.empty());
    }
    EXPECT_EQ(deleted, std::vector<std::u16string>{u"model"});
}

TEST(ResourceRef, SharingAResourceOnlySeenAddsAReference)
{
    std::vector<std::u16string> deleted;
    CMResourceCache cache;
    NotedResource* resource = Enter(cache, u"tex", &deleted);
    {
        CMResourceRef<NotedResource> owner(resource);
        {
            CMResourceRef<NotedResource> shared = CMResourceRef<NotedResource>::Share(resource);
            // One reference for the owner and one for the shared holder, which gives its own back
            // at the end of the block.
            EXPECT_EQ(resource->GetRefCount(), 2);
        }
        EXPECT_EQ(resource->GetRefCount(), 1);
        EXPECT_TRUE(deleted.empty());
        // Reset takes over another reference and lets the old one go.
        owner.Reset(cache.Find(u"tex") != nullptr ? resource : nullptr);
        // Find raised the count to 2, and Reset let go of the reference the owner had before,
        // although both are the same resource.
        EXPECT_EQ(resource->GetRefCount(), 1);
    }
    EXPECT_EQ(deleted.size(), 1u);
    CMResourceRef<NotedResource> empty;
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_FALSE(CMResourceRef<NotedResource>::Share(nullptr));
}

} // namespace
