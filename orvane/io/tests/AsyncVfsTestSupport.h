// Test support for the "sqlite3async" layer: SQLite's VFS calls and a recording, failing parent.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <stdlib.h>
#include <string>
#include <system_error>
#include <vector>

#include "tests/support/TempDir.h"

namespace Orvane::Test
{

// The tests link only our library, as a host does; SQLite's own calls are found in the SQLite
// library it has loaded.
struct SqliteApi
{
    template <typename F>
    static F* Resolve(const char* name)
    {
        void* symbol = dlsym(RTLD_DEFAULT, name);
        if (symbol == nullptr)
            throw std::runtime_error(std::string("missing symbol ") + name);
        return reinterpret_cast<F*>(symbol);
    }
    decltype(sqlite3_vfs_find)* find = Resolve<decltype(sqlite3_vfs_find)>("sqlite3_vfs_find");
    decltype(sqlite3_vfs_register)* registerVfs =
        Resolve<decltype(sqlite3_vfs_register)>("sqlite3_vfs_register");
    decltype(sqlite3_vfs_unregister)* unregisterVfs =
        Resolve<decltype(sqlite3_vfs_unregister)>("sqlite3_vfs_unregister");
    decltype(sqlite3_busy_timeout)* busyTimeout =
        Resolve<decltype(sqlite3_busy_timeout)>("sqlite3_busy_timeout");

    static const SqliteApi& Get()
    {
        static const SqliteApi api;
        return api;
    }
};

inline std::size_t RoundUp(std::size_t size)
{
    constexpr std::size_t align = alignof(std::max_align_t);
    return (size + align - 1) / align * align;
}

// A parent file layer "orvane-test-recording" over SQLite's default one: it counts writes,
// fails the Nth one with SQLITE_IOERR_WRITE, logs the lock calls of its files and returns full
// paths unchanged (so the layer above shows its own normalisation).
class RecordingVfs
{
public:
    static RecordingVfs& Instance()
    {
        static RecordingVfs* const instance = new RecordingVfs;
        return *instance;
    }

    sqlite3_vfs* Vfs() { return &m_vfs; }

    void Register(bool makeDefault)
    {
        ASSERT_EQ(SqliteApi::Get().registerVfs(&m_vfs, makeDefault ? 1 : 0), SQLITE_OK);
    }
    void Unregister()
    {
        SqliteApi::Get().unregisterVfs(&m_vfs);
        // Make the real layer the default again in case this one was.
        SqliteApi::Get().registerVfs(m_real, 1);
    }

    /// Fails the Nth write from now on (1 = the next one); 0 fails none.
    void FailWrite(int n)
    {
        m_writes = 0;
        m_failAt = n;
    }
    int Writes() const { return m_writes; }
    std::vector<std::string> LockLog()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_lockLog;
    }
    void ClearLockLog()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_lockLog.clear();
    }

private:
    struct File
    {
        sqlite3_file base;
        sqlite3_file* real;
    };

    RecordingVfs()
    {
        m_real = SqliteApi::Get().find(nullptr);
        m_vfs = *m_real;
        m_vfs.iVersion = 1;
        m_vfs.pNext = nullptr;
        m_vfs.zName = "orvane-test-recording";
        m_vfs.szOsFile = static_cast<int>(RoundUp(sizeof(File)) + RoundUp(m_real->szOsFile));
        m_vfs.pAppData = this;
        m_vfs.xOpen = Open;
        m_vfs.xFullPathname = FullPathname;
        m_methods = sqlite3_io_methods{
            1,
            Close,
            [](sqlite3_file* f, void* b, int n, sqlite3_int64 o)
            { return Real(f)->pMethods->xRead(Real(f), b, n, o); },
            Write,
            [](sqlite3_file* f, sqlite3_int64 size)
            { return Real(f)->pMethods->xTruncate(Real(f), size); },
            [](sqlite3_file* f, int flags) { return Real(f)->pMethods->xSync(Real(f), flags); },
            [](sqlite3_file* f, sqlite3_int64* size)
            { return Real(f)->pMethods->xFileSize(Real(f), size); },
            Lock,
            Unlock,
            [](sqlite3_file* f, int* out)
            { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); },
            [](sqlite3_file* f, int op, void* arg)
            { return Real(f)->pMethods->xFileControl(Real(f), op, arg); },
            [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); },
            [](sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); },
            nullptr,
            nullptr,
            nullptr,
            nullptr,
            nullptr,
            nullptr};
    }

    static RecordingVfs& Of(sqlite3_vfs* vfs) { return *static_cast<RecordingVfs*>(vfs->pAppData); }
    static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

    static int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* f, int flags, int* out)
    {
        RecordingVfs& self = Of(vfs);
        auto* file = reinterpret_cast<File*>(f);
        file->base.pMethods = nullptr;
        file->real =
            reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(f) + RoundUp(sizeof(File)));
        const int rc = self.m_real->xOpen(self.m_real, name, file->real, flags, out);
        if (file->real->pMethods != nullptr)
            file->base.pMethods = &self.m_methods;
        return rc;
    }
    static int FullPathname(sqlite3_vfs*, const char* name, int size, char* out)
    {
        if (static_cast<int>(std::strlen(name)) >= size)
            return SQLITE_CANTOPEN;
        std::strcpy(out, name);
        return SQLITE_OK;
    }
    static int Close(sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); }
    static int Write(sqlite3_file* f, const void* data, int n, sqlite3_int64 offset)
    {
        RecordingVfs& self = Instance();
        if (++self.m_writes == self.m_failAt.load())
            return SQLITE_IOERR_WRITE;
        return Real(f)->pMethods->xWrite(Real(f), data, n, offset);
    }
    static int Lock(sqlite3_file* f, int level)
    {
        Instance().Log("lock " + std::to_string(level));
        return Real(f)->pMethods->xLock(Real(f), level);
    }
    static int Unlock(sqlite3_file* f, int level)
    {
        Instance().Log("unlock " + std::to_string(level));
        return Real(f)->pMethods->xUnlock(Real(f), level);
    }
    void Log(const std::string& entry)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_lockLog.push_back(entry);
    }

    sqlite3_vfs m_vfs{};
    sqlite3_vfs* m_real = nullptr;
    sqlite3_io_methods m_methods{};
    std::atomic<int> m_writes{0};
    std::atomic<int> m_failAt{0};
    std::mutex m_mutex;
    std::vector<std::string> m_lockLog;
};

