// SQLiteAsnycThread: the process-wide start and stop of the "sqlite3async" layer's writer thread.
#pragma once

#include "orvane/Export.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>

namespace boost
{
class thread;
} // namespace boost

/// Registers the "sqlite3async" file layer (on SQLite's default file layer, not as the default)
/// and runs its writer on a thread of its own for as long as some module uses it: `Run` counts
/// one user more, `Shutdown` one less. Each `Shutdown` waits until the writer has carried out
/// everything queued; while users remain, a new writer thread takes over at once (the layer
/// stays registered), and the last `Shutdown` unregisters the layer.
///
/// Durability: writes queued through the layer but not yet carried out are lost when the process
/// is killed or crashes; the files stay consistent. A process that ends normally (returning from
/// main or calling exit) while a writer runs has the queue drained before it ends.
/// Thread-safe: `Run` and `Shutdown` are serialised by one process-wide mutex; `Shutdown` must
/// not run while another thread still reads or writes files through the layer.
struct ORVANE_API SQLiteAsnycThread
{
    /// Starts the layer and its writer when none runs, then counts one user more.
    /// Throws std::runtime_error "Unable to initialize sqlite3_async." when SQLite has no default
    /// file layer or refuses the registration; the count is then unchanged.
    static void Run();

    /// Ends one use: does nothing (and returns true) when no writer runs. Otherwise lets the
    /// writer finish every queued operation and waits for it; with `progress` set it posts one
    /// progress message named `text` (open-ended task, finished, 100 %) on the progress channel
    /// when the writer has ended. Returns false when an operation of the writer failed since the
    /// error was last reported; the error is then also posted at severity 2 on the error channel.
    /// Throws whatever a progress or error handler throws (after the use has been ended).
    static bool Shutdown(bool progress, const std::string& text);

    /// The writer thread; empty when none runs.
    static boost::shared_ptr<boost::thread> pSQLAsync;
    /// The number of `Run` calls not yet matched by `Shutdown`.
    static std::uint64_t g_initCounter;

private:
    static void InitThread();
};
