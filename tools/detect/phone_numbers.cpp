#include "tools/detect/phone_numbers.h"

#include <phonenumbers/phonenumbermatch.h>
#include <phonenumbers/phonenumbermatcher.h>
#include <phonenumbers/phonenumberutil.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tessary {

namespace {

using i18n::phonenumbers::PhoneNumberMatch;
using i18n::phonenumbers::PhoneNumberMatcher;
using i18n::phonenumbers::PhoneNumberUtil;

// Lines read from a screen are short; the matcher gives up on a line after
// this many candidates that are no number, which bounds the time a line of
// digit noise can take.
constexpr int kTriesPerLine = 200;

// The runs of digits in `text`, in order: "06.91 40" gives 06, 91, 40.
std::vector<std::string> digitGroupsOf(std::string_view text) {
    std::vector<std::string> groups;
    bool inGroup = false;
    for (char c : text) {
        const bool digit = c >= '0' && c <= '9';
        if (digit && !inGroup) groups.emplace_back();
        if (digit) groups.back() += c;
        inGroup = digit;
    }
    return groups;
}

// Whether `read` is `written`'s groups, some of them run together where
// the reader lost the space between them ("06 93 02 2957" for "06 93 02
// 29 57").
bool groupedAs(const std::vector<std::string>& read, const std::vector<std::string>& written) {
    std::size_t next = 0;
    for (const std::string& group : read) {
        std::string joined;
        while (next < written.size() && joined.size() < group.size()) joined += written[next++];
        if (joined != group) return false;
    }
    return next == written.size();
}

}  // namespace

// Some dates are valid numbers by a country's plan (14.03.2024 in Germany:
// 01403 2024).
bool looksLikeDate(std::string_view text) {
    std::vector<std::string_view> groups;
    char split = 0;
    std::size_t begin = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] >= '0' && text[i] <= '9') continue;
        if (i < text.size() && !(text[i] == '.' || text[i] == '/' || text[i] == '-')) return false;
        if (i < text.size() && split && text[i] != split) return false;
        if (i < text.size()) split = text[i];
        if (i == begin) return false;
        groups.push_back(text.substr(begin, i - begin));
        begin = i + 1;
    }
    if (groups.size() != 3) return false;
    auto value = [](std::string_view digits) {
        int v = 0;
        for (char c : digits) v = v * 10 + (c - '0');
        return v;
    };
    auto dayAndMonth = [&](std::string_view a, std::string_view b) {
        return a.size() <= 2 && b.size() <= 2 && value(a) >= 1 && value(b) >= 1 &&
               ((value(a) <= 31 && value(b) <= 12) || (value(a) <= 12 && value(b) <= 31));
    };
    if (groups[0].size() == 4) return dayAndMonth(groups[1], groups[2]);
    return (groups[2].size() == 2 || groups[2].size() == 4) && dayAndMonth(groups[0], groups[1]);
}

