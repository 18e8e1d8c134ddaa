// Tests of activation contexts: creation checks, moves and releases, and the registry.
#include "orvane/diagnostics/ActivationContext.h"

#include "orvane/diagnostics/ActivationContextManager.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>
#include <utility>

#include "tests/support/Process.h"
#include "tests/support/TempDir.h"

namespace
{

using Orvane::Utility::BadActivationContext;
using Orvane::Utility::CActivationContext;
using Orvane::Utility::CActivationContextManager;

// Checks how activation contexts are created, moved, activated and registered, using manifests
// from the test data folder. Ownership is followed through LiveActCtxCount: each test that counts
// takes a baseline first and compares against it, so a leaked or doubly released context shows as
// a wrong difference. The registry is shared by the whole process and looks contexts up by
// manifest path. Its behaviour after its own destruction can only be seen while a process exits,
// so that test runs a helper program and compares its output.
const std::string c_dataDir = ORVANE_TEST_DATA_DIR;
// Built from c_dataDir, so it must stay below it: statics of one source file are initialized in
// the order they are written.
const std::string c_manifest = c_dataDir + "/activation_context_assembly.manifest";

TEST(ActivationContextTest, BadManifestOrFolderThrowsBadException)
{
    Orvane::Test::TempDir dir;
    struct Case
    {
        const char* name;
        std::string manifest;
        std::string folder;
    };
    // Each case spoils one argument and keeps the other valid, so the exception can only come from
    // the spoiled one.
    const Case cases[] = {
        {"missing manifest", dir.File("none.manifest"), c_dataDir},
        {"manifest is a folder", dir.Path(), c_dataDir},
        {"malformed XML", c_dataDir + "/activation_context_malformed.manifest", c_dataDir},
        {"another root element", c_dataDir + "/activation_context_other_root.manifest", c_dataDir},
        {"missing folder", c_manifest, dir.File("no-such-folder")},
        {"folder is a file", c_manifest, c_manifest},
    };
    const std::size_t liveBefore = LiveActCtxCount();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        try
        {
            CActivationContext context(c.manifest, c.folder);
            ADD_FAILURE() << "no exception";
        }
        catch (const BadActivationContext& error)
        {
            EXPECT_STREQ(error.what(), "bad exception");
            // Binding to the base reference proves that handlers for std::bad_exception catch this
            // type too.
            const std::bad_exception& base = error;
            EXPECT_STREQ(base.what(), "bad exception");
        }
        try
        {
            CActivationContextManager::SetContext(c.manifest, c.folder);
            ADD_FAILURE() << "no exception";
        }
        catch (const BadActivationContext&)
        {
        }
        // A failed SetContext must leave no entry behind. The last two cases use c_manifest
        // itself, so this holds only while no test in this process registers that path.
        EXPECT_EQ(CActivationContextManager::GetContext(c.manifest), nullptr);
    }
    EXPECT_EQ(LiveActCtxCount(), liveBefore);
}

TEST(ActivationContextTest, MovesTransferTheContextAndReleaseOnce)
{
    const std::size_t liveBefore = LiveActCtxCount();
    {
        std::map<int, CActivationContext> contexts;
        contexts.emplace(10, CActivationContext());
        EXPECT_EQ(contexts.size(), 1u);
    }
    EXPECT_EQ(LiveActCtxCount(), liveBefore);
    {
        CActivationContext source(c_manifest, c_dataDir);
        EXPECT_EQ(LiveActCtxCount(), liveBefore + 1);
        CActivationContext target(std::move(source));
        {
            // Moves from the already emptied source. The destruction of this object must not
            // release the context that target now owns, so the count stays at one above the
            // baseline.
            CActivationContext dropped(std::move(source));
        }
        EXPECT_EQ(LiveActCtxCount(), liveBefore + 1);
        ASSERT_TRUE(target.Activate());
        EXPECT_NE(ActiveActCtxOfThisThread(), nullptr);
        target.Deactivate();
        EXPECT_EQ(ActiveActCtxOfThisThread(), nullptr);

        CActivationContext other(c_manifest, c_dataDir);
        EXPECT_EQ(LiveActCtxCount(), liveBefore + 2);
        // Assignment releases the context target held and takes over the other one, so two live
        // contexts become one.
        target = std::move(other);
        EXPECT_EQ(LiveActCtxCount(), liveBefore + 1);
        auto& self = target;
        // Moving an object onto itself must keep its context: the count is unchanged and it still
        // activates.
        target = std::move(self);
        EXPECT_EQ(LiveActCtxCount(), liveBefore + 1);
        EXPECT_TRUE(target.Activate());
        target.Deactivate();
    }
    EXPECT_EQ(LiveActCtxCount(), liveBefore);
}

TEST(ActivationContextTest, ActivationIsSeenOnlyByItsOwnThreadOfTwoThreads)
{
    CActivationContext context(c_manifest, c_dataDir);
    ASSERT_TRUE(context.Activate());
    // Starts at a value other than nullptr, so the check below fails if the thread never stores
    // its result. The join comes before the read.
    HANDLE seenByOtherThread = INVALID_HANDLE_VALUE;
    std::thread([&] { seenByOtherThread = ActiveActCtxOfThisThread(); }).join();
    EXPECT_EQ(seenByOtherThread, nullptr);
    EXPECT_NE(ActiveActCtxOfThisThread(), nullptr);
    context.Deactivate();
    EXPECT_EQ(ActiveActCtxOfThisThread(), nullptr);
}

TEST(ActivationContextTest, RegistryReplacesByExactPath)
{
    const std::size_t liveBefore = LiveActCtxCount();
    Orvane::Test::TempDir dir;
    // A private copy gives the registry a path that no other test uses.
    const std::string manifest = dir.File("Registry.manifest");
    Orvane::Test::WriteFile(manifest, Orvane::Test::ReadFile(c_manifest));

    CActivationContextManager::SetContext(manifest, c_dataDir);
    CActivationContext* first = CActivationContextManager::GetContext(manifest);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(LiveActCtxCount(), liveBefore + 1);
    CActivationContextManager::SetContext(manifest, dir.Path());
    // One entry, now holding the newer context; the older one was released.
    EXPECT_EQ(CActivationContextManager::GetContext(manifest), first);
    EXPECT_EQ(LiveActCtxCount(), liveBefore + 1);
    EXPECT_TRUE(first->Activate());
    first->Deactivate();

    // Lookup compares the path exactly: names that differ from Registry.manifest only in case find
    // nothing.
    EXPECT_EQ(CActivationContextManager::GetContext(dir.File("registry.manifest")), nullptr);
    EXPECT_EQ(CActivationContextManager::GetContext(dir.File("REGISTRY.MANIFEST")), nullptr);
    EXPECT_EQ(CActivationContextManager::GetContext(""), nullptr);
}

TEST(ActivationContextTest, UseAfterExitReportsTheDeadReferenceOnce)
{
    // The helper looks the path up once in main and twice from a static destructor that runs after
    // the registry's. The first late lookup throws, the second returns null.
    const auto result =
        Orvane::Test::RunProcess({std::string(ORVANE_HELPER_DIR) + "/ActivationContextHelper"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "in main: found\n"
                          "attempt 1: logic_error: Dead Reference Detected\n"
                          "attempt 2: not found\n");
}

} // namespace
