// The result reader's set-up, the section loop and the readers of the static part.
#include "orvane/imported/AimsunResultFileReader.h"

#include "orvane/core/StandardException.h"
#include "orvane/core/StopWatch.h"
#include "orvane/imported/AimsunResultFileReaderUtility.h"
#include "orvane/imported/internal/XmlLiteFailure.h"

#include <boost/lexical_cast.hpp>

#include <functional>
#include <initializer_list>
#include <unistd.h>
#include <utility>

using Orvane::Imported::Internal::CheckXmlLite;
using Utility = AimsunResultFileReaderUtility;

const unsigned int CAimsunResultFileReader::c_all = 0;
const unsigned int CAimsunResultFileReader::c_signalScheduleOnly = 1;
const unsigned int CAimsunResultFileReader::c_vehicleOnly = 2;

namespace
{

using SectionAction = std::pair<const char*, std::function<void()>>;

// Walks a section to its end tag, running the action of each recognised element; an element of
// another name is stepped into, so recognised names are found at any depth. The end of the
// input and a parse error end the walk quietly. A section written as an empty-element tag has
// no end tag and is complete where it stands.
void SectionLoop(const ATL::CComPtr<IXmlReader>& reader, const char* section,
                 std::initializer_list<SectionAction> actions)
{
    if (reader->IsEmptyElement())
        return;
    for (;;)
    {
        XmlNodeType type = XmlNodeType_None;
        if (reader->Read(&type) != S_OK)
            return;
        if (type == XmlNodeType_Element)
        {
            const wchar_t* local = nullptr;
            CheckXmlLite(reader->GetLocalName(&local, nullptr));
            const std::string name = Utility::WCHAR2String(local);
            CheckXmlLite(reader->MoveToElement());
            for (const SectionAction& action : actions)
                if (Utility::IsTag(name, action.first))
                {
                    action.second();
                    break;
                }
        }
        else if (type == XmlNodeType_EndElement && Utility::IsEndTag(reader, section))
            return;
    }
}

// The element's text into `target`; a node other than text or the end tag leaves it.
void ReadText(const ATL::CComPtr<IXmlReader>& reader, std::string& target)
{
    std::string text;
    bool atEnd = false;
    if (Utility::ReadTextNode(reader, text, atEnd))
        target = text;
}

void ReadUnsigned(const ATL::CComPtr<IXmlReader>& reader, std::uint32_t& target)
{
    std::string text;
    bool atEnd = false;
    if (Utility::ReadTextNode(reader, text, atEnd))
        target = boost::lexical_cast<std::uint32_t>(text);
}

void ReadStartTime(const ATL::CComPtr<IXmlReader>& reader, double& target)
{
    std::string text;
    bool atEnd = false;
    if (!Utility::ReadTextNode(reader, text, atEnd) || text.empty())
        return;
    const std::size_t separator = text.rfind('T');
    std::string clock = separator == std::string::npos ? text : text.substr(separator + 1);
    clock += ",000";
    const Orvane::Utility::CStopWatch::CTimeStruct time(clock);
    const std::uint32_t whole =
        ((time.GetDays() * 24u + time.GetHours()) * 60u + time.GetMinutes()) * 60u;
    target = static_cast<double>(whole) + time.GetRealSeconds();
}

} // namespace

CAimsunResultFileReader::CAimsunResultFileReader(const std::string& resultFile,
                                                 const std::string& installDir,
                                                 bool requireInstallDir, unsigned int mode)
    : m_resultFile(resultFile), m_installDir(installDir), m_requireInstallDir(requireInstallDir),
      m_replication(0), m_cycle(0), m_startTime(0.0), m_previousFrameTime(0.0), m_nextFrameTime(0.0)
{
    if (m_installDir.empty() && m_requireInstallDir)
        throw Orvane::Exception::StandardException(
            "",
            "Could not find the Aimsun installation directory.\nPlease verify the Aimsun "
            "installation folder by selecting: Tools > Options > Aimsun ",
            1, true);
    if (::access(m_resultFile.c_str(), F_OK) != 0)
        throw Orvane::Exception::FileException("", m_resultFile, 0);
    ReadResultFile(mode);
}

