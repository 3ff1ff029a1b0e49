/*
 * Checks how a pattern written as text is parsed, and which parts of a line it then finds. The two
 * largest tables go through one helper that parses a word, searches a line and joins what was
 * found, so a row needs only its input and the expected text. The other tests look at the parse
 * result itself: the wording of a refusal, the presets, expression and region a pattern keeps, and
 * how hostile expressions end. Finding phone numbers needs a build with the finders and is skipped
 * without it. The last test changes the locale variables of the whole process, then puts LC_ALL
 * and LANG back.
 */
#include "tools/detect/text_pattern.h"

#include <gtest/gtest.h>

#include "tools/detect/finders_built.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace tessary {
namespace {

// The parts of `line` the pattern of `word` matches, joined by '|'; phone
// numbers in German national forms too.
std::string matched(std::string_view word, std::string_view line, std::string_view region = "DE") {
    const TextPatternResult parsed = parseTextPattern(word, region);
    // A refused word is reported here with its reason, but the helper still runs on and returns a
    // text, so the caller's comparison is made as well.
    EXPECT_TRUE(parsed.ok) << word << ": " << parsed.error;
    std::string parts;
    for (const TextSpan& span : parsed.pattern.matchesIn(line)) {
        if (!parts.empty()) parts += '|';
        parts += line.substr(span.begin, span.end - span.begin);
    }
    return parts;
}

// Nothing is skipped here, because these presets and expressions must work in a build without the
// finders too.
TEST(TextPatternTest, PresetsFindWhatTheyNameAndLeaveTheRest) {
    // Many rows come in pairs that differ in one character and mark where tolerance ends. An IBAN
    // that has its country's shape as read is taken even when its check digits fail, as DE89 with
    // 09 at its end. One that needs a character mapped, dropped or regrouped must pass the check
    // after that: 1T60 is found as IT60, while 1T61 with the same account is not. Loosening one
    // rule to please a row can easily break its partner.
    struct Case {
        const char* name;
        const char* word;
        const char* line;
        // The text as it stands in the line, misread characters included, never a corrected form.
        // Several matches are separated by bars, and an empty string means that nothing may be
        // found.
        const char* expected;
    } cases[] = {
        {"email", "email", "Write to Jane.Doe+news@mail.example.co.uk today", "Jane.Doe+news@mail.example.co.uk"},
        {"email read with spaces", "email", "mail: jane @ example.org", "jane @ example.org"},
        {"email read with a space before its domain", "email", "to jane.doe@example .org!", "jane.doe@example .org"},
        {"email read with a bar for an l", "email", "from |ena@example.org", "|ena@example.org"},
        {"email read with a space for the dot of its domain", "email", "to tom_novak54@example fr and", "tom_novak54@example fr"},
        {"email read with a space for the dot of its top level", "email", "Inbox mia.okafor @team.example net", "mia.okafor @team.example net"},
        {"a word after an address with its top level", "email", "anna@example.com at noon", "anna@example.com"},
        {"a word after an address is no domain of it", "email", "ines@mail.example.de Se ty", "ines@mail.example.de"},
        {"email read without its last letter", "email", "to anna@mail.example.d now", "anna@mail.example.d"},
        {"email read with an f for its @", "email", "<oskar-tanakaflexample.com>, sam-garciafimail.example.de,", "oskar-tanakaflexample.com|sam-garciafimail.example.de"},
        {"files and web addresses with an f are no email", "email", "profile.json, www.selfhost.com, https://halfmoon.org, self.pdf", ""},
        {"no email without a domain", "email", "at @home and me@host", ""},
        {"sentences are no address", "email", "Done. Next @ noon", ""},
        {"url", "url", "see https://example.org/a?b=1 and www.example.com", "https://example.org/a?b=1|www.example.com"},
        {"url without scheme needs a path", "url", "example.org/team but not example.org", "example.org/team"},
        {"card number", "number", "Card 4111 1111 1111 1111 exp 12/29", "4111 1111 1111 1111"},
        {"seven digits are no long number", "number", "Order 1234567", ""},
        {"iban", "iban", "IBAN: DE89 3704 0044 0532 0130 00 (main)", "DE89 3704 0044 0532 0130 00"},
        {"iban without spaces", "iban", "GB29NWBK60161331926819", "GB29NWBK60161331926819"},
        {"iban ends with its country's length", "iban", "NL91 ABNA 0417 1643 00 and 12 more", "NL91 ABNA 0417 1643 00"},
        {"iban with a digit misread", "iban", "DE89 3704 0044 0532 0130 09", "DE89 3704 0044 0532 0130 09"},
        {"iban read with a one for I", "iban", "1T60 X054 2811 1010 0000 0123 456", "1T60 X054 2811 1010 0000 0123 456"},
        {"iban read with O for zero", "iban", "DE89 37O4 OO44 O532 O13O OO", "DE89 37O4 OO44 O532 O13O OO"},
        {"iban check digits read as letters", "iban", "NL9l ABNA 0417 1643 00", "NL9l ABNA 0417 1643 00"},
        {"mapping makes no iban the check fails", "iban", "1T61 X054 2811 1010 0000 0123 456", ""},
        {"iban read with a letter too many", "iban", "IT60 X054 2811 1010 0000 0123 4x56 ok", "IT60 X054 2811 1010 0000 0123 4x56"},
        {"iban with letters in the account", "iban", "IT49 F381 7336 591H MYTW MLCC TX8", "IT49 F381 7336 591H MYTW MLCC TX8"},
        {"a letter too many and no check", "iban", "IT61 X054 2811 1010 0000 0123 4x56 ok", ""},
        {"iban whose end was misread", "iban", "IBAN DE80 6430 6065 47: 1104 00 thanks", "DE80 6430 6065 47: 1104 00"},
        {"iban with a J read as a bracket", "iban", "FR67 5029 9383 92VW E8YO UOZ] 090 due", "FR67 5029 9383 92VW E8YO UOZ] 090"},
        {"iban with an 8 read as an ampersand", "iban", "Acct DE&1 2959 9160 2633 9208 95", "DE&1 2959 9160 2633 9208 95"},
        {"iban with a J read as an I", "iban", "NL30QMIN 1014628193 paid", "NL30QMIN 1014628193"},
        {"an I that is no J passes no check", "iban", "NL30QMIN 1014628194 paid", ""},
        {"iban with a group misread longer", "iban", "IBAN FR19 1993 8943 671A 9N6GN G4US U65 thanks!", "FR19 1993 8943 671A 9N6GN G4US U65"},
        {"a group misread longer and a letter too many", "iban", "iban: IT65 P736 3372 068Z P6TS8 U4PM 315", "IT65 P736 3372 068Z P6TS8 U4PM 315"},
        {"check digits and an account's digit read as letters", "iban", "IBAN ITOS U606 8874 907G OISI 7FE4 UH8", "ITOS U606 8874 907G OISI 7FE4 UH8"},
        {"a letter read where the account allows one, the check fails", "iban", "ITOS U606 8874 907G OISI 7FE4 UH9", ""},
        {"check digits read a character too long", "iban", "DEO05 7085 1493 4893 1322 50 ok", "DEO05 7085 1493 4893 1322 50"},
        {"a run read in words of the reader's making", "iban", "Konto: GB9IORMY V486398 18599174 EUR", "GB9IORMY V486398 18599174"},
        {"words of the reader's making that fail the check", "iban", "Konto: GB9IORMY V486398 18599175 EUR", ""},
        {"marks read for letters", "iban", "IBAN IT51 B865 4471 0205S VCY] TZPB IFQ; IT31 $331 4711 000H F2E7 TOGM F9Y; BE@9 8812 7612 0738 (a)", "IT51 B865 4471 0205S VCY] TZPB IFQ|IT31 $331 4711 000H F2E7 TOGM F9Y|BE@9 8812 7612 0738"},
        {"a pound sign for an E", "iban", "IBAN \u00a3S4599228568621789188295 ok", "\u00a3S4599228568621789188295"},
        {"a four read as A", "iban", "NLA7 VZOQF 2669 2112 20", "NLA7 VZOQF 2669 2112 20"},
        {"read short, its country with a one for I", "iban", "1T04 E657 9968 239A BFTM E9RO N", "1T04 E657 9968 239A BFTM E9RO N"},
        {"groups of words are no iban", "iban", "FR19 1993 8943 Bank Card 12 Nov 2024", ""},
        {"vat numbers are no iban", "iban", "VAT FR99 692253581, DE742662467", ""},
        {"two groups are no iban", "iban", "DE12 3456 7890, AT12 Wien 1010 Ring", ""},
        {"sentences are no iban", "iban", "It is a long line of words and nothing more", ""},
        {"expression spans words, either case", "jane doe", "Signed: JANE DOE, Berlin", "JANE DOE"},
        {"expression", "[0-9]{3}-[0-9]{2}", "SSN 123-45-6789", "123-45"},
        {"empty matches are none", "x*", "abc", ""},
    };
    // The comparison covers the whole joined text, so a match too many, or one that ends a
    // character too late, fails the row just as a missing one does.
    for (const Case& c : cases) EXPECT_EQ(matched(c.word, c.line), c.expected) << c.name;
}

// Where a number is misread or outside the plan, its surroundings or its grouping decide. With FR,
// "06 91 40 21 72" is found in its pairs, while "0691 402 172" is not. A leading 9 counts as a
// trunk zero after a quote, so of three such numbers in one row only the two quoted ones are
// expected. After +33, where France has nine digits, eight and ten are still taken, but twelve are
// not.
TEST(TextPatternTest, PhoneNumbersAreThoseOfANumberingPlan) {
    if (!findersBuilt()) GTEST_SKIP() << kFindersNotBuilt;
    struct Case {
        const char* name;
        // Decides which national forms are recognised. With an empty region only numbers with a
        // country code are found, so "030/1234567" yields nothing.
        const char* region;
        const char* line;
        const char* expected;
    } cases[] = {
        {"international", "", "Call +44 20 7946 0958 now", "+44 20 7946 0958"},
        {"national forms need the region", "", "Fon 030/1234567", ""},
        {"slash and hyphen", "DE", "Tel. 0761/123-4567, Fax", "0761/123-4567"},
        {"read with a dot and a space", "DE", "Tel. 0761.123 4567", "0761.123 4567"},
        {"read with letters for digits", "DE", "mobil O151 2345678l", "O151 2345678l"},
        {"read with an @ for a zero", "DE", "fax: \"(@221) 308 99 80\"", "(@221) 308 99 80"},
        {"an area code's zero read as a six", "DE", "phone: \"(6761) 956 26 11\"", "(6761) 956 26 11"},
        {"an area code's zero read as an eight, in the plan only so", "DE", "Fax (8761) 956 26 11, (6555) 12", "(8761) 956 26 11"},
        {"a trunk zero after a list's comma read as a nine", "AT", "okafor,rossi@post.example.ch,91 309 1388", "91 309 1388"},
        {"amounts after a comma stay amounts", "DE", "Summe 1.234,95 EUR, 12,85 EUR, 3,9 %", ""},
        {"a trunk zero after a quote read as a nine", "DE", "mobile: \"9151 74631913\", \u201c9152 77078157\u201d, 9151 74631913", "9151 74631913|9152 77078157"},
        {"a short area code read with an @ for a zero", "AT", "fax: \"@1 693 6097\"", "@1 693 6097"},
        {"a letter and a digit before words", "GB", "Sheffield S1 2AB, B2 Road 300", ""},
        {"a trunk zero in parentheses read as a letter", "",
         "fax: \"+33 (@)1 45 83 54 41\", ch,+49 (O)711 2501118 (D) 12", "+33 (@)1 45 83 54 41|+49 (O)711 2501118"},
        {"international, in a range newer than the plan", "", "Mobile +31 6 78949819", "+31 6 78949819"},
        {"international, too short for its country", "", "Room +49 12, +1 555", ""},
        {"international, read with a digit too many or too few", "",
         "Tel +33 1194186083, +33 119 41 80 8&3", "+33 1194186083|+33 119 41 80 8"},
        {"international, two digits too many", "", "Ref +33 119418608312", ""},
        {"parentheses", "US", "Tel (415) 478-6243.", "(415) 478-6243"},
        {"dots", "US", "or 415.441.8259", "415.441.8259"},
        {"no such area", "US", "Tel (555) 123-4567.", ""},
        {"in the country's groups, in ranges the plan lacks", "FR",
         "Mobile 06 91 40 21 72, fixe 04.08.29.75.68", "06 91 40 21 72|04.08.29.75.68"},
        {"in the country's groups, two read as one", "FR", "Mobile 06 93 02 2957", "06 93 02 2957"},
        {"in other groups, in ranges the plan lacks", "FR", "Mobile 0691 402 172, 0693022 957", ""},
        {"dates, invoices, amounts, IDs", "DE",
         "2024-03-14, 14.03.2024, 03/14/2024, RE 2024-0457, 1.234,56 EUR, Kd.-Nr. 447919", ""},
        {"VAT numbers", "DE", "USt-IdNr. DE123456789, ATU12345678", ""},
        {"dates a plan would take", "DE", "Sync 08.02.2021, due 2021-02-08", ""},
        {"short numbers", "DE", "Room 12, 3 pm, 2024", ""},
        {"not in an iban", "DE", "IBAN DE04 4469 8279 5765 7538 11", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(matched("phone", c.line, c.region), c.expected) << c.name;
    // Matches come in the order of the line, not of the list: the address is first although phone
    // is named first.
    EXPECT_EQ(matched("phone,email", "a@b.de or +49 30 1234567"), "a@b.de|+49 30 1234567");
    // Digits searched for by two presets at once are still listed as a single part.
    EXPECT_EQ(matched("phone,number", "call 0151 23456789"), "0151 23456789");
}

// A word with a comma after a known kind is read as a list, so "email,fax" fails over its unknown
// name and "email," over an empty one, instead of being searched as expressions.
TEST(TextPatternTest, BadPatternsAreNamed) {
    struct Case {
        // A std::string, since one row builds its pattern of 1001 characters at run time.
        std::string word;
        // The full message, compared to the letter. Rewording an error, or quoting the pattern
        // differently at its end, means changing these rows too.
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
    // Neither a preset nor an expression leaves nothing to search for, which is refused here as it
    // is for an empty word.
    EXPECT_FALSE(makeTextPattern({}, "").ok);
    // The limit counts characters, not bytes.
    std::string accented;
    // Each addition is one character of two bytes in UTF-8, so the pattern reaches 2000 bytes but
    // exactly the 1000 characters allowed.
    for (int i = 0; i < 1000; ++i) accented += "\xC3\xA9";
    EXPECT_TRUE(parseTextPattern(accented).ok);
}

// Patterns that make a backtracking matcher recurse until the stack runs out
// or try combinations for ever, on a line as long as a wide screenshot
// gives: each is refused or searched in one pass.
TEST(TextPatternTest, HostilePatternsEndWithAListingOrAReason) {
    // The finished line has 100 * 15 + 401 = 1901 bytes. Each repeat holds a run of one a and a
    // run of six, and the end adds a run of 400. The final "!" keeps every expression that wants
    // an a right before the end from matching, which is what makes a backtracking matcher try all
    // combinations.
    std::string line;
    for (int i = 0; i < 100; ++i) line += "account aaaaaa ";
    line += std::string(400, 'a') + "!";
    // Wraps the inner expression in groups, each closed by the given text: a depth of 2 with "a"
    // and ")*" gives "((a)*)*". At 499 levels the pattern has 999 characters and just fits the
    // limit, while 16000 levels give 32001.
    auto nested = [](int depth, const std::string& inner, const std::string& close) {
        std::string word(depth, '(');
        word += inner;
        for (int i = 0; i < depth; ++i) word += close;
        return word;
    };
    struct Case {
        std::string word;
        bool accepted;
        // Counted from the line. A single a matches 7 times per repeat and 400 times at the end,
        // 1100 in all. Runs of a give 2 per repeat and one more, 201. The expression repeated 1000
        // times needs at least 1000 word characters of the 1700 there, so a second match can't
        // fit. Refused rows never get to this count.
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
        // Keeps a failure message readable when the pattern is thousands of characters long.
        const std::string shown = c.word.substr(0, 40);
        const TextPatternResult parsed = parseTextPattern(c.word);
        // Stops the test at the first wrong verdict, because the checks below depend on which of
        // the two outcomes it was.
        ASSERT_EQ(parsed.ok, c.accepted) << shown << ": " << parsed.error;
        if (!parsed.ok) {
            EXPECT_FALSE(parsed.error.empty()) << shown;
            continue;
        }
        const std::vector<TextSpan> spans = parsed.pattern.matchesIn(line);
        EXPECT_EQ(spans.size(), c.matches) << shown;
        for (std::size_t i = 0; i < spans.size(); ++i) {
            // Strictly less, since expressions such as "(a|b)*" also match nothing at all between
            // letters, and such matches must not be listed.
            EXPECT_LT(spans[i].begin, spans[i].end) << shown;
            EXPECT_LE(spans[i].end, line.size()) << shown;
            if (i > 0) {
                // Equality is allowed: single letters found in "aaaaaa" touch, each beginning
                // where the one before ends. They may not overlap or go backwards.
                EXPECT_LE(spans[i - 1].end, spans[i].begin) << shown;
            }
        }
    }
}

TEST(TextPatternTest, APatternRemembersWhatItWasMadeOf) {
    const TextPatternResult list = parseTextPattern("iban,email,iban");
    ASSERT_TRUE(list.ok);
    // The repeated iban is dropped and the order of first mention is kept.
    EXPECT_EQ(list.pattern.presets(), (std::vector{TextPreset::Iban, TextPreset::Email}));
    EXPECT_TRUE(list.pattern.expression().empty());
    EXPECT_FALSE(list.pattern.everyWord());
    // A copy matches as the original, and the default pattern takes every word.
    const TextPattern copy = list.pattern;
    EXPECT_EQ(copy.matchesIn("x@y.org").size(), 1u);
    EXPECT_TRUE(TextPattern().everyWord());
    // Presets and an expression can be combined in one pattern, and the expression stays readable
    // beside them.
    const TextPatternResult mixed = makeTextPattern({TextPreset::Phone}, "secret");
    ASSERT_TRUE(mixed.ok);
    EXPECT_EQ(mixed.pattern.expression(), "secret");
}

TEST(TextPatternTest, PhoneNumbersAreOfTheRegionGivenOrOfTheLocale) {
    // Stands before the skip because it holds in either build.
    EXPECT_EQ(parseTextPattern("phone", "CH").pattern.region(), "CH");
    // Without the finders any two capitals pass for a country.
    if (!findersBuilt()) GTEST_SKIP() << kFindersNotBuilt;
    // XX has the right form but names no country, de is in small letters, and DEU has three.
    for (const char* unknown : {"XX", "de", "DEU"}) {
        const TextPatternResult refused = parseTextPattern("phone", unknown);
        EXPECT_FALSE(refused.ok) << unknown;
        EXPECT_EQ(refused.error, "no country with the code '" + std::string(unknown) +
                                     "' (two capitals, as DE or GB)");
    }
    struct Case {
        // Null stands for a variable that isn't set, which differs from one set to "C": the last
        // row shows that LC_ALL=C wins and leaves no region, although LANG names Germany.
        const char* all;
        const char* lang;
        const char* region;
    } cases[] = {
        {nullptr, "de_AT.UTF-8", "AT"},
        {"fr_FR.UTF-8", "de_AT.UTF-8", "FR"},
        {nullptr, "C.UTF-8", ""},
        {"C", "de_DE.UTF-8", ""},
    };
    // Copied into strings, because the pointer getenv returns may no longer be valid once setenv
    // or unsetenv has changed the variable.
    const std::string all = getenv("LC_ALL") ? getenv("LC_ALL") : "";
    const std::string lang = getenv("LANG") ? getenv("LANG") : "";
    // In the usual order of locale variables this one comes before LANG, so a value from the
    // machine running the test could override the rows that set only LANG.
    unsetenv("LC_TELEPHONE");
    for (const Case& c : cases) {
        c.all ? setenv("LC_ALL", c.all, 1) : unsetenv("LC_ALL");
        setenv("LANG", c.lang, 1);
        // No region is passed, so it comes from the locale. Each row parses anew and expects its
        // own answer, so the region must not be remembered from an earlier parse.
        EXPECT_EQ(parseTextPattern("phone").pattern.region(), c.region) << c.lang;
    }
    // Reached even after a mismatch above, as EXPECT_EQ doesn't leave the test. An empty copy
    // stands for a variable that was unset or empty, and either ends up unset.
    all.empty() ? unsetenv("LC_ALL") : setenv("LC_ALL", all.c_str(), 1);
    lang.empty() ? unsetenv("LANG") : setenv("LANG", lang.c_str(), 1);
}

}  // namespace
}  // namespace tessary
