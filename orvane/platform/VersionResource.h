// VerQueryValue: a bounds-checked reader of the version-information resource format.
#pragma once

#include "orvane/Export.h"

#include <cstddef>
#include <string>

namespace Orvane::Platform
{

/// Looks a sub-block path up in a version-information block (the payload of a version resource:
/// a tree of nodes, each with its length, its value length, its type, a UTF-16LE key, its value
/// and its children, every part aligned to 4 bytes from the start of the block).
///
/// The path is a list of keys, each introduced by "\" (for example
/// "\StringFileInfo\040904b0\ProductVersion"); the first key names a child of the root node,
/// empty keys are skipped, so "\" names the root itself (its value is the fixed file
/// information). Keys are compared with ASCII letters in either case.
/// On success `value` holds the node's value: for a text node (type 1) its UTF-16 text up to the
/// first terminating zero, converted to UTF-8 (a lone surrogate becomes "?"); for a binary node
/// the bytes of the value as they stand (4 bytes per language and code page pair for
/// "\VarFileInfo\Translation").
/// Never reads outside `block[0, size)`: a block or node whose declared length does not fit in
/// what holds it, a node shorter than its header, key and value, or a key without its
/// terminating zero ends the search with false. `value` is left unchanged on false.
/// Throws std::bad_alloc when the value cannot be stored.
/// Thread-safe (the block is only read).
ORVANE_API bool VerQueryValue(const void* block, std::size_t size, const std::string& subBlock,
                              std::string& value);

} // namespace Orvane::Platform
