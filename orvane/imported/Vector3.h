// VECTOR3: a point or vector of three doubles.
#pragma once

/// Three double components x, y and z, in that order; zero when default-constructed.
/// Thread-compatible.
struct VECTOR3
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};
