// Writes the application, initial and log folders this process sees, one a line, to a file.
#include "orvane/core/ApplicationProperties.h"

#include <cstdio>
#include <exception>
#include <fstream>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fputs("usage: ApplicationPathHelper <output file>\n", stderr);
        return 2;
    }
    try
    {
        const auto& properties = Orvane::Utility::CApplicationProperties::GetInstance();
        std::ofstream out(argv[1]);
        out << properties.GetApplicationPath() << '\n'
            << properties.GetInitialPath() << '\n'
            << properties.GetLogPath() << '\n';
        return out ? 0 : 3;
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "%s\n", e.what());
        return 4;
    }
}
