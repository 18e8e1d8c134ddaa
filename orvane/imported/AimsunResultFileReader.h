// CAimsunResultFileReader: the streaming reader of an animation-result file, its set-up and static
// part.
#pragma once

#include "orvane/Export.h"
#include "orvane/core/StopWatch.h"
#include "orvane/imported/AimsunResultFrame.h"
#include "orvane/imported/AimsunSignalSchedule.h"
#include "orvane/platform/ComPtr.h"
#include "orvane/platform/FileStream.h"
#include "orvane/platform/XmlReader.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

/// Reads an animation-result document (root "AIMSUN_ANIMATION", a "STATIC" part describing the
/// run) node by node through the pull reader, never holding it whole. The constructor checks
/// its arguments, opens the file and reads the static part. Element names match in any letter
/// case; a recognised element is found at any depth inside its section.
///
/// Copies share the open reader, its stream and the current frame, and keep their own texts,
/// numbers and schedules.
/// Not thread-safe: one thread at a time for a reader and all its copies together.
class ORVANE_API CAimsunResultFileReader
{
public:
    /// Read mode: the static part and the signal schedules.
    static const unsigned int c_all;
    /// Read mode: as c_all.
    static const unsigned int c_signalScheduleOnly;
    /// Read mode: the static part only; the signal schedules stay empty.
    static const unsigned int c_vehicleOnly;

    using SignalScheduleMap = std::map<unsigned int, CAimsunSignalSchedule>;

    /// Checks, opens and reads `resultFile`. `installDir` is only tested for being empty.
    /// Throws Orvane::Exception::StandardException (empty location, level 1, flag set) with
    /// "Could not find the Aimsun installation directory.\nPlease verify the Aimsun installation
    /// folder by selecting: Tools > Options > Aimsun " when `installDir` is empty and
    /// `requireInstallDir` is true (tested first); Orvane::Exception::FileException (empty first
    /// text, the path, code 0) when nothing exists at `resultFile`;
    /// AimsunResultFileReaderUtility::XmlLiteFailureException with the code of a failed reader
    /// call (also for a folder at `resultFile`); boost::bad_lexical_cast for a "REPLICATION" or
    /// "CYCLE" text that is not an unsigned 32-bit number, or a "START_TIME" the time structure
    /// cannot read. Malformed XML and missing sections raise nothing: reading ends there.
    CAimsunResultFileReader(const std::string& resultFile, const std::string& installDir,
                            bool requireInstallDir, unsigned int mode);
    CAimsunResultFileReader(const CAimsunResultFileReader& other);
    CAimsunResultFileReader& operator=(const CAimsunResultFileReader& other);
    /// Releases the reader, then the stream, then the current frame.
    ~CAimsunResultFileReader();

    const std::string& GetResultFilePath() const { return m_resultFile; }
    const SignalScheduleMap& GetSignalScheduleMap() const { return m_signalSchedules; }

    /// The installation folder given to the constructor.
    const std::string& GetInstallDir() const { return m_installDir; }
    bool GetRequireInstallDir() const { return m_requireInstallDir; }
    /// Text of "FILE" in "SOURCE".
    const std::string& GetSourceFile() const { return m_sourceFile; }
    /// Text of "HOME" in "SIMULATION".
    const std::string& GetHome() const { return m_home; }
    /// Text of "RESOURCES" in "SIMULATION".
    const std::string& GetResources() const { return m_resources; }
    /// Text of "NAME" in "ENGINE".
    const std::string& GetEngineName() const { return m_engineName; }
    /// Text of "VERSION" in "ENGINE".
    const std::string& GetEngineVersion() const { return m_engineVersion; }
    std::uint32_t GetReplication() const { return m_replication; }
    std::uint32_t GetCycle() const { return m_cycle; }
    /// "START_TIME" as seconds after midnight; 0 without one.
    double GetStartTime() const { return m_startTime; }

    /// The frame at the stopwatch's time: every "FRAME" of the file up to the first one whose
    /// time ("TIME" plus the start time) is not below the stopwatch's, applied in file order to
    /// one frame object, which is told how far the time lies between the last two frames
    /// applied (CAimsunResultFrame::SetCurrentFrameProportion). Reads on from the last frame
    /// applied; a time before the frame applied before the last one reopens the file and
    /// replays it into a new frame object. Empty for a reset stopwatch, a file without "FRAME"
    /// and a time before the first frame. The object returned is changed in place by later
    /// calls until a replay replaces it.
    /// Throws AimsunResultFileReaderUtility::XmlLiteFailureException when the file cannot be
    /// reopened or a reader call fails; boost::bad_lexical_cast for a time, id, number or
    /// state text that does not convert; Orvane::Exception::StandardException ("Could not find
    /// the Aimsun 3D models in any of the following paths,  " with the three folders) for a 3-D
    /// model found nowhere while the installation folder is required. The frames read before
    /// the failure stay applied.
    boost::shared_ptr<CAimsunResultFrame>
    GetResultFrame(const Orvane::Utility::CStopWatch& stopwatch);

private:
    void OpenResultFile();
    void ReadResultFile(unsigned int mode);
    void ReadSourceSection(ATL::CComPtr<IXmlReader> reader);
    void ReadSimulationSection(ATL::CComPtr<IXmlReader> reader);
    void ReadEngineSection(ATL::CComPtr<IXmlReader> reader);

