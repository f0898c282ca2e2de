#include <gtest/gtest.h>

#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"

using namespace kv::vb;

TEST(Conversions, CIntRoundsHalfToEven) {
  const struct { double in; int16_t out; } cases[] = {
      {0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {2.4999, 2}, {32767.4, 32767}};
  for (const auto& c : cases) EXPECT_EQ(CInt(c.in), c.out) << c.in;
}
