// C3DMatrix: a 4x4 matrix of doubles stored row by row, the form of a model placement.
#pragma once

/// Sixteen doubles, element (r, c) at m[4 * r + c]; zero when default-constructed. The same
/// conventions as MATRIX4: row vectors, translation in the fourth row, A times B applies A first.
/// Thread-compatible.
struct C3DMatrix
{
    double m[16] = {};

    double& operator()(int row, int column) { return m[4 * row + column]; }
    double operator()(int row, int column) const { return m[4 * row + column]; }
};
