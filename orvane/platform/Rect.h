// CRect: a framework rectangle of four signed 32-bit edges.
#pragma once

#include "orvane/platform/WindowsTypes.h"

/// A rectangle by its edges.
/// Thread-compatible.
struct CRect
{
    CRect() = default;
    CRect(LONG l, LONG t, LONG r, LONG b) : left(l), top(t), right(r), bottom(b) {}

    bool operator==(const CRect& other) const
    {
        return left == other.left && top == other.top && right == other.right &&
               bottom == other.bottom;
    }

    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;
};
