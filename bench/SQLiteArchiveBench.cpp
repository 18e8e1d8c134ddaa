// The indexed archive against raw SQLite + zlib doing the same work on the same schema, and the
// blob compression against Python's zlib and lzma at the same settings. Prints the ratios of the
// medians. Targets: archive throughput >= 0.8 of the raw baseline; compression within 10 % of
// Python's (which calls the same C libraries).
#include "orvane/io/BinaryBuffer.h"
#include "orvane/io/SQLiteIndexedArchive.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

#include "support/MedianRatio.h"
#include "support/ResolveSymbol.h"

namespace
{

using Orvane::Serialization::BinaryBuffer;
using Orvane::Serialization::SQLiteIndexedArchive;

// One iteration on either side moves 10000 objects of 4096 bytes, 40,960,000 bytes in all, and
// both benchmarks check their total against that product.
constexpr int kObjects = 10000;
constexpr std::size_t kObjectSize = 4096;
constexpr std::size_t kCompressionInput = std::size_t{8} << 20;
constexpr int kRepetitions = 5;

// These strings have to stay equal to the names of the registered functions below, because main
// looks up each median by them and the compiler does not link the two.
const char* const kArchive = "BM_ArchiveInsertFindZlib";
const char* const kRaw = "BM_RawSQLiteZlibInsertFind";
const char* const kZlib = "BM_CompressZlibLevel5";
const char* const kXz = "BM_CompressXzPreset5";

using Orvane::Bench::ResolveSymbol;

// Function pointers to SQLite and zlib, looked up by name when the struct is constructed. The
// types come from the library headers through decltype, so calls are checked against the real
// signatures, but the string in each line must name the same function as its decltype.
struct Raw
{
    decltype(sqlite3_open_v2)* open = ResolveSymbol<decltype(sqlite3_open_v2)>("sqlite3_open_v2");
    decltype(sqlite3_close)* close = ResolveSymbol<decltype(sqlite3_close)>("sqlite3_close");
    decltype(sqlite3_exec)* exec = ResolveSymbol<decltype(sqlite3_exec)>("sqlite3_exec");
    decltype(sqlite3_prepare_v2)* prepare =
        ResolveSymbol<decltype(sqlite3_prepare_v2)>("sqlite3_prepare_v2");
    decltype(sqlite3_bind_text)* bindText =
        ResolveSymbol<decltype(sqlite3_bind_text)>("sqlite3_bind_text");
    decltype(sqlite3_bind_blob64)* bindBlob =
        ResolveSymbol<decltype(sqlite3_bind_blob64)>("sqlite3_bind_blob64");
    decltype(sqlite3_bind_int)* bindInt =
        ResolveSymbol<decltype(sqlite3_bind_int)>("sqlite3_bind_int");
    decltype(sqlite3_step)* step = ResolveSymbol<decltype(sqlite3_step)>("sqlite3_step");
    decltype(sqlite3_finalize)* finalize =
        ResolveSymbol<decltype(sqlite3_finalize)>("sqlite3_finalize");
    decltype(sqlite3_column_blob)* columnBlob =
        ResolveSymbol<decltype(sqlite3_column_blob)>("sqlite3_column_blob");
    decltype(sqlite3_column_bytes)* columnBytes =
        ResolveSymbol<decltype(sqlite3_column_bytes)>("sqlite3_column_bytes");
    decltype(sqlite3_column_int)* columnInt =
        ResolveSymbol<decltype(sqlite3_column_int)>("sqlite3_column_int");
    decltype(compress2)* deflate = ResolveSymbol<decltype(compress2)>("compress2");
    decltype(uncompress)* inflate = ResolveSymbol<decltype(uncompress)>("uncompress");
    decltype(compressBound)* bound = ResolveSymbol<decltype(compressBound)>("compressBound");
};

// The lookups run once, on the first call; later calls return the same table.
const Raw& RawApi()
{
    static const Raw raw;
    return raw;
}

// The process id keeps parallel runs apart. Within one process all users share this folder and
// each deletes it when done, so each must call Folder() again to have it recreated, and two of
// them must not overlap.
std::string Folder()
{
    // tmpfs when there is one, so that both sides measure SQLite and not the disk's flushes.
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                           ? "/dev/shm"
                                           : std::filesystem::temp_directory_path();
    const auto folder = base / ("orvane-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    return folder.string();
}

// Texts built on the first call and then shared, so both sides store the same bytes. The fixed
// seed repeats them from run to run.
const std::vector<std::vector<unsigned char>>& Objects()
{
    static const auto objects = []
    {
        std::mt19937 random(5);
        std::vector<std::vector<unsigned char>> all(kObjects);
        for (auto& object : all)
        {
            std::string text;
            // Each piece is 35 to 39 characters long, so the loop ends a little past 4096; the
            // assign below cuts the surplus and can rely on at least kObjectSize characters being
            // there.
            while (text.size() < kObjectSize)
                text += "agent " + std::to_string(random() % 5000) + " at (" +
                        std::to_string(random() % 100) + ".5, 12.25) speed 1.3; ";
            object.assign(text.begin(), text.begin() + kObjectSize);
        }
        return all;
    }();
    return objects;
}

// Input for the compression benchmarks and for Python: rounds of 4096 bytes of compressible text
// followed by 1024 random bytes. The fixed seed makes repeated calls return the same data.
std::vector<unsigned char> MixedData()
{
    std::mt19937 random(11);
    std::vector<unsigned char> data;
    data.reserve(kCompressionInput);
    while (data.size() < kCompressionInput)
    {
        // The index follows the bytes written so far, not the rounds. A round adds 5120 bytes, so
        // the rounds take objects 0, 1, 2, 3, 5 and so on: after four rounds 20480 / 4096 = 5.
        const auto& object = Objects()[data.size() / kObjectSize % kObjects];
        data.insert(data.end(), object.begin(), object.end());
        for (std::size_t i = 0; i < kObjectSize / 4; ++i)
            data.push_back(static_cast<unsigned char>(random()));
    }
    // 1639 rounds give 8,391,680 bytes, 3072 more than wanted; the cut makes the size exactly 8
    // MiB.
    data.resize(kCompressionInput);
    return data;
}

std::string ObjectName(int i)
{
    return "object-" + std::to_string(i);
}

// Inserts all objects and then finds them all again. Creating the archive and letting it go out of
// scope both lie inside the loop, so they are timed, as opening and closing the database are on
// the raw side.
void BM_ArchiveInsertFindZlib(benchmark::State& state)
{
    const std::string file = Folder() + "/archive.odr";
    std::size_t found = 0;
    for (auto _ : state)
    {
        const auto archive = SQLiteIndexedArchive::Create(file, false);
        for (int i = 0; i < kObjects; ++i)
        {
            BinaryBuffer buffer;
            buffer.GetDevice()->write(Objects()[i].data(), kObjectSize);
            // zlib as the baseline uses; the insert then stores the blob as it is.
            Orvane::Serialization::CompressBinaryBuffer(buffer, 0);
            archive->Insert(ObjectName(i), buffer, false, "ObjectStore");
        }
        for (int i = 0; i < kObjects; ++i)
        {
            BinaryBuffer buffer;
            // A failed find adds 0. A successful one must give back the decompressed object, since
            // the check below expects 4096 bytes for each.
            found += archive->Find(ObjectName(i), buffer, "ObjectStore") ? buffer.GetSize() : 0;
        }
    }
    benchmark::DoNotOptimize(found);
    if (found != state.iterations() * kObjects * kObjectSize)
        state.SkipWithError("objects lost");
    state.SetItemsProcessed(state.iterations() * kObjects);
    std::filesystem::remove_all(std::filesystem::path(file).parent_path());
}
// One iteration already holds 10000 inserts and 10000 finds; the median comes from the
// repetitions. The raw benchmark is registered with the same settings and the two should change
// together.
BENCHMARK(BM_ArchiveInsertFindZlib)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);

void BM_RawSQLiteZlibInsertFind(benchmark::State& state)
{
    const Raw& raw = RawApi();
    const std::string file = Folder() + "/raw.db";
    std::size_t found = 0;
    for (auto _ : state)
    {
        // With an old file in place the first Create Table would fail, and sqlite3_exec stops at
        // the first error.
        std::filesystem::remove(file);
        sqlite3* db = nullptr;
        raw.open(file.c_str(), &db, 0x8006, nullptr);
        // No transaction is opened here or later, so every insert below commits by itself.
        raw.exec(db,
                 "Create Table FileHeader(attribute TEXT PRIMARY KEY, value TEXT);"
                 "REPLACE INTO FileHeader VALUES('IntegralDataModelID','1');"
                 "REPLACE INTO FileHeader VALUES('Version','1');"
                 "REPLACE INTO FileHeader VALUES('SerializationSchemaVersion','1');"
                 "Create Table ObjectStore(name TEXT PRIMARY KEY, obj BLOB, compressed "
                 "INTEGER, ucsize INTEGER);",
                 nullptr, nullptr, nullptr);
        // Sized for zlib's worst case on one object, so one buffer serves all objects and
        // compress2 cannot run out of room.
        std::vector<unsigned char> packed(raw.bound(kObjectSize));
        for (int i = 0; i < kObjects; ++i)
        {
            // In and out parameter: capacity before the call, compressed size after it. It must be
            // reset for each object, or the next one would get only the previous result's size as
            // room.
            uLongf length = packed.size();
            raw.deflate(packed.data(), &length, Objects()[i].data(), kObjectSize, 5);
            const std::string name = ObjectName(i);
            sqlite3_stmt* insert = nullptr;
            // Preparing and finalizing per object is part of the measured cost. Moving it out of
            // the loop would speed up the baseline and lower the printed ratio.
            raw.prepare(db, "REPLACE INTO \"ObjectStore\" VALUES(?,?,?,?);", -1, &insert, nullptr);
            raw.bindText(insert, 1, name.c_str(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
            // SQLITE_TRANSIENT makes SQLite take its own copy, which lets the next round overwrite
            // packed.
            raw.bindBlob(insert, 2, packed.data(), length, SQLITE_TRANSIENT);
            raw.bindInt(insert, 3, 1);
            raw.bindInt(insert, 4, static_cast<int>(kObjectSize));
            // The result is not looked at here; a lost insert shows up later as a shortfall in
            // found.
            raw.step(insert);
            raw.finalize(insert);
        }
        std::vector<unsigned char> plain;
        for (int i = 0; i < kObjects; ++i)
        {
            const std::string name = ObjectName(i);
            sqlite3_stmt* select = nullptr;
            raw.prepare(db, "SELECT obj, compressed, ucsize FROM \"ObjectStore\" WHERE name=?;", -1,
                        &select, nullptr);
            raw.bindText(select, 1, name.c_str(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
            // The name is the primary key, so there is at most one row and one step is enough.
            if (raw.step(select) == SQLITE_ROW)
            {
                // The blob belongs to the statement and is valid only until the next step or
                // finalize, so it is inflated before raw.finalize.
                const void* blob = raw.columnBlob(select, 0);
                const int bytes = raw.columnBytes(select, 0);
                // The stored ucsize gives the output its size; with too little room uncompress
                // fails and the object is not counted.
                plain.assign(static_cast<std::size_t>(raw.columnInt(select, 2)), 0);
                uLongf length = plain.size();
                if (raw.inflate(plain.data(), &length, static_cast<const Bytef*>(blob),
                                static_cast<uLong>(bytes)) == Z_OK)
                    found += length;
            }
            raw.finalize(select);
        }
        // sqlite3_close refuses while statements are open, which is why each one is finalized
        // first.
        raw.close(db);
    }
    benchmark::DoNotOptimize(found);
    if (found != state.iterations() * kObjects * kObjectSize)
        state.SkipWithError("objects lost");
    state.SetItemsProcessed(state.iterations() * kObjects);
    std::filesystem::remove_all(std::filesystem::path(file).parent_path());
}
BENCHMARK(BM_RawSQLiteZlibInsertFind)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);

// Method is passed on to CompressBinaryBuffer: 0 for zlib, 1 for xz. The input is built before the
// loop, once per instantiation, and stays out of the timing.
template <int Method>
void Compress(benchmark::State& state)
{
    static const std::vector<unsigned char> data = MixedData();
    for (auto _ : state)
    {
        state.PauseTiming(); // Python's calls get their input as it is, too
        // Compression replaces the buffer's content, so each iteration needs a freshly filled one.
        BinaryBuffer buffer;
        buffer.GetDevice()->write(data.data(), static_cast<std::streamsize>(data.size()));
        state.ResumeTiming();
        const bool compressed = Orvane::Serialization::CompressBinaryBuffer(buffer, Method);
        benchmark::DoNotOptimize(compressed);
        if (!compressed)
            state.SkipWithError("not compressed");
    }
    // Counts input bytes, so the reported rate refers to uncompressed data.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(data.size()));
}

void BM_CompressZlibLevel5(benchmark::State& state)
{
    Compress<0>(state);
}
BENCHMARK(BM_CompressZlibLevel5)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);

void BM_CompressXzPreset5(benchmark::State& state)
{
    Compress<1>(state);
}
BENCHMARK(BM_CompressXzPreset5)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);

// Python's median seconds for one compression of the same bytes: zlib level 5, xz preset 5 with
// CRC32. Negative when Debian's Python cannot be run.
std::pair<double, double> PythonSeconds()
{
    const std::string folder = Folder();
    const std::string input = folder + "/mixed.bin";
    const std::vector<unsigned char> data = MixedData();
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before Python opens it.
    std::ofstream(input, std::ios::binary)
        .write(reinterpret_cast<const char*>(data.data()),
               static_cast<std::streamsize>(data.size()));
    // The shell sees the script in single quotes, so the Python code may use only double quotes.
    // repeat=5 should match kRepetitions, as main prints that one count for both sides.
    const std::string command =
        "/usr/bin/python3 -c 'import sys,zlib,lzma,timeit,statistics\n"
        "d=open(sys.argv[1],\"rb\").read()\n"
        "z=statistics.median(timeit.repeat(lambda: zlib.compress(d,5),number=1,repeat=5))\n"
        "x=statistics.median(timeit.repeat(lambda: lzma.compress(d,preset=5,"
        "check=lzma.CHECK_CRC32),number=1,repeat=5))\n"
        "print(z,x)' '" +
        input + "'";
    double zlibSeconds = -1.0;
    double xzSeconds = -1.0;
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        // If only one number could be read, both are reset, so a half result is never used.
        if (std::fscanf(pipe, "%lf %lf", &zlibSeconds, &xzSeconds) != 2)
            zlibSeconds = xzSeconds = -1.0;
        // pclose waits for Python to end; only then may the folder with its input go.
        pclose(pipe);
    }
    std::filesystem::remove_all(folder);
    return {zlibSeconds, xzSeconds};
}

} // namespace

