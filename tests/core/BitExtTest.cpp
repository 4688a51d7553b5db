/*
 * Checks the packing of values 0 to 3, two bits each, into 32-bit numbers and the way back, which
 * loses zeros at the top.
 */
#include "core/BitExt.h"

#include <gtest/gtest.h>

namespace cm::bitx {
namespace {

using Numbers = std::vector<uint32_t>;
using Values = std::vector<int>;

TEST(BitExt, PacksFifteenValuesToANumber) {
    const Values ones(16, 1);
    // Fifteen ones fill bits 0 to 29 as 0x15555555; the sixteenth starts a second number.
    EXPECT_EQ(packBitArray(ones), (Numbers{0x15555555u, 1}));
    EXPECT_EQ(packBitArray(Values{1, 2, 3}), (Numbers{1u | 2u << 2 | 3u << 4}));
    EXPECT_EQ(packBitArray(Values{}), Numbers{});
    EXPECT_THROW(packBitArray(Values{1, 4}), std::invalid_argument);
    EXPECT_THROW(packBitArray(Values{-1}), std::invalid_argument);
}

TEST(BitExt, UnpackStopsWhereTheNumberRunsOut) {
    EXPECT_EQ(unpackBitArray(Numbers{0}), (Values{0}));
    EXPECT_EQ(unpackBitArray(Numbers{1}), (Values{1}));
    EXPECT_EQ(unpackBitArray(packBitArray(Values{1, 2, 3})), (Values{1, 2, 3}));
    // The top two bits are ignored, so 32 set bits give 15 values and not 16.
    EXPECT_EQ(unpackBitArray(Numbers{0xffffffffu}), Values(15, 3));
    // Zero values at the top of a number are not given back.
    Values gap(16, 0);
    gap[0] = 1;
    gap[15] = 1;
    EXPECT_EQ(unpackBitArray(packBitArray(gap)), (Values{1, 1}));
}

}  // namespace
}  // namespace cm::bitx