    // The signal pass over "DYNAMIC", filling the schedules.
    void ReadFramesSignalsSection(ATL::CComPtr<IXmlReader> reader);
    void ReadFrameSignalSection(ATL::CComPtr<IXmlReader> reader);
    void ReadFramesSignalsSectionData(ATL::CComPtr<IXmlReader> reader, const std::string& group,
                                      double time);
    // The frame pass over one "FRAME", applied to `frame`.
    std::string ReadFrameTime(ATL::CComPtr<IXmlReader> reader);
    double FrameTime(const std::string& text) const;
    void ReadFramesSectionData(ATL::CComPtr<IXmlReader> reader, double time,
                               boost::shared_ptr<CAimsunResultFrame> frame);
    void ReadFramesSignalAndVehiclesSectionData(ATL::CComPtr<IXmlReader> reader,
                                                const std::string& group, double time,
                                                boost::shared_ptr<CAimsunResultFrame> frame);
    void ClearFrame();

    // One "SIGNAL" element; false (outputs unset) when the input ends inside it.
    bool ReadCreateSignal(ATL::CComPtr<IXmlReader> reader, std::uint32_t& id, std::string& name,
                          unsigned int& state);
    bool ReadChangeSignal(ATL::CComPtr<IXmlReader> reader, std::uint32_t& id, unsigned int& state);
    bool ReadDeleteSignal(ATL::CComPtr<IXmlReader> reader, std::uint32_t& id);
    void CreateSignal(ATL::CComPtr<IXmlReader> reader, double time);
    void ChangeSignal(ATL::CComPtr<IXmlReader> reader, double time);
    void DeleteSignal(ATL::CComPtr<IXmlReader> reader, double time);
    void CreateSignal(ATL::CComPtr<IXmlReader> reader, boost::shared_ptr<CAimsunResultFrame> frame);
    void ChangeSignal(ATL::CComPtr<IXmlReader> reader, boost::shared_ptr<CAimsunResultFrame> frame);
    void DeleteSignal(ATL::CComPtr<IXmlReader> reader, boost::shared_ptr<CAimsunResultFrame> frame);

    // One "VEH" element and its parts.
    void CreateVehicle(ATL::CComPtr<IXmlReader> reader, boost::shared_ptr<CAimsunResultFrame> frame,
                       double time);
    void ChangeVehicle(ATL::CComPtr<IXmlReader> reader, boost::shared_ptr<CAimsunResultFrame> frame,
                       double time);
    void DeleteVehicle(ATL::CComPtr<IXmlReader> reader,
                       boost::shared_ptr<CAimsunResultFrame> frame);
    void ReadPosition(ATL::CComPtr<IXmlReader> reader, double& x1, double& y1, double& z1,
                      double& x2, double& y2, double& z2);
    void ReadPositions(ATL::CComPtr<IXmlReader> reader, boost::shared_ptr<CAimsunVehicle> vehicle,
                       double width, double height, double time);
    void ChangePositions(ATL::CComPtr<IXmlReader> reader, boost::shared_ptr<CAimsunVehicle> vehicle,
                         double time);
    void ReadShapes2D(ATL::CComPtr<IXmlReader> reader, std::vector<std::string>& shapes);
    void ReadShapes3D(ATL::CComPtr<IXmlReader> reader, std::vector<std::string>& models);
    void Find3DModel(const std::string& name, std::vector<std::string>& models) const;

    std::string m_resultFile;
    std::string m_installDir;
    bool m_requireInstallDir;
    ATL::CComPtr<IXmlReader> m_reader;
    ATL::CComPtr<IStream> m_stream;
    std::string m_sourceFile;
    std::string m_home;
    std::string m_resources;
    std::string m_engineName;
    std::string m_engineVersion;
    std::uint32_t m_replication;
    std::uint32_t m_cycle;
    double m_startTime;
    SignalScheduleMap m_signalSchedules;
    double m_previousFrameTime;
    double m_nextFrameTime;
    boost::shared_ptr<CAimsunResultFrame> m_currentFrame;
};
