#include "core/BigInt.h"

#include <algorithm>

namespace cm {

BigInt::BigInt(long long value) {
    unsigned long long magnitude =
        value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    m_sign = value < 0 ? -1 : 1;
    m_size = 0;
    do {
        m_data[static_cast<size_t>(m_size++)] = static_cast<int16_t>(magnitude % 1000);
        magnitude /= 1000;
    } while (magnitude != 0);
}

std::string BigInt::toString() const {
    std::string out = m_sign < 0 ? "-" : "";
    out += std::to_string(m_data[static_cast<size_t>(m_size - 1)]);
    for (int i = m_size - 2; i >= 0; --i) {
        std::string limb = std::to_string(m_data[static_cast<size_t>(i)]);
        out += std::string(3 - limb.size(), '0') + limb;
    }
    return out;
}

bool operator==(const BigInt& a, const BigInt& b) {
    return a.m_sign == b.m_sign && a.m_size == b.m_size &&
           std::equal(a.m_data.begin(), a.m_data.begin() + a.m_size, b.m_data.begin());
}

}  // namespace cm
