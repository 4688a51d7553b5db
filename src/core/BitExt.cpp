/*
 * Packs small values two bits each into 32-bit numbers and unpacks them; the count is not stored,
 * so a caller that needs trailing zeros back must keep it.
 */
#include "core/BitExt.h"

#include <stdexcept>
#include <string>

#include "core/Error.h"

namespace cm::bitx {

namespace {

constexpr size_t kPerNumber = 15;

}  // namespace

std::vector<uint32_t> packBitArray(std::span<const int> values) {
    // Rounds up: 16 values take two numbers, an empty input none.
    std::vector<uint32_t> numbers((values.size() + kPerNumber - 1) / kPerNumber, 0);
    for (size_t i = 0; i < values.size(); ++i) {
        if (values[i] < 0 || values[i] > 3) {
            throw Traced<std::invalid_argument>("packBitArray: value " + std::to_string(values[i]) + " at " +
                                                std::to_string(i + 1) + " is outside 0..3");
        }
        // {1, 0, 2} shifts by 0, 2 and 4, giving 1 + 32 = 33.
        numbers[i / kPerNumber] |= static_cast<uint32_t>(values[i]) << (2 * (i % kPerNumber));
    }
    return numbers;
}

std::vector<int> unpackBitArray(std::span<const uint32_t> numbers) {
    std::vector<int> values;
    for (uint32_t n : numbers) {
        size_t count = 0;
        do {
            values.push_back(static_cast<int>(n & 3u));
            n >>= 2;
        } while (n != 0 && ++count < kPerNumber);
    }
    return values;
}

}  // namespace cm::bitx
