// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dirvek {

struct JsonMember;

// A JSON value, as dirvek-report writes them and a comparison reads them back.
struct JsonValue {
    enum class Kind { Null, Bool, Number, String, Array, Object };
    Kind kind = Kind::Null;
    bool boolean = false;
    // A number's text as written, so that 2^64 - 1 reads back exactly; a
    // string's text in UTF-8, its escapes decoded.
    std::string text;
    std::vector<JsonValue> items; // an array's
    std::vector<JsonMember> members; // an object's, in order

    // The member named key, or the item at index; throw std::out_of_range
    // when there is none (a test then fails, naming it).
    const JsonValue& operator[](std::string_view key) const;
    const JsonValue& operator[](std::size_t index) const;
    bool has(std::string_view key) const;
    // The member named key; null when there is none.
    const JsonValue* member(std::string_view key) const;
};

// One member of an object. Apart from JsonValue rather than a std::pair,
// which may not hold a type still being defined.
struct JsonMember {
    std::string name;
    JsonValue value;
};

// Reads text as one JSON document (RFC 8259), as strictly as a strict parser
// does: no trailing commas, no control characters or bytes that are not
// UTF-8 inside strings, no lone surrogates, no member twice in an object,
// nothing after the value but white space. nullopt when text is not JSON;
// then *error, when given, says what and at which byte.
std::optional<JsonValue> readJson(std::string_view text, std::string* error = nullptr);

} // namespace dirvek
