// MATRIX4: a 4x4 matrix of doubles stored row by row.
#pragma once

/// Sixteen doubles, element (r, c) at m[4 * r + c]; zero when default-constructed.
/// Matrices act on row vectors: a point (x, y, z) becomes the first three elements of
/// (x, y, z, 1) times the matrix, so a translation lies in the fourth row, and in a product
/// A times B, A acts first.
/// Thread-compatible.
struct MATRIX4
{
    double m[16] = {};

    double& operator()(int row, int column) { return m[4 * row + column]; }
    double operator()(int row, int column) const { return m[4 * row + column]; }
};