std::vector<TextSpan> phoneNumbersIn(std::string_view line, const std::string& region) {
    const PhoneNumberUtil& util = *PhoneNumberUtil::GetInstance();
    // VALID: the number fits its country's plan. The stricter levels want the
    // grouping the country writes, which would miss "0761/123-4567" and
    // numbers whose separators the reader got wrong.
    std::vector<TextSpan> spans;
    PhoneNumberMatch match;
    PhoneNumberMatcher matcher(util, std::string(line), region.empty() ? "ZZ" : region,
                               PhoneNumberMatcher::VALID, kTriesPerLine);
    while (matcher.HasNext() && matcher.Next(&match))
        if (!looksLikeDate(match.raw_string()))
            spans.push_back({std::size_t(match.start()), std::size_t(match.end())});
    auto overlapsFound = [&](const TextSpan& span) {
        return std::any_of(spans.begin(), spans.end(), [&](const TextSpan& s) {
            return s.begin < span.end && span.begin < s.end;
        });
    };
    // A national number in a range the plan doesn't list (it lags behind new
    // ranges, and France's overseas departments are dialled as "06 91 40 21
    // 72" like the mainland's) is still a phone number where it is written
    // in the groups the country writes its numbers in, three or more: dates,
    // invoice numbers and amounts are grouped like no country's numbers.
    // The reader may run two of the groups together.
    // Only numbers written with the country's trunk prefix: "(555) 123-4567"
    // is grouped as in the United States, but in no area there.
    std::string trunk;
    if (!region.empty()) util.GetNddPrefixForRegion(region, true, &trunk);
    PhoneNumberMatcher national(util, std::string(line), region.empty() ? "ZZ" : region,
                                PhoneNumberMatcher::POSSIBLE, kTriesPerLine);
    while (!trunk.empty() && national.HasNext() && national.Next(&match)) {
        const TextSpan span{std::size_t(match.start()), std::size_t(match.end())};
        if (match.number().national_number() < 1'000'000 || looksLikeDate(match.raw_string()) ||
            overlapsFound(span))
            continue;
        std::string written;
        util.Format(match.number(), PhoneNumberUtil::NATIONAL, &written);
        const std::vector<std::string> groups = digitGroupsOf(match.raw_string());
        const std::vector<std::string> writtenGroups = digitGroupsOf(written);
        if (groups.size() >= 3 && groups.front().starts_with(trunk) &&
            groups.front() == writtenGroups.front() && groupedAs(groups, writtenGroups))
            spans.push_back(span);
    }
    // A number written with its country code is a phone number even where
    // the plan libphonenumber knows has not caught up with the country's
    // (new mobile ranges): of the length the country's numbers may have is
    // enough. No date, invoice or amount starts with '+'.
    PhoneNumberMatcher international(util, std::string(line), "ZZ", PhoneNumberMatcher::POSSIBLE,
                                     kTriesPerLine);
    while (international.HasNext() && international.Next(&match)) {
        const TextSpan span{std::size_t(match.start()), std::size_t(match.end())};
        // Short numbers (+49 12) are possible by length alone but no one's
        // line: a subscriber's number has seven digits or more.
        if (match.number().national_number() < 1'000'000) continue;
        if (!overlapsFound(span)) spans.push_back(span);
    }
    // One the reader gave a digit too many or too few ("+33 1194186083",
    // "+33 119 41 80 8&3" for "+33 1 19 41 80 83"): a country's code, then
    // digits of one more or one fewer than its numbers may have.
    for (std::size_t plus = line.find('+'); plus != std::string_view::npos;
         plus = line.find('+', plus + 1)) {
        std::size_t end = plus + 1;
        while (end < line.size() && std::string_view("0123456789 -./()").find(line[end]) !=
                                        std::string_view::npos)
            ++end;
        while (end > plus + 1 && !(line[end - 1] >= '0' && line[end - 1] <= '9')) --end;
        const TextSpan span{plus, end};
        i18n::phonenumbers::PhoneNumber number;
        if (end == plus + 1 || overlapsFound(span) ||
            util.Parse(std::string(line.substr(plus, end - plus)), "ZZ", &number) !=
                PhoneNumberUtil::NO_PARSING_ERROR)
            continue;
        const auto reason = util.IsPossibleNumberWithReason(number);
        if (reason == PhoneNumberUtil::TOO_LONG || reason == PhoneNumberUtil::INVALID_LENGTH)
            number.set_national_number(number.national_number() / 10);
        else if (reason == PhoneNumberUtil::TOO_SHORT)
            number.set_national_number(number.national_number() * 10);
        else
            continue;
        if (number.national_number() >= 1'000'000 && util.IsPossibleNumber(number))
            spans.push_back(span);
    }
    std::sort(spans.begin(), spans.end(),
              [](const TextSpan& a, const TextSpan& b) { return a.begin < b.begin; });
    return spans;
}

bool isPhoneRegion(std::string_view code) {
    static const std::set<std::string, std::less<>> regions = [] {
        std::set<std::string> known;
        PhoneNumberUtil::GetInstance()->GetSupportedRegions(&known);
        return std::set<std::string, std::less<>>(known.begin(), known.end());
    }();
    return regions.count(code) > 0;
}

std::string phoneRegionOfLocale() {
    for (const char* name : {"LC_ALL", "LC_TELEPHONE", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !*value) continue;
        // language_TERRITORY.codeset@modifier
        const std::string_view locale(value);
        const std::size_t underscore = locale.find('_');
        if (underscore == std::string_view::npos) return {};
        const std::string territory(locale.substr(underscore + 1, 2));
        return isPhoneRegion(territory) ? territory : std::string();
    }
    return {};
}

}  // namespace tessary
