// Runs one folder or file check and prints its code and message, so a test can run the check
// as another (unprivileged) user.
#include "orvane/io/GeneralFileUtils.h"

#include <cstdio>
#include <cstring>

using Orvane::Utility::CGeneralFileUtils;

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: %s folder|file PATH\n", argv[0]);
        return 2;
    }
    CString message("(unchanged)");
    int code = -1;
    if (std::strcmp(argv[1], "folder") == 0)
    {
        code = static_cast<int>(CGeneralFileUtils::ValidateFolder(argv[2], message, true));
    }
    else
    {
        code = static_cast<int>(CGeneralFileUtils::ValidateFile(argv[2], true, message, false));
    }
    std::printf("%d %s\n", code, static_cast<const char*>(message));
    return 0;
}
