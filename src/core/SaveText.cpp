/*
 * Turns a Value into brace-literal text and parses such text back. Writing is a recursion between
 * writeValue and writeTable that appends to one string; it throws on what has no written form.
 * Reading is a recursive descent over one cursor, where any mistake throws a ReadFailure that
 * SaveText::read catches and turns into nil plus a position. The two halves must change together:
 * the escapes, number forms and depth limit on one side have to be accepted by the other.
 */
#include "core/SaveText.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "core/Error.h"

// Sections: writing (numbers, texts, tables), reading (the parser and its errors).

namespace cm {

namespace {

// ---- writing ----

void writeNumber(double n, std::string& out) {
    if (!std::isfinite(n)) {
        // "nan" or "inf" would make the whole file unreadable.
        n = 0;
    }
    // 32 bytes are enough: the longest form has a sign, 14 digits, a point and an exponent such as
    // e-308, 21 characters in all.
    char buf[32];
    std::to_chars_result r{};
    // Zero is handled apart because the integer branch would lose the sign of -0, which the reader
    // restores. Whole numbers below 1e14 have at most 14 digits, so integer printing drops
    // nothing; 1e14 itself takes the general form and becomes 1e+14.
    if (n == 0) {
        r.ptr = buf;
        if (std::signbit(n)) {
            *r.ptr++ = '-';
        }
        *r.ptr++ = '0';
    } else if (n == std::trunc(n) && std::fabs(n) < 1e14) {
        // Whole numbers are most of a record; integer printing is much cheaper.
        r = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(n));
    } else {
        // The general form with 14 significant digits, exactly as "%.14g" prints it.
        r = std::to_chars(buf, buf + sizeof buf, n, std::chars_format::general, 14);
    }
    out.append(buf, r.ptr);
}

bool needsEscape(unsigned char c) {
    return c == '"' || c == '\\' || c < 0x20 || c == 0x7f;
}

// Quotes, backslashes and control characters are escaped so that every text
// reads back exactly; any other text is written unchanged, as files always were.
void writeText(std::string_view s, std::string& out) {
    out += '"';
    // Start of the run not yet copied. Unescaped bytes are appended as whole runs, when an escape
    // interrupts them or at the end.
    size_t plain = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (!needsEscape(c)) {
            continue;
        }
        out.append(s.data() + plain, i - plain);
        plain = i + 1;
        out += '\\';
        switch (c) {
            case '"':
            case '\\':
                out += static_cast<char>(c);
                break;
            case '\n':
                out += 'n';
                break;
            case '\r':
                out += 'r';
                break;
            case '\t':
                out += 't';
                break;
            default:
                // Always three digits, so a digit after the escape stays a digit.
                out += static_cast<char>('0' + c / 100);
                // Byte 7 followed by the character 5 becomes \0075; the reader stops after three
                // digits and keeps the 5 as text.
                out += static_cast<char>('0' + c / 10 % 10);
                out += static_cast<char>('0' + c % 10);
                break;
        }
    }
    out.append(s.data() + plain, s.size() - plain);
    out += '"';
}

// A list has keys exactly 1..n with n >= 1. Tables built in order have them as
// their first n entries, which is checked without a single lookup.
bool isListInOrder(const Table& t, bool& inOrder) {
    // inOrder tells the caller that entry i holds key i + 1. Keys stored as 2, 1 still make a
    // list, but inOrder is false and the caller must look each key up. An empty table counts as no
    // list and is written as {} by the keyed branch.
    const auto& entries = t.entries();
    inOrder = !entries.empty();
    for (size_t i = 0; inOrder && i < entries.size(); ++i) {
        inOrder = entries[i].first.isNumber() && entries[i].first.number() == static_cast<double>(i + 1);
    }
    return inOrder || (!entries.empty() && t.isList());
}

// Declared early because writeTable and writeValue call each other.
void writeValue(const Value& v, std::string& out, int depth);

