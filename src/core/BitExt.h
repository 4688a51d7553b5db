#pragma once
// The system's additions to the bit library: small values packed two bits each.

#include <cstdint>
#include <span>
#include <vector>

namespace cm::bitx {

// Values 0..3, fifteen to a number: value i (from 1) goes into number
// ceil(i / 15) at bit 2 * ((i - 1) mod 15). Throws std::invalid_argument for a
// value outside 0..3, which would spill into its neighbour's bits.
std::vector<uint32_t> packBitArray(std::span<const int> values);

// The values back, number by number, two bits at a time from the lowest: at
// most 15 per number, stopping after the value above which the number is 0. So
// each number gives at least one value, and zero values at its top are not
// given back.
std::vector<int> unpackBitArray(std::span<const uint32_t> numbers);

}  // namespace cm::bitx
