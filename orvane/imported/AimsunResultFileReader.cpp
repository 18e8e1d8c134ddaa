// The result reader's set-up, the section loop and the readers of the static part.
#include "orvane/imported/AimsunResultFileReader.h"

#include "orvane/core/StandardException.h"
#include "orvane/core/StopWatch.h"
#include "orvane/imported/AimsunResultFileReaderUtility.h"
#include "orvane/imported/internal/XmlLiteFailure.h"
#include "orvane/platform/internal/CLocale.h"
#include "orvane/platform/internal/LibXmlReader.h"

#include <boost/filesystem/operations.hpp>
#include <boost/lexical_cast.hpp>
#include <boost/make_shared.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <locale>
#include <string_view>
#include <system_error>
#include <typeinfo>
#include <unistd.h>
#include <utility>

using Orvane::Imported::Internal::CheckXmlLite;
using Utility = AimsunResultFileReaderUtility;

const unsigned int CAimsunResultFileReader::c_all = 0;
const unsigned int CAimsunResultFileReader::c_signalScheduleOnly = 1;
const unsigned int CAimsunResultFileReader::c_vehicleOnly = 2;

namespace
{

// NaN or an infinity as boost::lexical_cast<double> reads them: an optional sign, then "nan"
// (optionally followed by anything in parentheses), "inf" or "infinity", letters in any case.
bool ReadInfinityOrNan(const char* p, const char* end, double& value)
{
    const bool negative = p != end && *p == '-';
    if (p != end && (*p == '-' || *p == '+'))
        ++p;
    const auto equal = [](const char* text, const char* lower, std::size_t size)
    {
        for (std::size_t i = 0; i < size; ++i)
            if (text[i] != lower[i] && text[i] != lower[i] - ('a' - 'A'))
                return false;
        return true;
    };
    const std::size_t size = static_cast<std::size_t>(end - p);
    if (size < 3)
        return false;
    if (equal(p, "nan", 3))
    {
        if (size != 3 && (size < 5 || p[3] != '(' || end[-1] != ')'))
            return false;
        value = negative ? -std::numeric_limits<double>::quiet_NaN()
                         : std::numeric_limits<double>::quiet_NaN();
        return true;
    }
    if ((size == 3 && equal(p, "inf", 3)) || (size == 8 && equal(p, "infinity", 8)))
    {
        value = negative ? -std::numeric_limits<double>::infinity()
                         : std::numeric_limits<double>::infinity();
        return true;
    }
    return false;
}

// A decimal number, accepting and refusing exactly the texts boost::lexical_cast<double> does
// under the classic locale, and with its value, but under any global locale and without a
// stream: an optional sign, digits with at most one '.' and at least one digit, and optionally
// 'e' or 'E', an optional sign and at least one digit; nothing before or after. A value too
// large for a double is refused; one too small gives what strtod gives (0 or a subnormal).
// NaN and the infinities as ReadInfinityOrNan. Throws boost::bad_lexical_cast for any other
// text.
double ToDouble(const std::string& text)
{
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    double value = 0.0;
    if (ReadInfinityOrNan(begin, end, value))
        return value;
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    const char* p = begin;
    if (p != end && (*p == '+' || *p == '-'))
        ++p;
    bool mantissa = false;
    for (; p != end && digit(*p); ++p)
        mantissa = true;
    if (p != end && *p == '.')
        for (++p; p != end && digit(*p); ++p)
            mantissa = true;
    bool valid = mantissa;
    if (valid && p != end && (*p == 'e' || *p == 'E'))
    {
        ++p;
        if (p != end && (*p == '+' || *p == '-'))
            ++p;
        valid = p != end && digit(*p);
        while (p != end && digit(*p))
            ++p;
    }
    if (!valid || p != end)
        throw boost::bad_lexical_cast(typeid(std::string), typeid(double));
    // std::from_chars takes no '+'; it is locale independent and rounds as strtod does.
    const char* const first = *begin == '+' ? begin + 1 : begin;
    const std::from_chars_result read = std::from_chars(first, end, value);
    if (read.ec == std::errc() && read.ptr == end)
        return value;
    // Out of range: the classic locale's strtod tells an overflow (refused) from an underflow.
    value = ::strtod_l(text.c_str(), nullptr, Orvane::Platform::CLocaleHandle());
    if (std::isinf(value))
        throw boost::bad_lexical_cast(typeid(std::string), typeid(double));
    return value;
}

// Every reader the frames and sections are read with is the reader's own, made by
// CreateXmlReader over libxml2: its names and values are taken as the UTF-8 it holds, which is
// what a round trip through wide text gives back, without the two conversions.
Orvane::Platform::Internal::CLibXmlReader& LibXml(const ATL::CComPtr<IXmlReader>& reader)
{
    return static_cast<Orvane::Platform::Internal::CLibXmlReader&>(*reader);
}

// The local name of the current node upper-cased with `ctype`, the global locale's character
// classification: equal to an upper-case name exactly when IsTag finds the two equal, at the
// cost of one conversion per node instead of one per comparison.
std::string UpperLocalName(const ATL::CComPtr<IXmlReader>& reader, const std::ctype<char>& ctype)
{
    const char* local = nullptr;
    UINT length = 0;
    CheckXmlLite(LibXml(reader).GetLocalNameUtf8(&local, &length));
    std::string name(local, length);
    ctype.toupper(&name[0], &name[0] + name.size());
    return name;
}

// The global locale's character classification, taken once per walk of an element: nothing a
// walk calls changes the global locale.
const std::ctype<char>& GlobalCtype(const std::locale& global)
{
    return std::use_facet<std::ctype<char>>(global);
}

// Walks a section to its end tag, handing the upper-cased name of each element met to
// `dispatch`, which runs the action of a recognised name; an element of another name is
// stepped into, so recognised names are found at any depth. True at the section's end tag,
// false when the input ends or a parse error ends the walk (quietly). A section written as an
// empty-element tag has no end tag and is complete where it stands. `section` is upper case.
template <class Dispatch>
bool SectionLoop(const ATL::CComPtr<IXmlReader>& reader, const std::string& section,
                 Dispatch dispatch)
{
    if (reader->IsEmptyElement())
        return true;
    const std::locale global;
    const std::ctype<char>& ctype = GlobalCtype(global);
    for (;;)
    {
        XmlNodeType type = XmlNodeType_None;
        if (reader->Read(&type) != S_OK)
            return false;
        if (type == XmlNodeType_Element)
        {
            const std::string name = UpperLocalName(reader, ctype);
            CheckXmlLite(reader->MoveToElement());
            dispatch(name);
        }
        else if (type == XmlNodeType_EndElement && UpperLocalName(reader, ctype) == section)
            return true;
    }
}

// Hands the upper-cased local name of the element the reader stands on, then of each of its
// attributes, to `visit`; the reader is left on the last attribute, so the next read gives the
// element's first child.
template <class Visit>
void WalkAttributes(const ATL::CComPtr<IXmlReader>& reader, Visit visit)
{
    const std::locale global;
    const std::ctype<char>& ctype = GlobalCtype(global);
    for (;;)
    {
        visit(UpperLocalName(reader, ctype));
        if (reader->MoveToNextAttribute() != S_OK)
            return;
    }
}

// The value of the attribute the reader stands on.
std::string AttributeValue(const ATL::CComPtr<IXmlReader>& reader)
{
    const char* value = nullptr;
    UINT length = 0;
    CheckXmlLite(LibXml(reader).GetValueUtf8(&value, &length));
    return std::string(value, length);
}

// The value of the last attribute named `name` of the element the reader stands on ("" when
// it has none).
std::string AttributeText(const ATL::CComPtr<IXmlReader>& reader, const char* name)
{
    std::string text;
    WalkAttributes(reader,
                   [&](std::string_view local)
                   {
                       if (local == name)
                           text = AttributeValue(reader);
                   });
    return text;
}

// The six coordinates of the "POS" element the reader stands on into the given places; an
// absent attribute leaves its place as it was.
void ReadCoordinates(const ATL::CComPtr<IXmlReader>& reader, double* const (&coordinates)[6])
{
    static const char* const names[] = {"X1", "Y1", "Z1", "X2", "Y2", "Z2"};
    WalkAttributes(reader,
                   [&](std::string_view local)
                   {
                       for (int i = 0; i < 6; ++i)
                           if (local == names[i])
                           {
                               *coordinates[i] = ToDouble(AttributeValue(reader));
                               break;
                           }
                   });
}

// Walks a "POSITIONS" element, handing the coordinates of each "POS" met (absent ones 0.0) to
// `apply`.
template <class Apply>
void ForEachPosition(const ATL::CComPtr<IXmlReader>& reader, Apply apply)
{
    SectionLoop(reader, "POSITIONS",
                [&](std::string_view name)
                {
                    if (name != "POS")
                        return;
                    double c[6] = {};
                    double* const places[] = {&c[0], &c[1], &c[2], &c[3], &c[4], &c[5]};
                    ReadCoordinates(reader, places);
                    apply(c);
                });
}

// The element's text into `target`; a node other than text or the end tag leaves it.
void ReadText(const ATL::CComPtr<IXmlReader>& reader, std::string& target)
{
    std::string text;
    bool atEnd = false;
    if (Utility::ReadTextNode(reader, text, atEnd))
        target = text;
}

// The element's text, "" when the node after its start tag is neither text nor its end tag.
std::string ElementText(const ATL::CComPtr<IXmlReader>& reader)
{
    std::string text;
    bool atEnd = false;
    Utility::ReadTextNode(reader, text, atEnd);
    return text;
}

void ReadUnsigned(const ATL::CComPtr<IXmlReader>& reader, std::uint32_t& target)
{
    std::string text;
    bool atEnd = false;
    if (Utility::ReadTextNode(reader, text, atEnd))
        target = boost::lexical_cast<std::uint32_t>(text);
}

// Seconds after midnight of day 0; the whole minutes are counted in 32 bits.
double TimeOfDay(const Orvane::Utility::CStopWatch::CTimeStruct& time)
{
    const std::uint32_t whole =
        ((time.GetDays() * 24u + time.GetHours()) * 60u + time.GetMinutes()) * 60u;
    return static_cast<double>(whole) + time.GetRealSeconds();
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
    target = TimeOfDay(Orvane::Utility::CStopWatch::CTimeStruct(clock));
}

const std::string c_carShape = "car";
const std::string c_busShape = "bus";
const std::string c_truckShape = "truck";
const std::string c_bicycleShape = "bicycle";
const std::string c_vanShape = "van";
const std::string c_boxShape = "box";
const std::string c_circleShape = "circle";

// The 2-D shape of a shape word, compared byte by byte; c_box for any other word.
unsigned int ShapeFromTypeName(std::string word)
{
    const std::pair<const std::string*, unsigned int> shapes[] = {
        {&c_carShape, CAimsunVehicleArticulation::c_car},
        {&c_busShape, CAimsunVehicleArticulation::c_bus},
        {&c_truckShape, CAimsunVehicleArticulation::c_truck},
        {&c_bicycleShape, CAimsunVehicleArticulation::c_bicycle},
        {&c_vanShape, CAimsunVehicleArticulation::c_van},
        {&c_boxShape, CAimsunVehicleArticulation::c_box},
        {&c_circleShape, CAimsunVehicleArticulation::c_circle},
    };
    for (const auto& shape : shapes)
        if (word == *shape.first)
            return shape.second;
    return CAimsunVehicleArticulation::c_box;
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

CAimsunResultFileReader&
CAimsunResultFileReader::operator=(const CAimsunResultFileReader& other) = default;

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
    if (mode != c_vehicleOnly)
        ReadFramesSignalsSection(m_reader);
}

void CAimsunResultFileReader::ReadSourceSection(ATL::CComPtr<IXmlReader> reader)
{
    Utility::ReadLocateElement(reader, "STATIC");
    Utility::ReadLocateElement(reader, "SOURCE");
    SectionLoop(reader, "SOURCE",
                [&](std::string_view name)
                {
                    if (name == "FILE")
                        ReadText(reader, m_sourceFile);
                    else if (name == "SIMULATION")
                        ReadSimulationSection(reader);
                });
}

void CAimsunResultFileReader::ReadSimulationSection(ATL::CComPtr<IXmlReader> reader)
{
    SectionLoop(reader, "SIMULATION",
                [&](std::string_view name)
                {
                    if (name == "ENGINE")
                        ReadEngineSection(reader);
                    else if (name == "REPLICATION")
                        ReadUnsigned(reader, m_replication);
                    else if (name == "CYCLE")
                        ReadUnsigned(reader, m_cycle);
                    else if (name == "START_TIME")
                        ReadStartTime(reader, m_startTime);
                    else if (name == "END_TIME")
                        return; // recognised; its text is not read
                    else if (name == "HOME")
                        ReadText(reader, m_home);
                    else if (name == "RESOURCES")
                        ReadText(reader, m_resources);
                });
}

void CAimsunResultFileReader::ReadEngineSection(ATL::CComPtr<IXmlReader> reader)
{
    SectionLoop(reader, "ENGINE",
                [&](std::string_view name)
                {
                    if (name == "NAME")
                        ReadText(reader, m_engineName);
                    else if (name == "VERSION")
                        ReadText(reader, m_engineVersion);
                });
}

void CAimsunResultFileReader::ReadFramesSignalsSection(ATL::CComPtr<IXmlReader> reader)
{
    Utility::ReadLocateElement(reader, "DYNAMIC");
    SectionLoop(reader, "DYNAMIC",
                [&](std::string_view name)
                {
                    if (name == "FRAME")
                        ReadFrameSignalSection(reader);
                });
}

void CAimsunResultFileReader::ReadFrameSignalSection(ATL::CComPtr<IXmlReader> reader)
{
    const std::string time = ReadFrameTime(reader);
    SectionLoop(reader, "FRAME",
                [&](std::string_view name)
                {
                    if (name == "CREATED" || name == "DELETED" || name == "CHANGED")
                        ReadFramesSignalsSectionData(reader, std::string(name), FrameTime(time));
                });
}

void CAimsunResultFileReader::ReadFramesSignalsSectionData(ATL::CComPtr<IXmlReader> reader,
                                                           const std::string& group, double time)
{
    SectionLoop(reader, group,
                [&](std::string_view name)
                {
                    if (name != "SIGNAL")
                        return;
                    if (group == "CREATED")
                        CreateSignal(reader, time);
                    else if (group == "DELETED")
                        DeleteSignal(reader, time);
                    else if (group == "CHANGED")
                        ChangeSignal(reader, time);
                });
}

std::string CAimsunResultFileReader::ReadFrameTime(ATL::CComPtr<IXmlReader> reader)
{
    return AttributeText(reader, "TIME");
}

double CAimsunResultFileReader::FrameTime(const std::string& text) const
{
    return TimeOfDay(Orvane::Utility::CStopWatch::CTimeStruct(text)) + m_startTime;
}

bool CAimsunResultFileReader::ReadCreateSignal(ATL::CComPtr<IXmlReader> reader, std::uint32_t& id,
                                               std::string& name, unsigned int& state)
{
    const std::string idText = AttributeText(reader, "ID");
    std::string nameText;
    std::string stateText;
    const bool complete = SectionLoop(reader, "SIGNAL",
                                      [&](std::string_view child)
                                      {
                                          if (child == "NAME")
                                              ReadText(reader, nameText);
                                          else if (child == "STATE")
                                              ReadText(reader, stateText);
                                      });
    if (!complete)
        return false;
    id = boost::lexical_cast<std::uint32_t>(idText);
    state = boost::lexical_cast<unsigned int>(stateText);
    name = nameText;
    return true;
}

bool CAimsunResultFileReader::ReadChangeSignal(ATL::CComPtr<IXmlReader> reader, std::uint32_t& id,
                                               unsigned int& state)
{
    std::string name;
    return ReadCreateSignal(reader, id, name, state);
}

bool CAimsunResultFileReader::ReadDeleteSignal(ATL::CComPtr<IXmlReader> reader, std::uint32_t& id)
{
    const std::string idText = AttributeText(reader, "ID");
    if (!SectionLoop(reader, "SIGNAL", [](std::string_view) {}))
        return false;
    id = boost::lexical_cast<std::uint32_t>(idText);
    return true;
}

void CAimsunResultFileReader::CreateSignal(ATL::CComPtr<IXmlReader> reader, double time)
{
    std::uint32_t id = 0;
    std::string name;
    unsigned int state = 0;
    if (!ReadCreateSignal(reader, id, name, state) || m_signalSchedules.count(id) != 0)
        return;
    CAimsunSignalSchedule schedule(name);
    schedule.AddSignalEvent(time, state);
    m_signalSchedules.emplace(id, std::move(schedule));
}

void CAimsunResultFileReader::ChangeSignal(ATL::CComPtr<IXmlReader> reader, double time)
{
    std::uint32_t id = 0;
    unsigned int state = 0;
    if (ReadChangeSignal(reader, id, state))
        m_signalSchedules[id].AddSignalEvent(time, state);
}

void CAimsunResultFileReader::DeleteSignal(ATL::CComPtr<IXmlReader> reader, double time)
{
    std::uint32_t id = 0;
    if (ReadDeleteSignal(reader, id))
        m_signalSchedules[id].AddSignalEvent(time, CAimsunSignalSchedule::c_uncontrolled);
}

void CAimsunResultFileReader::CreateSignal(ATL::CComPtr<IXmlReader> reader,
                                           boost::shared_ptr<CAimsunResultFrame> frame)
{
    std::uint32_t id = 0;
    std::string name;
    unsigned int state = 0;
    if (ReadCreateSignal(reader, id, name, state))
        frame->AddSignal(boost::make_shared<CAimsunSignal>(id, name, state));
}

void CAimsunResultFileReader::ChangeSignal(ATL::CComPtr<IXmlReader> reader,
                                           boost::shared_ptr<CAimsunResultFrame> frame)
{
    std::uint32_t id = 0;
    unsigned int state = 0;
    if (!ReadChangeSignal(reader, id, state))
        return;
    // A signal the frame does not hold is left out: the frame stays as it was.
    if (const boost::shared_ptr<CAimsunSignal> signal = frame->GetSignal(id))
        signal->SetState(state);
}

void CAimsunResultFileReader::DeleteSignal(ATL::CComPtr<IXmlReader> reader,
                                           boost::shared_ptr<CAimsunResultFrame> frame)
{
    std::uint32_t id = 0;
    if (ReadDeleteSignal(reader, id))
        frame->RemoveSignal(id);
}

void CAimsunResultFileReader::CreateVehicle(ATL::CComPtr<IXmlReader> reader,
                                            boost::shared_ptr<CAimsunResultFrame> frame,
                                            double time)
{
    const std::uint32_t id = boost::lexical_cast<std::uint32_t>(AttributeText(reader, "ID"));
    const boost::shared_ptr<CAimsunVehicle> vehicle = boost::make_shared<CAimsunVehicle>(id);
    double width = 1.0;
    double height = 1.0;
    std::vector<std::string> shapes;
    std::vector<std::string> models;
    const bool complete = SectionLoop(
        reader, "VEH",
        [&](std::string_view name)
        {
            if (name == "NAME")
                vehicle->SetName(ElementText(reader));
            else if (name == "EID")
                vehicle->SetEid(boost::lexical_cast<std::uint32_t>(ElementText(reader)));
            else if (name == "TYPE")
                vehicle->SetType(boost::lexical_cast<std::uint32_t>(ElementText(reader)));
            else if (name == "WIDTH")
                width = ToDouble(ElementText(reader));
            else if (name == "HEIGHT")
                height = ToDouble(ElementText(reader));
            else if (name == "POS")
            {
                double x1 = 0.0, y1 = 0.0, z1 = 0.0, x2 = 0.0, y2 = 0.0, z2 = 0.0;
                ReadPosition(reader, x1, y1, z1, x2, y2, z2);
                vehicle->AddArticulation(width, height, x1, y1, z1, x2, y2, z2, time);
            }
            else if (name == "POSITIONS")
                ReadPositions(reader, vehicle, width, height, time);
            else if (name == "SHAPE2D")
                shapes.push_back(ElementText(reader));
            else if (name == "SHAPES2D")
                ReadShapes2D(reader, shapes);
            else if (name == "SHAPE3D")
                Find3DModel(ElementText(reader), models);
            else if (name == "SHAPES3D")
                ReadShapes3D(reader, models);
            else if (name == "SPEED")
                vehicle->SetSpeed(ToDouble(ElementText(reader)));
            else if (name == "FLASHING_LEFT")
                vehicle->SetSignalLeft(true);
            else if (name == "FLASHING_RIGHT")
                vehicle->SetSignalRight(true);
            else if (name == "BRAKES")
                vehicle->SetBreaking(true);
        });
    if (!complete)
        return; // the input ended inside the element: the vehicle is dropped
    const std::size_t articulations = vehicle->GetArticulationList().size();
    for (std::size_t i = 0; i < std::min(articulations, shapes.size()); ++i)
        vehicle->SetArticulationShape2D(static_cast<unsigned int>(i), ShapeFromTypeName(shapes[i]));
    if (m_requireInstallDir)
        for (std::size_t i = 0; i < std::min(articulations, models.size()); ++i)
            vehicle->SetArticulationShape3D(static_cast<unsigned int>(i), models[i]);
    frame->AddVehicle(vehicle);
}

void CAimsunResultFileReader::ChangeVehicle(ATL::CComPtr<IXmlReader> reader,
                                            boost::shared_ptr<CAimsunResultFrame> frame,
                                            double time)
{
    const std::uint32_t id = boost::lexical_cast<std::uint32_t>(AttributeText(reader, "ID"));
    // A vehicle the frame does not hold: the element is still read to its end, changing nothing.
    const boost::shared_ptr<CAimsunVehicle> vehicle = frame->GetVehicle(id);
    if (vehicle)
    {
        vehicle->SetSignalLeft(false);
        vehicle->SetSignalRight(false);
        vehicle->SetBreaking(false);
    }
    SectionLoop(reader, "VEH",
                [&](std::string_view name)
                {
                    if (name == "POS")
                    {
                        double x1 = 0.0, y1 = 0.0, z1 = 0.0, x2 = 0.0, y2 = 0.0, z2 = 0.0;
                        ReadPosition(reader, x1, y1, z1, x2, y2, z2);
                        if (vehicle)
                            vehicle->SetArticulationPosition(0, x1, y1, z1, x2, y2, z2, time);
                    }
                    else if (name == "POSITIONS")
                        ChangePositions(reader, vehicle, time);
                    else if (name == "SPEED")
                    {
                        const double speed = ToDouble(ElementText(reader));
                        if (vehicle)
                            vehicle->SetSpeed(speed);
                    }
                    else if (vehicle && name == "FLASHING_LEFT")
                        vehicle->SetSignalLeft(true);
                    else if (vehicle && name == "FLASHING_RIGHT")
                        vehicle->SetSignalRight(true);
                    else if (vehicle && name == "BRAKES")
                        vehicle->SetBreaking(true);
                });
}

void CAimsunResultFileReader::DeleteVehicle(ATL::CComPtr<IXmlReader> reader,
                                            boost::shared_ptr<CAimsunResultFrame> frame)
{
    frame->RemoveVehicle(boost::lexical_cast<std::uint32_t>(AttributeText(reader, "ID")));
}

void CAimsunResultFileReader::ReadPosition(ATL::CComPtr<IXmlReader> reader, double& x1, double& y1,
                                           double& z1, double& x2, double& y2, double& z2)
{
    double* const coordinates[] = {&x1, &y1, &z1, &x2, &y2, &z2};
    ReadCoordinates(reader, coordinates);
}

void CAimsunResultFileReader::ReadPositions(ATL::CComPtr<IXmlReader> reader,
                                            boost::shared_ptr<CAimsunVehicle> vehicle, double width,
                                            double height, double time)
{
    ForEachPosition(
        reader, [&](const double(&c)[6])
        { vehicle->AddArticulation(width, height, c[0], c[1], c[2], c[3], c[4], c[5], time); });
}

void CAimsunResultFileReader::ChangePositions(ATL::CComPtr<IXmlReader> reader,
                                              boost::shared_ptr<CAimsunVehicle> vehicle,
                                              double time)
{
    unsigned int index = 0;
    // Positions beyond the articulations are read and change nothing.
    ForEachPosition(reader,
                    [&](const double(&c)[6])
                    {
                        if (vehicle)
                            vehicle->SetArticulationPosition(index, c[0], c[1], c[2], c[3], c[4],
                                                             c[5], time);
                        ++index;
                    });
}

void CAimsunResultFileReader::ReadShapes2D(ATL::CComPtr<IXmlReader> reader,
                                           std::vector<std::string>& shapes)
{
    SectionLoop(reader, "SHAPES2D",
                [&](std::string_view name)
                {
                    if (name == "SHAPE2D")
                        shapes.push_back(ElementText(reader));
                });
}

void CAimsunResultFileReader::ReadShapes3D(ATL::CComPtr<IXmlReader> reader,
                                           std::vector<std::string>& models)
{
    SectionLoop(reader, "SHAPES3D",
                [&](std::string_view name)
                {
                    if (name == "SHAPE3D")
                        Find3DModel(ElementText(reader), models);
                });
}

void CAimsunResultFileReader::Find3DModel(const std::string& name,
                                          std::vector<std::string>& models) const
{
    // Without the installation folder no model is assigned, so none is looked for.
    if (!m_requireInstallDir)
        return;
    // An empty folder text would make the search probe the root folder; it is skipped. A
    // candidate that cannot be examined (too long a name, a denied folder) counts as absent.
    for (const std::string* folder : {&m_installDir, &m_home, &m_resources, &name})
    {
        if (folder->empty())
            continue;
        const std::string candidate = folder == &name ? name : *folder + "/" + name;
        boost::system::error_code error;
        if (boost::filesystem::exists(candidate, error) && !error)
        {
            models.push_back(candidate);
            return;
        }
    }
    throw Orvane::Exception::StandardException(
        "",
        "Could not find the Aimsun 3D models in any of the following paths,  " + m_installDir +
            ", " + m_home + ", " + m_resources +
            "\nPlease amend the .xml file tags <HOME> and <RESOURCES>",
        1, true);
}

void CAimsunResultFileReader::ReadFramesSectionData(ATL::CComPtr<IXmlReader> reader, double time,
                                                    boost::shared_ptr<CAimsunResultFrame> frame)
{
    SectionLoop(reader, "FRAME",
                [&](std::string_view name)
                {
                    if (name == "CREATED" || name == "DELETED" || name == "CHANGED")
                        ReadFramesSignalAndVehiclesSectionData(reader, std::string(name), time,
                                                               frame);
                });
}

void CAimsunResultFileReader::ReadFramesSignalAndVehiclesSectionData(
    ATL::CComPtr<IXmlReader> reader, const std::string& group, double time,
    boost::shared_ptr<CAimsunResultFrame> frame)
{
    const bool created = group == "CREATED";
    const bool deleted = !created && group == "DELETED";
    SectionLoop(reader, group,
                [&](std::string_view name)
                {
                    if (name == "SIGNAL")
                    {
                        if (created)
                            CreateSignal(reader, frame);
                        else if (deleted)
                            DeleteSignal(reader, frame);
                        else
                            ChangeSignal(reader, frame);
                    }
                    else if (name == "VEH")
                    {
                        if (created)
                            CreateVehicle(reader, frame, time);
                        else if (deleted)
                            DeleteVehicle(reader, frame);
                        else
                            ChangeVehicle(reader, frame, time);
                    }
                });
}

void CAimsunResultFileReader::ClearFrame()
{
    m_previousFrameTime = 0.0;
    m_nextFrameTime = 0.0;
    m_currentFrame.reset();
}

boost::shared_ptr<CAimsunResultFrame>
CAimsunResultFileReader::GetResultFrame(const Orvane::Utility::CStopWatch& stopwatch)
{
    const double t = TimeOfDay(stopwatch.GetTime());
    if (stopwatch.IsReset())
    {
        ClearFrame();
        return m_currentFrame;
    }
    // A reopen that failed left no reader to read on from: start again from the first frame.
    if (!m_currentFrame || !m_reader || t < m_previousFrameTime)
    {
        OpenResultFile();
        if (Utility::ReadLocateElement(m_reader, "FRAME") != 1)
        {
            ClearFrame();
            return m_currentFrame;
        }
        const double first = FrameTime(ReadFrameTime(m_reader));
        if (t < first)
        {
            ClearFrame();
            return m_currentFrame;
        }
        m_previousFrameTime = first;
        m_nextFrameTime = first;
        m_currentFrame = boost::make_shared<CAimsunResultFrame>();
        ReadFramesSectionData(m_reader, first, m_currentFrame);
    }
    while (t > m_nextFrameTime)
    {
        if (Utility::ReadLocateElement(m_reader, "FRAME") != 1)
            break;
        const std::string text = ReadFrameTime(m_reader);
        m_previousFrameTime = m_nextFrameTime;
        m_nextFrameTime = FrameTime(text);
        ReadFramesSectionData(m_reader, m_nextFrameTime, m_currentFrame);
    }
    double proportion = 1.0;
    if (m_nextFrameTime > t)
    {
        const double q = (t - m_previousFrameTime) / (m_nextFrameTime - m_previousFrameTime);
        proportion = q <= 0.0 ? 0.0 : (q >= 1.0 ? 1.0 : q);
    }
    m_currentFrame->SetCurrentFrameProportion(proportion, t);
    return m_currentFrame;
}