// The outermost table arrives with depth 1, so 200 nested tables are written and the 201st throws.
void writeTable(const Table& t, std::string& out, int depth) {
    if (depth > SaveText::kMaxDepth) {
        throw Traced<std::invalid_argument>("save text: tables nested deeper than " +
                                            std::to_string(SaveText::kMaxDepth) + " levels (a cycle?)");
    }
    out += '{';
    bool inOrder = false;
    if (isListInOrder(t, inOrder)) {
        const auto& entries = t.entries();
        for (size_t i = 0; i < entries.size(); ++i) {
            if (i != 0) {
                out += ", ";
            }
            // Both ways give the values in key order 1..n, which matters because the list form
            // writes no keys and the reader numbers the values by position.
            writeValue(inOrder ? entries[i].second : t.get(Key(static_cast<double>(i + 1))), out, depth);
        }
    } else {
        bool first = true;
        for (const auto& [key, value] : t.entries()) {
            if (!first) {
                out += ',';
            }
            first = false;
            out += '[';
            if (key.isNumber()) {
                writeNumber(key.number(), out);
            } else {
                // Text keys get the same quoting and escapes as text values, so a key may hold a
                // quote or a bracket.
                writeText(key.text(), out);
            }
            out += "]=";
            writeValue(value, out, depth);
        }
    }
    out += '}';
}

void writeValue(const Value& v, std::string& out, int depth) {
    switch (v.type()) {
        case Value::Type::Nil:
            // This also stops a nil nested inside a table, as the reader knows no word for it.
            throw Traced<std::invalid_argument>("save text: nil has no written form");
        case Value::Type::Bool:
            out += v.asBool() ? "true" : "false";
            break;
        case Value::Type::Number:
            writeNumber(v.asNumber(), out);
            break;
        case Value::Type::Text:
            writeText(v.asText(), out);
            break;
        case Value::Type::Big:
            out += '"';
            out += v.asBig().toString();
            out += '"';
            break;
        case Value::Type::Table:
            // Only tables raise the depth; other values pass through at the level of the table
            // that holds them.
            writeTable(*v.asTable(), out, depth + 1);
            break;
    }
}

// ---- reading ----

struct ReadFailure {
    // Byte offset into the text, from which read works out line and column.
    size_t offset;
    std::string what;
};

// Parser with a single cursor, m_pos. Each parsing method leaves the cursor just past what it
// consumed, so the next one carries on from there; table, text and escape rely on the caller
// having already seen their opening character.
class Reader {
public:
    explicit Reader(std::string_view text) : m_text(text) {}

    Value document() {
        const Value v = value(0);
        skipSpace();
        // One value must fill the whole text; only white space may follow it.
        if (m_pos != m_text.size()) {
            fail("unexpected " + describe() + " after the value");
        }
        return v;
    }

private:
    bool atEnd() const { return m_pos >= m_text.size(); }
    // The '\0' at the end matches none of the characters the parser looks for, so callers can test
    // peek() without a bounds check of their own. A real zero byte looks the same here, which is
    // why describe asks atEnd.
    char peek() const { return atEnd() ? '\0' : m_text[m_pos]; }

    // Being noreturn lets value, keyNumber and others end in a fail call without a return.
    [[noreturn]] void fail(std::string what) const { throw ReadFailure{m_pos, std::move(what)}; }

    std::string describe() const {
        if (atEnd()) {
            return "end of text";
        }
        const auto c = static_cast<unsigned char>(m_text[m_pos]);
        if (c > 0x20 && c < 0x7f) {
            return std::string("'") + static_cast<char>(c) + "'";
        }
        return "byte " + std::to_string(c);
    }

    void skipSpace() {
        while (!atEnd()) {
            const char c = m_text[m_pos];
            if (c != ' ' && c != '\n' && c != '\r' && c != '\t' && c != '\f' && c != '\v') {
                return;
            }
            ++m_pos;
        }
    }

    void expect(char c) {
        skipSpace();
        if (peek() != c) {
            fail(std::string("expected '") + c + "' but found " + describe());
        }
        ++m_pos;
    }

