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

// Small letters give 0, so callers raise them to capitals first.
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
        // number misread, not a word with a digit in it; so is one of two
        // with a digit before a group of digits ("@1 693 6097").
        const int length = int(end - begin);
        std::size_t next = end + 1;
        while (next < line.size() && line[next] >= '0' && line[next] <= '9') ++next;
        const bool beforeGroup = end < line.size() && line[end] == ' ' && next >= end + 3 &&
                                 (next == line.size() || !inWord(line[next]));
        if ((length >= 3 && 3 * digits >= 2 * length) || (length == 2 && digits == 1 && beforeGroup))
            for (std::size_t i = begin; i < end; ++i)
                if (const char digit = digitLookingLike(line[i])) mapped[i] = digit;
        begin = end;
    }
    // The trunk zero an international number keeps in parentheses, "+33
    // (0)1 45 83 54 41", read as "(@)" or "(O)".
    for (std::size_t i = 0; i + 3 < line.size(); ++i)
        if (line[i] == '(' && digitLookingLike(line[i + 1]) == '0' && line[i + 2] == ')' &&
            line[i + 3] >= '0' && line[i + 3] <= '9')
            mapped[i + 1] = '0';
    return mapped;
}

std::string withTrunkZeroes(std::string_view line) {
    std::string mapped(line);
    for (std::size_t at = 0; at + 1 < line.size(); ++at) {
        // Opened by '(' and closed by ')', or after a quote: '"', '\'', or
        // the last byte of a typographic one (U+2018, U+201C, U+201E), or
        // after the comma before a field of a list ("ch,91 309 1388").
        const unsigned char mark = static_cast<unsigned char>(line[at]);
        const bool typographic = at >= 2 && line[at - 2] == '\xE2' && line[at - 1] == '\x80' &&
                                 (mark == 0x98 || mark == 0x9C || mark == 0x9E);
        const bool opened = mark == '(';
        if (!opened && mark != '"' && mark != '\'' && mark != ',' && !typographic) continue;
        std::size_t end = at + 1;
        while (end < line.size() && line[end] >= '0' && line[end] <= '9') ++end;
        const std::size_t digits = end - at - 1;
        const char first = line[at + 1];
        const bool closed = opened ? end < line.size() && line[end] == ')'
                                   : end < line.size() && (line[end] == ' ' || line[end] == '/' ||
                                                           line[end] == '-');
        if (closed && digits >= 2 && digits <= 5 && (first == '6' || first == '8' || first == '9'))
            mapped[at + 1] = '0';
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
            // A space before a mark goes only if a letter or digit directly follows the mark;
            // after a mark, "end. Then" is joined too. Of two spaces after '@', both stay, since
            // the first isn't followed by a letter.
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
