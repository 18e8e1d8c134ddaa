// Writes through the asynchronous SQLite layer and then dies or exits, for the tests of what a
// process leaves on disk: "crash DB" inserts rows until it is killed, reporting each commit and
// each drain; "exit DB N" inserts N archive objects and returns without shutting the layer down.
#include "orvane/io/BinaryBuffer.h"
#include "orvane/io/SQLiteAsnycThread.h"
#include "orvane/io/SQLiteCommand.h"
#include "orvane/io/SQLiteConnection.h"
#include "orvane/io/SQLiteIndexedArchive.h"
#include "orvane/io/SQLiteQuery.h"
#include "orvane/io/SQLiteResult.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace
{

// Still open when the process ends: the exit-time drain must not depend on it being closed.
boost::shared_ptr<Orvane::Serialization::SQLiteIndexedArchive> g_archive;

void Report(const std::string& line)
{
    const std::string text = line + "\n";
    if (write(STDOUT_FILENO, text.data(), text.size()) < 0)
        std::_Exit(3);
}

void Execute(sqlite::connection& con, const std::string& sql)
{
    sqlite::execute command(con, sql);
    command.step();
}

int Crash(const std::string& path)
{
    // Two users, so that each drain restarts the writer at once and the layer stays registered
    // for the open connection; every drain is then matched by a new use.
    SQLiteAsnycThread::Run();
    SQLiteAsnycThread::Run();
    sqlite::connection con(path, 0x8006, "sqlite3async");
    Execute(con, "CREATE TABLE IF NOT EXISTS t(id INTEGER PRIMARY KEY, v TEXT);");
    std::int64_t id = 0;
    {
        sqlite::query max(con, "SELECT coalesce(max(id), 0) FROM t;");
        max.step();
        id = max.get_result()->get_int64(0);
    }
    for (;;)
    {
        ++id;
        sqlite::execute insert(con, "INSERT INTO t VALUES(?, ?);");
        insert.bind(id);
        insert.bind(std::string(200, static_cast<char>('a' + id % 26)));
        insert.step();
        Report("c " + std::to_string(id));
        if (id % 3 == 0)
        {
            SQLiteAsnycThread::Shutdown(false, "");
            SQLiteAsnycThread::Run();
            Report("d " + std::to_string(id));
        }
    }
}

int ExitWithoutShutdown(const std::string& path, int count)
{
    SQLiteAsnycThread::Run();
    g_archive = Orvane::Serialization::SQLiteIndexedArchive::Create(path, true);
    if (!g_archive)
        return 4;
    for (int i = 0; i < count; ++i)
    {
        Orvane::Serialization::BinaryBuffer buffer;
        const std::string bytes = "object " + std::to_string(i);
        buffer.GetDevice()->write(reinterpret_cast<const unsigned char*>(bytes.data()),
                                  static_cast<std::streamsize>(bytes.size()));
        g_archive->Insert("o" + std::to_string(i), buffer, false, "ObjectStore");
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "crash") == 0)
        return Crash(argv[2]);
    if (argc >= 4 && std::strcmp(argv[1], "exit") == 0)
        return ExitWithoutShutdown(argv[2], std::atoi(argv[3]));
    std::fprintf(stderr, "usage: %s crash DB | exit DB N\n", argv[0]);
    return 2;
}
