// The self-test entry point over the library's private copy of googletest.
#include "orvane/mocking/RunTests.h"

#include <gtest/gtest.h>

int RunTests(int* argc, char** argv)
{
    testing::InitGoogleTest(argc, argv);
    return testing::UnitTest::GetInstance()->Run();
}
