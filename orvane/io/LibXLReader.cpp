// CLibXLReader: loading, the sheet list and the exceptions of the constructor.
#include "orvane/io/LibXLReader.h"

#include "orvane/core/StandardException.h"
#include "orvane/io/internal/WorkbookFileName.h"

#include <exception>
#include <memory>
#include <strings.h>
#include <utility>
#include <vector>

namespace
{

// [[noreturn]] on both helpers is what lets the constructor's cases end without a break: control
// cannot fall into the next one.
[[noreturn]] void RaiseStandard(const std::string& message)
{
    throw Orvane::Exception::StandardException("", message, 1, true);
}

[[noreturn]] void RaiseFile(const std::string& path, std::int32_t code)
{
    throw Orvane::Exception::FileException(path, "", code);
}

} // namespace

// Either the workbook is open afterwards or an exception leaves. The destructor does not run for a
// constructor that threw, so OpenXLS must itself release the workbook when it fails.
CLibXLReader::CLibXLReader(const std::string& path)
{
    switch (OpenXLS(path))
    {
    case eDone:
        return;
    case eUnspecifiedError:
        RaiseStandard("Unspecified error opening " + path);
    case eFileNotFound:
    case eBadPath:
        RaiseFile(path, 0);
    case eAccessDenied:
        RaiseFile(path, 6);
    case eTooManyOpenFiles:
    case eBadSeek:
    case eHardwareIOError:
        RaiseFile(path, 2);
    case eSharingViolation:
        RaiseFile(path, 4);
    case eInvalidFile:
        RaiseFile(path, 5);
    case eWorkbookAlreadyOpen:
        RaiseStandard("Workbook already open in Excel reader. Cannot open " + path);
    case eNoOpenWorkbook:
        RaiseStandard("There isn't an open workbook available.");
    case eCannotAccessWorksheets:
        RaiseStandard("Unable to access worksheets in workbook " + path);
    case eCannotOpenWorkbook:
    default:
        RaiseStandard("Cannot open the Excel workbook " + path);
    }
}

CLibXLReader::~CLibXLReader()
{
    if (m_open)
        CloseXLS();
}

// Builds everything in locals and touches the members last, so a failure leaves the reader closed
// and ready for another attempt. The file name alone picks the kind of workbook to create, before
// the file is read.
CLibXLReader::ReaderStatus CLibXLReader::OpenXLS(const std::string& path)
{
    if (m_open)
        return eWorkbookAlreadyOpen;
    try
    {
        const bool xml = Orvane::Utility::FileWriters::WorkbookFileName::IsXmlWorkbookName(path);
        // Released on every way out until the reader takes it.
        const auto release = [](Orvane::Platform::CWorkbook* book) { book->release(); };
        std::unique_ptr<Orvane::Platform::CWorkbook, decltype(release)> book(
            xml ? Orvane::Platform::xlCreateXMLBookA() : Orvane::Platform::xlCreateBookA(),
            release);
        if (!book || !book->load(path.c_str()))
            return eCannotOpenWorkbook;
        book->setRgbMode(true);
        std::vector<std::pair<std::string, Orvane::Platform::CWorksheet*>> sheets;
        for (int index = 0; index < book->sheetCount(); ++index)
        {
            // A sheet the workbook does not hand out is skipped, so positions in m_sheets can
            // differ from the workbook's own indexes.
            if (Orvane::Platform::CWorksheet* sheet = book->getSheet(index))
                sheets.emplace_back(sheet->name(), sheet);
        }
        // Nothing from here on can throw, so the list, the workbook and the flag change together.
        m_sheets = std::move(sheets);
        m_book = book.release();
        m_open = true;
        return eDone;
    }
    catch (const std::exception&)
    {
        // The loaders report failures by their results; anything thrown on the way (memory)
        // leaves the reader closed and the workbook released.
        return eCannotOpenWorkbook;
    }
}

CLibXLReader::ReaderStatus CLibXLReader::CloseXLS()
{
    if (!m_open)
        return eNoOpenWorkbook;
    // The sheet pointers came from the workbook, so they are dropped before it is released.
    m_sheets.clear();
    if (m_book != nullptr)
    {
        m_book->release();
        m_book = nullptr;
    }
    m_open = false;
    return eDone;
}

// Letter case is ignored and the first match in workbook order wins: "sales" finds "Sales". A
// closed reader and an unknown name both give null.
Orvane::Platform::CWorksheet* CLibXLReader::GetNamedWorksheet(const std::string& name) const
{
    if (!m_open)
        return nullptr;
    for (const auto& [sheetName, sheet] : m_sheets)
    {
        if (::strcasecmp(sheetName.c_str(), name.c_str()) == 0)
            return sheet;
    }
    return nullptr;
}

// Appends without clearing, and returns the number added: with 2 names already in the vector and 3
// sheets, it returns 3 and the vector holds 5. A closed reader adds none and returns 0.
int CLibXLReader::GetAllWorksheetNames(std::vector<CString>& names) const
{
    for (const auto& entry : m_sheets)
        names.emplace_back(entry.first.c_str());
    return static_cast<int>(m_sheets.size());
}
