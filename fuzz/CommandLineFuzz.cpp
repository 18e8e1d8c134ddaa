// Fuzz target: arbitrary bytes as a command line (arguments split at NUL bytes), parsed as the
// application's switches, then validated and queried.
#include "orvane/diagnostics/BrivantCommandLineInfo.h"
#include "orvane/platform/MessageBox.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The initializer of this static runs once, on the first input, so the sink is in place before
    // anything is parsed and stays for the later inputs.
    static const bool quiet = []
    {
        SetMessageBoxSink(
            [](const std::string& text, UINT, UINT)
            {
                // With start position 0, rfind tests the prefix only; a message box with any other
                // text ends the run.
                if (text.rfind("These command line arguments were not recognised:", 0) != 0)
                    std::abort();
                return IDOK;
            });
        return true;
    }();
    (void)quiet;

    std::vector<std::string> arguments(1, "app");
    std::string current;
    for (std::size_t i = 0; i < size; ++i)
    {
        // The clear gives the moved-from string a known empty state. Bytes "a", NUL, NUL, "b" give
        // the arguments "a", "" and "b".
        if (data[i] == 0)
            arguments.push_back(std::move(current)), current.clear();
        else
            current += static_cast<char>(data[i]);
    }
    // The text after the last NUL counts even when empty, so an empty input still gives "app" and
    // one empty argument.
    arguments.push_back(current);
    std::vector<const char*> argv;
    // These pointers lead into the strings of arguments, which must not change from here on.
    for (const auto& argument : arguments)
        argv.push_back(argument.c_str());

    CBrivantCommandLineInfo info;
    ParseCommandLine(static_cast<int>(argv.size()), argv.data(), info,
                     [](const char* path) { return path[1] == 'f'; });
    info.Validate();
    for (const std::string* name :
         {&CBrivantCommandLineInfo::g_clSwitchScript, &CBrivantCommandLineInfo::g_clSwitchLayerSim})
    {
        // Both names must have at least one value even when the switch was not given; a given
        // "Script" must have exactly one.
        const auto& values = info.GetCommandData(*name);
        if (values.empty() ||
            (info.IsCommandSwitch(*name) && *name == "Script" && values.size() != 1))
            std::abort();
    }
    info.DiscardAllCommandData();
    return 0;
}
