// The "sqlite3async" SQLite file layer: writes queued in memory, carried out by one writer thread.
#pragma once

#include "orvane/Export.h"

/// How the writer loop ends (`AsyncVfsControl` with `AsyncHalt`).
enum AsyncHaltMode
{
    /// The writer waits for more work when the queue is empty.
    AsyncHaltNever = 0,
    /// The writer ends after the operation it is carrying out.
    AsyncHaltNow = 1,
    /// The writer carries out everything queued, then ends.
    AsyncHaltIdle = 2
};

/// The operations of `AsyncVfsControl`; the argument after the op is an `int` for the setting
/// ops and an `int*` for the reading ops.
enum AsyncControlOp
{
    /// Sets the halt mode (an `AsyncHaltMode`) and wakes the writer; 21 for another mode.
    AsyncHalt = 1,
    /// Stores the halt mode.
    AsyncGetHalt = 2,
    /// Sets the pause of the writer after each operation, in milliseconds; 21 when negative.
    AsyncDelay = 3,
    /// Stores the pause.
    AsyncGetDelay = 4,
    /// Sets whether a main database holds the real file lock while queued work needs it (on by
    /// default); 21 while a file is open or the queue is not empty, the flag then unchanged.
    AsyncLockFiles = 5,
    /// Stores the lock-files flag.
    AsyncGetLockFiles = 6,
    /// Stores the first error of the writer's file operations since it was last taken (0 when
    /// none) and forgets it. The error is kept, also after every file has been closed, until it
    /// is taken here.
    AsyncTakeError = 7
};

/// Registers the layer with SQLite under the name "sqlite3async", on the parent file layer of
/// that name (null: SQLite's default one); `makeDefault` non-zero makes it SQLite's default.
/// Returns 0 (also when already registered), 1 when there is no such parent, or SQLite's code
/// when it refuses the registration.
///
/// Every write, sync, truncate, close and delete of a file opened through the layer is queued
/// and carried out later by the writer (`AsyncVfsRun`) in queue order; reads, file sizes and
/// existence checks see the queued operations. Durability: operations queued but not yet carried
/// out are lost when the process dies (a crash or a kill); the file is never corrupted, because
/// the operations reach the disk in the order SQLite issued them, journal and syncs included.
/// A process that ends normally with the writer running drains the queue first.
///
/// The first failing operation of the writer makes its result the layer's sticky error: from
/// then on reads, writes, syncs, truncates, unlocks, deletes and deferred opens return it and
/// queued operations other than closes are skipped, until the queue is empty and every file has
/// been closed (or a file is opened while none is open).
/// Thread-safe: the file operations may be called from any connection threads at once;
/// `AsyncVfsInitialize` and `AsyncVfsShutdown` must not run while files are in use.
ORVANE_API int AsyncVfsInitialize(const char* parentName, int makeDefault);

/// Unregisters the layer when it is registered; its mutexes live on, so files still open stay
/// safe to close.
/// Thread-safe, but files must not be opened through the layer meanwhile.
ORVANE_API void AsyncVfsShutdown();

/// Runs the writer loop on the calling thread until the halt mode is `AsyncHaltNow`, or until
/// the queue is empty and the halt mode is `AsyncHaltIdle`. Two writers never run at once (the
/// second waits for the first to end).
/// Thread-safe.
ORVANE_API void AsyncVfsRun();

/// Reads or changes a setting of the layer (see `AsyncControlOp`). Returns 0, 21 for a bad
/// argument (a null pointer, a negative delay, an unknown halt mode, lock-files while files are
/// open), or 1 for an unknown op.
/// Thread-safe.
ORVANE_API int AsyncVfsControl(int op, ...);
