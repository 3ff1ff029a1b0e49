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
        std::string word;
        const char* error;
    } cases[] = {
        {"", "an empty pattern"},
        {"(unclosed", "not a valid pattern (a '(' without its ')'): (unclosed"},
        {"[z-a]", "not a valid pattern (a range backwards or bad: z-a): [z-a]"},
        {"(?=x)", "not a valid pattern (a group RE2 syntax doesn't have (no look-around): (?=): (?=x)"},
        {"(a)\\1", "not a valid pattern (no such escape: \\1): (a)\\1"},
        {"a**", "not a valid pattern (a bad repeat: **): a**"},
        {"(a{100}){100}",
         "not a valid pattern (a count over 1000, or repeats inside repeats over 1000 in all: "
         "{100}): (a{100}){100}"},
        {std::string(1001, 'a'), "a pattern of 1001 characters is too long: at most 1000"},
        {"\\pL{1000}", "a pattern too large to search with: over 8 MB once compiled"},
        {"email,fax", "no kind of text called 'fax' in email,fax (email, phone, url, number, iban)"},
        {"email,", "no kind of text called '' in email, (email, phone, url, number, iban)"},
    };
    for (const Case& c : cases) {
        const TextPatternResult parsed = parseTextPattern(c.word);
        EXPECT_FALSE(parsed.ok) << c.word;
        EXPECT_EQ(parsed.error, c.error) << c.word;
    }
    EXPECT_FALSE(makeTextPattern({}, "").ok);
    // The limit counts characters, not bytes.
    std::string accented;
    for (int i = 0; i < 1000; ++i) accented += "\xC3\xA9";
    EXPECT_TRUE(parseTextPattern(accented).ok);
}

// Patterns that make a backtracking matcher recurse until the stack runs out
// or try combinations for ever, on a line as long as a wide screenshot
// gives: each is refused or searched in one pass.
TEST(TextPatternTest, HostilePatternsEndWithAListingOrAReason) {
    std::string line;
    for (int i = 0; i < 100; ++i) line += "account aaaaaa ";
    line += std::string(400, 'a') + "!";
    auto nested = [](int depth, const std::string& inner, const std::string& close) {
        std::string word(depth, '(');
        word += inner;
        for (int i = 0; i < depth; ++i) word += close;
        return word;
    };
    struct Case {
        std::string word;
        bool accepted;
        std::size_t matches;
    } cases[] = {
        {nested(16000, "a", ")"), false, 0},
        {nested(499, "a", ")"), true, 100 * 7 + 400},
        {nested(30, "a|b", ")*"), true, 201},
        {std::string(1000, 'a'), true, 0},
        {"(a+)+$", true, 0},
        {"(a+)+!$", true, 1},
        {"(.*)*x", true, 0},
        {"(a|aa)+$", true, 0},
        {"([a-z ]+)*x", true, 0},
        {"(a|aa)+", true, 201},
        {"(\\w+\\s*){1000}", true, 1},
        {"", false, 0},
        {"((((", false, 0},
    };
    for (const Case& c : cases) {
        const std::string shown = c.word.substr(0, 40);
        const TextPatternResult parsed = parseTextPattern(c.word);
        ASSERT_EQ(parsed.ok, c.accepted) << shown << ": " << parsed.error;
        if (!parsed.ok) {
            EXPECT_FALSE(parsed.error.empty()) << shown;
            continue;
        }
        const std::vector<TextSpan> spans = parsed.pattern.matchesIn(line);
        EXPECT_EQ(spans.size(), c.matches) << shown;
        for (std::size_t i = 0; i < spans.size(); ++i) {
            EXPECT_LT(spans[i].begin, spans[i].end) << shown;
            EXPECT_LE(spans[i].end, line.size()) << shown;
            if (i > 0) {
                EXPECT_LE(spans[i - 1].end, spans[i].begin) << shown;
            }
        }
    }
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
