// The language identifier of the locale environment, through a table of languages and territories.
#include "orvane/platform/LanguageId.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace Orvane::Platform
{
namespace
{

constexpr std::uint16_t kDefaultLangId = 0x0409;

struct LanguageEntry
{
    const char* name; // "ll_TT" for one territory, "ll" for the language's main identifier
    std::uint16_t id;
};

constexpr LanguageEntry kLanguages[] = {
    {"en_US", 0x0409}, {"en_GB", 0x0809}, {"en_AU", 0x0C09}, {"en_CA", 0x1009}, {"en_IE", 0x1809},
    {"en", 0x0409},    {"de_DE", 0x0407}, {"de_CH", 0x0807}, {"de_AT", 0x0C07}, {"de_LU", 0x1007},
    {"de", 0x0407},    {"fr_FR", 0x040C}, {"fr_BE", 0x080C}, {"fr_CA", 0x0C0C}, {"fr_CH", 0x100C},
    {"fr", 0x040C},    {"it_IT", 0x0410}, {"it_CH", 0x0810}, {"it", 0x0410},    {"es_ES", 0x0C0A},
    {"es_MX", 0x080A}, {"es", 0x0C0A},    {"nl_NL", 0x0413}, {"nl_BE", 0x0813}, {"nl", 0x0413},
    {"pt_BR", 0x0416}, {"pt_PT", 0x0816}, {"pt", 0x0816},    {"sv_SE", 0x041D}, {"sv", 0x041D},
    {"da_DK", 0x0406}, {"da", 0x0406},    {"nb_NO", 0x0414}, {"nb", 0x0414},    {"fi_FI", 0x040B},
    {"fi", 0x040B},    {"pl_PL", 0x0415}, {"pl", 0x0415},    {"cs_CZ", 0x0405}, {"cs", 0x0405},
    {"ru_RU", 0x0419}, {"ru", 0x0419},    {"tr_TR", 0x041F}, {"tr", 0x041F},    {"ja_JP", 0x0411},
    {"ja", 0x0411},    {"ko_KR", 0x0412}, {"ko", 0x0412},    {"zh_CN", 0x0804}, {"zh_TW", 0x0404},
    {"zh", 0x0804},
};

std::uint16_t Lookup(const std::string& name)
{
    for (const LanguageEntry& entry : kLanguages)
    {
        if (name == entry.name)
            return entry.id;
    }
    return 0;
}

} // namespace

std::uint16_t GetUserDefaultLangID() noexcept
{
    const char* locale = nullptr;
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
    {
        const char* text = std::getenv(variable);
        if (text != nullptr && *text != '\0')
        {
            locale = text;
            break;
        }
    }
    if (locale == nullptr)
        return kDefaultLangId;
    try
    {
        // "ll_TT.codeset@modifier": only the language and the territory count.
        const std::string text(locale, std::strcspn(locale, ".@"));
        if (const std::uint16_t id = Lookup(text))
            return id;
        if (const std::uint16_t id = Lookup(text.substr(0, text.find('_'))))
            return id;
    }
    catch (...)
    {
        // Only allocation can fail here; the default serves as well as any.
    }
    return kDefaultLangId;
}

} // namespace Orvane::Platform
