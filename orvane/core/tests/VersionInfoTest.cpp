// Tests of GetVersionInfo on modules whose version resources llvm-rc compiled, and on the library's
// own.
#include "orvane/core/VersionInfo.h"

#include "orvane/platform/ModuleResources.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dlfcn.h>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace
{

using Orvane::Utility::GetVersionInfo;

/// A fixture module of ORVANE_HELPER_DIR, loaded for the test and unloaded after it.
class CModule
{
public:
    // The name is the middle of a file name: "single" loads liborvane_resources_single.so from the
    // helper folder. RTLD_LOCAL keeps a fixture's symbols out of the lookups of libraries loaded
    // later.
    explicit CModule(const std::string& name)
        : m_handle(dlopen(
              (std::string(ORVANE_HELPER_DIR) + "/liborvane_resources_" + name + ".so").c_str(),
              RTLD_NOW | RTLD_LOCAL))
    {
        // A constructor cannot use ASSERT_NE, which returns from the function, so a failed load is
        // recorded here and the caller has to test Get() before relying on the module.
        EXPECT_NE(m_handle, nullptr) << dlerror();
    }
    ~CModule()
    {
        // The handle is null after a failed load, and then there is nothing to unload.
        if (m_handle != nullptr)
            dlclose(m_handle);
    }
    // A copy would close the same handle a second time.
    CModule(const CModule&) = delete;
    CModule& operator=(const CModule&) = delete;

    HINSTANCE Get() const { return m_handle; }

private:
    HINSTANCE m_handle;
};

/// Sets LC_ALL, LC_MESSAGES and LANG for one test and puts the old values back afterwards.
class CLanguage
{
public:
    // All three variables are cleared first, so the language of the machine that runs the tests
    // cannot decide a result; a null `lang` leaves none of them set.
    explicit CLanguage(const char* lang)
    {
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        {
            const char* value = std::getenv(name);
            // The value is copied before unsetenv, which may end the life of the text getenv
            // returned. A variable that was not set gets no entry, which the destructor takes as
            // "unset it again".
            if (value != nullptr)
                m_saved[name] = value;
            unsetenv(name);
        }
        if (lang != nullptr)
            setenv("LANG", lang, 1);
    }
    ~CLanguage()
    {
        // Every variable is handled, not just the saved ones, so one that a test set itself after
        // construction is removed too.
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        {
            const auto saved = m_saved.find(name);
            if (saved != m_saved.end())
                setenv(name, saved->second.c_str(), 1);
            else
                unsetenv(name);
        }
    }
    CLanguage(const CLanguage&) = delete;
    CLanguage& operator=(const CLanguage&) = delete;

private:
    std::map<std::string, std::string> m_saved;
};

// The result is 7 letters and then `digits` digits counting 0 to 9 over and over: LongKey(12) is
// "LongKey012345678901", and LongKey(593) has 600 characters.
std::string LongKey(std::size_t digits)
{
    std::string key = "LongKey";
    for (std::size_t i = 0; i < digits; ++i)
        key.push_back(static_cast<char>('0' + i % 10));
    return key;
}

TEST(GetVersionInfo, ReadsTheDeclaredLanguageBlock)
{
    struct Case
    {
        const char* name;
        const char* module;
        const char* lang; // LANG, or nullptr for none
        std::string key;
        std::string value;
    };
    // The missing 600-character key, LongKey(592) + "x", differs from the present one in its last
    // character alone, so a lookup that cut long keys short would find the wrong value. The UTF-8
    // text is split before its last "e" because a hex escape takes in every hex digit that
    // follows, and "\x9Fe" would be one escape.
    const Case cases[] = {
        {"present key", "single", nullptr, "ProductVersion", "3.14.159"},
        {"another key", "single", nullptr, "FileVersion", "3.14.159.26"},
        {"key in another case", "single", nullptr, "productversion", "3.14.159"},
        {"missing key is empty, not unknown", "single", nullptr, "NoSuchKey", ""},
        {"empty value", "single", nullptr, "Empty", ""},
        {"text as UTF-8", "single", nullptr, "Comments",
         "Gr\xC3\xBC\xC3\x9F"
         "e"},
        {"600-character key", "single", nullptr, LongKey(593), "value of the long key"},
        {"missing 600-character key", "single", nullptr, LongKey(592) + "x", ""},
        {"4000-character key", "single", nullptr, LongKey(3993), ""},
        {"the one translation wins over the user's language", "single", "de_DE.UTF-8",
         "ProductVersion", "3.14.159"},
        {"one translation in code page 1252", "codepage", "de_DE.UTF-8", "ProductVersion",
         "7.0 (code page 1252)"},
        {"two translations: German user", "two", "de_DE.UTF-8", "ProductVersion", "1.0 (Deutsch)"},
        {"two translations: American user", "two", "en_US.UTF-8", "ProductVersion",
         "1.0 (English)"},
        {"two translations: no language set", "two", nullptr, "ProductVersion", "1.0 (English)"},
        {"two translations: a language without a block", "two", "fr_FR.UTF-8", "ProductVersion",
         ""},
        {"two translations: a territory without a block", "two", "en_GB.UTF-8", "ProductVersion",
         ""},
        {"no translation list: German user", "notranslation", "de_DE.UTF-8", "ProductVersion",
         "2.0 (Deutsch)"},
        {"no translation list: a language without a block", "notranslation", "fr_FR.UTF-8",
         "ProductVersion", ""},
        {"only a version resource of another name", "noversion", nullptr, "ProductVersion", ""},
        {"no resource table of its own", "none", nullptr, "ProductVersion", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The language and the module live for one pass: each case starts from cleared variables
        // and a newly opened module, and both are undone before the next case.
        const CLanguage language(c.lang);
        const CModule module(c.module);
        // A module that does not load ends the whole test, since a null handle would make
        // GetVersionInfo read the current resource module instead.
        ASSERT_NE(module.Get(), nullptr);
        EXPECT_EQ(GetVersionInfo(module.Get(), c.key.c_str()), c.value);
    }
}

TEST(GetVersionInfo, LanguageVariablesOverLang)
{
    // This object also restores LC_MESSAGES and LC_ALL, which the test sets directly below.
    const CLanguage language("en_US.UTF-8");
    const CModule module("two");
    // Each step sets a stronger variable to the other language: LC_MESSAGES turns the answer from
    // English to German against LANG, then LC_ALL turns it back against LC_MESSAGES.
    setenv("LC_MESSAGES", "de_DE.UTF-8", 1);
    EXPECT_EQ(GetVersionInfo(module.Get(), "ProductVersion"), "1.0 (Deutsch)");
    setenv("LC_ALL", "en_US.UTF-8", 1);
    EXPECT_EQ(GetVersionInfo(module.Get(), "ProductVersion"), "1.0 (English)");
}

TEST(GetVersionInfo, NullHandleReadsTheCurrentResourceModule)
{
    EXPECT_EQ(Orvane::Platform::AfxGetResourceHandle(), nullptr);
    // Unless the host sets another, the current resource module is the library itself.
    EXPECT_EQ(GetVersionInfo(nullptr, "ProductVersion"), ORVANE_PROJECT_VERSION);
    EXPECT_EQ(GetVersionInfo(nullptr, "FileVersion"), ORVANE_PROJECT_VERSION);
    EXPECT_EQ(GetVersionInfo(nullptr, "ProductName"), "Orvane Utility");
    EXPECT_EQ(GetVersionInfo(nullptr, "NoSuchKey"), "");

    // The module is declared before the handle is set and unloaded at the end of the test, so the
    // handle has to be put back to null before then.
    const CModule module("single");
    Orvane::Platform::AfxSetResourceHandle(module.Get());
    EXPECT_EQ(Orvane::Platform::AfxGetResourceHandle(), module.Get());
    EXPECT_EQ(GetVersionInfo(nullptr, "ProductVersion"), "3.14.159");
    // The resource handle is process-wide state. Left set, it would name an unloaded module for
    // whichever test runs next in this process.
    Orvane::Platform::AfxSetResourceHandle(nullptr);
    EXPECT_EQ(GetVersionInfo(nullptr, "ProductVersion"), ORVANE_PROJECT_VERSION);
}

TEST(GetVersionInfo, KeyTakesThePathApartLikeAnyKey)
{
    // The key is a path below the language block, so a separator in it goes one level deeper.
    const CModule module("single");
    // ProductVersion is a value with nothing below it, so going one level deeper finds nothing.
    EXPECT_EQ(GetVersionInfo(module.Get(), "ProductVersion\\Deeper"), "");
    // A leading separator makes an empty first step, which does not change the level searched.
    EXPECT_EQ(GetVersionInfo(module.Get(), "\\ProductVersion"), "3.14.159");
}

} // namespace
