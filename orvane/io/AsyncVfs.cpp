// The "sqlite3async" SQLite file layer: writes queued in memory, carried out by one writer thread.
#include "orvane/io/AsyncVfs.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdarg>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

namespace
{

// Kinds of work that SQLite's calls leave in the queue for the writer thread. The queue is
// strictly first in, first out, and reads replay its pending entries over the real file, so SQLite
// sees its own writes before they reach the disk. Noop is what the writer turns an entry into when
// an earlier error means it must be skipped.
enum AsyncOpCode
{
    OpNoop = 0,
    OpWrite = 1,
    OpSync = 2,
    OpTruncate = 3,
    OpClose = 4,
    OpDelete = 5,
    OpOpenExclusive = 6,
    OpUnlock = 7
};

struct AsyncFileRecord;

// One queued operation; its copied bytes follow it in the same allocation.
struct AsyncWriteOp
{
    AsyncFileRecord* file; // null for Delete
    int op;                // AsyncOpCode
    sqlite3_int64 offset;  // Write: offset; Truncate: size; Delete: sync-dir; OpenExclusive: flags
    int length;            // Write: bytes; Sync: flags; Unlock: level; Delete: name length + 1
    char* buffer;          // Write: the data; Delete: the name
    // Follows the order of the calls. It is changed only under the queue mutex.
    AsyncWriteOp* next;
};

// Lock levels of one open handle. SQLite may give up a lock while writes made under it still wait,
// so the level it sees and the level the real file needs are kept apart. With queued writes after
// an unlock to NONE, internalLevel is 0 while asyncLevel may still be 4 (EXCLUSIVE).
struct AsyncLockState
{
    int internalLevel; // what SQLite believes this handle holds
    int asyncLevel;    // the most that queued work of this handle may still need
    AsyncLockState* next;
};

// One per distinct path among the open files.
struct AsyncPathLock
{
    // Lies in the same allocation as the record and is shared as the name by the file records of
    // this path.
    char* path;
    int pathLength;
    sqlite3_file* lockHandle; // holds the real lock; null when lock-files was off or not a main db
    // Level really held on lockHandle. It changes only after the parent has accepted the lock or
    // unlock.
    int realLevel;
    // The lock states are embedded in the file records, so a record must be unlinked here before
    // it is freed.
    AsyncLockState* handles;
    AsyncPathLock* next;
};

// One per file opened through the layer; the parent's two file objects and the name copy follow
// it in the same allocation.
struct AsyncFileRecord
{
    // First its own copy, later the path record's string, so that handles of one path have the
    // same pointer. Null for a file opened without a name.
    char* name;
    int nameLength;
    // Used by reading threads under the queue mutex. For a deferred file it stays closed until the
    // writer has opened it.
    sqlite3_file* readHandle;
    // Open only when the parent granted read-write access on a non-exclusive open. It lets the
    // writer write and sync without holding up readers.
    sqlite3_file* writeHandle;
    AsyncLockState lock;
    AsyncPathLock* pathLock;
    AsyncWriteOp closeOp; // preallocated, so closing never needs memory
};

// What SQLite allocates for each file, using szOsFile. The base must stay the first member,
// because SQLite's pointer is cast to this type.
struct AsyncFile
{
    sqlite3_file base;
    AsyncFileRecord* record;
};

// The mutexes and the signal live as long as the process (they are never destroyed), so a file
// closed late, even after the layer was unregistered or during exit, still finds them.
struct AsyncState
{
    std::mutex lockMutex;   // lock states and path records
    std::mutex queueMutex;  // queue, sticky error, reported error, open-file count
    std::mutex writerMutex; // held by the writer while it runs
    std::mutex registrationMutex;
    std::condition_variable queueSignal;

    AsyncWriteOp* head = nullptr;
    AsyncWriteOp* tail = nullptr;
    AsyncPathLock* paths = nullptr;
    // First failure of the writer. While it is set, reads and new queue entries return it and
    // waiting entries other than closes are skipped.
    int stickyError = 0;
    // First failure since the last AsyncTakeError. Unlike the sticky error, it remains until it is
    // fetched.
    int reportedError = 0;
    // Goes up on a successful open and down when the close is queued, so files whose close still
    // waits are no longer counted.
    int openFiles = 0;

