// The application properties' front, their factory and the implementation registered as "MFC".
#include "orvane/core/ApplicationProperties.h"

#include <boost/filesystem.hpp>
#include <boost/system/error_code.hpp>
#include <loki/Factory.h>

#include <cerrno>
#include <mutex>
#include <unistd.h>
#include <vector>

namespace Orvane::Utility
{
namespace
{

using Factory = Loki::Factory<CApplicationPropertiesImpl, std::string>;

const std::string& Key()
{
    static const std::string key = "MFC";
    return key;
}

// The full name of the running executable. The kernel's link is used rather than argv[0],
// which whoever starts the process chooses freely; the buffer grows until the name fits.
std::string ExecutablePath()
{
    std::vector<char> buffer(256);
    for (;;)
    {
        const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0)
        {
            throw boost::filesystem::filesystem_error(
                "cannot read the executable's name", boost::filesystem::path("/proc/self/exe"),
                boost::system::error_code(errno, boost::system::system_category()));
        }
        if (static_cast<std::size_t>(n) < buffer.size())
            return std::string(buffer.data(), static_cast<std::size_t>(n));
        buffer.resize(buffer.size() * 2);
    }
}

class CMFCApplicationPropertiesImpl : public CApplicationPropertiesImpl
{
public:
    std::string GetInitialPath() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_initialPath.empty())
            m_initialPath = GetApplicationPath();
        return m_initialPath;
    }

    void SetInitialPath(const std::string& path) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_initialPath = path;
    }

    std::string GetApplicationPath() override
    {
        return boost::filesystem::path(ExecutablePath()).parent_path().string();
    }

    std::string GetLogPath() override
    {
        const std::string logPath = GetInitialPath() + "/Logs/";
        const boost::filesystem::path folder = boost::filesystem::path(logPath).parent_path();
        // create_directory accepts a folder that exists (also one made meanwhile by another
        // thread) and fails for anything else already there.
        if (!boost::filesystem::exists(folder))
            boost::filesystem::create_directory(folder);
        return logPath;
    }

private:
    std::mutex m_mutex;
    std::string m_initialPath;
};

CApplicationPropertiesImpl* CreateMFCImpl()
{
    return new CMFCApplicationPropertiesImpl;
}

// Never destroyed: a creation asked for by an exit routine still finds its creators.
Factory& TheFactory()
{
    static Factory* const factory = []
    {
        auto* f = new Factory;
        f->Register(Key(), &CreateMFCImpl);
        return f;
    }();
    return *factory;
}

// Registers the implementation while the library is loaded.
const bool g_registered = (TheFactory(), true);

} // namespace

CApplicationPropertiesImpl::~CApplicationPropertiesImpl() = default;

std::unique_ptr<CApplicationPropertiesImpl> CreateApplicationPropertiesImpl(const std::string& key)
{
    return std::unique_ptr<CApplicationPropertiesImpl>(TheFactory().CreateObject(key));
}

const CApplicationProperties& CApplicationProperties::GetInstance()
{
    static const CApplicationProperties instance;
    return instance;
}

CApplicationProperties::CApplicationProperties() : m_impl(CreateApplicationPropertiesImpl(Key())) {}

CApplicationProperties::~CApplicationProperties() = default;

std::string CApplicationProperties::GetInitialPath() const
{
    return m_impl->GetInitialPath();
}

void CApplicationProperties::SetInitialPath(const std::string& path) const
{
    m_impl->SetInitialPath(path);
}

std::string CApplicationProperties::GetApplicationPath() const
{
    return m_impl->GetApplicationPath();
}

std::string CApplicationProperties::GetLogPath() const
{
    return m_impl->GetLogPath();
}

} // namespace Orvane::Utility