int main(int argc, char** argv)
{
    Orvane::Bench::MedianReporter reporter(true); // wall time: the archive work includes I/O
    if (!Orvane::Bench::RunInterleaved(argc, argv, reporter))
        return 1;
    const double archive = reporter.Median(kArchive);
    const double raw = reporter.Median(kRaw);
    // Throughput is the inverse of time, hence raw over archive: 400 ms raw against 500 ms for the
    // archive prints 0.80.
    if (archive > 0.0 && raw > 0.0)
        std::printf("ratio archive throughput / raw SQLite + zlib (medians of %d): %.2f "
                    "(target >= 0.8)\n",
                    kRepetitions, raw / archive);
    // Python is timed after all benchmarks have finished, so the two do not compete for the
    // machine.
    const auto [pythonZlib, pythonXz] = PythonSeconds();
    // The reporter's times are in the benchmarks' unit, milliseconds.
    const double zlibOurs = reporter.Median(kZlib) / 1000.0;
    const double xzOurs = reporter.Median(kXz) / 1000.0;
    // A negative Python time suppresses the line. Otherwise 0.20 s in Python against 250 ms here
    // gives 0.20 / 0.25 = 0.80, below the target.
    if (pythonZlib > 0.0 && zlibOurs > 0.0)
        std::printf(
            "ratio zlib level 5 speed ours / Python (medians of %d): %.2f (target >= 0.9)\n",
            kRepetitions, pythonZlib / zlibOurs);
    if (pythonXz > 0.0 && xzOurs > 0.0)
        std::printf("ratio xz preset 5 speed ours / Python (medians of %d): %.2f (target >= 0.9)\n",
                    kRepetitions, pythonXz / xzOurs);
    // The targets are only printed; a missed one does not change the exit code.
    benchmark::Shutdown();
    return 0;
}
