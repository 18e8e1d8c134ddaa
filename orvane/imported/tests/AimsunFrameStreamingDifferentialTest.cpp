// Differential test of frame streaming: a generated 2,000-frame result file streamed forward
// frame by frame equals what an independent reading of the same file as a whole TinyXML tree
// gives after each frame.
#include "orvane/imported/AimsunResultFileReader.h"
#include "orvane/imported/tests/AimsunReaderTestSupport.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/Process.h"

using namespace Orvane::Test;

namespace
{

// Runs a script to generate a result file, turns the file into expected text lines per frame
// through TinyXML, then asks the reader for the same frames and compares line by line. On the
// expected side Walk holds the running vehicles and signals; each frame edits them, so frames must
// be applied in file order and the lines taken right after each one. The two Describe functions
// must keep the same formats: V for a vehicle, A for a part, S for a signal. P and E lines hold a
// signal's schedule and its events.
const std::string c_python = "/usr/bin/python3";

std::string Script(const std::string& name)
{
    return std::string(ORVANE_TEST_DATA_DIR) + "/" + name;
}

std::string Text(const std::string& name)
{
    // An empty name becomes a dash so that the field stays visible in the line.
    return name.empty() ? "-" : name;
}

// The oracle: the whole file as a TinyXML tree, walked frame by frame. It is written from the
// file's element names, not from the reader: direct children only, names compared in upper
// case, a shape word the reader does not know is a box.
namespace Oracle
{

std::string Upper(const char* text)
{
    // A null text counts as empty, since a std::string must not be built from a null pointer.
    std::string out = text != nullptr ? text : "";
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::string Tag(const TiXmlElement& element)
{
    return Upper(element.Value());
}

// The value of the last attribute whose name is `name` in any letter case, "" for none.
std::string Attribute(const TiXmlElement& element, const std::string& name)
{
    // Only the file's side is converted, so callers must pass `name` in upper case.
    std::string value;
    for (const TiXmlAttribute* a = element.FirstAttribute(); a != nullptr; a = a->Next())
        if (Upper(a->Name()) == name)
            value = a->Value();
    return value;
}

std::string ElementText(const TiXmlElement& element)
{
    // GetText gives null for an element without leading text, such as an empty one; that reads as
    // "".
    const char* text = element.GetText();
    return text != nullptr ? text : "";
}

double Number(const std::string& text)
{
    // Missing and unparsable text both give 0, so an absent attribute needs no check by the
    // caller.
    return text.empty() ? 0.0 : std::strtod(text.c_str(), nullptr);
}

unsigned int Whole(const std::string& text)
{
    // Base 10 is fixed so that leading zeros do not mean octal: "010" is 10. Empty text gives 0.
    return static_cast<unsigned int>(std::strtoul(text.c_str(), nullptr, 10));
}

template <class Visit>
void ForEachChild(const TiXmlElement& element, Visit visit)
{
    // Steps over elements only, so comments and text between them do not reach `visit` and do not
    // shift an index counted there.
    for (const TiXmlElement* child = element.FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement())
        visit(*child);
}

// "hh:mm:ss" with an optional fraction after ',' or '.', as seconds.
double Seconds(const std::string& text)
{
    // Starts with one empty piece so that back() is valid before the first separator.
    // "01:02:03,250" splits into 01, 02, 03 and 250: the first three make 3723 and the last adds
    // 250 / 1000, giving 3723.25.
    std::vector<std::string> pieces(1);
    for (char c : text)
        if (c == ':' || c == ',' || c == '.')
            pieces.emplace_back();
        else
            pieces.back() += c;
    std::vector<std::string> kept;
    for (const std::string& piece : pieces)
        if (!piece.empty())
            kept.push_back(piece);
    long whole = 0;
    // Missing pieces count as 0 from the right, so "05:30" is 5 hours 30 minutes, 19800 seconds. A
    // piece that does not start with a number makes stol throw.
    for (std::size_t i = 0; i < 3; ++i)
        whole = whole * 60 + (i < kept.size() ? std::stol(kept[i]) : 0);
    double fraction = 0.0;
    if (kept.size() > 3)
        fraction = static_cast<double>(std::stol(kept[3])) /
                   std::pow(10.0, static_cast<double>(kept[3].size()));
    return static_cast<double>(whole) + fraction;
}

struct Part
{
    double width;
    double height;
    double length;
    // The two end points in the order x1, y1, z1, x2, y2, z2, as Point fills them and Distance
    // reads them.
    double c[6];
};

// One vehicle as the frames so far have left it. `shapes` runs parallel to `parts`, one entry per
// part; Create fills both and later changes do not alter their sizes. `flags` is indexed by Flag:
// left, right, brakes.
struct Vehicle
{
    unsigned int id = 0;
    std::string name;
    unsigned int eid = 0;
    unsigned int type = 0;
    double speed = 0.0;
    bool flags[3] = {false, false, false};
    std::vector<Part> parts;
    std::vector<unsigned int> shapes;
};

struct Signal
{
    unsigned int id;
    std::string name;
    unsigned int state;
};

double Distance(const double (&c)[6])
{
    return std::sqrt((c[0] - c[3]) * (c[0] - c[3]) + (c[1] - c[4]) * (c[1] - c[4]) +
                     (c[2] - c[5]) * (c[2] - c[5]));
}

void Point(const TiXmlElement& element, double (&c)[6])
{
    static const char* const names[] = {"X1", "Y1", "Z1", "X2", "Y2", "Z2"};
    // All six values are overwritten; a coordinate whose attribute is absent becomes 0 instead of
    // keeping its earlier value.
    for (int i = 0; i < 6; ++i)
        c[i] = Number(Attribute(element, names[i]));
}

int Flag(const std::string& tag)
{
    // The result indexes Vehicle::flags, and -1 marks any other tag. Callers look only at whether
    // the element is present, not at its text.
    return tag == "FLASHING_LEFT" ? 0 : tag == "FLASHING_RIGHT" ? 1 : tag == "BRAKES" ? 2 : -1;
}

unsigned int Shape(const std::string& word)
{
    // Shape words are matched exactly, unlike element names: "car" gives 78, while "Car" falls
    // through to 0.
    static const std::map<std::string, unsigned int> shapes = {
        {"car", 78}, {"bus", 79}, {"truck", 80}, {"bicycle", 85},
        {"van", 86}, {"box", 0},  {"circle", 1}};
    const auto found = shapes.find(word);
    return found == shapes.end() ? 0 : found->second;
}

Vehicle Create(const TiXmlElement& element)
{
    Vehicle vehicle;
    vehicle.id = Whole(Attribute(element, "ID"));
    double width = 1.0;
    double height = 1.0;
    std::vector<std::string> words;
    // Captures width and height by reference, so a part takes the values read before it in the
    // file and 1 where none came yet. A WIDTH after a POS affects only later parts.
    const auto add = [&](const TiXmlElement& pos)
    {
        Part part{width, height, 0.0, {}};
        Point(pos, part.c);
        part.length = Distance(part.c);
        vehicle.parts.push_back(part);
    };
    ForEachChild(element,
                 [&](const TiXmlElement& child)
                 {
                     const std::string tag = Tag(child);
                     if (tag == "NAME")
                         vehicle.name = ElementText(child);
                     else if (tag == "EID")
                         vehicle.eid = Whole(ElementText(child));
                     else if (tag == "TYPE")
                         vehicle.type = Whole(ElementText(child));
                     else if (tag == "WIDTH")
                         width = Number(ElementText(child));
                     else if (tag == "HEIGHT")
                         height = Number(ElementText(child));
                     else if (tag == "POS")
                         add(child);
                     else if (tag == "POSITIONS")
                         ForEachChild(child, add);
                     else if (tag == "SHAPE2D")
                         words.push_back(ElementText(child));
                     else if (tag == "SHAPES2D")
                         ForEachChild(child, [&](const TiXmlElement& s)
                                      { words.push_back(ElementText(s)); });
                     else if (tag == "SPEED")
                         vehicle.speed = Number(ElementText(child));
                     else if (Flag(tag) >= 0)
                         vehicle.flags[Flag(tag)] = true;
                 });
    // Shapes are paired with parts only after all children are read, so their order relative to
    // the positions does not matter. Three parts with the single word "bus" get 79, 0, 0; surplus
    // words are dropped.
    for (std::size_t i = 0; i < vehicle.parts.size(); ++i)
        vehicle.shapes.push_back(i < words.size() ? Shape(words[i]) : 0);
    return vehicle;
}

// A moved part takes the new points; a part of no length takes its length from them.
void Move(Vehicle& vehicle, std::size_t index, const TiXmlElement& pos)
{
    // A change cannot add parts: positions beyond those made at creation are ignored.
    if (index >= vehicle.parts.size())
        return;
    Part& part = vehicle.parts[index];
    Point(pos, part.c);
    // A part created 4 long and moved to points 3.9 apart stays 4 long; only one under 0.001 is
    // measured again.
    if (part.length < 0.001)
        part.length = Distance(part.c);
}

void Change(Vehicle& vehicle, const TiXmlElement& element)
{
    // A change lists only the lights that are on, so a frame without BRAKES switches them off.
    // Speed and positions, by contrast, keep their old values when absent.
    vehicle.flags[0] = vehicle.flags[1] = vehicle.flags[2] = false;
    ForEachChild(element,
                 [&](const TiXmlElement& child)
                 {
                     const std::string tag = Tag(child);
                     if (tag == "POS")
                         Move(vehicle, 0, child);
                     else if (tag == "POSITIONS")
                     {
                         // Counts the child elements of POSITIONS, whatever their names, so the
                         // n-th child moves the n-th part.
                         std::size_t index = 0;
                         ForEachChild(child,
                                      [&](const TiXmlElement& p) { Move(vehicle, index++, p); });
                     }
                     else if (tag == "SPEED")
                         vehicle.speed = Number(ElementText(child));
                     else if (Flag(tag) >= 0)
                         vehicle.flags[Flag(tag)] = true;
                 });
}

// The last text of the children named `tag`; `found` tells whether there was one.
std::string LastChildText(const TiXmlElement& element, const std::string& tag, bool& found)
{
    std::string text;
    // Reset on each call, so one variable can serve several lookups in a row.
    found = false;
    ForEachChild(element,
                 [&](const TiXmlElement& child)
                 {
                     if (Tag(child) == tag)
                     {
                         text = ElementText(child);
                         found = true;
                     }
                 });
    return text;
}

std::vector<std::string> Describe(const std::vector<Vehicle>& vehicles,
                                  const std::vector<Signal>& signals)
{
    std::vector<std::string> lines;
    char line[512];
    for (const Vehicle& v : vehicles)
    {
        // Seventeen significant digits tell any two different doubles apart, so speeds must match
        // exactly.
        std::snprintf(line, sizeof line, "V %u %s %u %u %.17g %d %d %d %zu", v.id,
                      Text(v.name).c_str(), v.eid, v.type, v.speed, v.flags[0], v.flags[1],
                      v.flags[2], v.parts.size());
        lines.push_back(line);
        for (std::size_t i = 0; i < v.parts.size(); ++i)
        {
            const Part& p = v.parts[i];
            // Parts are written to nine decimals because the two sides reach the midpoint by
            // different arithmetic and may differ in the last bits. Each A line follows the V line
            // of its vehicle, so the order of parts is compared too.
            std::snprintf(line, sizeof line, "A %.9f %.9f %.9f %.9f %.9f %.9f %u", p.width,
                          p.height, p.length, (p.c[0] + p.c[3]) / 2, (p.c[1] + p.c[4]) / 2,
                          (p.c[2] + p.c[5]) / 2, v.shapes[i]);
            lines.push_back(line);
        }
    }
    for (const Signal& s : signals)
        lines.push_back("S " + std::to_string(s.id) + " " + Text(s.name) + " " +
                        std::to_string(s.state));
    return lines;
}

// What the tree gives: the time of each frame, the lines of each frame, and the schedules.
struct Expected
{
    // times[i] belongs to frames[i]; the test uses the time to ask the reader for the frame.
    std::vector<double> times;
    std::vector<std::vector<std::string>> frames;
    std::vector<std::string> schedules;
};

// Replays the frames' edits on lists that last from one frame to the next. Vehicles and signals
// leave on deletion, but a schedule stays and keeps collecting events. Call Frame in file order: a
// change acts on what earlier frames created.
class Walk
{
public:
    void Frame(const TiXmlElement& frame, double time)
    {
        ForEachChild(frame,
                     [&](const TiXmlElement& group)
                     {
                         // The group's name says what is done, the item's name what it is done to.
                         // Groups and items apply in the order they stand, so a vehicle created
                         // and then changed in one frame ends up changed.
                         const std::string kind = Tag(group);
                         ForEachChild(group,
                                      [&](const TiXmlElement& item)
                                      {
                                          if (Tag(item) == "SIGNAL")
                                              ApplySignal(kind, item, time);
                                          else if (Tag(item) == "VEH")
                                              ApplyVehicle(kind, item);
                                      });
                     });
    }

    // The result is text, so later frames do not alter lines already taken.
    std::vector<std::string> Lines() const { return Describe(m_vehicles, m_signals); }

    std::vector<std::string> Schedules() const
    {
        std::vector<std::string> lines;
        // The map runs by ascending id, which fixes the order of the schedules in the comparison,
        // while events keep the order in which they were added.
        for (const auto& [id, schedule] : m_schedules)
        {
            lines.push_back("P " + std::to_string(id) + " " + Text(schedule.first) + " " +
                            std::to_string(schedule.second.size()));
            for (const auto& [time, state] : schedule.second)
            {
                char line[128];
                std::snprintf(line, sizeof line, "E %.17g %u", time, state);
                lines.push_back(line);
            }
        }
        return lines;
    }

private:
    void ApplySignal(const std::string& kind, const TiXmlElement& item, double time)
    {
        // An absent ID or STATE reads as 0 and an absent NAME as "".
        const unsigned int id = Whole(Attribute(item, "ID"));
        bool found = false;
        const std::string name = LastChildText(item, "NAME", found);
        const unsigned int state = Whole(LastChildText(item, "STATE", found));
        if (kind == "CREATED")
        {
            m_signals.push_back({id, name, state});
            // The first event of a signal names its schedule; a later creation adds nothing.
            if (m_schedules.count(id) == 0)
                m_schedules[id] = {name, {{time, state}}};
        }
        else if (kind == "CHANGED")
        {
            // Only the first signal with the id takes the new state, should the id occur twice.
            for (Signal& signal : m_signals)
                if (signal.id == id)
                {
                    signal.state = state;
                    break;
                }
            // The event is recorded even when no live signal has the id; operator[] then starts a
            // schedule with an empty name, shown as a dash.
            m_schedules[id].second.emplace_back(time, state);
        }
        else if (kind == "DELETED")
        {
            // Deletion removes all signals with the id, unlike a change, and keeps the others in
            // order, which the line comparison depends on.
            std::vector<Signal> kept;
            for (const Signal& signal : m_signals)
                if (signal.id != id)
                    kept.push_back(signal);
            m_signals.swap(kept);
            m_schedules[id].second.emplace_back(time, 4u); // uncontrolled
        }
    }

    void ApplyVehicle(const std::string& kind, const TiXmlElement& item)
    {
        const unsigned int id = Whole(Attribute(item, "ID"));
        // Creation appends without looking for an existing id. A change then reaches the first
        // match only, and an unknown id is ignored.
        if (kind == "CREATED")
            m_vehicles.push_back(Create(item));
        else if (kind == "CHANGED")
        {
            for (Vehicle& vehicle : m_vehicles)
                if (vehicle.id == id)
                {
                    Change(vehicle, item);
                    break;
                }
        }
        else if (kind == "DELETED")
        {
            // The survivors are moved into a new list in their old order; the swap leaves the
            // emptied vehicles to be destroyed with `kept`.
            std::vector<Vehicle> kept;
            for (Vehicle& vehicle : m_vehicles)
                if (vehicle.id != id)
                    kept.push_back(std::move(vehicle));
            m_vehicles.swap(kept);
        }
    }

    std::vector<Vehicle> m_vehicles;
    std::vector<Signal> m_signals;
    // By signal id: the name, then the events as pairs of time and state.
    std::map<unsigned int, std::pair<std::string, std::vector<std::pair<double, unsigned int>>>>
        m_schedules;
};

Expected Read(const std::string& path)
{
    Expected out;
    TiXmlDocument document(path.c_str());
    if (!document.LoadFile())
    {
        // ADD_FAILURE records the error but does not stop the test; the empty result does, at the
        // frame count check.
        ADD_FAILURE() << "TinyXML cannot read " << path << ": " << document.ErrorDesc();
        return out;
    }
    TiXmlElement* root = document.RootElement();
    // A TiXmlHandle passes null along, so one test at the end covers an absent root or any absent
    // level. These names must match in letter case, unlike those compared through Tag.
    const TiXmlElement* start = TiXmlHandle(root)
                                    .FirstChildElement("STATIC")
                                    .FirstChildElement("SOURCE")
                                    .FirstChildElement("SIMULATION")
                                    .FirstChildElement("START_TIME")
                                    .ToElement();
    const TiXmlElement* dynamic = root != nullptr ? root->FirstChildElement("DYNAMIC") : nullptr;
    if (start == nullptr || dynamic == nullptr)
    {
        ADD_FAILURE() << "no START_TIME or DYNAMIC in " << path;
        return out;
    }
    const std::string startText = ElementText(*start);
    // Keeps what follows the last T, so "T08:30:00" gives 30600. Without a T, rfind returns npos,
    // npos + 1 wraps to 0 and the whole text is used.
    const double startTime = Seconds(startText.substr(startText.rfind('T') + 1));
    Walk walk;
    ForEachChild(*dynamic,
                 [&](const TiXmlElement& frame)
                 {
                     // Frame times count from the start of the simulation: "00:00:01" in a run
                     // starting at 30600 is 30601.
                     const double time = Seconds(Attribute(frame, "TIME")) + startTime;
                     walk.Frame(frame, time);
                     out.times.push_back(time);
                     // Taken after the frame is applied, so the lines show the state at its end.
                     out.frames.push_back(walk.Lines());
                 });
    out.schedules = walk.Schedules();
    return out;
}

} // namespace Oracle

// What one frame of the reader holds, in the oracle's lines. The placement's translation is the
// midpoint of the two points lifted by half the height; numbers of the parts are compared
// rounded to 1e-9.
std::vector<std::string> Describe(const boost::shared_ptr<CAimsunResultFrame>& frame)
{
    std::vector<std::string> lines;
    char line[512];
    for (const boost::shared_ptr<CAimsunVehicle>& vehicle : frame->GetVehicleList())
    {
        // The three flags must come in the oracle's order: left, right, brakes.
        std::snprintf(line, sizeof line, "V %u %s %u %u %.17g %d %d %d %zu", vehicle->GetId(),
                      Text(vehicle->GetName()).c_str(), vehicle->GetEid(), vehicle->GetType(),
                      vehicle->GetSpeed(), vehicle->IsSignalLeft(), vehicle->IsSignalRight(),
                      vehicle->IsBreaking(), vehicle->GetArticulationList().size());
        lines.push_back(line);
        for (const CAimsunVehicleArticulation& part : vehicle->GetArticulationList())
        {
            const C3DMatrix& placement = part.Get3DTransform();
            // Half the height is taken off again to get back the bare midpoint: a part 1.5 high on
            // the ground sits at 0.75 and is written as 0.
            std::snprintf(line, sizeof line, "A %.9f %.9f %.9f %.9f %.9f %.9f %u", part.GetWidth(),
                          part.GetHeight(), part.GetLength(), placement(3, 0), placement(3, 1),
                          placement(3, 2) - part.GetHeight() / 2, part.GetShape2D());
            lines.push_back(line);
        }
    }
    for (const boost::shared_ptr<CAimsunSignal>& signal : frame->GetSignalList())
        lines.push_back("S " + std::to_string(signal->GetId()) + " " + Text(signal->GetName()) +
                        " " + std::to_string(signal->GetState()));
    return lines;
}

TEST(AimsunFrameStreamingDifferential, StreamedFramesEqualATreeReadingOfTheFile)
{
    TempDir dir;
    const std::string path = dir.File("frames.xml");
    const ProcessResult generated =
        RunProcess({c_python, Script("generate_aimsun_frames.py"), path, "--frames", "2000",
                    "--vehicles", "15", "--seed", "31"});
    ASSERT_EQ(generated.exitCode, 0) << generated.err;
    const Oracle::Expected expected = Oracle::Read(path);
    // Without this check an oracle that read nothing would leave the frame loop empty.
    ASSERT_EQ(expected.frames.size(), 2000u);

    CAimsunResultFileReader reader = Quietly(
        [&] { return CAimsunResultFileReader(path, "", false, CAimsunResultFileReader::c_all); });
    std::vector<std::string> ourSchedules;
    // The schedules are compared before any frame is asked for, while the oracle's are complete
    // only after its last frame, so the reader must already offer the events of the whole file.
    for (const auto& [id, schedule] : reader.GetSignalScheduleMap())
    {
        ourSchedules.push_back("P " + std::to_string(id) + " " + Text(schedule.GetName()) + " " +
                               std::to_string(schedule.GetEventList().size()));
        for (const CAimsunSignalSchedule::SignalEvent& event : schedule.GetEventList())
        {
            char line[128];
            std::snprintf(line, sizeof line, "E %.17g %u", event.GetTimeStamp(), event.GetState());
            ourSchedules.push_back(line);
        }
    }
    EXPECT_EQ(ourSchedules, expected.schedules);

    // Holding the first frame keeps its address in use, so the pointer comparison below cannot
    // match a new frame placed at the same address.
    boost::shared_ptr<CAimsunResultFrame> first;
    std::size_t vehicles = 0;
    for (std::size_t i = 0; i < expected.frames.size(); ++i)
    {
        const boost::shared_ptr<CAimsunResultFrame> frame = FrameAt(reader, expected.times[i]);
        ASSERT_TRUE(frame) << "frame " << i;
        if (i == 0)
            first = frame;
        ASSERT_EQ(frame, first) << "frame " << i << ": streaming forward never replays";
        // The same frame object serves all steps, so it must be described before the next one is
        // requested.
        ASSERT_EQ(Describe(frame), expected.frames[i])
            << "frame " << i << " at " << expected.times[i];
        // Adds up vehicles over the frames, so one vehicle counts once for each frame it is in;
        // passing 10000 takes more than 5 per frame on average.
        vehicles += frame->GetVehicleList().size();
    }
    EXPECT_GT(vehicles, 10000u); // the file is not trivially empty
}

} // namespace
