// CDPIAwareness: the screen's logical resolution and layout values scaled from 96 DPI.
#pragma once

#include "orvane/Export.h"
#include "orvane/platform/Rect.h"

#include <cstdint>
#include <functional>

/// The screen's logical dots per inch along the width and the height, and layout values designed
/// for 96 DPI scaled to them. The screen is the X display named by DISPLAY: its "Xft.dpi"
/// resource when set, otherwise its size in pixels and millimetres; without a display the screen
/// cannot be read.
/// Thread-compatible (the statics and `SetScreenDpiSource` are thread-safe).
class ORVANE_API CDPIAwareness
{
public:
    /// Reads the screen's resolution: fills `x` and `y` and returns true, or returns false when
    /// the screen cannot be read.
    using ScreenDpiSource = std::function<bool(int& x, int& y)>;

    /// 96 DPI on both axes, then the screen's values when it can be read. Throws nothing.
    CDPIAwareness();
    CDPIAwareness(const CDPIAwareness&) = default;
    CDPIAwareness& operator=(const CDPIAwareness&) = default;
    virtual ~CDPIAwareness();

    /// Reads both values again; keeps them when the screen cannot be read. Throws nothing.
    void Reset();

    int GetXDpi() const { return m_xDpi; }
    int GetYDpi() const { return m_yDpi; }
    /// The horizontal DPI x 100 / 96, truncated toward zero.
    int GetDpiScalePercent() const;
    /// The horizontal DPI / 96.
    double GetDpiScaleFactor() const;
    /// `x` x horizontal DPI / 96, rounded to the nearest integer, halves away from zero (-1
    /// when the result does not fit an int).
    int ScaleX(int x) const;
    /// `y` x vertical DPI / 96, rounded as `ScaleX`.
    int ScaleY(int y) const;
    /// Scales left and right as `ScaleX` and top and bottom as `ScaleY`.
    void Scale(CRect& rect) const;

    /// The screen's horizontal DPI read now; 0 when the screen cannot be read.
    static int Static_GetXDpi();
    /// The screen's vertical DPI read now; 0 when the screen cannot be read.
    static int Static_GetYDpi();
    /// The screen's horizontal DPI x 100 / 96, truncated; 0 when the screen cannot be read.
    static int Static_GetDpiScalePercent();
    /// The screen's horizontal DPI / 96; 0 when the screen cannot be read.
    static double Static_GetDpiScaleFactor();
    /// `points` x the screen's horizontal DPI / 96, truncated toward zero; 0 when the screen
    /// cannot be read.
    static int Static_ScalePointFont(int points);

    /// Makes `source` read the screen for every later reading and returns the source it
    /// replaces; an empty source restores the X display. Throws nothing.
    static ScreenDpiSource SetScreenDpiSource(ScreenDpiSource source);

private:
    std::int32_t m_xDpi = 96;
    std::int32_t m_yDpi = 96;
};
