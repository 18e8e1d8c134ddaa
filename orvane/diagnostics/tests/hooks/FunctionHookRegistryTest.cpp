// Tests of GOT patching on real modules: slots checked at the offsets readelf gives, page
// protections, name matching, modules loaded later, refusal while committed, and the header
// checks of a module.
#include "orvane/diagnostics/FunctionHookRegistry.h"

#include "orvane/platform/LastError.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <dlfcn.h>
#include <link.h>
#include <sstream>
#include <string>
#include <sys/auxv.h>
#include <vector>

#include "DiagnosticsTestSupport.h"
#include "HookTestSupport.h"
#include "Process.h"
#include "TempDir.h"

namespace
{

using Orvane::Memory::CFunctionHookRegistry;
using Orvane::Memory::HookFuncDesc;
using namespace Orvane::Test;

// Exposes the module-header lookup.
class InspectedRegistry : public CFunctionHookRegistry
{
public:
    using CFunctionHookRegistry::GetNamedImportDescriptor;
};

// The added 1000 tells the hook from the real function by result alone: a call with 1 gives 1001
// here and 2 there.
int TargetHook(int value)
{
    return value + 1000;
}

using UserCall = int (*)(int);
using UserPointer = UserCall (*)();

// A user library opened beside the provider, with its PLT slot of ht_target and, in the lazily
// bound variant, its GOT slot of ht_pointer_target.
struct UserLibrary
{
    // The provider is opened first and globally, so that the user library's reference to ht_target
    // can bind to it. If either open fails, the remaining pointers stay null and Loaded() returns
    // false.
    explicit UserLibrary(const std::string& variant, int mode = RTLD_NOW)
        : path(HookLibrary("ht_user_" + variant))
    {
        provider = dlopen(HookLibrary("ht_provider").c_str(), RTLD_NOW | RTLD_GLOBAL);
        handle = dlopen(path.c_str(), mode | RTLD_LOCAL);
        if (provider == nullptr || handle == nullptr)
            return;
        real = dlsym(provider, "ht_target");
        realPointerTarget = dlsym(provider, "ht_pointer_target");
        call = reinterpret_cast<UserCall>(dlsym(handle, "ht_user_call"));
        pointer = reinterpret_cast<UserPointer>(dlsym(handle, "ht_user_pointer"));
        // Relocation offsets are relative to the load base, so a slot's address in memory is the
        // bias plus the offset read from the file.
        const std::uintptr_t bias = LoadBias(handle);
        jumpSlot = reinterpret_cast<std::uintptr_t*>(
            bias + RelocationOffset(path, "R_X86_64_JUMP_SLOT", "ht_target"));
        // A variant without ht_user_pointer leaves gotSlot null, and the tests skip the GOT checks
        // for it.
        if (pointer != nullptr)
            gotSlot = reinterpret_cast<std::uintptr_t*>(
                bias + RelocationOffset(path, "R_X86_64_GLOB_DAT", "ht_pointer_target"));
    }
    // Closes the user library before the provider it calls into. It also runs after a partly
    // failed open, hence the separate null checks.
    ~UserLibrary()
    {
        if (handle != nullptr)
            dlclose(handle);
        if (provider != nullptr)
            dlclose(provider);
    }
    // A copy would close both handles a second time.
    UserLibrary(const UserLibrary&) = delete;
    UserLibrary& operator=(const UserLibrary&) = delete;

    // pointer is left out because not every variant exports it.
    bool Loaded() const { return call != nullptr && real != nullptr; }

    std::string path;
    void* provider = nullptr;
    void* handle = nullptr;
    void* real = nullptr;
    void* realPointerTarget = nullptr;
    UserCall call = nullptr;
    UserPointer pointer = nullptr;
    // Both slots point into the mapped library, so they may be read only while handle is open.
    std::uintptr_t* jumpSlot = nullptr;
    std::uintptr_t* gotSlot = nullptr;
};

// The default names are in upper case, so most tests here also depend on matching that ignores
// case. real is the address that Uncommit puts into the slot.
HookFuncDesc TargetDescriptor(void* real, const char* name = "HT_TARGET",
                              const char* library = "LIBHT_PROVIDER.SO")
{
    return HookFuncDesc{name, 0, reinterpret_cast<void*>(&TargetHook), real, library};
}

std::uintptr_t Address(const void* function)
{
    return reinterpret_cast<std::uintptr_t>(function);
}

} // namespace

