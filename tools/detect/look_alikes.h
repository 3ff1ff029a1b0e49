#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tessary {

// The reader confuses letters and digits that look alike: O and 0, I, l, |
// and 1, S and 5, B and 8, Z and 2, G and 6. Patterns that need a digit or
// a letter where the reader may have put the other try the line again
// with these mapped.

// The digit a letter may have been read for, or 0: 'O' and 'o', 'Q', 'D'
// and '@' give '0'; 'I', 'l', '|' give '1'; 'S' and 's' '5'; 'B' '8'; 'Z' and 'z'
// '2'; 'G' '6'. Digits give themselves.
char digitLookingLike(char c);

// The capital letter a digit may have been read for, or 0: '0' gives 'O',
// '1' 'I', '5' 'S', '8' 'B', '2' 'Z', '6' 'G'. Capitals give themselves.
char letterLookingLike(char c);

// `line` with look-alike letters read as digits in words made mostly of
// digits ("O761/l23-4567" gives "0761/123-4567"), in words of a letter and
// a digit before a group of digits ("@1 693 6097") and in a trunk zero in
// parentheses ("+33 (@)1"), byte for byte, so spans found in it are spans
// of `line`. Words mostly of letters keep them.
std::string withLookAlikeDigits(std::string_view line);

// `line` with the first digit of a number's first group in parentheses,
// after a quote or after a list's comma read as a zero where the reader made it a 6, 8 or 9
// ("(6761) 956 26 11", "\"9151 74631913\""): an area code written with its
// trunk prefix, whose round zero small type beside the mark turns into one
// of those. Byte for byte, as withLookAlikeDigits.
std::string withTrunkZeroes(std::string_view line);

// `line` as an address, with the spaces the reader puts around '@' and '.'
// left out ("anna @ example .org" gives "anna@example.org") and '|' read as
// 'l'; `from[i]` is the byte of `line` that byte i came from.
struct AddressText {
    std::string text;
    std::vector<std::size_t> from;
};
AddressText asAddressText(std::string_view line);

}  // namespace tessary
