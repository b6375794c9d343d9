// SPDX-License-Identifier: MIT
#include "json_reader.h"

#include <stdexcept>

namespace dirvek {
namespace {

    // A recursive-descent parser over one text. m_at is both the reading position and the offset
    // named in any failure, and it only moves forward.
    class Reader {
    public:
        explicit Reader(std::string_view text)
            : m_text(text)
        {
        }

        JsonValue document()
        {
            // Depth 0 is the document's top value, inside no container.
            JsonValue value = read(0);
            skipSpace();
            // White space may follow the value; anything else refuses the whole text.
            if (m_at != m_text.size())
                fail("text after the value");
            return value;
        }

    private:
        // Thrown only by fail(). readJson() catches it as std::runtime_error and turns it into
        // nullopt and a message.
        struct Refused : std::runtime_error {
            using std::runtime_error::runtime_error;
        };

        [[noreturn]] void fail(const std::string& why) const
        {
            // The offset in the message is m_at at the moment of failure, for example "expected
            // ':' at byte 7".
            throw Refused(why + " at byte " + std::to_string(m_at));
        }

        bool at(char c) const { return m_at < m_text.size() && m_text[m_at] == c; }
        bool atDigit() const { return m_at < m_text.size() && m_text[m_at] >= '0' && m_text[m_at] <= '9'; }

        void skipSpace()
        {
            while (at(' ') || at('\t') || at('\n') || at('\r'))
                ++m_at;
        }

        bool take(char c)
        {
            skipSpace();
            if (!at(c))
                return false;
            ++m_at;
            return true;
        }

        void expect(char c)
        {
            if (!take(c))
                fail(std::string("expected '") + c + "'");
        }

        bool word(std::string_view w)
        {
            // word() skips no white space and checks no boundary after the word. "truex" reads as
            // true, and the "x" then fails as text after the value or as a missing separator.
            if (m_text.substr(m_at, w.size()) != w)
                return false;
            m_at += w.size();
            return true;
        }

        JsonValue read(int depth)
        {
            // A value inside more than 100 containers is refused, which bounds the recursion
            // through read().
            if (depth > 100)
                fail("nested too deep");
            skipSpace();
            JsonValue value;
            if (take('{')) {
                value.kind = JsonValue::Kind::Object;
                if (take('}'))
                    return value;
                do {
                    skipSpace();
                    if (!at('"'))
                        fail("expected a member name");
                    std::string name = string();
                    // Names read so far are searched one by one, so a repeated name is refused
                    // while the first one is kept.
                    if (value.has(name))
                        fail("member \"" + name + "\" twice");
                    expect(':');
                    value.members.push_back({ std::move(name), read(depth + 1) });
                } while (take(','));
                // Because of the do-while, a comma must be followed by another member, so
                // "{"a":1,}" fails at the member-name check. The empty object was handled before
                // the loop.
                expect('}');
            } else if (take('[')) {
                value.kind = JsonValue::Kind::Array;
                if (take(']'))
                    return value;
                // After "[" or a comma a value must follow, so "[1,]" fails inside read() as "not
                // a value".
                do
                    value.items.push_back(read(depth + 1));
                while (take(','));
                expect(']');
            } else if (at('"')) {
                value.kind = JsonValue::Kind::String;
                value.text = string();
            } else if (word("true")) {
                value.kind = JsonValue::Kind::Bool;
                value.boolean = true;
            } else if (word("false")) {
                // false and null need no assignment: boolean defaults to false and kind to Null.
                value.kind = JsonValue::Kind::Bool;
            } else if (!word("null")) {
                value.kind = JsonValue::Kind::Number;
                value.text = number();
            }
            return value;
        }

        void digits()
        {
            if (!atDigit())
                fail("expected a digit");
            while (atDigit())
                ++m_at;
        }

        std::string number()
        {
            const std::size_t start = m_at;
            if (at('-'))
                ++m_at;
            // A leading 0 ends the integer part. So "01" reads as 0, and the 1 then fails as text
            // after the value or as a missing separator.
            if (at('0'))
                ++m_at;
            else if (atDigit())
                digits();
            else
                fail("not a value");
            if (at('.')) {
                ++m_at;
                digits();
            }
            if (at('e') || at('E')) {
                ++m_at;
                if (at('+') || at('-'))
                    ++m_at;
                digits();
            }
            // The number keeps its exact text, sign and exponent included. It is not converted
            // here.
            return std::string(m_text.substr(start, m_at - start));
        }

        unsigned byte(std::size_t offset) const
        {
            return m_at + offset < m_text.size() ? static_cast<unsigned char>(m_text[m_at + offset]) : 0u;
        }

        std::string string()
        {
            ++m_at; // the opening quote
            std::string out;
            for (;;) {
                if (m_at >= m_text.size())
                    fail("a string without its closing quote");
                const unsigned c = byte(0);
                if (c == '"') {
                    ++m_at;
                    return out;
                }
                // JSON requires bytes below 0x20 to be escaped. Every other unescaped byte is
                // checked by sequenceLength().
                if (c < 0x20)
                    fail("a control character in a string");
                if (c == '\\') {
                    ++m_at;
                    escape(out);
                    continue;
                }
                // Unescaped bytes are copied one whole, checked sequence at a time.
                const std::size_t length = sequenceLength();
                out.append(m_text.substr(m_at, length));
                m_at += length;
            }
        }