CAimsunResultFileReader::CAimsunResultFileReader(const CAimsunResultFileReader& other) = default;

CAimsunResultFileReader& CAimsunResultFileReader::operator=(const CAimsunResultFileReader& other)
{
    if (this != &other)
    {
        m_resultFile = other.m_resultFile;
        m_installDir = other.m_installDir;
        m_requireInstallDir = other.m_requireInstallDir;
        m_reader = other.m_reader;
        m_stream = other.m_stream;
        m_sourceFile = other.m_sourceFile;
        m_home = other.m_home;
        m_resources = other.m_resources;
        m_engineName = other.m_engineName;
        m_engineVersion = other.m_engineVersion;
        m_replication = other.m_replication;
        m_cycle = other.m_cycle;
        m_startTime = other.m_startTime;
        m_signalSchedules = other.m_signalSchedules;
        m_previousFrameTime = other.m_previousFrameTime;
        m_nextFrameTime = other.m_nextFrameTime;
        m_currentFrame = other.m_currentFrame;
    }
    return *this;
}

CAimsunResultFileReader::~CAimsunResultFileReader()
{
    m_reader.Release();
    m_stream.Release();
    m_currentFrame.reset();
}

void CAimsunResultFileReader::OpenResultFile()
{
    m_reader.Release();
    m_stream.Release();
    CheckXmlLite(SHCreateStreamOnFileA(m_resultFile.c_str(), STGM_READ, &m_stream));
    CheckXmlLite(CreateXmlReader(&m_reader));
    CheckXmlLite(m_reader->SetInput(m_stream));
    CheckXmlLite(m_reader->SetProperty(XmlReaderProperty_DtdProcessing, DtdProcessing_Prohibit));
}

void CAimsunResultFileReader::ReadResultFile(unsigned int mode)
{
    OpenResultFile();
    Utility::ReadLocateElement(m_reader, "AIMSUN_ANIMATION");
    ReadSourceSection(m_reader);
    // The pass over "DYNAMIC" that fills the signal schedules runs here unless mode is
    // c_vehicleOnly; it is not built yet, so every mode reads the static part only.
    static_cast<void>(mode);
}

void CAimsunResultFileReader::ReadSourceSection(ATL::CComPtr<IXmlReader> reader)
{
    Utility::ReadLocateElement(reader, "STATIC");
    Utility::ReadLocateElement(reader, "SOURCE");
    SectionLoop(reader, "SOURCE",
                {{"FILE", [&] { ReadText(reader, m_sourceFile); }},
                 {"SIMULATION", [&] { ReadSimulationSection(reader); }}});
}

void CAimsunResultFileReader::ReadSimulationSection(ATL::CComPtr<IXmlReader> reader)
{
    SectionLoop(reader, "SIMULATION",
                {{"ENGINE", [&] { ReadEngineSection(reader); }},
                 {"REPLICATION", [&] { ReadUnsigned(reader, m_replication); }},
                 {"CYCLE", [&] { ReadUnsigned(reader, m_cycle); }},
                 {"START_TIME", [&] { ReadStartTime(reader, m_startTime); }},
                 {"END_TIME", [] {}},
                 {"HOME", [&] { ReadText(reader, m_home); }},
                 {"RESOURCES", [&] { ReadText(reader, m_resources); }}});
}

void CAimsunResultFileReader::ReadEngineSection(ATL::CComPtr<IXmlReader> reader)
{
    SectionLoop(reader, "ENGINE",
                {{"NAME", [&] { ReadText(reader, m_engineName); }},
                 {"VERSION", [&] { ReadText(reader, m_engineVersion); }}});
}
