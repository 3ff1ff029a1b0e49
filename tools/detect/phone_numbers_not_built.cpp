// Phone numbers in a build made without libphonenumber (as cross builds
// are, which have no finders to match them in): none are found, and any
// two capital letters pass for a country.
#include "tools/detect/phone_numbers.h"

namespace tessary {

std::vector<TextSpan> phoneNumbersIn(std::string_view, const std::string&) { return {}; }

bool isPhoneRegion(std::string_view code) {
    return code.size() == 2 && code[0] >= 'A' && code[0] <= 'Z' && code[1] >= 'A' && code[1] <= 'Z';
}

std::string phoneRegionOfLocale() { return {}; }

}  // namespace tessary
