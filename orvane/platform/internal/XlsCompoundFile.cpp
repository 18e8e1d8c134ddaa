// Reading and writing the one record stream of a binary workbook's compound file with libgsf.
#include "orvane/platform/internal/XlsCompoundFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-input.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-output.h>
#include <memory>
#include <unistd.h>
#include <vector>

namespace Orvane::Platform::XlsCompoundFile
{

namespace
{

// Reads one record stream of a compound file into memory, writes a new compound file around one
// stream, and keeps a temporary folder for a workbook. Each libgsf object sits in a unique_ptr
// whose deleter drops one reference, so an early return releases whatever was opened, newest
// first. ReadStream and WriteStream report failure as false plus a message; CPrivateFile keeps its
// message in m_error and leaves its path empty.
struct GObjectUnref
{
    void operator()(void* object) const
    {
        if (object)
            g_object_unref(object);
    }
};

/// The message of a GLib error, which is freed.
std::string TakeMessage(GError* error)
{
    // The text is copied first because the message belongs to the error freed below.
    const std::string text = error && error->message ? error->message : "unknown error";
    if (error)
        g_error_free(error);
    return text;
}

} // namespace

bool ReadStream(const std::string& path, SStream& stream, std::string& error)
{
    GError* failure = nullptr;
    std::unique_ptr<GsfInput, GObjectUnref> input(gsf_input_stdio_new(path.c_str(), &failure));
    if (!input)
    {
        error = TakeMessage(failure);
        return false;
    }
    std::unique_ptr<GsfInfile, GObjectUnref> container(gsf_infile_msole_new(input.get(), &failure));
    if (!container)
    {
        error = "no compound file: " + TakeMessage(failure);
        return false;
    }
    // "Workbook" is tried first, so it wins when a file holds both streams.
    for (const char* name : {"Workbook", "Book"})
    {
        std::unique_ptr<GsfInput, GObjectUnref> child(
            gsf_infile_child_by_name(container.get(), name));
        // Children of a compound file are infiles all; storages are those with a child count.
        if (!child ||
            (GSF_IS_INFILE(child.get()) && gsf_infile_num_children(GSF_INFILE(child.get())) >= 0))
            continue;
        const gsf_off_t size = gsf_input_size(child.get());
        // The cap is tested before the buffer is allocated; a stream of exactly 64 MiB (67108864
        // bytes) still passes.
        if (size < 0 || static_cast<std::uint64_t>(size) > c_maxStreamSize)
        {
            error = "the stream " + std::string(name) + " is larger than 64 MiB";
            return false;
        }
        stream.name = name;
        stream.bytes.assign(static_cast<std::size_t>(size), '\0');
        // An empty stream succeeds without a read. After a failed read, `stream` already holds the
        // name and a zero-filled buffer, so callers must go by the return value.
        if (size > 0 && !gsf_input_read(child.get(), static_cast<std::size_t>(size),
                                        reinterpret_cast<guint8*>(stream.bytes.data())))
        {
            error = "the stream " + std::string(name) + " cannot be read";
            return false;
        }
        return true;
    }
    error = "no stream Workbook or Book";
    return false;
}

bool WriteStream(const std::string& path, const char* name, const std::string& bytes,
                 std::string& error)
{
    GError* failure = nullptr;
    std::unique_ptr<GsfOutput, GObjectUnref> sink(gsf_output_stdio_new(path.c_str(), &failure));
    if (!sink)
    {
        error = "cannot write " + path + ": " + TakeMessage(failure);
        return false;
    }
    std::unique_ptr<GsfOutfile, GObjectUnref> container(gsf_outfile_msole_new(sink.get()));
    std::unique_ptr<GsfOutput, GObjectUnref> stream(
        gsf_outfile_new_child(container.get(), name, FALSE));
    // A failed write does not skip the closing below; both results are judged together. Without a
    // child stream neither is attempted.
    const bool written = stream && gsf_output_write(stream.get(), bytes.size(),
                                                    reinterpret_cast<const guint8*>(bytes.data()));
    // Closing the container closes the file beneath it too.
    const bool closed = stream && gsf_output_close(stream.get()) &&
                        gsf_output_close(GSF_OUTPUT(container.get())) &&
                        (gsf_output_is_closed(sink.get()) || gsf_output_close(sink.get()));
    if (!written || !closed)
    {
        error = "cannot write the compound file " + path;
        return false;
    }
    return true;
}

CPrivateFile::CPrivateFile()
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/orvane-xls-XXXXXX";
    // mkdtemp replaces the X characters in place, so it needs a writable, null-terminated copy.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!::mkdtemp(name.data()))
    {
        // Cutting at the last slash leaves the base folder: "/tmp/orvane-xls-XXXXXX" is reported
        // as "/tmp".
        m_error = "cannot create a folder in " + pattern.substr(0, pattern.rfind('/')) + ": " +
                  std::strerror(errno);
        return;
    }
    m_folder = name.data();
    // Only the folder exists at this point; the path names a file still to be written.
    m_path = m_folder + "/workbook.xls";
}

CPrivateFile::~CPrivateFile()
{
    if (m_folder.empty())
        return;
    // The file goes first, because rmdir removes only empty folders. A file that was never written
    // does no harm, as the result is ignored.
    std::remove(m_path.c_str());
    ::rmdir(m_folder.c_str());
}

} // namespace Orvane::Platform::XlsCompoundFile
