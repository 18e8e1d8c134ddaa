// orvane-selftest: loads libOrvaneUtility with dlopen, calls RunTests with its own arguments and
// exits with its result.
//
// Usage: orvane-selftest [--library PATH] [googletest options...]
// Without --library it loads the library of its own build tree when that file exists, and
// otherwise the installed one, found the way the dynamic loader finds it (rpath, LD_LIBRARY_PATH,
// the system folders). The build tree's library is named by its full path because a sanitizer
// runtime that intercepts dlopen hides this program's rpath from the loader.
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
using RunTestsFunction = int (*)(int*, char**);

constexpr int kLoadFailure = 2;
} // namespace

int main(int argc, char** argv)
{
    std::string library =
        access(ORVANE_BUILT_LIBRARY, F_OK) == 0 ? ORVANE_BUILT_LIBRARY : ORVANE_LIBRARY_FILE;
    std::vector<char*> arguments;
    arguments.push_back(argv[0]);
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--library") == 0 && i + 1 < argc)
        {
            library = argv[++i];
            continue;
        }
        arguments.push_back(argv[i]);
    }
    arguments.push_back(nullptr);

    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
    {
        std::fprintf(stderr, "orvane-selftest: cannot load %s: %s\n", library.c_str(), dlerror());
        return kLoadFailure;
    }
    auto runTests = reinterpret_cast<RunTestsFunction>(dlsym(handle, "RunTests"));
    if (runTests == nullptr)
    {
        std::fprintf(stderr, "orvane-selftest: %s has no RunTests: %s\n", library.c_str(),
                     dlerror());
        return kLoadFailure;
    }

    int count = static_cast<int>(arguments.size()) - 1;
    const int result = runTests(&count, arguments.data());
    // The library stays loaded: its exit-time singletons are destroyed at process exit, as in a
    // host that never unloads it.
    return result;
}
