// Runs one results upgrade from wherever this program was copied to and prints its outcome.
#include "orvane/diagnostics/InAppUpgrade.h"
#include "orvane/platform/MessageBox.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

// Arguments: the results path, "silent" or "-", "skip" or "-", and optionally "ignore-sigchld".
int main(int argc, char** argv)
{
    if (argc < 4)
        return 2;
    if (argc > 4 && std::strcmp(argv[4], "ignore-sigchld") == 0)
        std::signal(SIGCHLD, SIG_IGN);
    SetMessageBoxSink(
        [](const std::string& text, UINT type, UINT)
        {
            std::printf("box %u: %s\n", type, text.c_str());
            return IDOK;
        });
    using Orvane::Utility::InAppResultsUpgrade::CInAppUpgrade;
    CInAppUpgrade upgrade(argv[1], std::strcmp(argv[2], "silent") == 0,
                          std::strcmp(argv[3], "skip") == 0, nullptr);
    std::printf("before: %d %d %d\n", upgrade.GetFailCode(), upgrade.WasConversionSuccessful(),
                upgrade.WasConversionCancelled());
    const int code = upgrade.AttemptUpgrade();
    const CInAppUpgrade copy(upgrade);
    std::printf("after: %d %d %d %d\n", code, copy.GetFailCode(), copy.WasConversionSuccessful(),
                copy.WasConversionCancelled());
    return 0;
}
