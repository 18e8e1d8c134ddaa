// Activation contexts as counted handles to checked manifests, and a per-thread activation stack.
#include "orvane/platform/ActivationContextApi.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace
{

// The handles of the live contexts; each holds only the one reference CreateActCtxA gave it.
struct Registry
{
    // Guards `live`; each function that reads or changes the set takes it first.
    std::mutex mutex;
    std::set<HANDLE> live;
};

Registry& Contexts()
{
    // Never destroyed: contexts owned by static objects are released after other statics end.
    static auto* registry = new Registry;
    return *registry;
}

// Compares the handle's value only and never reads through it, so a stale or foreign handle can be
// asked about.
bool IsLive(HANDLE context)
{
    auto& registry = Contexts();
    std::lock_guard<std::mutex> lock(registry.mutex);
    return registry.live.count(context) != 0;
}

// The activations of this thread, each a cookie with its context. The last entry is the active
// one.
thread_local std::vector<std::pair<ULONG_PTR, HANDLE>> t_activations;
// Shared by all threads, so a cookie from one thread does not match an entry of another.
std::atomic<ULONG_PTR> s_nextCookie{1};

struct DocumentFreer
{
    void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
};

// Parses the document and looks only at the name of its root element. A file that cannot be read
// or parsed counts as no manifest, and network access is turned off.
bool IsAssemblyManifest(const char* path)
{
    const std::unique_ptr<xmlDoc, DocumentFreer> document(
        xmlReadFile(path, nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    if (!document)
        return false;
    const xmlNode* root = xmlDocGetRootElement(document.get());
    return root != nullptr &&
           std::strcmp(reinterpret_cast<const char*>(root->name), "assembly") == 0;
}

// Accepts null and answers false, so the caller need not check the path first.
bool IsFolder(const char* path)
{
    struct stat facts
    {
    };
    return path != nullptr && ::stat(path, &facts) == 0 && S_ISDIR(facts.st_mode);
}

} // namespace

// Runs every check before it allocates, so a refused description leaves nothing to release.
HANDLE CreateActCtxA(const ACTCTXA* description)
{
    // The size must match exactly, and a flag other than the directory one is refused, as is any
    // source other than a file path.
    if (description == nullptr || description->cbSize != sizeof(ACTCTXA) ||
        (description->dwFlags & ~ACTCTX_FLAG_ASSEMBLY_DIRECTORY_VALID) != 0 ||
        description->lpSource == nullptr || description->lpResourceName != nullptr ||
        description->lpApplicationName != nullptr || description->hModule != nullptr)
        return INVALID_HANDLE_VALUE;
    struct stat facts
    {
    };
    if (::stat(description->lpSource, &facts) != 0 || !S_ISREG(facts.st_mode) ||
        !IsAssemblyManifest(description->lpSource))
        return INVALID_HANDLE_VALUE;
    // The directory is looked at only when its flag is set; otherwise its value has no effect.
    if ((description->dwFlags & ACTCTX_FLAG_ASSEMBLY_DIRECTORY_VALID) != 0 &&
        !IsFolder(description->lpAssemblyDirectory))
        return INVALID_HANDLE_VALUE;
    // The handle is an address of its own, so no two live contexts share one.
    HANDLE context = new char;
    auto& registry = Contexts();
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.live.insert(context);
    return context;
}

void ReleaseActCtx(HANDLE context)
{
    auto& registry = Contexts();
    std::unique_lock<std::mutex> lock(registry.mutex);
    // Erasing decides who deletes: of two threads that release the same handle at once, one finds
    // it and the other returns. Null and unknown handles end here too.
    if (registry.live.erase(context) == 0)
        return;
    lock.unlock();
    delete static_cast<char*>(context);
}

// A null context is allowed and pushes an entry that makes no context active until it is
// deactivated.
BOOL ActivateActCtx(HANDLE context, ULONG_PTR* cookie)
{
    if (cookie == nullptr || (context != nullptr && !IsLive(context)))
        return 0;
    const ULONG_PTR next = s_nextCookie.fetch_add(1);
    t_activations.emplace_back(next, context);
    *cookie = next;
    return 1;
}

BOOL DeactivateActCtx(DWORD /*flags*/, ULONG_PTR cookie)
{
    for (auto entry = t_activations.rbegin(); entry != t_activations.rend(); ++entry)
    {
        if (entry->first == cookie)
        {
            // Removes the entry and all those activated after it: with cookies 1, 2 and 3,
            // deactivating 2 leaves only 1. A reverse iterator's base lies one past its element,
            // hence the step before the conversion.
            t_activations.erase(std::next(entry).base(), t_activations.end());
            return 1;
        }
    }
    // The cookie is unknown to this thread, and its stack is left unchanged.
    return 0;
}

// Null means either that nothing is activated or that the latest activation was of a null context.
HANDLE ActiveActCtxOfThisThread()
{
    return t_activations.empty() ? nullptr : t_activations.back().second;
}

std::size_t LiveActCtxCount()
{
    auto& registry = Contexts();
    std::lock_guard<std::mutex> lock(registry.mutex);
    return registry.live.size();
}
