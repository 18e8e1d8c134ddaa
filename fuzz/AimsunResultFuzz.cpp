// Fuzz target: an animation-result file of arbitrary bytes, written to a file in the target's
// own temporary folder, walked node by node through the pull reader (every text and attribute
// asked for) and then read by the result reader. A read either completes or throws
// bad_lexical_cast or the reader-failure exception.
#include "orvane/imported/AimsunResultFileReader.h"
#include "orvane/imported/AimsunResultFileReaderUtility.h"
#include "orvane/platform/ComPtr.h"
#include "orvane/platform/XmlReader.h"

#include <boost/lexical_cast.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <unistd.h>

#include "fuzz/support/FuzzFile.h"

namespace
{

void Touch(IXmlReader& reader)
{
    const wchar_t* text = nullptr;
    UINT length = 0;
    if (reader.GetPrefix(&text, &length) == S_OK && std::wcslen(text) != length)
        std::abort();
    if (reader.GetLocalName(&text, &length) == S_OK && std::wcslen(text) != length)
        std::abort();
    if (reader.GetValue(&text, &length) == S_OK && std::wcslen(text) != length)
        std::abort();
}

void Walk(const std::string& path)
{
    ATL::CComPtr<IStream> stream;
    ATL::CComPtr<IXmlReader> reader;
    if (SHCreateStreamOnFileA(path.c_str(), STGM_READ, &stream) != S_OK ||
        CreateXmlReader(&reader) != S_OK || reader->SetInput(stream) != S_OK)
        std::abort();
    XmlNodeType type = XmlNodeType_None;
    while (reader->Read(&type) == S_OK)
    {
        Touch(*reader);
        if (type != XmlNodeType_Element)
            continue;
        UINT count = 0;
        if (reader->GetAttributeCount(&count) != S_OK)
            std::abort();
        UINT seen = 0;
        while (reader->MoveToNextAttribute() == S_OK)
        {
            Touch(*reader);
            ++seen;
        }
        if (seen != count || reader->MoveToElement() != (seen != 0 ? S_OK : S_FALSE))
            std::abort();
    }
    if (reader->Read(&type) == S_OK)
        std::abort(); // the end and a failure both stay
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const Orvane::Fuzz::FuzzFile file("orvane-arfuzz-", "result.xml");
    // The element search traces what it passes on standard output.
    static const bool quiet = []
    {
        if (!std::freopen("/dev/null", "w", stdout))
            std::abort();
        return true;
    }();
    (void)quiet;
    file.Write(data, size);
    Walk(file.Path());
    for (const unsigned int mode :
         {CAimsunResultFileReader::c_all, CAimsunResultFileReader::c_vehicleOnly})
    {
        try
        {
            const CAimsunResultFileReader reader(file.Path(), "", false, mode);
            const CAimsunResultFileReader copy(reader);
            if (copy.GetSourceFile() != reader.GetSourceFile())
                std::abort();
        }
        catch (const boost::bad_lexical_cast&)
        {
            // A REPLICATION, CYCLE or START_TIME that is not a number.
        }
        catch (const AimsunResultFileReaderUtility::XmlLiteFailureException&)
        {
            // A text that is no character.
        }
    }
    return 0;
}
