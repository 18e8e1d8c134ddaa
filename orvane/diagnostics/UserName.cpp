// The current user's name from the account database and the host name.
#include "orvane/diagnostics/UserName.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace Orvane::Utility
{

namespace
{

// Gathers both facts in one go; a step that fails leaves its fields at their defaults, so the
// caller sees hasEntry false or an empty host name instead of an error.
UserAccount ReadAccount()
{
    UserAccount account;
    long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system states no limit; the buffer then starts at 1024 bytes.
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 1024);
    passwd entry{};
    passwd* found = nullptr;
    int error = 0;
    // ERANGE means the entry did not fit, so the buffer doubles and the call is repeated; from
    // 1024 bytes it stops growing at 1048576. The strings of entry point into this buffer, so the
    // name is copied out before it goes.
    while ((error = ::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found)) ==
               ERANGE &&
           buffer.size() < (1u << 20))
        buffer.resize(buffer.size() * 2);
    if (error == 0 && found != nullptr && found->pw_name != nullptr)
    {
        account.hasEntry = true;
        account.userName = found->pw_name;
    }
    // Zero-filled and passed one byte short, so the text stays terminated even when the name is
    // cut.
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) == 0)
        account.hostName = host;
    return account;
}

std::mutex& LookupMutex()
{
    static std::mutex mutex;
    return mutex;
}

UserAccountLookup& CurrentLookup()
{
    static UserAccountLookup lookup;
    return lookup;
}

} // namespace

void CUserName::GetCurrentUserName(CString& name)
{
    std::string text;
    GetCurrentUserName(text);
    name = CString(text);
}

void CUserName::GetCurrentUserName(std::string& name)
{
    UserAccountLookup lookup;
    {
        // The lookup is copied under the lock and called outside it, so a slow one holds nobody up
        // and one that calls SetAccountLookup does not deadlock.
        std::lock_guard<std::mutex> lock(LookupMutex());
        lookup = CurrentLookup();
    }
    const UserAccount account = lookup ? lookup() : ReadAccount();
    name.clear();
    if (!account.hasEntry)
        return;
    if (account.userName.find('\\') != std::string::npos)
    {
        name = account.userName;
        return;
    }
    // The short host name upper-cased stands in for the NetBIOS domain name.
    std::string host = account.hostName.substr(0, account.hostName.find('.'));
    std::transform(host.begin(), host.end(), host.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    name = host + "\\" + account.userName;
}

UserAccountLookup CUserName::SetAccountLookup(UserAccountLookup lookup)
{
    std::lock_guard<std::mutex> lock(LookupMutex());
    std::swap(CurrentLookup(), lookup);
    return lookup;
}

} // namespace Orvane::Utility
