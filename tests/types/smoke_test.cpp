// Placeholder until the layer's suites land.
#include <gtest/gtest.h>
#include "types/field_types.h"
TEST(Types, CodesAreStable) { EXPECT_EQ(ftPacked, 64); }
