#include "tools/detect/phone_numbers.h"

#include <phonenumbers/phonenumbermatch.h>
#include <phonenumbers/phonenumbermatcher.h>
#include <phonenumbers/phonenumberutil.h>

#include <cstdlib>
#include <set>

namespace tessary {

namespace {

using i18n::phonenumbers::PhoneNumberMatch;
using i18n::phonenumbers::PhoneNumberMatcher;
using i18n::phonenumbers::PhoneNumberUtil;

// Lines read from a screen are short; the matcher gives up on a line after
// this many candidates that are no number, which bounds the time a line of
// digit noise can take.
constexpr int kTriesPerLine = 200;

}  // namespace

std::vector<TextSpan> phoneNumbersIn(std::string_view line, const std::string& region) {
    const PhoneNumberUtil& util = *PhoneNumberUtil::GetInstance();
    // VALID: the number fits its country's plan. The stricter levels want the
    // grouping the country writes, which would miss "0761/123-4567" and
    // numbers whose separators the reader got wrong.
    PhoneNumberMatcher matcher(util, std::string(line), region.empty() ? "ZZ" : region,
                               PhoneNumberMatcher::VALID, kTriesPerLine);
    std::vector<TextSpan> spans;
    PhoneNumberMatch match;
    while (matcher.HasNext() && matcher.Next(&match))
        spans.push_back({std::size_t(match.start()), std::size_t(match.end())});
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
