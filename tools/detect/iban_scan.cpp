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
};

// The countries using IBANs, with the length of theirs.
constexpr std::array<IbanCountry, 74> kCountries{{
    {"AD", 24}, {"AE", 23}, {"AL", 28}, {"AT", 20}, {"AZ", 28}, {"BA", 20}, {"BE", 16}, {"BG", 22},
    {"BH", 22}, {"BI", 27}, {"BR", 29}, {"BY", 28}, {"CH", 21}, {"CR", 22}, {"CY", 28}, {"CZ", 24},
    {"DE", 22}, {"DJ", 27}, {"DK", 18}, {"DO", 28}, {"EE", 20}, {"EG", 29}, {"ES", 24}, {"FI", 18},
    {"FO", 18}, {"FR", 27}, {"GB", 22}, {"GE", 22}, {"GI", 23}, {"GL", 18}, {"GR", 27}, {"GT", 28},
    {"HR", 21}, {"HU", 28}, {"IE", 22}, {"IL", 23}, {"IQ", 23}, {"IS", 26}, {"IT", 27}, {"JO", 30},
    {"KW", 30}, {"KZ", 20}, {"LB", 28}, {"LC", 32}, {"LI", 21}, {"LT", 20}, {"LU", 20}, {"LV", 21},
    {"LY", 25}, {"MC", 27}, {"MD", 24}, {"ME", 22}, {"MK", 19}, {"MR", 27}, {"MT", 31}, {"MU", 30},
    {"NL", 18}, {"NO", 15}, {"PK", 24}, {"PL", 28}, {"PS", 29}, {"PT", 25}, {"QA", 29}, {"RO", 24},
    {"RS", 22}, {"SA", 24}, {"SC", 31}, {"SE", 24}, {"SI", 19}, {"SK", 24}, {"SM", 27}, {"TN", 24},
    {"TR", 26}, {"UA", 29},
}};

int lengthFor(char first, char second) {
    const auto known = std::find_if(kCountries.begin(), kCountries.end(), [&](const IbanCountry& c) {
        return c.code[0] == first && c.code[1] == second;
    });
    return known == kCountries.end() ? 0 : known->length;
}

bool isAlphanumeric(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '|';
}

char upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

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

// An IBAN starting at `begin`, or an empty span.
TextSpan ibanAt(std::string_view line, std::size_t begin) {
    // Up to 34 letters and digits and a few the reader added, in groups of
    // four split by single spaces or in one run, as IBANs are written; the
    // reader makes some groups three or five long, losing a letter or
    // taking a stroke for one.
    constexpr std::size_t kMostRead = 36;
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
        const bool grouped = ends.empty() ? group == 4 : group >= 3 && group <= 5;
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
    for (bool mapCountry : {false, true}) {
        if (read.size() < 15) break;
        const char first = mapCountry ? letterLookingLike(upper(read[0])) : upper(read[0]);
        const char second = mapCountry ? letterLookingLike(upper(read[1])) : upper(read[1]);
        const std::size_t length = std::size_t(first && second ? lengthFor(first, second) : 0);
        if (length == 0 || read.size() < length) continue;
        // An account is a third digits or more (Italy's and France's may
        // hold letters); a sentence that starts with a country's letters is
        // not.
        std::size_t digitLike = 0;
        for (std::size_t i = 2; i < length; ++i) digitLike += digitLookingLike(read[i]) != 0;
        if (!digitLookingLike(read[2]) || !digitLookingLike(read[3]) || 3 * digitLike < length)
            continue;
        const std::size_t end = at[length - 1] + 1;
        std::string asRead{first, second};
        std::string asDigits{first, second};
        for (std::size_t i = 2; i < length; ++i) {
            asRead += upper(read[i]);
            asDigits += digitLookingLike(read[i]) ? digitLookingLike(read[i]) : upper(read[i]);
        }
        // Read as it is, and ending where a group does: an IBAN, even where
        // a digit was misread into another. Anything mapped must pass the
        // check, with the look-alikes read as digits in the check digits
        // alone or in the account too, as most countries' accounts are all
        // digits.
        const bool wholeGroup = end == line.size() || !isAlphanumeric(line[end]);
        const bool digitsAsRead = read[2] >= '0' && read[2] <= '9' && read[3] >= '0' && read[3] <= '9';
        std::string checkDigits = asRead;
        checkDigits[2] = asDigits[2];
        checkDigits[3] = asDigits[3];
        if ((!mapCountry && digitsAsRead && wholeGroup) || passesCheck(asRead) ||
            passesCheck(checkDigits) || passesCheck(asDigits))
            return {begin, end};
        // One letter too many, where the reader saw a stroke as a letter
        // ("TXx8" for "TX8"): the number that passes the check without it.
        if (!mapCountry && digitsAsRead && read.size() > length) {
            const std::size_t longer = at[length] + 1;
            if (longer == line.size() || !isAlphanumeric(line[longer]))
                for (std::size_t drop = 4; drop <= length; ++drop) {
                    std::string without{first, second};
                    for (std::size_t i = 2; i <= length; ++i)
                        if (i != drop) without += upper(read[i]);
                    if (passesCheck(without)) return {begin, longer};
                }
        }
    }
    // Read short or in odd groups, it can't be checked: it is one where it
    // starts as IBANs do.
    if (read.size() < wholeLength || !regular)
        return garbledIbanAt(line, begin, read, at, ends, wholeLength);
    return {};
}

}  // namespace

std::vector<TextSpan> ibansIn(std::string_view line) {
    std::vector<TextSpan> spans;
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
    return spans;
}

}  // namespace tessary