    // The first character alone picks the kind of value. depth is the number of tables around this
    // value.
    Value value(int depth) {
        skipSpace();
        const char c = peek();
        if (c == '{') {
            return Value(table(depth + 1));
        }
        if (c == '"') {
            return Value(text());
        }
        if (c == '-' || c == '+' || c == '.' || (c >= '0' && c <= '9')) {
            return Value(number());
        }
        // What follows the word is not checked here: in "truex" the x is left over and refused by
        // document or table.
        if (m_text.substr(m_pos, 4) == "true") {
            m_pos += 4;
            return Value(true);
        }
        if (m_text.substr(m_pos, 5) == "false") {
            m_pos += 5;
            return Value(false);
        }
        fail("expected a value but found " + describe());
    }

    TablePtr table(int depth) {
        if (depth > SaveText::kMaxDepth) {
            fail("tables nested deeper than " + std::to_string(SaveText::kMaxDepth) + " levels");
        }
        ++m_pos;  // '{'
        // The cursor is on the first character after the brace; an empty table needs its own exit
        // because the loop below demands at least one entry.
        auto t = Table::make();
        skipSpace();
        if (peek() == '}') {
            ++m_pos;
            return t;
        }
        // The first entry decides the form; a file never mixes the two.
        const bool keyed = peek() == '[';
        // Lists carry no keys, so they are counted here: {10, 20} sets key 1 to 10 and key 2 to
        // 20.
        double index = 0;
        for (;;) {
            skipSpace();
            if (keyed) {
                if (peek() != '[') {
                    fail("expected '[' but found " + describe());
                }
                ++m_pos;
                skipSpace();
                Key key = peek() == '"' ? Key(text()) : Key(keyNumber());
                expect(']');
                expect('=');
                t->set(key, value(depth));
            } else {
                if (peek() == '[') {
                    fail("a list cannot hold a keyed entry");
                }
                t->set(Key(++index), value(depth));
            }
            skipSpace();
            if (peek() == '}') {
                ++m_pos;
                return t;
            }
            if (peek() != ',') {
                fail("expected ',' or '}' but found " + describe());
            }
            // After a comma the loop demands another entry, so a trailing comma as in {1,} is an
            // error.
            ++m_pos;
        }
    }

    double keyNumber() {
        const char c = peek();
        if (c == '-' || c == '+' || c == '.' || (c >= '0' && c <= '9')) {
            return number();
        }
        fail("expected a text or number key but found " + describe());
    }

    // Copies runs up to the next quote or backslash. Raw line breaks and other control bytes
    // inside the quotes are accepted as they stand, although the writer would escape them.
    std::string text() {
        ++m_pos;  // opening quote
        std::string out;
        for (;;) {
            const size_t start = m_pos;
            while (!atEnd() && m_text[m_pos] != '"' && m_text[m_pos] != '\\') {
                ++m_pos;
            }
            out.append(m_text.data() + start, m_pos - start);
            if (atEnd()) {
                fail("unterminated text");
            }
            // Steps over the character in either case: a quote ends the text, a backslash leaves
            // the cursor on the escape's first character.
            if (m_text[m_pos++] == '"') {
                return out;
            }
            out += escape();
        }
    }

    char escape() {
        const char c = peek();
        switch (c) {
            case '"':
            case '\\':
                ++m_pos;
                return c;
            case 'n':
                ++m_pos;
                return '\n';
            case 'r':
                ++m_pos;
                return '\r';
            case 't':
                ++m_pos;
                return '\t';
            default:
                break;
        }
        if (c < '0' || c > '9') {
            fail("unknown escape " + describe());
        }
        int code = 0;
        // Takes one to three decimal digits, so \9 and \009 both give a tab, and code cannot
        // exceed 999 before the range check.
        for (int i = 0; i < 3 && peek() >= '0' && peek() <= '9'; ++i) {
            code = code * 10 + (m_text[m_pos++] - '0');
        }
        if (code > 255) {
            fail("escape \\" + std::to_string(code) + " is above 255");
        }
        return static_cast<char>(code);
    }