TEST(FunctionHookRegistry, CommitRewritesBothSlotsAndUncommitRestoresThemExactly)
{
    for (const char* variant : {"lazy", "now"})
    {
        SCOPED_TRACE(variant);
        // RTLD_LAZY leaves the jump slot unresolved until the first call, so Commit meets a slot
        // that does not yet hold the real address.
        UserLibrary user(variant, std::strcmp(variant, "lazy") == 0 ? RTLD_LAZY : RTLD_NOW);
        ASSERT_TRUE(user.Loaded()) << dlerror();
        // Writing a slot can require changing its page's protection; comparing the mappings before
        // and after shows that it was put back.
        const std::string mapsBefore = MapsOf(user.path);
        ASSERT_FALSE(mapsBefore.empty());

        CFunctionHookRegistry registry;
        ASSERT_EQ(registry.Register(TargetDescriptor(user.real)), 1);
        ASSERT_EQ(registry.Register(TargetDescriptor(user.realPointerTarget, "ht_pointer_target")),
                  1);
        ASSERT_EQ(registry.Commit(), 1);
        EXPECT_TRUE(registry.IsCommitted());
        EXPECT_EQ(*user.jumpSlot, Address(reinterpret_cast<void*>(&TargetHook)));
        EXPECT_EQ(user.call(1), 1001);
        if (user.gotSlot != nullptr)
        {
            EXPECT_EQ(*user.gotSlot, Address(reinterpret_cast<void*>(&TargetHook)));
            // Here the library only returns the address it loads from its GOT slot, so this checks
            // a function pointer being taken, not a call.
            EXPECT_EQ(user.pointer(), &TargetHook);
        }
        EXPECT_EQ(MapsOf(user.path), mapsBefore);

        ASSERT_EQ(registry.Uncommit(), 1);
        EXPECT_FALSE(registry.IsCommitted());
        // Also the lazy slot, which held the PLT entry before, now holds the real address.
        EXPECT_EQ(*user.jumpSlot, Address(user.real));
        if (user.gotSlot != nullptr)
        {
            EXPECT_EQ(*user.gotSlot, Address(user.realPointerTarget));
            EXPECT_EQ(user.pointer(), user.realPointerTarget);
        }
        // The call now reaches the real function, which returns its argument plus one.
        EXPECT_EQ(user.call(1), 2);
        EXPECT_EQ(MapsOf(user.path), mapsBefore);
    }
}

TEST(FunctionHookRegistry, NamesMatchWithoutRegardToCaseAndOnlyForTheirLibrary)
{
    struct Case
    {
        const char* name;
        const char* function;
        const char* library;
        bool patched;
    };
    // The third row has the right function but the wrong library, and the last is one letter
    // short, so a prefix match would wrongly patch it.
    const Case cases[] = {
        {"exact names", "ht_target", "libht_provider.so", true},
        {"other case", "Ht_Target", "LibHT_Provider.SO", true},
        {"another library", "ht_target", "libc.so.6", false},
        {"another function", "ht_targe", "libht_provider.so", false},
    };
    // One library serves all the rows, so each must leave the slot unpatched for the next.
    UserLibrary user("now");
    ASSERT_TRUE(user.Loaded()) << dlerror();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CFunctionHookRegistry registry;
        registry.Register(TargetDescriptor(user.real, c.function, c.library));
        registry.Commit();
        // 5 becomes 1005 through the hook and 6 through the real function.
        EXPECT_EQ(user.call(5), c.patched ? 1005 : 6);
        EXPECT_EQ(*user.jumpSlot == Address(reinterpret_cast<void*>(&TargetHook)), c.patched);
        registry.Uncommit();
        EXPECT_EQ(user.call(5), 6);
    }
}

