// The scoped timer, the per-thread stack of live timer names and the process's timing table,
// written as CSV when it is destroyed at exit.
#include "orvane/core/ScopedTimer.h"

#include "orvane/core/ApplicationProperties.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <locale>
#include <map>
#include <mutex>
#include <sstream>
#include <vector>

namespace Orvane::Utility
{

struct CScopedTimer::Record
{
    std::uint64_t count = 0;
    double total = 0.0;
    double self = 0.0;
    // Whether a timer has ended that books into this entry; entries that were only looked up
    // by timers still alive are not written.
    bool booked = false;
};

namespace
{

using Record = CScopedTimer::Record;

// The entries of this thread's live timers, innermost last.
struct TimerStack
{
    std::vector<Record*> records;
    ~TimerStack();
};

// Trivially destructible, so still readable after the stack of this thread was destroyed (a
// timer in static storage may end after the main thread's thread-locals).
thread_local bool t_stackGone = false;
thread_local TimerStack t_stack;

TimerStack::~TimerStack()
{
    t_stackGone = true;
}
std::int64_t Now()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::string QuoteField(const std::string& text)
{
    std::string quoted = "\"";
    for (char c : text)
    {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

// Local time to the second in the basic ISO form, e.g. 20240315T093007; false when the local
// time cannot be determined.
bool LocalTimeText(std::string& text)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (now == static_cast<std::time_t>(-1) || localtime_r(&now, &local) == nullptr)
        return false;
    char buffer[32];
    const std::size_t n = std::strftime(buffer, sizeof buffer, "%Y%m%dT%H%M%S", &local);
    if (n == 0)
        return false;
    text.assign(buffer, n);
    return true;
}

class TimingTable
{
public:
    // The application's folder is taken now, so the table never needs the application
    // properties at exit; asking for them here also makes them outlive the table.
    TimingTable()
    {
        try
        {
            m_applicationPath = CApplicationProperties::GetInstance().GetApplicationPath();
            m_pathKnown = true;
        }
        catch (const std::exception& e)
        {
            m_pathError = e.what();
        }
    }

    ~TimingTable() { Write(); }

    TimingTable(const TimingTable&) = delete;
    TimingTable& operator=(const TimingTable&) = delete;

    // The entry of a name, made with all figures 0 on its first look-up. Entries are never
    // removed before the table is destroyed, so timers keep pointers to them.
    Record* Find(const std::string& name) { return &m_records[name]; }

    void Book(Record* parent, Record& own, double seconds)
    {
        if (parent != nullptr)
        {
            parent->self -= seconds;
            parent->booked = true;
        }
        own.count += 1;
        own.total += seconds;
        own.self += seconds;
        own.booked = true;
        m_booked = true;
    }

private:
    void Write() const
    {
        // As if the table were made by the first timer to end: nothing ended, no table.
        if (!m_booked)
            return;
        if (!m_pathKnown)
        {
            std::cerr << "Unable to write the function timings: the application folder is not "
                         "known ("
                      << m_pathError << ")" << std::endl;
            return;
        }
        std::string time;
        if (!LocalTimeText(time))
        {
            std::cerr << "Unable to write the function timings: the local time is not known"
                      << std::endl;
            return;
        }
        const std::string path = m_applicationPath + "/Logs/function_timings_" + time + ".csv";
        std::cout << path << std::endl;
        std::ofstream file(path, std::ios::out | std::ios::trunc);
        if (!file.is_open())
        {
            const int error = errno;
            std::cerr << "Unable to write the function timings to " << path << ": "
                      << std::strerror(error) << std::endl;
            return;
        }
        std::cout << "Writing LOG to: " << path << std::endl;

        // The classic locale keeps the numbers readable as CSV whatever the host's locale.
        std::ostringstream text;
        text.imbue(std::locale::classic());
        text << "Function Name,Counts,Total Time (Self+Children),Average Time (Self+Children),"
                "Total Time (Self),Average Time (Self)\n";
        for (const auto& [name, record] : m_records)
        {
            if (!record.booked)
                continue;
            const double count = static_cast<double>(record.count);
            text << QuoteField(name) << ',' << record.count << ',' << record.total << ','
                 << record.total / count << ',' << record.self << ',' << record.self / count
                 << '\n';
        }
        const std::string lines = text.str();
        file << lines;
        file.flush();
        std::cout << lines << std::flush;
        if (!file)
            std::cerr << "Unable to write the function timings to " << path << std::endl;
    }

    // Plain byte order of the names.
    std::map<std::string, Record> m_records;
    std::string m_applicationPath;
    bool m_pathKnown = false;
    bool m_booked = false;
    std::string m_pathError;
};

// Constant-initialised and trivially destroyed, so they are usable by timers that end at any
// point of the process's exit.
std::mutex g_tableMutex;
bool g_tableGone = false;

// Destroys (and so writes) the table with the other statics at exit and marks it gone, so a
// later timer books nothing instead of using a destroyed table.
struct TableOwner
{
    TimingTable table;
    ~TableOwner()
    {
        std::lock_guard<std::mutex> lock(g_tableMutex);
        g_tableGone = true;
    }
};

TimingTable& Table()
{
    static TableOwner owner;
    return owner.table;
}

} // namespace

// The one look-up of a name happens here, so that ending a timer only adds figures to entries
// it already holds.
CScopedTimer::CScopedTimer(const std::string& name)
{
    {
        std::lock_guard<std::mutex> lock(g_tableMutex);
        if (!g_tableGone)
            m_record = Table().Find(name);
    }
    if (!t_stackGone)
    {
        auto& records = t_stack.records;
        if (!records.empty())
            m_parentRecord = records.back();
        records.push_back(m_record);
    }
    m_start = Now();
}

CScopedTimer::~CScopedTimer()
{
    m_end = Now();
    const double seconds = static_cast<double>(m_end - m_start) / 1e9;
    if (!t_stackGone && !t_stack.records.empty())
        t_stack.records.pop_back();
    std::lock_guard<std::mutex> lock(g_tableMutex);
    if (!g_tableGone && m_record != nullptr)
        Table().Book(m_parentRecord, *m_record, seconds);
}

} // namespace Orvane::Utility
