// The current user's registry over a registry-export file, re-read when the file changes.
#include "orvane/platform/Registry.h"

#include "orvane/platform/internal/RegistryFile.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

using Orvane::Platform::Registry::Contents;
using Orvane::Platform::Registry::Key;

// Answers registry calls from a text file, without writing to it. Opening a key finds the file's
// path, takes a parsed snapshot of the file, from a cache where the file's status allows, and
// looks up the full key name in that map. The key handed out shares ownership of the snapshot, so
// it still works after the file changes and the cache moves on. A query reads through the open
// key; for the root it first opens a temporary key. The cache is shared by all threads under its
// mutex, which is not held while the file is read.
struct HKEY__
{
    // Null for the root, whose contents are taken afresh at each use.
    std::shared_ptr<const Contents> contents;
    // Points into the map that `contents` keeps alive, so the two must be set together. It stays
    // null in the root and must not be followed there.
    const Key* key = nullptr;
    // The full name from the root down, to which opens below this key append. The root leaves it
    // empty and goes by `kRootName`.
    std::string name;
};

namespace
{

constexpr const char* kRootName = "HKEY_CURRENT_USER";
constexpr off_t kLargestFile = 16 * 1024 * 1024;

HKEY__ g_root;

// Seconds decide first and nanoseconds only break a tie: {5 s, 900 ns} comes before {6 s, 100 ns}.
bool operator<(const timespec& a, const timespec& b) noexcept
{
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

bool SameTime(const timespec& a, const timespec& b) noexcept
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Device and inode reveal a file replaced by another under the same path; size and times reveal a
// write in place.
bool SameFile(const struct stat& a, const struct stat& b) noexcept
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           SameTime(a.st_mtim, b.st_mtim) && SameTime(a.st_ctim, b.st_ctim);
}

// The last file read and what it held. A file whose status is unchanged is not read again, but
// only once its change time lies before the clock tick at which it was read: a write within that
// tick could leave the status as it was (the kernel stamps files with the coarse clock).
struct Cache
{
    std::mutex mutex;
    std::string path;
    struct stat status
    {
    };
    // False until a first read, and after a read too close to the file's last change; the next
    // open then reads the file again.
    bool trusted = false;
    std::shared_ptr<const Contents> contents;
};

Cache& TheCache()
{
    // Never destroyed: settings may be read from a static destructor.
    static auto* cache = new Cache;
    return *cache;
}

std::shared_ptr<const Contents> Empty()
{
    static const auto* empty = new std::shared_ptr<const Contents>(std::make_shared<Contents>());
    return *empty;
}

// Never returns null: a missing, irregular, oversized or unreadable file gives the shared empty
// map and leaves the cache as it was.
std::shared_ptr<const Contents> CurrentContents()
{
    const std::string path = RegistryFilePath();
    struct stat status
    {
    };
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_size > kLargestFile)
        return Empty();

    Cache& cache = TheCache();
    {
        std::lock_guard<std::mutex> lock(cache.mutex);
        if (cache.trusted && cache.path == path && SameFile(cache.status, status))
            return cache.contents;
    }

    // Taken before the file is opened, so that a write during the read is stamped no earlier than
    // this and the result is not trusted.
    timespec readAt{};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &readAt);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return Empty();
    std::string bytes;
    // The path may name another file by now, so the checks are repeated on the descriptor. This
    // status, not the first one, is cached, because it belongs to the bytes read.
    struct stat opened
    {
    };
    bool ok =
        ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_size <= kLargestFile;
    if (ok)
    {
        bytes.resize(static_cast<std::size_t>(opened.st_size));
        std::size_t done = 0;
        while (done < bytes.size())
        {
            const ssize_t got = ::read(fd, &bytes[done], bytes.size() - done);
            if (got < 0)
            {
                ok = false;
                break;
            }
            // The file became shorter after `fstat`; the resize below drops the unread tail.
            if (got == 0)
                break;
            done += static_cast<std::size_t>(got);
        }
        bytes.resize(done);
    }
    ::close(fd);
    if (!ok)
        return Empty();

    auto contents = std::make_shared<const Contents>(Orvane::Platform::Registry::ParseFile(bytes));
    // Two threads may have parsed at the same time. The later one replaces the cache entry, while
    // each returns its own snapshot.
    std::lock_guard<std::mutex> lock(cache.mutex);
    cache.path = path;
    cache.status = opened;
    // A file stamped 10.000 and read at 10.004 is trusted; one stamped 10.004 and read at 10.004
    // is not, as the comparison is strict.
    cache.trusted = opened.st_ctim < readAt && opened.st_mtim < readAt;
    cache.contents = contents;
    return contents;
}