/// Runs SQL (or a dot command) through Debian's sqlite3 shell, the independent reader of the
/// files; returns what it printed.
inline std::string Shell(const std::string& file, const std::string& sql)
{
    const std::string out = file + ".shell";
    const std::string line = "sqlite3 '" + file + "' \"" + sql + "\" > '" + out + "' 2>&1";
    EXPECT_EQ(std::system(line.c_str()), 0) << line << "\n" << ReadFile(out);
    return ReadFile(out);
}

/// A temporary folder of one test in memory (/dev/shm) where the machine has it, else below the
/// system's temporary folder; removed with everything in it when the test ends. The layer's
/// tests commit thousands of small transactions: on a disk their syncs, not the code under
/// test, would take the time, and what the tests check (order, content, what a killed process
/// leaves) does not depend on the syncs reaching a platter.
class FastTempDir
{
public:
    FastTempDir()
    {
        std::error_code ec;
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        std::string pattern = (base / "orvane-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot create a temporary folder from " + pattern);
        m_path = pattern;
    }
    ~FastTempDir()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    FastTempDir(const FastTempDir&) = delete;
    FastTempDir& operator=(const FastTempDir&) = delete;

    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

/// One file object of a file layer, opened by the constructor; `Close` closes it.
class VfsFile
{
public:
    VfsFile(sqlite3_vfs* vfs, const char* name, int flags, int* outFlags = nullptr)
        : m_memory(new std::max_align_t[(static_cast<std::size_t>(vfs->szOsFile) +
                                         sizeof(std::max_align_t) - 1) /
                                        sizeof(std::max_align_t)]())
    {
        m_rc = vfs->xOpen(vfs, name, File(), flags, outFlags);
    }
    ~VfsFile() { Close(); }
    VfsFile(const VfsFile&) = delete;
    VfsFile& operator=(const VfsFile&) = delete;

    int OpenResult() const { return m_rc; }
    sqlite3_file* File() { return reinterpret_cast<sqlite3_file*>(m_memory.get()); }
    const sqlite3_io_methods* M() { return File()->pMethods; }

    int Write(const std::string& bytes, sqlite3_int64 offset)
    {
        return M()->xWrite(File(), bytes.data(), static_cast<int>(bytes.size()), offset);
    }
    int Read(std::string& bytes, int amount, sqlite3_int64 offset)
    {
        bytes.assign(static_cast<std::size_t>(amount), '?');
        return M()->xRead(File(), bytes.data(), amount, offset);
    }
    sqlite3_int64 Size()
    {
        sqlite3_int64 size = -1;
        EXPECT_EQ(M()->xFileSize(File(), &size), SQLITE_OK);
        return size;
    }
    int Lock(int level) { return M()->xLock(File(), level); }
    int Unlock(int level) { return M()->xUnlock(File(), level); }
    int LockState()
    {
        int level = -1;
        EXPECT_EQ(M()->xFileControl(File(), SQLITE_FCNTL_LOCKSTATE, &level), SQLITE_OK);
        return level;
    }
    int Reserved()
    {
        int reserved = -1;
        EXPECT_EQ(M()->xCheckReservedLock(File(), &reserved), SQLITE_OK);
        return reserved;
    }
    int Close()
    {
        if (File()->pMethods == nullptr)
            return SQLITE_OK;
        const int rc = M()->xClose(File());
        File()->pMethods = nullptr;
        return rc;
    }

private:
    std::unique_ptr<std::max_align_t[]> m_memory;
    int m_rc = SQLITE_ERROR;
};

} // namespace Orvane::Test