    // Scans the number by hand to fix its extent and shape, then converts it by the cheap integer
    // path or by from_chars. The digit counts gathered on the way serve only to tell too large
    // from too small when from_chars reports a range error.
    double number() {
        const size_t start = m_pos;
        const bool negative = peek() == '-';
        if (peek() == '-' || peek() == '+') {
            ++m_pos;
        }
        const size_t mantissa = m_pos;
        size_t intDigits = 0;  // digits before the point, leading zeros excluded
        // Zeros between the point and the first non-zero digit, counted only while no non-zero
        // digit has been seen: 2 for 0.005, 0 for 1.005.
        size_t leadingFractionZeros = 0;
        bool seenNonZero = false;
        size_t digits = 0;
        while (peek() >= '0' && peek() <= '9') {
            seenNonZero = seenNonZero || peek() != '0';
            intDigits += seenNonZero ? 1 : 0;
            ++digits;
            ++m_pos;
        }
        const bool whole = peek() != '.';
        if (!whole) {
            ++m_pos;
            while (peek() >= '0' && peek() <= '9') {
                seenNonZero = seenNonZero || peek() != '0';
                leadingFractionZeros += seenNonZero ? 0 : 1;
                ++digits;
                ++m_pos;
            }
        }
        // A lone sign or point has no digits. The cursor goes back so that the error names the
        // start of the number.
        if (digits == 0) {
            m_pos = start;
            fail("malformed number");
        }
        long exponent = 0;
        bool hasExponent = false;
        if (peek() == 'e' || peek() == 'E') {
            hasExponent = true;
            ++m_pos;
            const bool negExp = peek() == '-';
            if (peek() == '-' || peek() == '+') {
                ++m_pos;
            }
            if (peek() < '0' || peek() > '9') {
                fail("malformed number exponent");
            }
            while (peek() >= '0' && peek() <= '9') {
                // The cap keeps a long run of exponent digits from overflowing; 100000 is already
                // far outside a double's range.
                exponent = std::min(exponent * 10 + (m_text[m_pos++] - '0'), 100000L);
            }
            exponent = negExp ? -exponent : exponent;
        }
        if (whole && !hasExponent && digits <= 15) {
            // Plain whole numbers are exact in a double up to 15 digits.
            long long n = 0;
            for (size_t i = mantissa; i < m_pos; ++i) {
                n = n * 10 + (m_text[i] - '0');
            }
            return negative ? -static_cast<double>(n) : static_cast<double>(n);
        }
        // from_chars takes no '+'; the sign is put back below.
        double n = 0;
        const auto r = std::from_chars(m_text.data() + mantissa, m_text.data() + m_pos, n);
        if (r.ec == std::errc::result_out_of_range) {
            // Too small gives 0; too large saturates, since 14-digit rounding can
            // step just past the largest double.
            const long magnitude = exponent + (intDigits > 0 ? static_cast<long>(intDigits)
                                                             : -static_cast<long>(leadingFractionZeros));
            // The sum places the first non-zero digit: 1e400 gives 1 + 400 and saturates,
            // 0.001e-400 gives -2 - 400 and becomes 0.
            n = magnitude > 0 ? std::numeric_limits<double>::max() : 0.0;
        } else if (r.ec != std::errc() || r.ptr != m_text.data() + m_pos) {
            m_pos = start;
            fail("malformed number");
        }
        return negative ? -n : n;
    }

    // Only a view: the text must outlive the Reader.
    std::string_view m_text;
    size_t m_pos = 0;
};

}  // namespace

std::string SaveText::write(const Value& value) {
    std::string out;
    write(value, out);
    return out;
}

void SaveText::write(const Value& value, std::string& out) {
    // Starts at depth 0, outside any table. Text is appended as the walk goes, so after a throw
    // out keeps the part already written.
    writeValue(value, out, 0);
}

Value SaveText::read(std::string_view text, Error* error) {
    // Only ReadFailure is caught; other exceptions, such as a failed allocation, reach the caller.
    // On success *error is left untouched, and since the format cannot express nil, a nil result
    // means failure.
    try {
        return Reader(text).document();
    } catch (const ReadFailure& failure) {
        if (error != nullptr) {
            error->offset = failure.offset;
            error->line = 1;
            error->column = 1;
            for (size_t i = 0; i < failure.offset && i < text.size(); ++i) {
                if (text[i] == '\n') {
                    ++error->line;
                    error->column = 1;
                } else {
                    ++error->column;
                }
            }
            error->message = "save text: " + failure.what + " at line " + std::to_string(error->line) +
                             ", column " + std::to_string(error->column);
        }
        return Value();
    }
}

}  // namespace cm
