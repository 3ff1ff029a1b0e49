#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/detect/text_pattern.h"

namespace tessary {

// The phone numbers in `line` (UTF-8) as libphonenumber finds them: written
// with their country code, or in the national form of `region` (a country
// code such as "DE"; empty: international forms only), and valid by the
// numbering plan of their country, which leaves dates, invoice numbers,
// amounts and IDs alone. Spans are byte ranges, in order. Thread-safe.
std::vector<TextSpan> phoneNumbersIn(std::string_view line, const std::string& region);

// Whether `text` is written as a date: three groups of digits split by the
// same '.', '/' or '-', a day and a month (either way round) and a year of
// two or four digits, or a year of four digits first.
bool looksLikeDate(std::string_view text);

// Whether `code` names a country whose phone numbers are known: "DE", "GB".
bool isPhoneRegion(std::string_view code);

// The country of the user's locale (LC_ALL, LC_TELEPHONE, LANG: "de_DE.UTF-8"
// gives "DE"), or empty where it names none that isPhoneRegion knows.
std::string phoneRegionOfLocale();

}  // namespace tessary
