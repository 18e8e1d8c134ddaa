// Differential test of frame streaming: a generated 2,000-frame result file streamed forward
// frame by frame equals what an independent whole-tree reading of the same file
// (tests/data/aimsun_frames_oracle.py over Python's xml.etree) gives after each frame.
#include "orvane/imported/AimsunResultFileReader.h"
#include "orvane/imported/tests/AimsunReaderTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/Process.h"

using namespace Orvane::Test;

namespace
{

const std::string c_python = "/usr/bin/python3";

std::string Script(const std::string& name)
{
    return std::string(ORVANE_TEST_DATA_DIR) + "/" + name;
}

std::string Text(const std::string& name)
{
    return name.empty() ? "-" : name;
}

// What one frame holds, one line per vehicle, articulation and signal, as the oracle writes it.
std::vector<std::string> Describe(const boost::shared_ptr<CAimsunResultFrame>& frame)
{
    std::vector<std::string> lines;
    char line[512];
    for (const boost::shared_ptr<CAimsunVehicle>& vehicle : frame->GetVehicleList())
    {
        std::snprintf(line, sizeof line, "V %u %s %u %u %.17g %d %d %d %zu", vehicle->GetId(),
                      Text(vehicle->GetName()).c_str(), vehicle->GetEid(), vehicle->GetType(),
                      vehicle->GetSpeed(), vehicle->IsSignalLeft(), vehicle->IsSignalRight(),
                      vehicle->IsBreaking(), vehicle->GetArticulationList().size());
        lines.push_back(line);
        for (const CAimsunVehicleArticulation& part : vehicle->GetArticulationList())
        {
            // The placement's translation is the midpoint of the two points, lifted by half
            // the height; compared to the oracle's midpoint rounded to 1e-9.
            const C3DMatrix& placement = part.Get3DTransform();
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

// The oracle's "A" lines with their numbers rounded as Describe writes them.
std::string Rounded(const std::string& line)
{
    if (line.rfind("A ", 0) != 0)
        return line;
    std::istringstream in(line.substr(2));
    double v[6];
    unsigned int shape = 0;
    in >> v[0] >> v[1] >> v[2] >> v[3] >> v[4] >> v[5] >> shape;
    char out[512];
    std::snprintf(out, sizeof out, "A %.9f %.9f %.9f %.9f %.9f %.9f %u", v[0], v[1], v[2], v[3],
                  v[4], v[5], shape);
    return out;
}

TEST(AimsunFrameStreamingDifferential, StreamedFramesEqualATreeReadingOfTheFile)
{
    TempDir dir;
    const std::string path = dir.File("frames.xml");
    const ProcessResult generated =
        RunProcess({c_python, Script("generate_aimsun_frames.py"), path, "--frames", "2000",
                    "--vehicles", "15", "--seed", "31"});
    ASSERT_EQ(generated.exitCode, 0) << generated.err;
    const ProcessResult oracle = RunProcess({c_python, Script("aimsun_frames_oracle.py"), path});
    ASSERT_EQ(oracle.exitCode, 0) << oracle.err;

    std::vector<double> times;
    std::vector<std::vector<std::string>> frames;
    std::vector<std::string> schedules;
    std::istringstream lines(oracle.out);
    for (std::string line; std::getline(lines, line);)
    {
        if (line.rfind("F ", 0) == 0)
        {
            times.push_back(std::stod(line.substr(2)));
            frames.emplace_back();
        }
        else if (line[0] == 'P' || line[0] == 'E')
            schedules.push_back(line);
        else
            frames.back().push_back(Rounded(line));
    }
    ASSERT_EQ(frames.size(), 2000u);

    CAimsunResultFileReader reader = Quietly(
        [&] { return CAimsunResultFileReader(path, "", false, CAimsunResultFileReader::c_all); });
    std::vector<std::string> ourSchedules;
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
    EXPECT_EQ(ourSchedules, schedules);

    boost::shared_ptr<CAimsunResultFrame> first;
    std::size_t vehicles = 0;
    for (std::size_t i = 0; i < frames.size(); ++i)
    {
        const boost::shared_ptr<CAimsunResultFrame> frame = FrameAt(reader, times[i]);
        ASSERT_TRUE(frame) << "frame " << i;
        if (i == 0)
            first = frame;
        ASSERT_EQ(frame, first) << "frame " << i << ": streaming forward never replays";
        ASSERT_EQ(Describe(frame), frames[i]) << "frame " << i << " at " << times[i];
        vehicles += frame->GetVehicleList().size();
    }
    EXPECT_GT(vehicles, 10000u); // the file is not trivially empty
}

} // namespace
