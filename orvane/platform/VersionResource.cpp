// The version-information reader: walks the node tree with every offset checked against the block.
#include "orvane/platform/VersionResource.h"

#include "orvane/platform/internal/AsciiCase.h"
#include "orvane/platform/internal/WideText.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace Orvane::Platform
{
namespace
{

constexpr std::size_t kHeaderSize = 6; // wLength, wValueLength, wType

std::uint16_t ReadWord(const unsigned char* bytes, std::size_t offset)
{
    return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

constexpr std::size_t AlignUp(std::size_t offset)
{
    return (offset + 3) & ~std::size_t{3};
}

/// One node, with the offsets of its parts; all of them lie inside [begin, end).
struct Node
{
    std::size_t begin;
    std::size_t end;
    std::size_t keyBegin;
    std::size_t keyEnd; // at the key's terminating zero
    std::size_t valueBegin;
    std::size_t valueEnd;
    std::size_t childrenBegin;
    std::uint16_t type;
};

/// The node at `offset`, which must end by `limit`; nothing when it does not fit.
std::optional<Node> ReadNode(const unsigned char* bytes, std::size_t offset, std::size_t limit)
{
    if (offset > limit || limit - offset < kHeaderSize)
        return std::nullopt;
    const std::size_t length = ReadWord(bytes, offset);
    const std::size_t valueLength = ReadWord(bytes, offset + 2);
    Node node{};
    node.type = ReadWord(bytes, offset + 4);
    if (length < kHeaderSize || length > limit - offset)
        return std::nullopt;
    node.begin = offset;
    node.end = offset + length;
    node.keyBegin = offset + kHeaderSize;
    std::size_t at = node.keyBegin;
    for (;;)
    {
        if (node.end - at < 2)
            return std::nullopt;
        if (ReadWord(bytes, at) == 0)
            break;
        at += 2;
    }
    node.keyEnd = at;
    // The value starts on the next 4-byte boundary after the key's zero; a node without a value
    // may end before that boundary.
    node.valueBegin = AlignUp(at + 2);
    const std::size_t valueBytes = node.type == 1 ? 2 * valueLength : valueLength;
    if (valueBytes == 0)
    {
        node.valueBegin = std::min(node.valueBegin, node.end);
        node.valueEnd = node.valueBegin;
    }
    else
    {
        if (node.valueBegin > node.end || valueBytes > node.end - node.valueBegin)
            return std::nullopt;
        node.valueEnd = node.valueBegin + valueBytes;
    }
    node.childrenBegin = std::min(AlignUp(node.valueEnd), node.end);
    return node;
}

using Orvane::Platform::Internal::ToLowerAscii;

using Orvane::Platform::Internal::AppendUtf8;

/// UTF-16LE text of [begin, end) (an even number of bytes) up to its first zero, as UTF-8.
std::string Utf16ToUtf8(const unsigned char* bytes, std::size_t begin, std::size_t end)
{
    std::string out;
    for (std::size_t at = begin; end - at >= 2; at += 2)
    {
        const std::uint32_t unit = ReadWord(bytes, at);
        if (unit == 0)
            break;
        if (unit >= 0xD800 && unit < 0xDC00 && end - at >= 4)
        {
            const std::uint32_t low = ReadWord(bytes, at + 2);
            if (low >= 0xDC00 && low < 0xE000)
            {
                AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                at += 2;
                continue;
            }
        }
        if (unit >= 0xD800 && unit < 0xE000)
            out.push_back('?');
        else
            AppendUtf8(out, unit);
    }
    return out;
}

/// Whether the node's key is `key` (ASCII letters in either case).
bool KeyIs(const unsigned char* bytes, const Node& node, const std::string& key)
{
    const std::string nodeKey = Utf16ToUtf8(bytes, node.keyBegin, node.keyEnd);
    if (nodeKey.size() != key.size())
        return false;
    for (std::size_t i = 0; i < key.size(); ++i)
    {
        if (ToLowerAscii(nodeKey[i]) != ToLowerAscii(key[i]))
            return false;
    }
    return true;
}

} // namespace

bool VerQueryValue(const void* block, std::size_t size, const std::string& subBlock,
                   std::string& value)
{
    if (block == nullptr)
        return false;
    const auto* bytes = static_cast<const unsigned char*>(block);
    std::optional<Node> node = ReadNode(bytes, 0, size);
    if (!node)
        return false;

    std::size_t position = 0;
    while (position < subBlock.size())
    {
        const std::size_t next = subBlock.find('\\', position);
        const std::size_t stop = next == std::string::npos ? subBlock.size() : next;
        const std::string key = subBlock.substr(position, stop - position);
        position = stop + 1;
        if (key.empty())
            continue;

        std::optional<Node> found;
        std::size_t child = node->childrenBegin;
        while (child < node->end)
        {
            const std::optional<Node> candidate = ReadNode(bytes, child, node->end);
            if (!candidate)
                return false;
            if (KeyIs(bytes, *candidate, key))
            {
                found = candidate;
                break;
            }
            child = AlignUp(candidate->end);
        }
        if (!found)
            return false;
        node = found;
    }

    if (node->type == 1)
        value = Utf16ToUtf8(bytes, node->valueBegin, node->valueEnd);
    else
        value.assign(reinterpret_cast<const char*>(bytes) + node->valueBegin,
                     node->valueEnd - node->valueBegin);
    return true;
}

} // namespace Orvane::Platform
