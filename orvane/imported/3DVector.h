// C3DVector: a point or vector of three doubles, the form in which boxes are handed out.
#pragma once

/// Three double components x, y and z, in that order; zero when default-constructed.
/// Thread-compatible.
struct C3DVector
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};
