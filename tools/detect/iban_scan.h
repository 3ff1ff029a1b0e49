#pragma once

#include <string_view>
#include <vector>

#include "tools/detect/text_pattern.h"

namespace tessary {

// The IBANs in `line`: a country's code, two check digits and as many
// letters and digits as that country's IBANs have, in groups split by
// single spaces or none. A number read as it is, with a known country and
// the country's length, counts; one that needs the reader's look-alikes
// mapped (a digit one for the letter I in the country, the letter O for a
// zero in the check digits or the account) counts only when the mapped
// number passes the mod-97 check, so that the mapping can't make IBANs of
// other text. The start of one whose rest the reader garbled (a country,
// check digits and three groups or more, mostly digits) counts too. Each
// span covers the whole number as read, country included.
std::vector<TextSpan> ibansIn(std::string_view line);

}  // namespace tessary