TEST(FunctionHookRegistry, ALibraryLoadedAfterCommitKeepsItsSlots)
{
    UserLibrary user("now");
    ASSERT_TRUE(user.Loaded()) << dlerror();
    CFunctionHookRegistry registry;
    registry.Register(TargetDescriptor(user.real));
    ASSERT_EQ(registry.Commit(), 1);
    {
        // Commit patches the modules loaded at that moment, so this one keeps the real address. It
        // is also closed before Uncommit, which must cope with the list of modules having changed
        // since Commit.
        UserLibrary late("late");
        ASSERT_TRUE(late.Loaded()) << dlerror();
        EXPECT_EQ(*late.jumpSlot, Address(late.real));
        EXPECT_EQ(late.call(1), 2);
        EXPECT_EQ(user.call(1), 1001);
    }
    registry.Uncommit();
}

TEST(FunctionHookRegistry, RegisterIsRefusedWhileCommitted)
{
    UserLibrary user("now");
    ASSERT_TRUE(user.Loaded()) << dlerror();
    CFunctionHookRegistry registry;
    EXPECT_EQ(registry.Register(TargetDescriptor(user.real)), 1);
    registry.Commit();
    // Refusal returns 0 and leaves the list at one descriptor. After Uncommit the same call
    // succeeds, and since names differing only in case are not merged, the list grows to two.
    EXPECT_EQ(registry.Register(TargetDescriptor(user.real, "ht_target")), 0);
    EXPECT_EQ(registry.GetDescriptors().size(), 1u);
    registry.Uncommit();
    EXPECT_EQ(registry.Register(TargetDescriptor(user.real, "ht_target")), 1);
    EXPECT_EQ(registry.GetDescriptors().size(), 2u);
}

TEST(FunctionHookRegistry, DestroyingACommittedRegistryRestoresTheSlots)
{
    UserLibrary user("now");
    ASSERT_TRUE(user.Loaded()) << dlerror();
    {
        // The registry goes out of scope still committed, so its destructor has to undo the patch.
        // user is declared outside and outlives it, which keeps the slot mapped for the check that
        // follows.
        CFunctionHookRegistry registry;
        registry.Register(TargetDescriptor(user.real));
        registry.Commit();
        ASSERT_EQ(user.call(1), 1001);
    }
    EXPECT_EQ(*user.jumpSlot, Address(user.real));
    EXPECT_EQ(user.call(1), 2);
}

TEST(FunctionHookRegistry, ImportDescriptorsOfModuleHeaders)
{
    UserLibrary user("now");
    ASSERT_TRUE(user.Loaded()) << dlerror();
    Dl_info info{};
    // dladdr turns the address of a function in the library into the module's base, where its ELF
    // header lies.
    ASSERT_NE(dladdr(reinterpret_cast<void*>(user.call), &info), 0);
    const void* module = info.dli_fbase;

    // The descriptor is an entry of the module's symbol version needs, which are grouped by the
    // library they come from.
    const Elf64_Verneed* provider =
        InspectedRegistry::GetNamedImportDescriptor(module, "LIBHT_PROVIDER.SO");
    ASSERT_NE(provider, nullptr);
    // A null name asks for no particular library and still finds an entry.
    EXPECT_NE(InspectedRegistry::GetNamedImportDescriptor(module, nullptr), nullptr);
    EXPECT_EQ(InspectedRegistry::GetNamedImportDescriptor(module, "libnothing.so"), nullptr);

    // Not an ELF header, or no readable memory at all.
    const std::vector<char> text(256, 'x');
    for (const void* bad :
         {static_cast<const void*>(text.data()), static_cast<const void*>(nullptr),
          reinterpret_cast<const void*>(std::uintptr_t{4096})})
    {
        // Cleared for each address, so the code checked below must come from this call and not
        // from the one before.
        SetLastError(0);
        EXPECT_EQ(InspectedRegistry::GetNamedImportDescriptor(bad, nullptr), nullptr);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }

    // The vDSO is a valid module with nothing to relocate.
    const auto* vdso = reinterpret_cast<const void*>(getauxval(AT_SYSINFO_EHDR));
    ASSERT_NE(vdso, nullptr);
    // 1234 is a marker: a valid module without a descriptor also gives null but must leave the
    // last error alone, which sets it apart from a bad header.
    SetLastError(1234);
    EXPECT_EQ(InspectedRegistry::GetNamedImportDescriptor(vdso, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), 1234u);
}
