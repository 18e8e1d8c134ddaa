// GetVersionInfo: finds the version resource and looks the key up in the declared language block.
#include "orvane/core/VersionInfo.h"

#include "orvane/platform/LanguageId.h"
#include "orvane/platform/VersionResource.h"

#include <cstdint>
#include <vector>

namespace Orvane::Utility
{
namespace
{

constexpr std::uint16_t kVersionResourceName = 1;

void AppendHex4(std::string& text, std::uint16_t value, const char* digits)
{
    for (int shift = 12; shift >= 0; shift -= 4)
        text.push_back(digits[(value >> shift) & 0xFu]);
}

} // namespace

std::string GetVersionInfo(HINSTANCE module, CString key)
{
    try
    {
        if (module == nullptr)
            module = Orvane::Platform::AfxGetResourceHandle();
        const unsigned char* resource = nullptr;
        std::size_t size = 0;
        if (!Orvane::Platform::FindModuleResource(module, kVersionResourceName,
                                                  Orvane::Platform::kVersionResourceType, resource,
                                                  size) ||
            size == 0)
            return std::string();
        // The reader works on a copy of the resource, bounded by the resource's own size.
        const std::vector<unsigned char> copy(resource, resource + size);

        // The path is composed without a length limit, so a key of any length fits.
        std::string path = "\\StringFileInfo\\";
        std::string translation;
        if (Orvane::Platform::VerQueryValue(copy.data(), copy.size(), "\\VarFileInfo\\Translation",
                                            translation) &&
            translation.size() == 4)
        {
            const auto byteAt = [&translation](std::size_t i)
            { return static_cast<std::uint16_t>(static_cast<unsigned char>(translation[i])); };
            AppendHex4(path, static_cast<std::uint16_t>(byteAt(0) | (byteAt(1) << 8)),
                       "0123456789abcdef");
            AppendHex4(path, static_cast<std::uint16_t>(byteAt(2) | (byteAt(3) << 8)),
                       "0123456789abcdef");
        }
        else
        {
            AppendHex4(path, Orvane::Platform::GetUserDefaultLangID(), "0123456789ABCDEF");
            path += "04B0";
        }
        path += '\\';
        path += key.ToStdString();

        std::string value;
        if (!Orvane::Platform::VerQueryValue(copy.data(), copy.size(), path, value))
            return std::string();
        // The value is read as a text up to its terminating zero.
        const std::size_t zero = value.find('\0');
        if (zero != std::string::npos)
            value.erase(zero);
        return value;
    }
    catch (...)
    {
        return "unknown";
    }
}

} // namespace Orvane::Utility
