/*
 * Checks that an error code set on one thread is not visible on another, and that codes turn into
 * the expected message texts.
 */
#include "orvane/platform/LastError.h"

#include <gtest/gtest.h>

#include <thread>

TEST(LastError, IsKeptPerThread)
{
    SetLastError(ERROR_DLL_INIT_FAILED);
    // Starts at a value that differs from ERROR_SUCCESS, so the check below proves that the thread
    // really read its own fresh code.
    DWORD seenOnOtherThread = 12345;
    DWORD setOnOtherThread = 0;
    std::thread other(
        [&]
        {
            seenOnOtherThread = GetLastError();
            SetLastErrorEx(ERROR_INVALID_PARAMETER, SLE_ERROR);
            setOnOtherThread = GetLastError();
        });
    // The thread writes both locals by reference, so they may be read only after the join.
    other.join();
    EXPECT_EQ(seenOnOtherThread, ERROR_SUCCESS);
    EXPECT_EQ(setOnOtherThread, ERROR_INVALID_PARAMETER);
    EXPECT_EQ(GetLastError(), ERROR_DLL_INIT_FAILED);
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
}

TEST(LastError, MessagesNameTheLibrarysCodesAndFallBackToTheCLibrary)
{
    EXPECT_EQ(Orvane::Platform::LastErrorMessage(ERROR_SUCCESS),
              "The operation completed successfully.");
    EXPECT_EQ(Orvane::Platform::LastErrorMessage(ERROR_DLL_INIT_FAILED),
              "A dynamic link library (DLL) initialization routine failed.");
    EXPECT_EQ(Orvane::Platform::LastErrorMessage(2), "No such file or directory");
}