        // The length of the UTF-8 sequence at m_at; fails on one that is
        // not: overlong, a surrogate, past U+10FFFF or cut short.
        std::size_t sequenceLength() const
        {
            const unsigned lead = byte(0);
            if (lead < 0x80)
                return 1;
            unsigned low = 0x80, high = 0xBF; // the range of the second byte
            std::size_t length = 0;
            if (lead >= 0xC2 && lead <= 0xDF)
                length = 2;
            else if (lead >= 0xE0 && lead <= 0xEF) {
                length = 3;
                // The second-byte range is narrowed as the function comment says: E0 needs A0 or
                // above against overlong forms, ED at most 9F against surrogates, F0 at least 90,
                // F4 at most 8F. Leads C0, C1 and F5 and up fail the lead test.
                low = lead == 0xE0 ? 0xA0 : 0x80;
                high = lead == 0xED ? 0x9F : 0xBF;
            } else if (lead >= 0xF0 && lead <= 0xF4) {
                length = 4;
                low = lead == 0xF0 ? 0x90 : 0x80;
                high = lead == 0xF4 ? 0x8F : 0xBF;
            } else {
                fail("a byte that is not UTF-8 in a string");
            }
            if (byte(1) < low || byte(1) > high)
                fail("a byte that is not UTF-8 in a string");
            for (std::size_t i = 2; i < length; ++i) {
                if (byte(i) < 0x80 || byte(i) > 0xBF)
                    fail("a byte that is not UTF-8 in a string");
            }
            return length;
        }

        unsigned hex4()
        {
            unsigned value = 0;
            // Each digit shifts the value four bits left, and m_at ends past all four. For
            // example, "00e9" gives 0xE9.
            for (int i = 0; i < 4; ++i, ++m_at) {
                const unsigned c = byte(0);
                value <<= 4;
                if (c >= '0' && c <= '9')
                    value |= c - '0';
                else if (c >= 'a' && c <= 'f')
                    value |= c - 'a' + 10;
                else if (c >= 'A' && c <= 'F')
                    value |= c - 'A' + 10;
                else
                    fail("expected four hex digits");
            }
            return value;
        }

        void escape(std::string& out)
        {
            // At the end of text the escape reads as '\0' and fails as unknown.
            const char c = m_at < m_text.size() ? m_text[m_at++] : '\0';
            switch (c) {
            case '"':
                out += '"';
                return;
            case '\\':
                out += '\\';
                return;
            case '/':
                out += '/';
                return;
            case 'b':
                out += '\b';
                return;
            case 'f':
                out += '\f';
                return;
            case 'n':
                out += '\n';
                return;
            case 'r':
                out += '\r';
                return;
            case 't':
                out += '\t';
                return;
            case 'u':
                break;
            default:
                fail("an unknown escape");
            }
            unsigned code = hex4();
            // A low surrogate is accepted only as the second half of a pair.
            if (code >= 0xDC00 && code <= 0xDFFF)
                fail("a lone low surrogate");
            if (code >= 0xD800 && code <= 0xDBFF) {
                if (!word("\\u"))
                    fail("a lone high surrogate");
                const unsigned low = hex4();
                if (low < 0xDC00 || low > 0xDFFF)
                    fail("a lone high surrogate");
                // A pair combines into one code point. D83D DE00 gives 0x10000 + (0x3D << 10) +
                // 0x200 = 0x1F600.
                code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
            }
            if (code < 0x80) {
                out += static_cast<char>(code);
            } else if (code < 0x800) {
                out += static_cast<char>(0xC0 | (code >> 6));
                out += static_cast<char>(0x80 | (code & 0x3F));
            } else if (code < 0x10000) {
                out += static_cast<char>(0xE0 | (code >> 12));
                out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (code & 0x3F));
            } else {
                out += static_cast<char>(0xF0 | (code >> 18));
                out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
                out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (code & 0x3F));
            }
        }

        std::string_view m_text;
        std::size_t m_at = 0;
    };

} // namespace

const JsonValue& JsonValue::operator[](std::string_view key) const
{
    if (const JsonValue* found = member(key))
        return *found;
    throw std::out_of_range("no member \"" + std::string(key) + "\"");
}

const JsonValue& JsonValue::operator[](std::size_t index) const
{
    if (index >= items.size())
        throw std::out_of_range("no item " + std::to_string(index) + " of " + std::to_string(items.size()));
    return items[index];
}

bool JsonValue::has(std::string_view key) const
{
    return member(key) != nullptr;
}

const JsonValue* JsonValue::member(std::string_view key) const
{
    // Names are searched in member order. Objects read by readJson() have unique names, so the
    // first match is the only one.
    for (const auto& [name, value] : members) {
        if (name == key)
            return &value;
    }
    return nullptr;
}

std::optional<JsonValue> readJson(std::string_view text, std::string* error)
{
    try {
        // Every refusal ends here, and no partial value is returned.
        return Reader(text).document();
    } catch (const std::runtime_error& refused) {
        if (error)
            *error = refused.what();
        return std::nullopt;
    }
}

} // namespace dirvek
