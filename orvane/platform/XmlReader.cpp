// CreateXmlReader: hands out the reader over libxml2.
#include "orvane/platform/XmlReader.h"

#include "orvane/platform/internal/LibXmlReader.h"

#include <new>

// Makes the concrete libxml2-backed reader and hands it out through the abstract interface,
// reporting a failed allocation as a code instead of throwing.
IXmlReader::~IXmlReader() = default;

HRESULT CreateXmlReader(IXmlReader** reader)
{
    if (reader == nullptr)
        return E_INVALIDARG;
    *reader = new (std::nothrow) Orvane::Platform::Internal::CLibXmlReader();
    return *reader != nullptr ? S_OK : static_cast<HRESULT>(0x8007000Eu);
}
