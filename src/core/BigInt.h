#pragma once
// Signed decimal big integer in a fixed-size record: 60 limbs of base 1000,
// least significant first. No heap. (Placeholder surface; see BigInt.cpp.)

#include <array>
#include <cstdint>
#include <string>

namespace cm {

class BigInt {
public:
    static constexpr int kMaxLimbs = 60;

    BigInt() = default;
    explicit BigInt(long long value);

    std::string toString() const;

    friend bool operator==(const BigInt& a, const BigInt& b);

private:
    std::array<int16_t, kMaxLimbs> m_data{};
    int16_t m_size = 1;
    int16_t m_sign = 1;
};

}  // namespace cm
