// IXmlReader: the pull reader of XML documents, node by node, over a file stream.
#pragma once

#include "orvane/Export.h"
#include "orvane/platform/FileStream.h"
#include "orvane/platform/WindowsTypes.h"

#include <cstdint>

/// The kinds of node the reader stands on.
enum XmlNodeType
{
    XmlNodeType_None = 0,
    XmlNodeType_Element = 1,
    XmlNodeType_Attribute = 2,
    XmlNodeType_Text = 3,
    XmlNodeType_CDATA = 4,
    XmlNodeType_ProcessingInstruction = 7,
    XmlNodeType_Comment = 8,
    XmlNodeType_DocumentType = 10,
    XmlNodeType_Whitespace = 13,
    XmlNodeType_EndElement = 15,
    XmlNodeType_XmlDeclaration = 17
};

/// The settable properties of the reader.
enum XmlReaderProperty
{
    XmlReaderProperty_DtdProcessing = 2
};

/// Values of XmlReaderProperty_DtdProcessing. Only prohibition is offered: a document type
/// declaration always fails the read.
enum DtdProcessing
{
    DtdProcessing_Prohibit = 0
};

/// A forward-only reader of one XML document. Texts handed out are NUL-terminated wide strings
/// (one `wchar_t` per Unicode character) that stay valid until the reader moves (Read or one of
/// the Move calls). Whitespace-only text is reported as XmlNodeType_Whitespace; an empty-element
/// tag gives one element node and no end-element node. No DTD is loaded, no entity is fetched,
/// nothing is read from the network and nothing is written to standard error: a parse error, a
/// document type declaration or an undeclared prefix makes that Read and every later one fail.
/// Not thread-safe: one thread at a time per reader.
class ORVANE_API IXmlReader
{
public:
    virtual std::uint32_t AddRef() = 0;
    virtual std::uint32_t Release() = 0;

    /// Reads from `stream` (holding a reference to it) from where the stream stands; a null stream
    /// ends the present input. E_INVALIDARG for anything but IStream objects of this library.
    virtual HRESULT SetInput(IStream* stream) = 0;
    /// XmlReaderProperty_DtdProcessing with DtdProcessing_Prohibit gives S_OK; any other
    /// property or value E_INVALIDARG.
    virtual HRESULT SetProperty(UINT property, std::intptr_t value) = 0;
    /// Moves to the next node in document order: S_OK with its type, S_FALSE with
    /// XmlNodeType_None at the end of the input, a failure code otherwise.
    virtual HRESULT Read(XmlNodeType* nodeType) = 0;
    /// The namespace prefix of the current element, end element or attribute ("" for none);
    /// `length` may be null.
    virtual HRESULT GetPrefix(const wchar_t** prefix, UINT* length) = 0;
    /// The local name of the current element, end element or attribute, or the target of a
    /// processing instruction ("" for other nodes); `length` may be null.
    virtual HRESULT GetLocalName(const wchar_t** localName, UINT* length) = 0;
    /// The text of a text, whitespace, CDATA, comment or processing-instruction node, or the
    /// value of an attribute ("" for other nodes); `length` may be null.
    virtual HRESULT GetValue(const wchar_t** value, UINT* length) = 0;
    /// From an attribute back to its element: S_OK; S_FALSE and no move when not on one.
    virtual HRESULT MoveToElement() = 0;
    /// The number of attributes of the current element (namespace declarations included).
    virtual HRESULT GetAttributeCount(UINT* count) = 0;
    /// S_OK on the first attribute of the element, S_FALSE when it has none.
    virtual HRESULT MoveToFirstAttribute() = 0;
    /// S_OK on the next attribute (the first when on the element), S_FALSE when there is none.
    virtual HRESULT MoveToNextAttribute() = 0;
    /// True when the current element (or the element of the current attribute) was written as
    /// one empty-element tag such as `<NAME/>`.
    virtual BOOL IsEmptyElement() = 0;

protected:
    virtual ~IXmlReader();
};

/// A new reader without input in `*reader`, holding one reference for the caller; E_INVALIDARG
/// when `reader` is null.
/// Thread-safe.
ORVANE_API HRESULT CreateXmlReader(IXmlReader** reader);
