// SPDX-License-Identifier: MIT
// The reader that JSON output is checked with: a check is only as strict as
// it, so it must refuse what strict parsers refuse.
#include "core/text/json_reader.h"

#include <gtest/gtest.h>

namespace dirvek::test {
namespace {

    TEST(JsonReader, ReadsValuesAndDecodesEscapes)
    {
        const std::optional<JsonValue> doc = readJson(
            " {\"a\": [1, -2.5e3, true, false, null], \"b\": \"q\\\"\\\\\\t\\u00e9\\ud83d\\ude00\"}\n");
        ASSERT_TRUE(doc.has_value());
        const JsonValue& a = (*doc)["a"];
        ASSERT_EQ(a.items.size(), 5u);
        EXPECT_EQ(a[0].text, "1");
        EXPECT_EQ(a[1].text, "-2.5e3");
        EXPECT_TRUE(a[2].boolean);
        EXPECT_EQ(a[3].kind, JsonValue::Kind::Bool);
        EXPECT_FALSE(a[3].boolean);
        EXPECT_EQ(a[4].kind, JsonValue::Kind::Null);
        EXPECT_EQ((*doc)["b"].text, "q\"\\\t\xC3\xA9\xF0\x9F\x98\x80");
    }

    // Besides syntax errors, the reader refuses repeated members, raw control characters, and
    // bytes that are not valid UTF-8, including overlong and surrogate encodings.
    TEST(JsonReader, RefusesWhatIsNotJson)
    {
        const struct {
            const char* name;
            std::string text;
        } cases[] = {
            { "nothing", "" },
            { "trailing comma in an array", "[1,]" },
            { "trailing comma in an object", "{\"a\": 1,}" },
            { "member twice", "{\"a\": 1, \"a\": 2}" },
            { "text after the value", "{} {}" },
            { "bare tab in a string", "\"a\tb\"" },
            { "Windows-1252 byte in a string",
                "\"Gr\xF6\xDF"
                "e\"" },
            { "overlong slash", "\"\xC0\xAF\"" },
            { "encoded surrogate", "\"\xED\xA0\x80\"" },
            { "lone escaped surrogate", "\"\\ud83d\"" },
            { "unknown escape", "\"\\x41\"" },
            { "leading zero", "01" },
            { "single quotes", "'a'" },
            { "unclosed string", "\"abc" },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            // Starts empty, so a message after the call can only have come from readJson.
            std::string error;
            EXPECT_FALSE(readJson(c.text, &error).has_value());
            EXPECT_FALSE(error.empty());
        }
    }

} // namespace
} // namespace dirvek::test
