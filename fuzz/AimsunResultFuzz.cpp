// Fuzz target: an animation-result file of arbitrary bytes, written to a file in the target's
// own temporary folder, walked node by node through the pull reader (every text and attribute
// asked for), read by the result reader, and then asked for its frames at rising and falling
// times (each frame object checked for null entries). A read either completes or throws
// bad_lexical_cast, the reader-failure exception or, for a 3-D model found nowhere while the
// installation folder is required, the standard exception.
#include "orvane/core/StandardException.h"
#include "orvane/core/StopWatch.h"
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

// Times in whole seconds, rising then falling, then a reset stopwatch and one more time.
constexpr std::uint32_t c_sweep[] = {0, 1, 2, 5, 30, 3600, 90000, 4, 1, 0};

void CheckFrame(const boost::shared_ptr<CAimsunResultFrame>& frame)
{
    if (!frame)
        return;
    for (const auto& vehicle : frame->GetVehicleList())
        if (!vehicle)
            std::abort();
    for (const auto& signal : frame->GetSignalList())
        if (!signal)
            std::abort();
}

void Sweep(CAimsunResultFileReader& reader)
{
    Orvane::Utility::CStopWatch stopwatch(1000, 1);
    for (const std::uint32_t seconds : c_sweep)
    {
        stopwatch.MoveToTimeStepIndex(seconds);
        try
        {
            CheckFrame(reader.GetResultFrame(stopwatch));
        }
        catch (const boost::bad_lexical_cast&)
        {
            // A TIME, id, number or state that does not convert.
        }
        catch (const AimsunResultFileReaderUtility::XmlLiteFailureException&)
        {
            // A text that is no character.
        }
        catch (const Orvane::Exception::StandardException&)
        {
            // A 3-D model found nowhere.
        }
    }
    stopwatch.Reset();
    if (reader.GetResultFrame(stopwatch))
        std::abort();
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
            // In one mode the installation folder (the target's own) is required, so 3-D models
            // are searched for.
            const std::string folder = file.Path().substr(0, file.Path().rfind('/'));
            CAimsunResultFileReader reader(file.Path(), folder, mode == 0, mode);
            CAimsunResultFileReader copy(reader);
            if (copy.GetSourceFile() != reader.GetSourceFile())
                std::abort();
            Sweep(copy);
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
