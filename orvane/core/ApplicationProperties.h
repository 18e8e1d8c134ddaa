// CApplicationProperties: the application's folder, the initial folder and the log folder below it.
#pragma once

#include "orvane/Export.h"

#include <memory>
#include <string>

namespace Orvane::Utility
{

/// What an implementation of the application properties provides; `CApplicationProperties`
/// hands every call to one of these, made by the creator registered under "MFC".
/// Thread safety is the implementation's; the registered one is thread-safe.
class ORVANE_API CApplicationPropertiesImpl
{
public:
    virtual ~CApplicationPropertiesImpl();
    virtual std::string GetInitialPath() = 0;
    virtual void SetInitialPath(const std::string& path) = 0;
    virtual std::string GetApplicationPath() = 0;
    virtual std::string GetLogPath() = 0;
};

/// A new implementation object made by the creator registered under `key` in the process's
/// factory of application-property implementations (the library registers "MFC" at load).
/// Throws the Loki factory's error (a std::exception, "Unknown Type") for a key with no creator.
/// Thread-safe.
ORVANE_API std::unique_ptr<CApplicationPropertiesImpl>
CreateApplicationPropertiesImpl(const std::string& key);

/// The process's application properties: a front that hands every call to the implementation
/// registered under "MFC", made on the first `GetInstance`.
///
/// The application's folder is the folder of the running executable (read through
/// /proc/self/exe, so the name the process was started under plays no part), absolute and
/// without a trailing separator. The initial folder is the application's folder until the host
/// sets another one, and again after it was set to "". The log folder is the initial folder
/// followed by "/Logs/".
/// Thread-safe.
class ORVANE_API CApplicationProperties
{
public:
    /// The instance, made on the first call and destroyed at process exit.
    /// Throws the Loki factory's error "Unknown Type" when no creator is registered under "MFC".
    static const CApplicationProperties& GetInstance();

    CApplicationProperties(const CApplicationProperties&) = delete;
    CApplicationProperties& operator=(const CApplicationProperties&) = delete;
    virtual ~CApplicationProperties();

    /// The initial folder; the application's folder while none (or "") is set.
    /// Throws boost::filesystem::filesystem_error as GetApplicationPath does.
    std::string GetInitialPath() const;
    /// Sets the initial folder; "" returns to the application's folder.
    void SetInitialPath(const std::string& path) const;
    /// The folder of the running executable, without a trailing separator.
    /// Throws boost::filesystem::filesystem_error when /proc/self/exe cannot be read.
    std::string GetApplicationPath() const;
    /// The initial folder followed by "/Logs/"; the "Logs" folder is created if nothing exists
    /// there (its parent must exist).
    /// Throws boost::filesystem::filesystem_error when the folder is missing and cannot be
    /// created.
    std::string GetLogPath() const;

private:
    CApplicationProperties();

    std::unique_ptr<CApplicationPropertiesImpl> m_impl;
};

} // namespace Orvane::Utility
