// SQLiteIndexedArchive: named serialized objects stored as blobs in one SQLite file.
#pragma once

#include "orvane/Export.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace sqlite
{
class connection;
} // namespace sqlite

namespace Orvane::Serialization
{

class BinaryBuffer;

/// An archive file of objects under names: a header table (data model, version and schema
/// version of the objects, as decimal texts) and object stores, tables of name, blob,
/// compressed flag and uncompressed size. "ObjectStore" is the store every archive has; further
/// stores are made by `CreateObjectStore`. Store names always stand in the SQL as quoted
/// identifiers and object names are bound parameters, so any text is a valid name.
///
/// Paths are UTF-8; a path that is not valid UTF-8 is read as code page 1252. That one converted
/// path is used for every step.
/// Not thread-safe: an archive belongs to one thread at a time.
class ORVANE_API SQLiteIndexedArchive
{
public:
    enum Mode
    {
        ModeCreate = 0,
        ModeOpen = 1
    };

    /// A new archive at the path, replacing a regular file or symlink there (anything else at
    /// the path, such as a folder, is a failure). `asynchronous` opens the file through the
    /// "sqlite3async" file layer, which `SQLiteAsnycThread::Run` must have started (otherwise
    /// the open fails): the archive's writes are then queued and carried out by the layer's
    /// writer thread, and its own finds see them at once. Such writes reach the disk when the
    /// writer gets to them; `SQLiteAsnycThread::Shutdown` waits for all of them. Writes still
    /// queued when the process is killed are lost, in commit order, and the file stays a valid
    /// archive. An empty pointer on any failure.
    static boost::shared_ptr<SQLiteIndexedArchive> Create(const std::string& path,
                                                          bool asynchronous);
    /// An existing archive, read-only, with its header values. An empty pointer on any failure:
    /// no such file, not a database, no header rows, a header value that is not a decimal
    /// number.
    static boost::shared_ptr<SQLiteIndexedArchive> Open(const std::string& path);

    SQLiteIndexedArchive(const SQLiteIndexedArchive&) = delete;
    SQLiteIndexedArchive& operator=(const SQLiteIndexedArchive&) = delete;
    virtual ~SQLiteIndexedArchive();

    /// Stores the buffer's bytes under the name in the store, replacing an object of that name.
    /// With `compress` set, a buffer not yet compressed is first compressed in place (xz; a
    /// buffer that does not shrink keeps its bytes). An empty buffer is stored as NULL.
    /// Throws sqlite::database_exception with the library's message ("no such table: X" for a
    /// store never created, "attempt to write a readonly database" on an opened archive,
    /// "string or blob too big"); boost::numeric::positive_overflow for more than 0xFFFFFFFF
    /// bytes to compress.
    void Insert(const std::string& name, BinaryBuffer& buffer, bool compress,
                const std::string& store);
    /// Gives the buffer the archive's data model and schema version, then looks the name up.
    /// True when a non-empty object was found: the buffer then holds its bytes, uncompressed
    /// and at position 0. False when there is none, or when its blob does not decompress (the
    /// buffer then holds the blob as found, at position 0 with the compressed flag set).
    /// Throws sqlite::database_exception with the library's message ("no such table: X").
    bool Find(const std::string& name, BinaryBuffer& buffer, const std::string& store);
    /// Creates the store if it does not exist yet.
    /// Throws sqlite::database_exception with the library's message.
    void CreateObjectStore(const std::string& store);
    /// Runs "VACUUM".
    /// Throws sqlite::database_exception with the library's message.
    void Vacuum();

    bool IsOpen() const;
    unsigned char GetIntegralDataModelID() const { return m_integralDataModelID; }
    unsigned int GetVersion() const { return m_version; }
    unsigned int GetSerializationSchemaVersion() const { return m_serializationSchemaVersion; }

private:
    SQLiteIndexedArchive(std::string path, Mode mode, bool asynchronous);
    void CreateFile(bool asynchronous);
    void OpenFile();
    void InsertImpl(const std::string& name, BinaryBuffer& buffer, const std::string& store);
    bool FindImpl(const std::string& name, BinaryBuffer& buffer, const std::string& store);

    std::string m_path;
    std::string m_findTemplate;
    std::string m_insertTemplate;
    unsigned char m_integralDataModelID = 1;
    std::uint32_t m_serializationSchemaVersion = 1;
    std::uint32_t m_version = 1;
    std::unique_ptr<sqlite::connection> m_connection;
};

} // namespace Orvane::Serialization
