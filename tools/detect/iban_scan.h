#pragma once

#include <string_view>
#include <vector>

#include "tools/detect/text_pattern.h"

namespace tessary {

// The IBANs in `line`: a country's code, two check digits and as many
// letters and digits as that country's IBANs have, in groups split by
// single spaces or none. A number read as it is, with a known country and
// the country's length, counts; one that needs the reader's look-alikes
// mapped counts only when the mapped number passes the mod-97 check, so
// that the mapping can't make IBANs of other text. Look-alikes are mapped
// where the country's format needs a digit or a letter (a digit one for
// the letter I in the country, the letter O for a zero in the check digits
// or in an account of digits, an A for a 4 there, a ']' for a J, a '$'
// for an S), and where it allows either, the one alternative at a time. So checked, a number may also be read with one
// character too many, or in words the reader made of a number written in
// one run. The start of one whose rest the reader garbled (a country,
// check digits and three groups or more, mostly digits) counts too. Each
// span covers the whole number as read, country included.
std::vector<TextSpan> ibansIn(std::string_view line);

// Those of ibansIn(line) that pass the mod-97 check, as read or mapped:
// not one read short, nor one read as it is without the check.
std::vector<TextSpan> checkedIbansIn(std::string_view line);

}  // namespace tessary