    std::atomic<int> delay{0};
    std::atomic<int> halt{AsyncHaltNever};
    std::atomic<int> lockFiles{1};
    // Set at registration and kept after shutdown, so the writer can still finish work that is
    // already queued.
    std::atomic<sqlite3_vfs*> parent{nullptr};
    bool registered = false;
};

// Created on first use, with thread-safe initialisation by the language. Where the queue and lock
// mutexes are both held, the queue mutex is taken first. Keep that order, or the writer and an
// unlocking thread could block each other for ever.
AsyncState& State()
{
    static AsyncState* const state = new AsyncState;
    return *state;
}

AsyncFileRecord* RecordOf(sqlite3_file* file)
{
    return reinterpret_cast<AsyncFile*>(file)->record;
}

// SQLite's own convention: a file object without a method table is not open. The records come
// zeroed from calloc, so handles that were not opened yet count as closed.
bool IsOpen(const sqlite3_file* file)
{
    return file->pMethods != nullptr;
}

// Clears the method table after closing, which makes a second call harmless.
int CloseIfOpen(sqlite3_file* file)
{
    if (!IsOpen(file))
        return SQLITE_OK;
    const int rc = file->pMethods->xClose(file);
    file->pMethods = nullptr;
    return rc;
}

// Rounds up to the strictest standard alignment, so that the objects packed behind one another in
// an allocation are aligned. With an alignment of 16, a size of 40 becomes (40 + 15) / 16 * 16 =
// 48.
std::size_t RoundUp(std::size_t size)
{
    constexpr std::size_t align = alignof(std::max_align_t);
    return (size + align - 1) / align * align;
}

// Appends to the queue and wakes the writer. Called with the queue mutex held.
void Append(AsyncState& s, AsyncWriteOp* op)
{
    op->next = nullptr;
    if (s.tail != nullptr)
        s.tail->next = op;
    else
        s.head = op;
    s.tail = op;
    // Counted here, while the queue mutex is held, so the counter and the queue always change
    // together.
    if (op->op == OpClose)
        --s.openFiles;
    s.queueSignal.notify_all();
}

// Copies the data, because SQLite may reuse its buffer as soon as the call returns, and appends
// the operation unless a sticky error is set. Entry and data share one allocation, so one free
// releases both. A caller that already holds the queue mutex must pass true, since std::mutex
// cannot be locked twice by the same thread.
int QueueNewOp(AsyncFileRecord* file, int opCode, sqlite3_int64 offset, int length,
               const void* data, std::size_t dataBytes, bool queueMutexHeld = false)
{
    AsyncState& s = State();
    auto* op = static_cast<AsyncWriteOp*>(std::malloc(sizeof(AsyncWriteOp) + dataBytes));
    if (op == nullptr)
        return SQLITE_IOERR;
    op->file = file;
    op->op = opCode;
    op->offset = offset;
    op->length = length;
    op->buffer = nullptr;
    if (dataBytes != 0)
    {
        op->buffer = reinterpret_cast<char*>(op + 1);
        std::memcpy(op->buffer, data, dataBytes);
    }
    // Allocation and copy are done before locking, which keeps the time under the mutex short.
    std::unique_lock<std::mutex> queue(s.queueMutex, std::defer_lock);
    if (!queueMutexHeld)
        queue.lock();
    if (s.stickyError != SQLITE_OK)
    {
        std::free(op);
        return s.stickyError;
    }
    Append(s, op);
    return SQLITE_OK;
}

// Brings the real lock of a path to the highest level its handles' queued work needs.
// Called with the lock mutex held.
int RecomputeFileLock(AsyncPathLock* path)
{
    // No real lock to manage: the file has no path record, or the path was recorded without a lock
    // handle.
    if (path == nullptr || path->lockHandle == nullptr || !IsOpen(path->lockHandle))
        return SQLITE_OK;
    // One real lock stands for all handles of the path, so the neediest handle decides: with needs
    // of SHARED (1) and RESERVED (2) the real level must be 2.
    int required = SQLITE_LOCK_NONE;
    for (const AsyncLockState* h = path->handles; h != nullptr; h = h->next)
        required = std::max(required, h->asyncLevel);
    int rc = SQLITE_OK;
    sqlite3_file* handle = path->lockHandle;
    // Raised at once, and the new level is recorded only on success. A refusal by another process
    // goes back to the caller.
    if (required > path->realLevel)
    {
        rc = handle->pMethods->xLock(handle, required);
        if (rc == SQLITE_OK)
            path->realLevel = required;
    }
    else if (required < path->realLevel && required <= SQLITE_LOCK_SHARED)
    {
        rc = handle->pMethods->xUnlock(handle, required);
        if (rc == SQLITE_OK)
            path->realLevel = required;
    }
    return rc;
}

// Takes a handle out of its path; the last one frees the path. Called with the lock mutex held.
int UnlinkFileLock(AsyncState& s, AsyncFileRecord* record)
{
    // Null for unnamed files, which have no path record.
    AsyncPathLock* path = record->pathLock;
    if (path == nullptr)
        return SQLITE_OK;
    record->pathLock = nullptr;
    // Walks the addresses of the links and not the nodes, so removing the first entry needs no
    // special case.
    for (AsyncLockState** link = &path->handles; *link != nullptr; link = &(*link)->next)
    {
        if (*link == &record->lock)
        {
            *link = record->lock.next;
            break;
        }
    }
    // Others still use the path, but this handle's need is gone, so the real lock may now drop.
    if (path->handles != nullptr)
        return RecomputeFileLock(path);
    // The parent closes the lock handle, which ends any lock held through it.
    if (path->lockHandle != nullptr)
        CloseIfOpen(path->lockHandle);
    for (AsyncPathLock** link = &s.paths; *link != nullptr; link = &(*link)->next)
    {
        if (*link == path)
        {
            *link = path->next;
            break;
        }
    }
    // Path string and lock handle are in the same allocation and go with it. The record's name
    // pointed here and must not be read afterwards.
    std::free(path);
    return SQLITE_OK;
}

// A queued operation of the record itself or of another handle of the same path.
bool SameFile(const AsyncWriteOp* op, const AsyncFileRecord* record)
{
    // Comparing pointers is enough, because open named records of one path share the string of
    // their path record. Unnamed files match only themselves.
    return op->file == record ||
           (op->file != nullptr && record->name != nullptr && op->file->name == record->name);
}

// ---------------------------------------------------------------- file methods

int AsyncClose(sqlite3_file* file)
{
    // Only marks the handle as unlocked and queues the preallocated entry. The handles stay open
    // and the record stays alive until the writer has carried out the work queued before it.
    AsyncState& s = State();
    AsyncFileRecord* record = RecordOf(file);
    {
        const std::lock_guard<std::mutex> lock(s.lockMutex);
        record->lock.internalLevel = SQLITE_LOCK_NONE;
    }
    // A close is queued also under a sticky error: the writer still closes the handles.
    const std::lock_guard<std::mutex> queue(s.queueMutex);
    Append(s, &record->closeOp);
    return SQLITE_OK;
}

int AsyncWrite(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset)
{
    // Returns before anything reaches the disk. A later failure of the write shows up as the
    // sticky error of other calls.
    return QueueNewOp(RecordOf(file), OpWrite, offset, amount, data,
                      static_cast<std::size_t>(std::max(amount, 0)));
}

int AsyncTruncate(sqlite3_file* file, sqlite3_int64 size)
{
    return QueueNewOp(RecordOf(file), OpTruncate, size, 0, nullptr, 0);
}

int AsyncSync(sqlite3_file* file, int flags)
{
    return QueueNewOp(RecordOf(file), OpSync, 0, flags, nullptr, 0);
}

// Builds the answer in three steps: zeros, then the bytes of the real file, then the queued
// operations in order. The queue mutex is held throughout, so the writer cannot take an entry off
// between reading the file and replaying the queue.
int AsyncRead(sqlite3_file* file, void* out, int amount, sqlite3_int64 offset)
{
    AsyncState& s = State();
    AsyncFileRecord* record = RecordOf(file);
    auto* buffer = static_cast<char*>(out);
    const std::lock_guard<std::mutex> queue(s.queueMutex);
    if (s.stickyError != SQLITE_OK)
        return s.stickyError;
    // Whatever neither the file nor a queued write fills reads as zero.
    std::memset(buffer, 0, static_cast<std::size_t>(amount));
    sqlite3_int64 size = 0;
    if (IsOpen(record->readHandle))
    {
        sqlite3_file* handle = record->readHandle;
        int rc = handle->pMethods->xFileSize(handle, &size);
        if (rc != SQLITE_OK)
            return rc;
        // Limits the read to what the file has. With 120 bytes in the file and 100 asked for at
        // offset 50, n is 70. Beyond the end n is zero or negative and the file is not read.
        const sqlite3_int64 n = std::min<sqlite3_int64>(size - offset, amount);
        if (n > 0)
        {
            rc = handle->pMethods->xRead(handle, buffer, static_cast<int>(n), offset);
            if (rc != SQLITE_OK && rc != SQLITE_IOERR_SHORT_READ)
                return rc;
        }
    }
    // The queue in order: writes lay their bytes over, truncates and deletes cut them away.
    for (const AsyncWriteOp* op = s.head; op != nullptr; op = op->next)
    {
        if (op->op == OpDelete)
        {
            // A delete is queued by name and has no file record, so the text has to be compared.
            if (record->name != nullptr && std::strcmp(op->buffer, record->name) == 0)
            {
                size = 0;
                std::memset(buffer, 0, static_cast<std::size_t>(amount));
            }
            continue;
        }
        if (!SameFile(op, record))
            continue;
        if (op->op == OpWrite)
        {
            // Overlap of the queued write with the wanted range. For 100 bytes at offset 1000 and
            // a queued write of 50 bytes at 980, beginOut is 0, beginIn is 20 and copy is min(30,
            // 100) = 30. Without overlap copy is zero or negative.
            const sqlite3_int64 beginOut = std::max<sqlite3_int64>(op->offset - offset, 0);
            const sqlite3_int64 beginIn = std::max<sqlite3_int64>(offset - op->offset, 0);
            const sqlite3_int64 copy =
                std::min<sqlite3_int64>(op->length - beginIn, amount - beginOut);
            if (copy > 0)
                std::memcpy(buffer + beginOut, op->buffer + beginIn,
                            static_cast<std::size_t>(copy));
            // The end of the write counts even when no byte of it falls into the range, since the
            // size decides between a full and a short read.
            size = std::max<sqlite3_int64>(size, op->offset + op->length);
        }
        else if (op->op == OpTruncate && op->offset < size)
        {
            // Bytes behind the cut are zeroed, so a later write that extends the file again leaves
            // zeros in the gap. Cutting to 1040 when reading 100 bytes at 1000 clears the last 60.
            size = op->offset;
            const sqlite3_int64 from = std::max<sqlite3_int64>(size - offset, 0);
            if (from < amount)
                std::memset(buffer + from, 0, static_cast<std::size_t>(amount - from));
        }
    }
    // SQLite expects a short read to be reported with the missing part of the buffer filled with
    // zeros, which was done at the start.
    return size < offset + amount ? SQLITE_IOERR_SHORT_READ : SQLITE_OK;
}

// Starts from the size of the real file and replays the queue as AsyncRead does, so the size
// agrees with what a read would find.
int AsyncFileSize(sqlite3_file* file, sqlite3_int64* out)
{
    AsyncState& s = State();
    AsyncFileRecord* record = RecordOf(file);
    const std::lock_guard<std::mutex> queue(s.queueMutex);
    sqlite3_int64 size = 0;
    if (IsOpen(record->readHandle))
    {
        const int rc = record->readHandle->pMethods->xFileSize(record->readHandle, &size);
        if (rc != SQLITE_OK)
            return rc;
    }
    for (const AsyncWriteOp* op = s.head; op != nullptr; op = op->next)
    {
        if (op->op == OpDelete)
        {
            if (record->name != nullptr && std::strcmp(op->buffer, record->name) == 0)
                size = 0;
        }
        else if (SameFile(op, record) && op->op == OpWrite)
            size = std::max<sqlite3_int64>(size, op->offset + op->length);
        else if (SameFile(op, record) && op->op == OpTruncate)
            size = std::min(size, op->offset);
    }
    *out = size;
    return SQLITE_OK;
}

// Tells whether another handle's level forbids the asked one, following SQLite's rules: EXCLUSIVE
// tolerates no other lock, RESERVED and PENDING tolerate SHARED, and SHARED is refused only from
// PENDING on. While one handle holds RESERVED, a second may thus take SHARED but not RESERVED.
bool Conflicts(int asked, int other)
{
    switch (asked)
    {
    case SQLITE_LOCK_EXCLUSIVE:
        return other >= SQLITE_LOCK_SHARED;
    case SQLITE_LOCK_PENDING:
    case SQLITE_LOCK_RESERVED:
        return other >= SQLITE_LOCK_RESERVED;
    case SQLITE_LOCK_SHARED:
        return other >= SQLITE_LOCK_PENDING;
    default:
        return false;
    }
}

// Settles the request first among the handles in this process, then with other processes through
// the real lock. Handles in this process are compared by internalLevel, so a lock that SQLite has
// given up no longer blocks them, even if the writer still needs it.
int AsyncLock(sqlite3_file* file, int level)
{
    AsyncState& s = State();
    AsyncFileRecord* record = RecordOf(file);
    // An unnamed file cannot be opened by anyone else, so there is nothing to lock.
    if (record->name == nullptr)
        return SQLITE_OK;
    const std::lock_guard<std::mutex> lock(s.lockMutex);
    if (level <= record->lock.internalLevel)
        return SQLITE_OK;
    for (const AsyncLockState* h = record->pathLock->handles; h != nullptr; h = h->next)
    {
        if (h != &record->lock && Conflicts(level, h->internalLevel))
            return SQLITE_BUSY;
    }
    // Kept because both levels must be raised before RecomputeFileLock can see the new need.
    const AsyncLockState before = record->lock;
    record->lock.internalLevel = level;
    record->lock.asyncLevel = std::max(record->lock.asyncLevel, level);
    const int rc = RecomputeFileLock(record->pathLock);
    if (rc != SQLITE_OK)
    {
        // The real lock was refused (another process holds it): this handle did not get the
        // level, so a retry must try the real lock again.
        record->lock.internalLevel = before.internalLevel;
        record->lock.asyncLevel = before.asyncLevel;
    }
    return rc;
}

int AsyncUnlock(sqlite3_file* file, int level)
{
    AsyncState& s = State();
    AsyncFileRecord* record = RecordOf(file);
    if (record->name == nullptr)
        return SQLITE_OK;
    const std::lock_guard<std::mutex> queue(s.queueMutex);
    int newLevel = 0;
    {
        const std::lock_guard<std::mutex> lock(s.lockMutex);
        // Only lowers: an unlock to a level above the current one changes nothing.
        record->lock.internalLevel = std::min(record->lock.internalLevel, level);
        newLevel = record->lock.internalLevel;
    }
    // The real lock stays until the writer gets here: the writes queued before still need it.
    return QueueNewOp(record, OpUnlock, 0, newLevel, nullptr, 0, true);
}

// Looks only at the handles in this process, this one included. Levels of other processes are not
// asked for.
int AsyncCheckReservedLock(sqlite3_file* file, int* out)
{
    AsyncState& s = State();
    AsyncFileRecord* record = RecordOf(file);
    int reserved = 0;
    if (record->name != nullptr)
    {
        const std::lock_guard<std::mutex> lock(s.lockMutex);
        for (const AsyncLockState* h = record->pathLock->handles; h != nullptr; h = h->next)
        {
            if (h->internalLevel >= SQLITE_LOCK_RESERVED)
                reserved = 1;
        }
    }
    *out = reserved;
    return SQLITE_OK;
}

// Answers only the lock-state query. SQLITE_NOTFOUND tells SQLite that the layer does not handle
// the request.
int AsyncFileControl(sqlite3_file* file, int op, void* argument)
{
    if (op != SQLITE_FCNTL_LOCKSTATE)
        return SQLITE_NOTFOUND;
    const std::lock_guard<std::mutex> lock(State().lockMutex);
    *static_cast<int*>(argument) = RecordOf(file)->lock.internalLevel;
    return SQLITE_OK;
}

int AsyncSectorSize(sqlite3_file*)
{
    return 512;
}

int AsyncDeviceCharacteristics(sqlite3_file*)
{
    // Promises no special properties, such as atomic writes, on which SQLite could skip syncs or
    // journal steps.
    return 0;
}

// Interface version 1, which ends at the device characteristics. The shared-memory and
// memory-mapping entries belong to later versions and stay null.
const sqlite3_io_methods kFileMethods = {
    1,
    AsyncClose,
    AsyncRead,
    AsyncWrite,
    AsyncTruncate,
    AsyncSync,
    AsyncFileSize,
    AsyncLock,
    AsyncUnlock,
    AsyncCheckReservedLock,
    AsyncFileControl,
    AsyncSectorSize,
    AsyncDeviceCharacteristics,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

// ---------------------------------------------------------------- VFS entries

sqlite3_vfs* ParentOf(sqlite3_vfs* vfs)
{
    // Filled in at registration, before SQLite can call any entry of this layer.
    return static_cast<sqlite3_vfs*>(vfs->pAppData);
}

// Opens up to three parent handles: one for reading, one for writing and, for the first open of a
// main database path, one that holds the real lock. Deferred files get none of them here. The file
// joins the list of its path before it is handed to SQLite, and each failure undoes what was done
// so far.
int AsyncOpen(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags)
{
    AsyncState& s = State();
    sqlite3_vfs* parent = ParentOf(vfs);
    auto* asyncFile = reinterpret_cast<AsyncFile*>(file);
    // Remains null on failure, which tells SQLite that there is nothing to close.
    asyncFile->base.pMethods = nullptr;
    asyncFile->record = nullptr;

    // Journals and temporary files are created by the writer when it gets to them.
    const bool deferred = (flags & SQLITE_OPEN_CREATE) != 0 &&
                          (flags & (SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_TEMP_JOURNAL |
                                    SQLITE_OPEN_DELETEONCLOSE)) != 0;
    const int nameLength = name != nullptr ? static_cast<int>(std::strlen(name)) : 0;
    const std::size_t osSize = RoundUp(static_cast<std::size_t>(parent->szOsFile));
    // One block for the record, two file objects of the parent's size and the name. The name comes
    // last because it needs no alignment.
    const std::size_t bytes = RoundUp(sizeof(AsyncFileRecord)) + 2 * osSize + nameLength + 2;
    // The zeroing matters: it marks both handles as closed and supplies the end of the name.
    auto* record = static_cast<AsyncFileRecord*>(std::calloc(1, bytes));
    if (record == nullptr)
        return SQLITE_NOMEM;
    char* memory = reinterpret_cast<char*>(record) + RoundUp(sizeof(AsyncFileRecord));
    record->readHandle = reinterpret_cast<sqlite3_file*>(memory);
    record->writeHandle = reinterpret_cast<sqlite3_file*>(memory + osSize);
    if (name != nullptr)
    {
        // Two zero bytes after the name: SQLite reads URI parameters behind a database name.
        record->name = memory + 2 * osSize;
        std::memcpy(record->name, name, static_cast<std::size_t>(nameLength));
    }
    record->nameLength = nameLength;
    record->closeOp.file = record;
    record->closeOp.op = OpClose;

    int rc = SQLITE_OK;
    if (!deferred)
    {
        int parentFlags = 0;
        // The flags the parent reports back are used, since it may grant read-only access where
        // read-write was asked for.
        rc = parent->xOpen(parent, record->name, record->readHandle, flags, &parentFlags);
        if (rc == SQLITE_OK && (parentFlags & SQLITE_OPEN_READWRITE) != 0 &&
            (flags & SQLITE_OPEN_EXCLUSIVE) == 0)
        {
            int ignored = 0;
            // The same file opened once more. An exclusive open is left out, since a second one
            // would fail on a file that now exists. The writer then shares the read handle under
            // the queue mutex.
            rc = parent->xOpen(parent, record->name, record->writeHandle, flags, &ignored);
        }
        // SQLite passes no out-flags for journals and super-journals.
        if (outFlags != nullptr)
            *outFlags = parentFlags;
    }

    if (rc == SQLITE_OK && record->name != nullptr)
    {
        const std::lock_guard<std::mutex> lock(s.lockMutex);
        // Looks for a record of the same path, comparing length first and then the bytes.
        AsyncPathLock* path = s.paths;
        while (path != nullptr &&
               !(path->pathLength == nameLength && std::memcmp(path->path, name, nameLength) == 0))
            path = path->next;
        if (path == nullptr)
        {
            // Decided by the first open of the path and kept until its last handle is gone.
            // Control refuses to change the setting while files are open or work is queued.
            const bool holdsLock = s.lockFiles.load() != 0 && (flags & SQLITE_OPEN_MAIN_DB) != 0;
            const std::size_t pathBytes =
                RoundUp(sizeof(AsyncPathLock)) + (holdsLock ? osSize : 0) + nameLength + 1;
            path = static_cast<AsyncPathLock*>(std::calloc(1, pathBytes));
            if (path == nullptr)
                rc = SQLITE_NOMEM;
            else
            {
                char* pathMemory = reinterpret_cast<char*>(path) + RoundUp(sizeof(AsyncPathLock));
                if (holdsLock)
                {
                    path->lockHandle = reinterpret_cast<sqlite3_file*>(pathMemory);
                    pathMemory += osSize;
                }
                path->path = pathMemory;
                std::memcpy(path->path, name, static_cast<std::size_t>(nameLength));
                path->pathLength = nameLength;
                if (holdsLock)
                {
                    int ignored = 0;
                    rc = parent->xOpen(parent, path->path, path->lockHandle, flags, &ignored);
                    if (rc != SQLITE_OK)
                    {
                        // Not linked into the list yet, so freeing it is enough. Setting path to
                        // null skips the linking below.
                        CloseIfOpen(path->lockHandle);
                        std::free(path);
                        path = nullptr;
                    }
                }
                if (path != nullptr)
                {
                    path->next = s.paths;
                    s.paths = path;
                }
            }
        }
        if (path != nullptr)
        {
            record->pathLock = path;
            record->lock.next = path->handles;
            path->handles = &record->lock;
            // From here on the name is the shared string, on which SameFile depends.
            record->name = path->path;
        }
    }

    if (rc != SQLITE_OK)
    {
        // Handles that were not opened have no method table and are passed over.
        CloseIfOpen(record->writeHandle);
        CloseIfOpen(record->readHandle);
        std::free(record);
        return rc;
    }

    if (deferred)
    {
        rc = QueueNewOp(record, OpOpenExclusive, flags, 0, nullptr, 0);
        if (rc != SQLITE_OK)
        {
            {
                const std::lock_guard<std::mutex> lock(s.lockMutex);
                // The record is already in the path's list of handles, so it must be taken out
                // before it is freed.
                UnlinkFileLock(s, record);
            }
            std::free(record);
            return rc;
        }
        if (outFlags != nullptr)
            *outFlags = flags;
    }

    // Set last, when nothing can fail any more.
    asyncFile->base.pMethods = &kFileMethods;
    asyncFile->record = record;
    // The first file after all others were closed starts without the old sticky error. The
    // reported error is left for AsyncTakeError.
    const std::lock_guard<std::mutex> queue(s.queueMutex);
    if (s.openFiles == 0)
        s.stickyError = SQLITE_OK;
    ++s.openFiles;
    return SQLITE_OK;
}

// Queued in order with the writes, so it cannot overtake work still waiting for the same file. The
// length includes the final zero, which lets the copied name be used as a string.
int AsyncDelete(sqlite3_vfs*, const char* name, int syncDirectory)
{
    const std::size_t bytes = std::strlen(name) + 1;
    return QueueNewOp(nullptr, OpDelete, syncDirectory, static_cast<int>(bytes), name, bytes);
}

// Asks the parent, then corrects an existence check by the queue, where the last matching entry
// wins. After a queued delete followed by a queued create the file counts as existing, although
// the disk may not show it yet.
int AsyncAccess(sqlite3_vfs* vfs, const char* name, int flags, int* out)
{
    AsyncState& s = State();
    sqlite3_vfs* parent = ParentOf(vfs);
    const std::lock_guard<std::mutex> queue(s.queueMutex);
    const int rc = parent->xAccess(parent, name, flags, out);
    if (rc == SQLITE_OK && flags == SQLITE_ACCESS_EXISTS)
    {
        for (const AsyncWriteOp* op = s.head; op != nullptr; op = op->next)
        {
            if (op->op == OpDelete && std::strcmp(op->buffer, name) == 0)
                *out = 0;
            else if (op->op == OpOpenExclusive && op->file->name != nullptr &&
                     std::strcmp(op->file->name, name) == 0)
                *out = 1;
        }
    }
    return rc;
}

// Removes "//", "/./" and "/x/../" from an absolute path; only '/' separates.
void NormalisePath(char* path)
{
    // Trailing slashes are cut off, but a lone "/" remains.
    int n = static_cast<int>(std::strlen(path));
    while (n > 1 && path[n - 1] == '/')
        --n;
    // i reads and j writes in the same buffer. This works because j cannot overtake i, as steps
    // only leave characters out.
    int j = 0;
    for (int i = 0; i < n; ++i)
    {
        if (path[i] == '/')
        {
            if (path[i + 1] == '/')
                continue;
            if (path[i + 1] == '.' && i + 2 < n && path[i + 2] == '/')
            {
                i += 1;
                continue;
            }
            if (path[i + 1] == '.' && i + 3 < n && path[i + 2] == '.' && path[i + 3] == '/')
            {
                // Drops the last part written and its slash. For "/a/b/../c" the output goes from
                // "/a/b" back to "/a", i moves on to the slash after the dots, and the result is
                // "/a/c".
                while (j > 0 && path[j - 1] != '/')
                    --j;
                if (j > 0)
                    --j;
                i += 2;
                continue;
            }
        }
        path[j++] = path[i];
    }
    path[j] = '\0';
}

// Path records and queued deletes are matched by name, so different spellings of one path must
// come out the same.
int AsyncFullPathname(sqlite3_vfs* vfs, const char* name, int size, char* out)
{
    sqlite3_vfs* parent = ParentOf(vfs);
    const int rc = parent->xFullPathname(parent, name, size, out);
    if (rc == SQLITE_OK)
        NormalisePath(out);
    return rc;
}

void* AsyncDlOpen(sqlite3_vfs* vfs, const char* name)
{
    return ParentOf(vfs)->xDlOpen(ParentOf(vfs), name);
}

void AsyncDlError(sqlite3_vfs* vfs, int size, char* out)
{
    ParentOf(vfs)->xDlError(ParentOf(vfs), size, out);
}

void (*AsyncDlSym(sqlite3_vfs* vfs, void* handle, const char* symbol))(void)
{
    return ParentOf(vfs)->xDlSym(ParentOf(vfs), handle, symbol);
}

void AsyncDlClose(sqlite3_vfs* vfs, void* handle)
{
    ParentOf(vfs)->xDlClose(ParentOf(vfs), handle);
}

int AsyncRandomness(sqlite3_vfs* vfs, int size, char* out)
{
    return ParentOf(vfs)->xRandomness(ParentOf(vfs), size, out);
}

int AsyncSleep(sqlite3_vfs* vfs, int microseconds)
{
    return ParentOf(vfs)->xSleep(ParentOf(vfs), microseconds);
}

int AsyncCurrentTime(sqlite3_vfs* vfs, double* out)
{
    return ParentOf(vfs)->xCurrentTime(ParentOf(vfs), out);
}

// The entry registered with SQLite. The fields are set by position, so their order must follow
// sqlite3_vfs. Name, page of entries and file size are fixed here, while the path limit and the
// parent are filled in by AsyncVfsInitialize.
sqlite3_vfs g_asyncVfs = {
    1,                 // version
    sizeof(AsyncFile), // szOsFile
    0,                 // mxPathname, copied from the parent
    nullptr,
    "sqlite3async",
    nullptr, // the parent, at registration
    AsyncOpen,
    AsyncDelete,
    AsyncAccess,
    AsyncFullPathname,
    AsyncDlOpen,
    AsyncDlError,
    AsyncDlSym,
    AsyncDlClose,
    AsyncRandomness,
    AsyncSleep,
    AsyncCurrentTime,
    nullptr, // no last-error entry
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

// ---------------------------------------------------------------- the writer

void TakeOffHead(AsyncState& s, AsyncWriteOp* op)
{
    // Called after the operation was carried out and before it is freed. Until then the entry
    // stays visible to readers.
    s.head = op->next;
    if (s.head == nullptr)
        s.tail = nullptr;
}

// Carries out the queue from the head until it is told to halt. An entry stays at the head during
// its work, so a reader that gets in between lays the same bytes over the file once more, which
// changes nothing. The writer mutex lets only one thread run this loop at a time.
void WriterLoop()
{
    AsyncState& s = State();
    const std::lock_guard<std::mutex> writer(s.writerMutex);
    std::unique_lock<std::mutex> queue(s.queueMutex, std::defer_lock);
    while (s.halt.load() != AsyncHaltNow)
    {
        // The mutex may still be held from the last round, when entries are being skipped after an
        // error.
        if (!queue.owns_lock())
            queue.lock();
        if (s.head == nullptr)
        {
            s.queueSignal.wait(queue, [&]
                               { return s.head != nullptr || s.halt.load() != AsyncHaltNever; });
            // An empty queue after the wait means a halt was asked for. With work left, idle halt
            // goes on until the queue is empty, while halt-now stops at the loop condition.
            if (s.head == nullptr)
                break;
        }

        AsyncWriteOp* op = s.head;
        // After a failure later work must not reach the disk, since it may depend on what was
        // lost. Closes are still carried out, or handles and records would leak.
        if (s.stickyError != SQLITE_OK && op->op != OpClose)
            op->op = OpNoop;
        AsyncFileRecord* record = op->file;
        sqlite3_file* handle = nullptr;
        if (record != nullptr)
            handle = IsOpen(record->writeHandle) ? record->writeHandle : record->readHandle;
        // Other threads read through the read handle under the queue mutex, so the writer uses
        // that handle only while it holds the mutex.
        if (op->op == OpClose ||
            ((op->op == OpWrite || op->op == OpSync) && IsOpen(record->writeHandle)))
            queue.unlock();

        int rc = SQLITE_OK;
        bool freed = false;
        sqlite3_vfs* parent = s.parent.load();
        switch (op->op)
        {
        case OpWrite:
            // A deferred file whose creation failed has no open handle, so its write gives an
            // error instead of a call through a null table.
            rc = IsOpen(handle)
                     ? handle->pMethods->xWrite(handle, op->buffer, op->length, op->offset)
                     : SQLITE_IOERR_WRITE;
            break;
        case OpSync:
            rc = IsOpen(handle) ? handle->pMethods->xSync(handle, op->length) : SQLITE_IOERR_FSYNC;
            break;
        case OpTruncate:
            rc = IsOpen(handle) ? handle->pMethods->xTruncate(handle, op->offset)
                                : SQLITE_IOERR_TRUNCATE;
            break;
        case OpClose:
        {
            // SQLite makes no calls on a file after closing it, so both handles can be closed
            // without the queue mutex.
            const int closeWrite = CloseIfOpen(record->writeHandle);
            const int closeRead = CloseIfOpen(record->readHandle);
            {
                const std::lock_guard<std::mutex> lock(s.lockMutex);
                rc = UnlinkFileLock(s, record);
            }
            if (rc == SQLITE_OK)
                rc = closeWrite != SQLITE_OK ? closeWrite : closeRead;
            queue.lock();
            // The entry is part of the record, so it must leave the queue before the record is
            // freed.
            TakeOffHead(s, op);
            std::free(record);
            freed = true;
            break;
        }
        case OpUnlock:
        {
            bool later = false;
            // When the same handle has another unlock waiting, this one is skipped and the real
            // lock is held until the last of them. This saves dropping and retaking it between
            // transactions.
            for (const AsyncWriteOp* next = op->next; next != nullptr && !later; next = next->next)
                later = next->file == record && next->op == OpUnlock;
            if (!later)
            {
                const std::lock_guard<std::mutex> lock(s.lockMutex);
                // The handle may have been locked again since the unlock was queued. If it went
                // from EXCLUSIVE (4) to NONE (0) and has now taken SHARED (1), the need is min(4,
                // max(1, 0)) = 1, so the new lock survives.
                record->lock.asyncLevel = std::min(
                    record->lock.asyncLevel, std::max(record->lock.internalLevel, op->length));
                rc = RecomputeFileLock(record->pathLock);
            }
            break;
        }
        case OpDelete:
            rc = parent != nullptr
                     ? parent->xDelete(parent, op->buffer, static_cast<int>(op->offset))
                     : SQLITE_IOERR_DELETE;
            // The file is gone, which is what was wanted. Passed on, this code would become the
            // sticky error and stop later work.
            if (rc == SQLITE_IOERR_DELETE_NOENT)
                rc = SQLITE_OK;
            break;
        case OpOpenExclusive:
        {
            // Still under the queue mutex: readers test and use this handle under it.
            int ignored = 0;
            rc = parent != nullptr ? parent->xOpen(parent, record->name, record->readHandle,
                                                   static_cast<int>(op->offset), &ignored)
                                   : SQLITE_CANTOPEN;
            if (rc != SQLITE_OK)
                CloseIfOpen(record->readHandle);
            break;
        }
        default:
            break;
        }

        if (!queue.owns_lock())
            queue.lock();
        if (!freed)
        {
            // A close has already removed its entry and freed it with the record, so it must not
            // come here.
            TakeOffHead(s, op);
            std::free(op);
        }
        if (rc != SQLITE_OK)
        {
            // Both keep the first error, as later ones are often only its consequences.
            if (s.stickyError == SQLITE_OK)
                s.stickyError = rc;
            if (s.reportedError == SQLITE_OK)
                s.reportedError = rc;
        }
        // Normal work resumes once nothing is waiting and no named file is open any more, so no
        // open database can go on with part of its writes missing.
        if (s.stickyError != SQLITE_OK && s.head == nullptr)
        {
            const std::lock_guard<std::mutex> lock(s.lockMutex);
            if (s.paths == nullptr)
                s.stickyError = SQLITE_OK;
        }
        // Lets go of the mutex between entries, so that waiting SQLite calls get their turn. The
        // delay is in milliseconds and xSleep takes microseconds.
        if (s.head == nullptr || s.stickyError == SQLITE_OK)
        {
            queue.unlock();
            const int delay = s.delay.load();
            if (delay > 0 && parent != nullptr)
                parent->xSleep(parent, delay * 1000);
            else
                std::this_thread::yield();
        }
        // Otherwise the mutex is kept: what remains is skipped at once.
    }
}

} // namespace

// Wraps the named parent, or SQLite's default VFS when the name is null. A repeated call returns
// success without looking at its arguments, so changing the parent needs a shutdown first.
int AsyncVfsInitialize(const char* parentName, int makeDefault)
{
    AsyncState& s = State();
    const std::lock_guard<std::mutex> guard(s.registrationMutex);
    if (s.registered)
        return SQLITE_OK;
    sqlite3_vfs* parent = sqlite3_vfs_find(parentName);
    if (parent == nullptr)
        return SQLITE_ERROR;
    g_asyncVfs.mxPathname = parent->mxPathname;
    g_asyncVfs.pAppData = parent;
    const int rc = sqlite3_vfs_register(&g_asyncVfs, makeDefault);
    if (rc != SQLITE_OK)
        return rc;
    // Stored only after registration has succeeded, so a failed attempt leaves the writer's parent
    // as it was.
    s.parent.store(parent);
    s.registered = true;
    return SQLITE_OK;
}

// Only takes the layer off SQLite's list, so new connections cannot choose it. Open files, the
// queue and a running writer go on, and halting the writer is a separate step.
void AsyncVfsShutdown()
{
    AsyncState& s = State();
    const std::lock_guard<std::mutex> guard(s.registrationMutex);
    if (!s.registered)
        return;
    sqlite3_vfs_unregister(&g_asyncVfs);
    s.registered = false;
}

// Runs the writer in the calling thread and returns only when it is halted. A second caller waits
// on the writer mutex until the first has returned.
void AsyncVfsRun()
{
    try
    {
        WriterLoop();
    }
    catch (...)
    {
        // Only the standard mutexes can throw here; the failure becomes the writer's error.
        AsyncState& s = State();
        const std::lock_guard<std::mutex> queue(s.queueMutex);
        if (s.reportedError == SQLITE_OK)
            s.reportedError = SQLITE_ERROR;
    }
}

// The type of the extra argument depends on op: an int for the setters, an int pointer for the
// getters and for AsyncTakeError. The compiler cannot check this, so callers must pass exactly
// these types.
int AsyncVfsControl(int op, ...)
{
    AsyncState& s = State();
    std::va_list arguments;
    va_start(arguments, op);
    int rc = SQLITE_OK;
    switch (op)
    {
    case AsyncHalt:
    {
        const int mode = va_arg(arguments, int);
        if (mode < AsyncHaltNever || mode > AsyncHaltIdle)
            rc = SQLITE_MISUSE;
        else
        {
            // Set under the queue mutex. Otherwise the writer could test its wait condition, miss
            // the change and then sleep through the signal.
            const std::lock_guard<std::mutex> queue(s.queueMutex);
            s.halt.store(mode);
            s.queueSignal.notify_all();
        }
        break;
    }
    case AsyncDelay:
    {
        const int delay = va_arg(arguments, int);
        if (delay < 0)
            rc = SQLITE_MISUSE;
        else
            s.delay.store(delay);
        break;
    }
    case AsyncLockFiles:
    {
        const int flag = va_arg(arguments, int);
        const std::lock_guard<std::mutex> queue(s.queueMutex);
        // Existing path records were built with the old setting, so it may change only when no
        // file is open and no work is queued.
        if (s.openFiles != 0 || s.head != nullptr)
            rc = SQLITE_MISUSE;
        else
            s.lockFiles.store(flag);
        break;
    }
    case AsyncGetHalt:
    case AsyncGetDelay:
    case AsyncGetLockFiles:
    case AsyncTakeError:
    {
        int* out = va_arg(arguments, int*);
        if (out == nullptr)
            rc = SQLITE_MISUSE;
        else if (op == AsyncGetHalt)
            *out = s.halt.load();
        else if (op == AsyncGetDelay)
            *out = s.delay.load();
        else if (op == AsyncGetLockFiles)
            *out = s.lockFiles.load();
        else
        {
            const std::lock_guard<std::mutex> queue(s.queueMutex);
            *out = s.reportedError;
            // Fetching the error clears it, so each one is handed out once. The sticky error is
            // not touched.
            s.reportedError = SQLITE_OK;
        }
        break;
    }
    default:
        rc = SQLITE_ERROR;
        break;
    }
    va_end(arguments);
    return rc;
}
