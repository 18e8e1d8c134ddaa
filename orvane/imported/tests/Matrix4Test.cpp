// Tests of the 4x4 matrix types: row-by-row storage and zero start.
#include "orvane/imported/Matrix4.h"

#include "orvane/imported/3DMatrix.h"
#include "orvane/imported/3DVector.h"
#include "orvane/imported/Vector3.h"

#include <gtest/gtest.h>

namespace
{

// Checks that both matrix types start at zero and place element (row, column) at index 4 * row +
// column.
TEST(Geometry3DTypes, ElementsAreStoredRowByRowAndStartAtZero)
{
    MATRIX4 matrix;
    C3DMatrix model;
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ(matrix.m[i], 0.0);
        EXPECT_EQ(model.m[i], 0.0);
    }
    // (3, 1) is 4 * 3 + 1 = 13 and (1, 3) is 4 * 1 + 3 = 7, so storage by columns would swap the
    // two.
    matrix(3, 1) = 7.0;
    model(1, 3) = 9.0;
    EXPECT_EQ(matrix.m[13], 7.0);
    EXPECT_EQ(model.m[7], 9.0);
}

TEST(Geometry3DTypes, VectorsStartAtZeroAndCopyByValue)
{
    VECTOR3 a;
    C3DVector b;
    EXPECT_EQ(a.x + a.y + a.z, 0.0);
    EXPECT_EQ(b.x + b.y + b.z, 0.0);
    a = VECTOR3{1.0, 2.0, 3.0};
    VECTOR3 c = a;
    c.y = 5.0;
    EXPECT_EQ(a.y, 2.0);
    EXPECT_EQ(c.y, 5.0);
    // Assigning a vector to itself must keep its components.
    a = *&a;
    EXPECT_EQ(a.z, 3.0);
}

} // namespace
