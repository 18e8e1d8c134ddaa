// The registry of the current user, read from a per-user file in the registry-export text format.
#pragma once

#include "orvane/Export.h"
#include "orvane/platform/WindowsTypes.h"

#include <string>

/// An open registry key (opaque); `HKEY_CURRENT_USER` is the one root.
struct HKEY__;
using HKEY = HKEY__*;
/// Access rights asked for when a key is opened.
using REGSAM = DWORD;

/// The root key of the current user's settings. Closing it does nothing.
ORVANE_API extern HKEY const HKEY_CURRENT_USER;

/// Results of the registry functions (the Windows error codes).
constexpr LONG ERROR_SUCCESS = 0;
constexpr LONG ERROR_FILE_NOT_FOUND = 2;
constexpr LONG ERROR_INVALID_HANDLE = 6;
constexpr LONG ERROR_INVALID_PARAMETER = 87;
constexpr LONG ERROR_MORE_DATA = 234;

/// Value types (the Windows codes; a `hex(N):` value of the file has type N).
constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_MULTI_SZ = 7;
constexpr DWORD REG_QWORD = 11;

/// Access rights (only reading is offered; any right is accepted and reading is granted).
constexpr REGSAM KEY_QUERY_VALUE = 0x0001u;
constexpr REGSAM KEY_READ = 0x00020019u;

/// The registry file in use: the file the environment variable `ORVANE_REGISTRY_FILE` names when
/// it is set and not empty, else `$XDG_CONFIG_HOME/orvane/registry.reg`, with `$HOME/.config` for
/// an unset or empty `XDG_CONFIG_HOME`. Read afresh at every call. Throws `std::bad_alloc` only.
/// Thread-safe.
///
/// The file is a registry export, "REGEDIT4" (8-bit text, kept as bytes) or "Windows Registry
/// Editor Version 5.00" (UTF-8, or UTF-16LE with its byte-order mark): `[HKEY_CURRENT_USER\...]`
/// key lines, `"name"=` or `@=` value lines with `"text"`, `dword:`, `hex:` and `hex(N):` data
/// (lists continued with a trailing backslash), `-` to remove a value and `[-...]` to remove a key,
/// `;` comments. Names of keys and values are compared without regard to ASCII letter case. A line
/// that does not parse is skipped, so the value it would have set is missing; a file with another
/// first line, a missing file or one above 16 MiB holds no keys.
ORVANE_API std::string RegistryFilePath();

/// Opens the key `subKey` below `root` (a null or empty `subKey` opens `root` again) from the
/// registry file as it is now: a change to the file is seen by the next open, and an open key
/// keeps the values it was opened with. Keys above a key of the file exist too (without values).
/// Stores the key in `*result`, to be closed with `RegCloseKey`.
/// Returns `ERROR_SUCCESS`, `ERROR_FILE_NOT_FOUND` (no such key, or no registry file),
/// `ERROR_INVALID_HANDLE` (`root` is not an open key) or `ERROR_INVALID_PARAMETER` (null
/// `result`). Throws `std::bad_alloc` only.
/// Thread-safe.
ORVANE_API LONG RegOpenKeyExA(HKEY root, const char* subKey, DWORD options, REGSAM desired,
                              HKEY* result);

/// Reads the value `valueName` (null or empty: the key's default value `@`) of `key`: its type
/// into `*type` and its bytes into `data` (REG_SZ and REG_EXPAND_SZ with a terminating NUL), with
/// their count in `*dataSize`; either pointer may be null. Returns `ERROR_SUCCESS`,
/// `ERROR_FILE_NOT_FOUND` (no such value), `ERROR_MORE_DATA` (`*dataSize` was too small: it is set
/// to the size needed and nothing is copied), `ERROR_INVALID_PARAMETER` (`data` without
/// `dataSize`) or `ERROR_INVALID_HANDLE`. `reserved` is ignored. Throws `std::bad_alloc` only.
/// Thread-safe for distinct keys; thread-compatible for one key.
ORVANE_API LONG RegQueryValueExA(HKEY key, const char* valueName, DWORD* reserved, DWORD* type,
                                 BYTE* data, DWORD* dataSize);

/// Closes a key `RegOpenKeyExA` opened (the root: nothing to do). Returns `ERROR_SUCCESS`, or
/// `ERROR_INVALID_HANDLE` for a null key. Throws nothing.
/// Not thread-safe for one key: close it once, after its last use.
ORVANE_API LONG RegCloseKey(HKEY key) noexcept;
