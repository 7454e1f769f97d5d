// Indexed quads drawn as indexed triangles where quads are not drawn.
#include "platform/web/quad_indices.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Quad a,b,c,d becomes triangles a,b,c and a,c,d; 65535, the largest value a uint16_t holds,
// passes through.
TEST(QuadIndices, EachQuadBecomesTwoTrianglesSharingItsFirstCorner) {
  const uint32_t quads[] = {0, 1, 2, 3, 10, 11, 65535, 12};
  std::vector<uint16_t> triangles;
  ASSERT_TRUE(QuadsToTriangles(quads, 8, triangles));
  EXPECT_EQ(triangles, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3, 10, 11, 65535, 10, 65535, 12}));
}

// Six indices make one quad; the last two are dropped without error.
TEST(QuadIndices, APartialQuadAtTheEndIsDropped) {
  const uint32_t quads[] = {4, 5, 6, 7, 8, 9};
  std::vector<uint16_t> triangles;
  ASSERT_TRUE(QuadsToTriangles(quads, 6, triangles));
  EXPECT_EQ(triangles, (std::vector<uint16_t>{4, 5, 6, 4, 6, 7}));
}

// 65536 fails the call, and the output is emptied, earlier contents included.
TEST(QuadIndices, IndicesBeyondSixteenBitsAreRefusedAndNothingIsKept) {
  const uint32_t quads[] = {0, 1, 2, 3, 4, 5, 65536, 7};
  std::vector<uint16_t> triangles = {9, 9, 9};
  EXPECT_FALSE(QuadsToTriangles(quads, 8, triangles));
  EXPECT_TRUE(triangles.empty());
}

}  // namespace
