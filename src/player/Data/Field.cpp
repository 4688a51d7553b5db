/*
 * Converts single field values between Value and the C++ types that records use. Each read answers
 * whether the value fitted and writes `out` only on success, which is what lets a default survive
 * bad data. Types are matched strictly, except that BigInt also accepts numbers and text.
 */
#include "player/Data/Field.h"

#include <stdexcept>

namespace cm::field {

bool read(const Value& v, int& out) {
    std::optional<int> n = whole<int>(v);
    if (n) {
        out = *n;
    }
    return n.has_value();
}

bool read(const Value& v, long long& out) {
    std::optional<long long> n = whole<long long>(v);
    if (n) {
        out = *n;
    }
    return n.has_value();
}

bool read(const Value& v, double& out) {
    if (!v.isNumber() || !std::isfinite(v.asNumber())) {
        return false;
    }
    out = v.asNumber();
    return true;
}

bool read(const Value& v, bool& out) {
    if (!v.isBool()) {
        return false;
    }
    out = v.asBool();
    return true;
}

bool read(const Value& v, std::string& out) {
    if (!v.isText()) {
        return false;
    }
    out = v.asText();
    return true;
}

bool read(const Value& v, BigInt& out) {
    if (v.isBig()) {
        out = v.asBig();
        return true;
    }
    if (v.isNumber()) {
        if (!std::isfinite(v.asNumber())) {
            return false;
        }
        out = BigInt(v.asNumber());
        return true;
    }
    if (v.isText()) {
        // Text that BigInt cannot parse throws; it is caught here so that one bad field counts as
        // unread and does not abort the whole load.
        try {
            out = BigInt(std::string_view(v.asText()));
            return true;
        } catch (const std::exception&) {
            return false;
        }
    }
    return false;
}

Value toValue(int v) {
    return Value(v);
}

Value toValue(long long v) {
    return Value(v);
}

// NaN and infinities become 0, since read() would refuse them.
Value toValue(double v) {
    return Value(std::isfinite(v) ? v : 0.0);
}

Value toValue(bool v) {
    return Value(v);
}

Value toValue(const std::string& v) {
    return Value(v);
}

Value toValue(const BigInt& v) {
    return Value(v.toString());
}

}  // namespace cm::field
