// CUserName: the name of the account the process runs under, in the "DOMAIN\user" form.
#pragma once

#include "orvane/Export.h"
#include "orvane/platform/CString.h"

#include <functional>
#include <string>

namespace Orvane::Utility
{

/// What the user name is made from: the effective user's account entry and the host name.
struct ORVANE_API UserAccount
{
    /// Whether the account database has an entry for the effective user.
    bool hasEntry = false;
    /// The entry's login name.
    std::string userName;
    /// The host name as the system reports it (it may hold a domain after a full stop).
    std::string hostName;
};

/// Reads the account facts of the calling process.
using UserAccountLookup = std::function<UserAccount()>;

/// The current user's name for display and for recording who did what.
/// Thread-safe (the lookup itself must be thread-safe when replaced).
class ORVANE_API CUserName
{
public:
    /// Fills `name` with "HOST\user": the short host name (up to its first full stop) in upper
    /// case, a backslash and the effective user's login name; a login name that holds a
    /// backslash already (a directory service's "DOMAIN\user") is taken as it is; the empty
    /// text when the user has no account entry. Reports no failure and throws only
    /// `std::bad_alloc`.
    static void GetCurrentUserName(CString& name);
    /// The same text as a standard string.
    static void GetCurrentUserName(std::string& name);

    /// Makes `lookup` give the account facts of later calls and returns the lookup it replaces;
    /// an empty lookup restores the default (`getpwuid_r` of `geteuid()` and `gethostname`).
    /// Throws nothing.
    static UserAccountLookup SetAccountLookup(UserAccountLookup lookup);
};

} // namespace Orvane::Utility