// Trailing backslashes are dropped, so `Software\` below the root gives
// `HKEY_CURRENT_USER\Software`. The loop relies on `name` holding some other character, which the
// root name supplies.
std::string FullName(std::string name, const char* subKey)
{
    if (subKey != nullptr && *subKey != '\0')
    {
        name += '\\';
        name += subKey;
        while (name.back() == '\\')
            name.pop_back();
    }
    return name;
}

} // namespace

HKEY const HKEY_CURRENT_USER = &g_root;

std::string RegistryFilePath()
{
    const char* file = std::getenv("ORVANE_REGISTRY_FILE");
    if (file != nullptr && *file != '\0')
        return file;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string folder;
    if (config != nullptr && *config != '\0')
        folder = config;
    else
    {
        const char* home = std::getenv("HOME");
        folder = std::string(home != nullptr ? home : "") + "/.config";
    }
    return folder + "/orvane/registry.reg";
}

LONG RegOpenKeyExA(HKEY root, const char* subKey, DWORD /*options*/, REGSAM /*desired*/,
                   HKEY* result)
{
    if (result == nullptr)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    if (root == nullptr)
        return ERROR_INVALID_HANDLE;
    // Below an open key, its own snapshot is searched.
    std::shared_ptr<const Contents> contents = root == &g_root ? CurrentContents() : root->contents;
    std::string name = FullName(root == &g_root ? std::string(kRootName) : root->name, subKey);
    const auto found = contents->find(name);
    if (found == contents->end())
        return ERROR_FILE_NOT_FOUND;
    auto* key = new HKEY__;
    // Moving the pointer leaves the map where it is, so `found` stays valid for the next line.
    key->contents = std::move(contents);
    key->key = &found->second;
    key->name = std::move(name);
    *result = key;
    return ERROR_SUCCESS;
}

LONG RegQueryValueExA(HKEY key, const char* valueName, DWORD* /*reserved*/, DWORD* type, BYTE* data,
                      DWORD* dataSize)
{
    if (key == nullptr)
        return ERROR_INVALID_HANDLE;
    if (data != nullptr && dataSize == nullptr)
        return ERROR_INVALID_PARAMETER;
    HKEY opened = key;
    HKEY root = nullptr;
    if (key == &g_root)
    {
        // The root has no snapshot of its own, so a temporary key is opened on the current file.
        const LONG status = RegOpenKeyExA(&g_root, nullptr, 0, KEY_READ, &root);
        if (status != ERROR_SUCCESS)
            return status;
        opened = root;
    }
    // Frees the temporary key on every return below, and holds null for other keys. It must
    // outlive `values`, which refers into the key's snapshot.
    const std::unique_ptr<HKEY__> closeRoot(root);
    const auto& values = opened->key->values;
    const auto found = values.find(valueName != nullptr ? std::string(valueName) : std::string());
    if (found == values.end())
        return ERROR_FILE_NOT_FOUND;
    const auto& bytes = found->second.data;
    if (type != nullptr)
        *type = found->second.type;
    if (dataSize == nullptr)
        return ERROR_SUCCESS;
    // With null `data` only the size is reported. For a 6-byte value and a `*dataSize` of 4,
    // nothing is copied, `*dataSize` becomes 6 and the type has already been stored.
    const auto needed = static_cast<DWORD>(bytes.size());
    if (data != nullptr)
    {
        if (*dataSize < needed)
        {
            *dataSize = needed;
            return ERROR_MORE_DATA;
        }
        // An empty vector may give a null pointer, which `memcpy` must not get even for zero
        // bytes.
        if (needed != 0)
            std::memcpy(data, bytes.data(), needed);
    }
    *dataSize = needed;
    return ERROR_SUCCESS;
}

// Deleting the key drops its share of the snapshot, which is freed once neither the cache nor
// another key holds it.
LONG RegCloseKey(HKEY key) noexcept
{
    if (key == nullptr)
        return ERROR_INVALID_HANDLE;
    if (key != &g_root)
        delete key;
    return ERROR_SUCCESS;
}
