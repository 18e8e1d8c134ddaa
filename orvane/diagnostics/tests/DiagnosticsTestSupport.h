// Helpers of the diagnostics tests: reading SQLite files, running peer programs, making records.
#pragma once

#include "orvane/diagnostics/AllocationRecord.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <unistd.h>
#include <vector>

#include "Process.h"

namespace Orvane::Test
{

/// The rows of a query on a database opened read-only, each column as text ("NULL" for NULL).
inline std::vector<std::vector<std::string>> QueryRows(const std::string& path,
                                                       const std::string& sql)
{
    std::vector<std::vector<std::string>> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
    {
        ADD_FAILURE() << "cannot open " << path;
        sqlite3_close(db);
        return rows;
    }
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
        ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db);
    while (statement != nullptr && sqlite3_step(statement) == SQLITE_ROW)
    {
        std::vector<std::string> row;
        for (int c = 0; c < sqlite3_column_count(statement); ++c)
        {
            const unsigned char* text = sqlite3_column_text(statement, c);
            row.emplace_back(text == nullptr ? "NULL" : reinterpret_cast<const char*>(text));
        }
        rows.push_back(row);
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

/// The single value of a query.
inline std::string QueryValue(const std::string& path, const std::string& sql)
{
    const auto rows = QueryRows(path, sql);
    if (rows.size() != 1 || rows[0].size() != 1)
    {
        ADD_FAILURE() << sql << " gave " << rows.size() << " rows";
        return {};
    }
    return rows[0][0];
}

/// A peer program installed by the set-up command; the test fails when it is missing.
inline std::string Peer(const std::string& path)
{
    EXPECT_EQ(access(path.c_str(), X_OK), 0) << path << " is missing (the set-up installs it)";
    return path;
}

/// A record of the given type, block, frames and sequence (size 8 × sequence + 8).
inline Memory::AllocationRecord MakeRecord(std::int32_t type, std::uint64_t block,
                                           const std::vector<std::uint64_t>& frames,
                                           std::uint64_t sequence, std::uint64_t otherBlock = 0)
{
    Memory::AllocationRecord record(block, type == 3 ? 0 : 8 * sequence + 8, frames,
                                    Memory::AllocationType{type}, sequence, sequence / 10);
    record.otherBlock = otherBlock;
    return record;
}

/// The bytes of a value as the binary archives store a primitive.
template <class T>
std::string Raw(T value)
{
    return std::string(reinterpret_cast<const char*>(&value), sizeof value);
}

} // namespace Orvane::Test
