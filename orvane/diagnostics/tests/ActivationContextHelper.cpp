// Uses the activation-context registry from a static destructor that runs after it ended.
#include "orvane/diagnostics/ActivationContextManager.h"

#include <cstdio>
#include <stdexcept>

namespace
{

// Made before the registry, so it ends after the registry has ended at exit.
struct UsesRegistryAtExit
{
    ~UsesRegistryAtExit()
    {
        using Orvane::Utility::CActivationContextManager;
        for (int attempt = 1; attempt <= 2; ++attempt)
        {
            try
            {
                const auto* context = CActivationContextManager::GetContext(ORVANE_TEST_DATA_DIR
                                                                            "/activation_context_"
                                                                            "assembly.manifest");
                std::printf("attempt %d: %s\n", attempt, context ? "found" : "not found");
            }
            catch (const std::logic_error& error)
            {
                std::printf("attempt %d: logic_error: %s\n", attempt, error.what());
            }
        }
        std::fflush(stdout);
    }
};

UsesRegistryAtExit g_usesRegistryAtExit;

} // namespace

int main()
{
    Orvane::Utility::CActivationContextManager::SetContext(
        ORVANE_TEST_DATA_DIR "/activation_context_assembly.manifest", ORVANE_TEST_DATA_DIR);
    const bool found = Orvane::Utility::CActivationContextManager::GetContext(
                           ORVANE_TEST_DATA_DIR "/activation_context_assembly.manifest") != nullptr;
    std::printf("in main: %s\n", found ? "found" : "not found");
    return 0;
}
