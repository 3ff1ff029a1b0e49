#include "tools/detect/iban_scan.h"

#include <algorithm>
#include <array>
#include <string>

#include "tools/detect/look_alikes.h"

namespace tessary {

namespace {

struct IbanCountry {
    char code[3];
    int length;
    // What each character after the check digits is, as the IBAN registry
    // fixes it: counts of 'n' digits, 'a' capitals and 'c' either, "4a14n"
    // for four capitals and fourteen digits. Empty where not kept here.
    const char* account;
};

// The countries using IBANs, with the length of theirs and, for most, what
// their accounts are made of.
constexpr std::array<IbanCountry, 74> kCountries{{
    {"AD", 24, "8n12c"}, {"AE", 23, "19n"},    {"AL", 28, "8n16c"},  {"AT", 20, "16n"},
    {"AZ", 28, "4a20c"}, {"BA", 20, "16n"},    {"BE", 16, "12n"},    {"BG", 22, "4a6n8c"},
    {"BH", 22, "4a14c"}, {"BI", 27, ""},       {"BR", 29, "23n1a1c"}, {"BY", 28, ""},
    {"CH", 21, "5n12c"}, {"CR", 22, "18n"},    {"CY", 28, "8n16c"},  {"CZ", 24, "20n"},
    {"DE", 22, "18n"},   {"DJ", 27, ""},       {"DK", 18, "14n"},    {"DO", 28, "4c20n"},
    {"EE", 20, "16n"},   {"EG", 29, ""},       {"ES", 24, "20n"},    {"FI", 18, "14n"},
    {"FO", 18, "14n"},   {"FR", 27, "10n11c2n"}, {"GB", 22, "4a14n"}, {"GE", 22, "2a16n"},
    {"GI", 23, "4a15c"}, {"GL", 18, "14n"},    {"GR", 27, "7n16c"},  {"GT", 28, "24c"},
    {"HR", 21, "17n"},   {"HU", 28, "24n"},    {"IE", 22, "4a14n"},  {"IL", 23, "19n"},
    {"IQ", 23, ""},      {"IS", 26, "22n"},    {"IT", 27, "1a10n12c"}, {"JO", 30, "4a4n18c"},
    {"KW", 30, "4a22c"}, {"KZ", 20, "3n13c"},  {"LB", 28, "4n20c"},  {"LC", 32, ""},
    {"LI", 21, "5n12c"}, {"LT", 20, "16n"},    {"LU", 20, "3n13c"},  {"LV", 21, "4a13c"},
    {"LY", 25, ""},      {"MC", 27, "10n11c2n"}, {"MD", 24, "20c"},  {"ME", 22, "18n"},
    {"MK", 19, "3n10c2n"}, {"MR", 27, "23n"},  {"MT", 31, "4a5n18c"}, {"MU", 30, "4a19n3a"},
    {"NL", 18, "4a10n"}, {"NO", 15, "11n"},    {"PK", 24, "4a16c"},  {"PL", 28, "24n"},
    {"PS", 29, "4a21c"}, {"PT", 25, "21n"},    {"QA", 29, "4a21c"},  {"RO", 24, "4a16c"},
    {"RS", 22, "18n"},   {"SA", 24, "2n18c"},  {"SC", 31, ""},       {"SE", 24, "20n"},
    {"SI", 19, "15n"},   {"SK", 24, "20n"},    {"SM", 27, "1a10n12c"}, {"TN", 24, "20n"},
    {"TR", 26, "6n16c"}, {"UA", 29, "6n19c"},
}};

const IbanCountry* countryOf(char first, char second) {
    const auto known = std::find_if(kCountries.begin(), kCountries.end(), [&](const IbanCountry& c) {
        return c.code[0] == first && c.code[1] == second;
    });
    return known == kCountries.end() ? nullptr : &*known;
}

int lengthFor(char first, char second) {
    const IbanCountry* country = countryOf(first, second);
    return country ? country->length : 0;
}

// A country's account format spelt out, one of 'n', 'a', 'c' per character.
std::string kindsOf(const IbanCountry& country) {
    std::string kinds;
    int count = 0;
    for (const char* c = country.account; *c; ++c) {
        if (*c >= '0' && *c <= '9') {
            count = count * 10 + (*c - '0');
            continue;
        }
        kinds.append(std::size_t(count), *c);
        count = 0;
    }
    return kinds;
}

bool isAlphanumeric(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '|';
}

char upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

// The digit a character of an IBAN that must be one was read for: a
// look-alike, or an 'A' for the 4 whose closed top small text fills.
char ibanDigit(char c) { return c == 'A' ? '4' : digitLookingLike(c); }

// The mod-97 check of ISO 13616 on an IBAN of capitals and digits.
bool passesCheck(const std::string& iban) {
    int rest = 0;
    for (std::size_t i = 0; i < iban.size(); ++i) {
        const char c = iban[(i + 4) % iban.size()];
        if (c >= '0' && c <= '9') {
            rest = (rest * 10 + (c - '0')) % 97;
        } else if (c >= 'A' && c <= 'Z') {
            rest = (rest * 100 + (c - 'A' + 10)) % 97;
        } else {
            return false;
        }
    }
    return rest == 1;
}

// Where the groups of digits that go on from `at` end: past a stray mark
// the reader made of a letter (':' ';' ',' '.', ']' for a J), each space and
// group of up to four digits (or their look-alikes) is taken, as the
// garbled rest of an IBAN; the first word that is no such group ends them.
std::size_t endOfGroups(std::string_view line, std::size_t at) {
    std::size_t end = at;
    if (end < line.size() && std::string_view(":;,.]").find(line[end]) != std::string_view::npos)
        ++end;
    for (std::size_t i = end; i < line.size() && line[i] == ' ';) {
        std::size_t group = i + 1;
        while (group < line.size() && group - i <= 4 && digitLookingLike(line[group])) ++group;
        const bool ended = group == line.size() || line[group] == ' ';
        if (group == i + 1 || !ended) break;
        end = i = group;
    }
    return end;
}

// The start of an IBAN whose rest the reader garbled, read as `read` from
// `line`, its groups ending after ends[0], ends[1]... of its characters: a
// country's code, check digits as digits and three groups or more after
// them, of capitals and digits and mostly digits (a VAT number is one run,
// sentences hold no such groups). The span takes the groups that fit in
// the country's length and one more (a stroke read as a letter), and
// where those fall short of it, the digit groups after them: the whole
// number, whatever the reader made of its letters. Empty where it is none.
TextSpan garbledIbanAt(std::string_view line, std::size_t begin, const std::string& read,
                       const std::vector<std::size_t>& at, const std::vector<std::size_t>& ends,
                       std::size_t wholeLength) {
    if (!wholeLength || ends.front() != 4 || !(read[2] >= '0' && read[2] <= '9') ||
        !(read[3] >= '0' && read[3] <= '9'))
        return {};
    std::size_t groups = 1;
    while (groups < ends.size() && ends[groups] <= wholeLength + 1) ++groups;
    const std::size_t taken = ends[groups - 1];
    std::size_t digitLike = 0;
    for (std::size_t i = 4; i < taken; ++i) {
        const char c = read[i];
        if (c >= 'a' && c <= 'z' && !digitLookingLike(c)) return {};
        digitLike += digitLookingLike(c) != 0;
    }
    if (groups < 4 || 2 * digitLike < taken - 4) return {};
    const std::size_t end = at[taken - 1] + 1;
    return {begin, taken < wholeLength ? endOfGroups(line, end) : end};
}

// Up to 34 letters and digits and a few the reader added.
constexpr std::size_t kMostRead = 36;

// Whether `read`, a country's code, check digits and as many characters as
// that country's IBANs have, passes the mod-97 check once the reader's
// look-alikes are read as what the country's format needs there: letters
// in the country's code, digits in the check digits, and in the account
// the digit or the capital the format fixes. Where the format allows
// either, the characters count as read and, with `alternatives`, with any
// one look-alike read as the other ("OISI" as "OI5I", an I as a J): every number tried
// is a chance in 97 for other text to pass, so few are. In a country whose
// format isn't kept here, the look-alikes are read as digits in the check
// digits alone or, with `alternatives`, in the whole account too.
bool passesMapped(std::string_view read, bool alternatives) {
    const char first = letterLookingLike(upper(read[0]));
    const char second = letterLookingLike(upper(read[1]));
    const IbanCountry* country = first && second ? countryOf(first, second) : nullptr;
    if (!country || read.size() != std::size_t(country->length)) return false;
    std::string iban{first, second, ibanDigit(read[2]), ibanDigit(read[3])};
    if (!iban[2] || !iban[3]) return false;
    const std::string kinds = kindsOf(*country);
    if (kinds.empty()) {
        std::string asDigits = iban;
        for (std::size_t i = 4; i < read.size(); ++i) {
            iban += upper(read[i]);
            asDigits += digitLookingLike(read[i]) ? digitLookingLike(read[i]) : upper(read[i]);
        }
        return passesCheck(iban) || (alternatives && passesCheck(asDigits));
    }
    std::vector<std::pair<std::size_t, char>> others;  // where either may stand, and the other
    for (std::size_t i = 4; i < read.size(); ++i) {
        const char c = read[i];
        const char digit = kinds[i - 4] == 'n' ? ibanDigit(c) : digitLookingLike(c);
        const char letter = c >= 'a' && c <= 'z' ? upper(c) : letterLookingLike(c);
        const char kind = kinds[i - 4];
        const char taken = kind == 'n' ? digit : kind == 'a' ? letter : c == '|' ? '1' : upper(c);
        if (!taken) return false;
        if (kind == 'c') {
            const char other = taken >= '0' && taken <= '9' ? letterLookingLike(taken) : digit;
            if (other && other != taken) others.emplace_back(iban.size(), other);
        }
        // A J whose hook the reader lost is an I ("QMIN" for "QMJN").
        if (kind != 'n' && taken == 'I') others.emplace_back(iban.size(), 'J');
        iban += taken;
    }
    if (passesCheck(iban)) return true;
    if (!alternatives) return false;
    for (const auto& [i, other] : others) {
        std::string tried = iban;
        tried[i] = other;
        if (passesCheck(tried)) return true;
    }
    return false;
}

// `read`, one character too many for an IBAN of `length` (a stroke or a
// letter's half read as a character of its own: "DEO05" for "DE05"),
// passes the check as passesMapped has it without one of its characters.
bool passesWithOneLess(std::string_view read, std::size_t length) {
    for (std::size_t drop = 2; drop <= length; ++drop) {
        std::string without(read.substr(0, length + 1));
        without.erase(drop, 1);
        if (passesMapped(without, false)) return true;
    }
    return false;
}

// Whether an account is a third digits or more (Italy's and France's may
// hold letters); a sentence that starts with a country's letters is not.
bool accountLike(std::string_view read, std::size_t length) {
    std::size_t digitLike = 0;
    for (std::size_t i = 2; i < length; ++i) digitLike += digitLookingLike(read[i]) != 0;
    return ibanDigit(read[2]) && ibanDigit(read[3]) && 3 * digitLike >= length;
}

// An IBAN starting at `begin` in groups of four split by single spaces or
// in one run, as IBANs are written, or an empty span. The reader makes
// some groups three or five long, losing a letter or taking a stroke for
// one.
TextSpan groupedIbanAt(std::string_view line, std::size_t begin) {
    std::string read;
    std::vector<std::size_t> at;
    std::vector<std::size_t> ends;  // characters read at the end of each group
    for (std::size_t i = begin; i < line.size() && read.size() < kMostRead; ++i) {
        if (isAlphanumeric(line[i])) {
            read += line[i];
            at.push_back(i);
            continue;
        }
        const std::size_t group = read.size() - (ends.empty() ? 0 : ends.back());
        const bool grouped = ends.empty() ? group == 4 || group == 5 : group >= 3 && group <= 5;
        if (line[i] != ' ' || !grouped || i + 1 == line.size() || !isAlphanumeric(line[i + 1]))
            break;
        ends.push_back(read.size());
    }
    if (read.size() < 12) return {};
    if (ends.empty() || ends.back() != read.size()) ends.push_back(read.size());
    // Groups of other lengths than four before the last are the reader's:
    // the check can't judge a number read so.
    bool regular = true;
    for (std::size_t g = 0; g + 1 < ends.size(); ++g)
        regular = regular && ends[g] - (g ? ends[g - 1] : 0) == 4;
    const std::size_t wholeLength = std::size_t(lengthFor(upper(read[0]), upper(read[1])));
    const char first = letterLookingLike(upper(read[0]));
    const char second = letterLookingLike(upper(read[1]));
    const std::size_t length = std::size_t(first && second ? lengthFor(first, second) : 0);
    if (read.size() >= 15 && length && read.size() >= length && accountLike(read, length)) {
        const std::size_t end = at[length - 1] + 1;
        // Read as it is, and ending where a group does: an IBAN, even where
        // a digit was misread into another. Anything mapped must pass the
        // check.
        const bool wholeGroup = end == line.size() || !isAlphanumeric(line[end]);
        const bool digitsAsRead = read[2] >= '0' && read[2] <= '9' && read[3] >= '0' && read[3] <= '9';
        if ((wholeLength && digitsAsRead && wholeGroup) ||
            passesMapped(std::string_view(read).substr(0, length), true))
            return {begin, end};
        // One character too many, where the reader saw a stroke as a
        // letter ("TXx8" for "TX8"): the number that passes the check
        // without it.
        if (read.size() > length) {
            const std::size_t longer = at[length] + 1;
            if ((longer == line.size() || !isAlphanumeric(line[longer])) &&
                passesWithOneLess(read, length))
                return {begin, longer};
        }
    }
    // Read short or in odd groups, it can't be checked: it is one where it
    // starts as IBANs do, its country's second letter read as one ("1T04",
    // not "E657").
    const std::size_t started = upper(read[1]) >= 'A' && upper(read[1]) <= 'Z' ? length : 0;
    if (read.size() < started || !regular)
        return garbledIbanAt(line, begin, read, at, ends, started);
    return {};
}

// An IBAN written in one run that the reader read in words of its own
// making ("GB9IORMY V486398 18599174"): the words from `begin` on whose
// characters make the country's length, or one more, and pass the check as
// passesMapped has it. Or an empty span.
TextSpan ibanInWordsAt(std::string_view line, std::size_t begin) {
    std::string read;
    std::vector<std::size_t> at;
    for (std::size_t i = begin; i < line.size() && read.size() < kMostRead; ++i) {
        if (isAlphanumeric(line[i])) {
            read += line[i];
            at.push_back(i);
        } else if (line[i] != ' ' || i + 1 == line.size() || !isAlphanumeric(line[i + 1])) {
            break;
        }
    }
    if (read.size() < 15) return {};
    const char first = letterLookingLike(upper(read[0]));
    const char second = letterLookingLike(upper(read[1]));
    const std::size_t length = std::size_t(first && second ? lengthFor(first, second) : 0);
    if (!length || read.size() < length || !accountLike(read, length)) return {};
    auto wordEndsAfter = [&](std::size_t count) {
        const std::size_t next = at[count - 1] + 1;
        return next == line.size() || !isAlphanumeric(line[next]);
    };
    if (wordEndsAfter(length) && passesMapped(std::string_view(read).substr(0, length), true))
        return {begin, at[length - 1] + 1};
    if (read.size() > length && wordEndsAfter(length + 1) && passesWithOneLess(read, length))
        return {begin, at[length] + 1};
    return {};
}

// An IBAN starting at `begin`, or an empty span.
TextSpan ibanAt(std::string_view line, std::size_t begin) {
    const TextSpan grouped = groupedIbanAt(line, begin);
    return grouped.end > grouped.begin ? grouped : ibanInWordsAt(line, begin);
}

// `line` with the marks the reader makes of an IBAN's letters read as
// those: ']' and ')' after a letter or digit as a J ("VCY]"), '$' and '£'
// before one as an S and an E, '@' and '&' between two as a zero and an
// eight ("BE@9", "DE&1"). Byte for byte, so that spans found in it are
// spans of `line`.
std::string withLettersForMarks(std::string_view line) {
    std::string mapped(line);
    for (std::size_t i = 0; i < line.size(); ++i) {
        const bool after = i > 0 && isAlphanumeric(line[i - 1]);
        const bool before = i + 1 < line.size() && isAlphanumeric(line[i + 1]);
        if ((line[i] == ']' || line[i] == ')') && after)
            mapped[i] = 'J';
        else if (line[i] == '$' && before)
            mapped[i] = 'S';
        else if (line[i] == '@' && after && before)
            mapped[i] = '0';
        else if (line[i] == '&' && after && before)
            mapped[i] = '8';
        else if (line[i] == '\xC2' && i + 2 < line.size() && line[i + 1] == '\xA3' &&
                 isAlphanumeric(line[i + 2]))
            mapped.replace(i, 2, " E");

    }
    return mapped;
}

void addIbansIn(std::string_view line, std::vector<TextSpan>& spans) {
    for (std::size_t begin = 0; begin < line.size();) {
        if (!isAlphanumeric(line[begin]) || (begin > 0 && isAlphanumeric(line[begin - 1]))) {
            ++begin;
            continue;
        }
        const TextSpan found = ibanAt(line, begin);
        if (found.end > found.begin) {
            spans.push_back(found);
            begin = found.end;
        } else {
            ++begin;
        }
    }
}

}  // namespace

std::vector<TextSpan> checkedIbansIn(std::string_view line) {
    const std::string mapped = withLettersForMarks(line);
    std::vector<TextSpan> checked;
    for (const TextSpan& span : ibansIn(line)) {
        std::string read;
        for (std::size_t i = span.begin; i < span.end; ++i)
            if (isAlphanumeric(mapped[i])) read += mapped[i];
        const std::size_t length =
            read.size() < 2 ? 0
                            : std::size_t(lengthFor(letterLookingLike(upper(read[0])),
                                                    letterLookingLike(upper(read[1]))));
        if (length && ((read.size() == length && passesMapped(read, true)) ||
                       (read.size() == length + 1 && passesWithOneLess(read, length))))
            checked.push_back(span);
    }
    return checked;
}

std::vector<TextSpan> ibansIn(std::string_view line) {
    std::vector<TextSpan> spans;
    addIbansIn(line, spans);
    if (const std::string mapped = withLettersForMarks(line); mapped != line) {
        const std::size_t before = spans.size();
        addIbansIn(mapped, spans);
        // A span starts with the whole of a mark of two bytes.
        for (std::size_t i = before; i < spans.size(); ++i)
            if (spans[i].begin > 0 && mapped[spans[i].begin - 1] != line[spans[i].begin - 1])
                --spans[i].begin;
        std::sort(spans.begin(), spans.end(),
                  [](const TextSpan& a, const TextSpan& b) { return a.begin < b.begin; });
    }
    return spans;
}

}  // namespace tessary
