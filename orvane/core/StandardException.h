// The library's main exception family: StandardException and FileException.
#pragma once

#include "orvane/Export.h"

#include <cstdint>
#include <exception>
#include <string>

namespace Orvane::Exception
{

/// The root of the library's main exception family: where it was raised (the location), what
/// went wrong (the message), a severity level (1 warning, 2 error, 0 when not given) and a flag
/// that the library only stores for whoever catches it.
///
/// `what` renders "Exception in " + location + "\n\r" + "Message: " + message, or the message
/// alone when the location is empty or is the word "unknown" in any letter case.
/// The text is rendered whenever the object is built or its location or message changes, so
/// `what` only reads it.
/// Thread-compatible: `what` and the getters from any threads at once (one exception rethrown
/// on several threads), the setters and `Format` from one.
class ORVANE_API StandardException : public std::exception
{
public:
    StandardException(const std::string& location, const std::string& message, std::uint32_t level,
                      bool flag);
    StandardException(const StandardException&) = default;
    StandardException& operator=(const StandardException&) = default;
    ~StandardException() override;

    /// The rendered text; valid until the next `Format`, a change of the location or message, or
    /// the destruction of the object. Never throws.
    const char* what() const noexcept override;

    virtual void SetLevel(std::uint32_t level);
    virtual std::uint32_t GetLevel() const;
    /// True exactly when the level is 1.
    virtual bool IsWarning() const;
    virtual void SetLocation(const std::string& location);
    virtual const std::string& GetLocation() const;
    virtual void SetMessage(const std::string& message);
    virtual const std::string& GetMessage() const;
    /// Rebuilds the rendered text from the location and message and returns it.
    virtual const char* Format();
    virtual bool GetFlag() const;
    virtual void SetFlag(bool flag);

private:
    void Render();

    std::string m_location;
    std::string m_message;
    std::uint32_t m_level;
    bool m_flag;
    std::string m_text;
};

/// The exception for a file that cannot be opened: level 2, flag set, empty location, and the
/// message "FileException, error opening file: " + file name + " from/in " + where.
/// Thread-compatible, as StandardException.
class ORVANE_API FileException : public StandardException
{
public:
    /// `code` is the raiser's own: 0 when nothing exists at the path, 2 when it cannot be opened,
    /// or a reader's status value.
    FileException(const std::string& fileName, const std::string& where, std::int32_t code);
    FileException(const FileException&) = default;
    FileException& operator=(const FileException&) = default;
    ~FileException() override;

    /// The code given at construction.
    std::int32_t GetCode() const noexcept { return m_code; }

private:
    std::string m_fileName;
    std::string m_where;
    std::int32_t m_code;
};

} // namespace Orvane::Exception
