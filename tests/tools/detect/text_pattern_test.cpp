#include "tools/detect/text_pattern.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessary {
namespace {

// The parts of `line` the pattern of `word` matches, joined by '|'.
std::string matched(std::string_view word, std::string_view line) {
    const TextPatternResult parsed = parseTextPattern(word);
    EXPECT_TRUE(parsed.ok) << word << ": " << parsed.error;
    std::string parts;
    for (const TextSpan& span : parsed.pattern.matchesIn(line)) {
        if (!parts.empty()) parts += '|';
        parts += line.substr(span.begin, span.end - span.begin);
    }
    return parts;
}

TEST(TextPatternTest, PresetsFindWhatTheyNameAndLeaveTheRest) {
    struct Case {
        const char* name;
        const char* word;
        const char* line;
        const char* expected;
    } cases[] = {
        {"email", "email", "Write to Jane.Doe+news@mail.example.co.uk today", "Jane.Doe+news@mail.example.co.uk"},
        {"email read with spaces", "email", "mail: jane @ example.org", "jane @ example.org"},
        {"no email without a domain", "email", "at @home and me@host", ""},
        {"phone international", "phone", "Call +44 20 7946 0958 now", "+44 20 7946 0958"},
        {"phone with parentheses", "phone", "Tel (555) 123-4567.", "(555) 123-4567"},
        {"phone with slash", "phone", "Fon 030/1234567", "030/1234567"},
        {"short numbers are no phone", "phone", "Room 12, 3 pm, 2024", ""},
        {"url", "url", "see https://example.org/a?b=1 and www.example.com", "https://example.org/a?b=1|www.example.com"},
        {"url without scheme needs a path", "url", "example.org/team but not example.org", "example.org/team"},
        {"card number", "number", "Card 4111 1111 1111 1111 exp 12/29", "4111 1111 1111 1111"},
        {"seven digits are no long number", "number", "Order 1234567", ""},
        {"iban", "iban", "IBAN: DE89 3704 0044 0532 0130 00 (main)", "DE89 3704 0044 0532 0130 00"},
        {"iban without spaces", "iban", "GB29NWBK60161331926819", "GB29NWBK60161331926819"},
        {"two kinds at once, in order", "phone,email", "a@b.de or 555-123-4567", "a@b.de|555-123-4567"},
        {"overlapping kinds merge", "phone,number", "call 0151 23456789", "0151 23456789"},
        {"expression spans words, either case", "jane doe", "Signed: JANE DOE, Berlin", "JANE DOE"},
        {"expression", "[0-9]{3}-[0-9]{2}", "SSN 123-45-6789", "123-45"},
        {"empty matches are none", "x*", "abc", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(matched(c.word, c.line), c.expected) << c.name;
}

TEST(TextPatternTest, BadPatternsAreNamed) {
    struct Case {
        const char* word;
        const char* error;
    } cases[] = {
        {"", "an empty pattern"},
        {"(unclosed", "not a valid pattern: (unclosed"},
        {"[z-a]", "not a valid pattern: [z-a]"},
        {"email,fax", "no kind of text called 'fax' in email,fax (email, phone, url, number, iban)"},
        {"email,", "no kind of text called '' in email, (email, phone, url, number, iban)"},
    };
    for (const Case& c : cases) {
        const TextPatternResult parsed = parseTextPattern(c.word);
        EXPECT_FALSE(parsed.ok) << c.word;
        EXPECT_EQ(parsed.error, c.error) << c.word;
    }
    EXPECT_FALSE(makeTextPattern({}, "").ok);
}

TEST(TextPatternTest, APatternRemembersWhatItWasMadeOf) {
    const TextPatternResult list = parseTextPattern("iban,email,iban");
    ASSERT_TRUE(list.ok);
    EXPECT_EQ(list.pattern.presets(), (std::vector{TextPreset::Iban, TextPreset::Email}));
    EXPECT_TRUE(list.pattern.expression().empty());
    EXPECT_FALSE(list.pattern.everyWord());
    // A copy matches as the original, and the default pattern takes every word.
    const TextPattern copy = list.pattern;
    EXPECT_EQ(copy.matchesIn("x@y.org").size(), 1u);
    EXPECT_TRUE(TextPattern().everyWord());
    const TextPatternResult mixed = makeTextPattern({TextPreset::Phone}, "secret");
    ASSERT_TRUE(mixed.ok);
    EXPECT_EQ(mixed.pattern.expression(), "secret");
}

}  // namespace
}  // namespace tessary
