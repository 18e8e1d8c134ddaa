// The screen's DPI from the X display, and MulDiv-style scaling from 96 DPI.
#include "orvane/diagnostics/DPIAwareness.h"

#include <X11/Xlib.h>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <mutex>

namespace
{

// Works out the screen's dots per inch and scales layout values designed for 96 DPI to it.
// Readings go through ReadScreen, which asks a replaceable process-wide source if one is set and
// the X display otherwise. An object caches the pair at construction and in Reset, so its scaling
// methods do no display work, while the static functions read the screen on each call. When a
// reading fails, an object keeps its last values, initially 96, but the static functions return 0.
constexpr int c_referenceDpi = 96;

// The display's logical DPI: "Xft.dpi", which desktops set for the logical resolution, else
// the physical size of the default screen.
bool ReadXDisplay(int& x, int& y)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    bool read = false;
    if (const char* resource = XGetDefault(display, "Xft", "dpi"))
    {
        // atof gives 0 for text that is not a number, so a malformed resource falls through to the
        // physical size below.
        const double dpi = std::atof(resource);
        if (dpi > 0)
        {
            x = y = static_cast<int>(std::lround(dpi));
            read = true;
        }
    }
    if (!read)
    {
        const int screen = DefaultScreen(display);
        const int widthMm = DisplayWidthMM(display, screen);
        const int heightMm = DisplayHeightMM(display, screen);
        if (widthMm > 0 && heightMm > 0)
        {
            // Pixels times 25.4 mm per inch over millimetres: 1920 pixels across 508 mm give 96.
            x = static_cast<int>(std::lround(DisplayWidth(display, screen) * 25.4 / widthMm));
            y = static_cast<int>(std::lround(DisplayHeight(display, screen) * 25.4 / heightMm));
            read = true;
        }
    }
    XCloseDisplay(display);
    return read;
}

std::mutex& SourceMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Guarded by SourceMutex; hold it for every access. As function-local statics, both are built on
// first use, so other files' static initialisers can call in.
CDPIAwareness::ScreenDpiSource& CurrentSource()
{
    static CDPIAwareness::ScreenDpiSource source;
    return source;
}

bool ReadScreen(int& x, int& y)
{
    CDPIAwareness::ScreenDpiSource source;
    {
        // Copy under the lock but call outside it, so a slow source blocks nobody and a source may
        // itself call SetScreenDpiSource without deadlock. A replaced source may therefore still
        // be running in another thread.
        std::lock_guard<std::mutex> lock(SourceMutex());
        source = CurrentSource();
    }
    return source ? source(x, y) : ReadXDisplay(x, y);
}

// number x numerator / denominator with a 64-bit product, rounded half away from zero; -1 when
// the denominator is 0 or the result does not fit.
int MulDiv(int number, int numerator, int denominator)
{
    if (denominator == 0)
        return -1;
    const std::int64_t product = static_cast<std::int64_t>(number) * numerator;
    const std::int64_t magnitude = std::llabs(product);
    const std::int64_t divisor = std::llabs(static_cast<std::int64_t>(denominator));
    // Adding half the divisor rounds the magnitude, and the sign is put back afterwards: 10 x 120
    // / 96 is (1200 + 48) / 96 = 13, and -10 gives -13.
    std::int64_t result = (magnitude + divisor / 2) / divisor;
    if ((product < 0) != (denominator < 0))
        result = -result;
    if (result > INT32_MAX || result < INT32_MIN)
        return -1;
    return static_cast<int>(result);
}

int ScreenXDpi()
{
    int x = 0;
    int y = 0;
    return ReadScreen(x, y) ? x : 0;
}

} // namespace

CDPIAwareness::CDPIAwareness()
{
    Reset();
}

CDPIAwareness::~CDPIAwareness() = default;

void CDPIAwareness::Reset()
{
    // Read into locals so that a source that fails after writing one value leaves the members
    // untouched.
    int x = 0;
    int y = 0;
    if (ReadScreen(x, y))
    {
        m_xDpi = x;
        m_yDpi = y;
    }
}

int CDPIAwareness::GetDpiScalePercent() const
{
    return static_cast<int>(m_xDpi * 100.0 / c_referenceDpi);
}

double CDPIAwareness::GetDpiScaleFactor() const
{
    return m_xDpi / static_cast<double>(c_referenceDpi);
}

int CDPIAwareness::ScaleX(int x) const
{
    return MulDiv(x, m_xDpi, c_referenceDpi);
}

int CDPIAwareness::ScaleY(int y) const
{
    return MulDiv(y, m_yDpi, c_referenceDpi);
}

void CDPIAwareness::Scale(CRect& rect) const
{
    // Edges are scaled separately, so rectangles sharing an edge still meet, but a width may
    // differ from its own scaled value: at 120 DPI, 2..4 becomes 3..5, width 2, while ScaleX(2) is
    // 3.
    rect.left = ScaleX(rect.left);
    rect.right = ScaleX(rect.right);
    rect.top = ScaleY(rect.top);
    rect.bottom = ScaleY(rect.bottom);
}

int CDPIAwareness::Static_GetXDpi()
{
    return ScreenXDpi();
}

int CDPIAwareness::Static_GetYDpi()
{
    int x = 0;
    int y = 0;
    return ReadScreen(x, y) ? y : 0;
}

int CDPIAwareness::Static_GetDpiScalePercent()
{
    return static_cast<int>(ScreenXDpi() * 100.0 / c_referenceDpi);
}

double CDPIAwareness::Static_GetDpiScaleFactor()
{
    return ScreenXDpi() / static_cast<double>(c_referenceDpi);
}

int CDPIAwareness::Static_ScalePointFont(int points)
{
    // Truncates where ScaleX rounds: 11 points at 120 DPI are 13.75, giving 13 rather than 14.
    return static_cast<int>(ScreenXDpi() / static_cast<double>(c_referenceDpi) * points);
}

CDPIAwareness::ScreenDpiSource CDPIAwareness::SetScreenDpiSource(ScreenDpiSource source)
{
    std::lock_guard<std::mutex> lock(SourceMutex());
    // After the swap the parameter holds the previous source, which is handed back so a caller can
    // restore it later.
    std::swap(CurrentSource(), source);
    return source;
}
