#include "tools/detect/look_alikes.h"

namespace tessary {

namespace {

bool isAlphanumeric(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '|';
}

}  // namespace

char digitLookingLike(char c) {
    switch (c) {
        case 'O': case 'o': case 'Q': case 'D': case '@': return '0';
        case 'I': case 'l': case '|': return '1';
        case 'S': case 's': return '5';
        case 'B': return '8';
        case 'Z': case 'z': return '2';
        case 'G': return '6';
        default: return c >= '0' && c <= '9' ? c : 0;
    }
}

char letterLookingLike(char c) {
    switch (c) {
        case '0': return 'O';
        case '1': case '|': return 'I';
        case '5': return 'S';
        case '8': return 'B';
        case '2': return 'Z';
        case '6': return 'G';
        default: return c >= 'A' && c <= 'Z' ? c : 0;
    }
}

std::string withLookAlikeDigits(std::string_view line) {
    // An '@' in a number is a zero, as small monospaced text is read.
    auto inWord = [](char c) { return isAlphanumeric(c) || c == '@'; };
    std::string mapped(line);
    for (std::size_t begin = 0; begin < line.size();) {
        if (!inWord(line[begin])) {
            ++begin;
            continue;
        }
        std::size_t end = begin;
        int digits = 0;
        for (; end < line.size() && inWord(line[end]); ++end)
            digits += line[end] >= '0' && line[end] <= '9';
        // A word of three or more that is at least two thirds digits is a
        // number misread, not a word with a digit in it.
        const int length = int(end - begin);
        if (length >= 3 && 3 * digits >= 2 * length)
            for (std::size_t i = begin; i < end; ++i)
                if (const char digit = digitLookingLike(line[i])) mapped[i] = digit;
        begin = end;
    }
    return mapped;
}

std::string withTrunkZeroes(std::string_view line) {
    std::string mapped(line);
    for (std::size_t open = line.find('('); open != std::string_view::npos;
         open = line.find('(', open + 1)) {
        std::size_t close = open + 1;
        while (close < line.size() && line[close] >= '0' && line[close] <= '9') ++close;
        const std::size_t digits = close - open - 1;
        const char first = open + 1 < line.size() ? line[open + 1] : 0;
        if (close < line.size() && line[close] == ')' && digits >= 2 && digits <= 5 &&
            (first == '6' || first == '8' || first == '9'))
            mapped[open + 1] = '0';
    }
    return mapped;
}

AddressText asAddressText(std::string_view line) {
    AddressText address;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == ' ') {
            const char before = address.text.empty() ? ' ' : address.text.back();
            const char after = i + 1 < line.size() ? line[i + 1] : ' ';
            if (((before == '@' || before == '.') && isAlphanumeric(after)) ||
                ((after == '@' || after == '.') && isAlphanumeric(before) && i + 2 < line.size() &&
                 isAlphanumeric(line[i + 2])))
                continue;
        }
        address.text += c == '|' ? 'l' : c;
        address.from.push_back(i);
    }
    return address;
}

}  // namespace tessary
