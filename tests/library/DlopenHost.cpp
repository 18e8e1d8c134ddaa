// A plain host that does not link the library: it loads it with dlopen and checks what loading
// did. Usage: orvane-dlopen-host <path of libOrvaneUtility.so>. Prints one line per check and
// exits 0 when all hold.
#include "orvane/core/ApplicationProperties.h"

#include <cstdio>
#include <dirent.h>
#include <dlfcn.h>
#include <exception>
#include <memory>
#include <new>
#include <string>

namespace
{
int ThreadCount()
{
    int count = 0;
    if (DIR* tasks = opendir("/proc/self/task"))
    {
        while (const dirent* entry = readdir(tasks))
            if (entry->d_name[0] != '.')
                ++count;
        closedir(tasks);
    }
    return count;
}

bool Check(bool condition, const char* what)
{
    std::printf("%s: %s\n", what, condition ? "yes" : "NO");
    return condition;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fputs("usage: orvane-dlopen-host <library path>\n", stderr);
        return 2;
    }
    const int threadsBefore = ThreadCount();
    const std::new_handler handlerBefore = std::get_new_handler();
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
    {
        std::fprintf(stderr, "dlopen failed: %s\n", dlerror());
        return 3;
    }
    bool ok = Check(ThreadCount() == threadsBefore, "no thread started by loading");
    ok = Check(handlerBefore == nullptr && std::get_new_handler() != nullptr,
               "new-handler installed by loading") &&
         ok;

    // The factories were filled at load: the library's own creator answers "MFC".
    using Create =
        std::unique_ptr<Orvane::Utility::CApplicationPropertiesImpl> (*)(const std::string&);
    const auto create = reinterpret_cast<Create>(
        dlsym(library, "_ZN6Orvane7Utility31CreateApplicationPropertiesImplERKNSt7__cxx1112basic_"
                       "stringIcSt11char_traitsIcESaIcEEE"));
    bool factory = false;
    if (create != nullptr)
    {
        try
        {
            factory = create("MFC") != nullptr;
        }
        catch (const std::exception& e)
        {
            std::fprintf(stderr, "MFC factory: %s\n", e.what());
        }
    }
    ok = Check(factory, "application-property factory registered at load") && ok;
    ok = Check(dlsym(library, "RunTests") != nullptr, "RunTests exported") && ok;
    ok = Check(ThreadCount() == threadsBefore, "still no thread after using it") && ok;
    return ok ? 0 : 1;
}
