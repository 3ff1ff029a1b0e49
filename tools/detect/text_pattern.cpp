#include "tools/detect/text_pattern.h"

#include <re2/re2.h>

#include "tools/detect/iban_scan.h"
#include "tools/detect/look_alikes.h"
#include "tools/detect/phone_numbers.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <memory>
#include <string>

namespace tessary {

const TextPresetName kTextPresets[5] = {
    {TextPreset::Email, "email", "E-mail addresses"},
    {TextPreset::Phone, "phone", "Phone numbers"},
    {TextPreset::Url, "url", "Web addresses"},
    {TextPreset::Number, "number", "Long numbers (card, account, ID)"},
    {TextPreset::Iban, "iban", "IBANs"},
};

namespace {

// The top-level domains most addresses end in, as an RE2 group.
#define COMMON_TOP_LEVELS \
    "(?:com|org|net|edu|gov|info|io|eu|de|uk|ch|fr|at|nl|it|es|be|dk|se|no|fi|pl|cz|us|ca|au|ie|pt|lu)"

// Written for text as recognised, not as typed: the recogniser reads no
// word boundaries, so the expressions lean towards matching a little too
// much, which hides a little too much. Addresses are matched on the line as
// asAddressText gives it; phone numbers and IBANs are not expressions.
const char* expressionOf(TextPreset preset) {
    switch (preset) {
        case TextPreset::Email:
            // A top-level domain of one letter is one whose last letter the
            // reader lost; a common one after a space is one whose dot it
            // lost ("tom@example fr").
            return R"([a-z0-9._%+\-]+ ?@ ?[a-z0-9\-]+(?:(?:\.[a-z0-9\-]+)*\.[a-z]+|)"
                   R"((?:\.[a-z0-9\-]+)* )" COMMON_TOP_LEVELS R"(\b))";
        case TextPreset::Url:
            return R"((?:https?|ftp)://\S+|www\.\S+|[a-z0-9\-]+(?:\.[a-z0-9\-]+)*\.[a-z]{2,}/\S*)";
        case TextPreset::Number:
            return R"(\d(?:[ \-]?\d){7,})";
        case TextPreset::Phone:
        case TextPreset::Iban:
            break;
    }
    return "";
}

// The reader often takes the '@' of small monospaced text for an 'f', "fl"
// or "fi" ("anna.bergfexample.org"). A word with one of those between a
// name and a domain whose top level is a common one of addresses is taken
// for an address; file names (profile.json) and web addresses
// (www.selfhost.com) are not, by their endings and what stands before.
constexpr char kAddressReadWithoutAt[] =
    R"(\b[a-z0-9._%+\-]*[a-z0-9]f[li]?[a-z0-9][a-z0-9\-]*(?:\.[a-z0-9\-]+)*)"
    R"(\.)" COMMON_TOP_LEVELS R"(\b)";

// The user's pattern may come from anyone: RE2 compiles it without
// recursion and matches in time linear in the line, within this much memory
// for the compiled pattern and its matching automata. A pattern that needs
// more is refused rather than run slowly.
constexpr std::int64_t kPatternMemory = 8 << 20;

std::unique_ptr<const re2::RE2> compile(std::string_view expression) {
    re2::RE2::Options options;
    options.set_case_sensitive(false);
    options.set_log_errors(false);
    options.set_max_mem(kPatternMemory);
    return std::make_unique<const re2::RE2>(re2::StringPiece(expression.data(), expression.size()),
                                            options);
}

// Why RE2 refused a pattern, in the words of someone who typed it.
std::string reasonFor(const re2::RE2& refused) {
    const std::string at = refused.error_arg();
    switch (refused.error_code()) {
        case re2::RE2::ErrorBadEscape:
            return "no such escape: " + at;
        case re2::RE2::ErrorBadCharClass:
            return "a bad character class: " + at;
        case re2::RE2::ErrorBadCharRange:
            return "a range backwards or bad: " + at;
        case re2::RE2::ErrorMissingBracket:
            return "a '[' without its ']'";
        case re2::RE2::ErrorMissingParen:
            return "a '(' without its ')'";
        case re2::RE2::ErrorUnexpectedParen:
            return "a ')' without its '('";
        case re2::RE2::ErrorTrailingBackslash:
            return "a '\\' at the end";
        case re2::RE2::ErrorRepeatArgument:
            return "nothing to repeat before " + at;
        case re2::RE2::ErrorRepeatSize:
            return "a count over 1000, or repeats inside repeats over 1000 in all: " + at;
        case re2::RE2::ErrorRepeatOp:
            return "a bad repeat: " + at;
        case re2::RE2::ErrorBadPerlOp:
            return "a group RE2 syntax doesn't have (no look-around): " + at;
        case re2::RE2::ErrorBadUTF8:
            return "not UTF-8 text";
        case re2::RE2::ErrorBadNamedCapture:
            return "a bad group name: " + at;
        default:
            return refused.error();
    }
}

// Past the first byte of the UTF-8 character at `at`.
std::size_t nextCharacter(std::string_view text, std::size_t at) {
    ++at;
    while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
    return at;
}

std::size_t charactersIn(std::string_view text) {
    return std::size_t(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// Calls `found` with every non-empty match of `expression` in `text`, in order.
template <typename Found>
void forEachMatch(const re2::RE2& expression, std::string_view text, Found found) {
    const re2::StringPiece piece(text.data(), text.size());
    re2::StringPiece match;
    for (std::size_t at = 0; at <= text.size();) {
        if (!expression.Match(piece, at, text.size(), re2::RE2::UNANCHORED, &match, 1)) break;
        const std::size_t begin = std::size_t(match.data() - text.data());
        // An empty match hides nothing; the search goes on past it.
        if (match.empty()) {
            at = nextCharacter(text, begin);
            continue;
        }
        at = begin + match.size();
        found(begin, at);
    }
}

// Where an address matched in `address` up to `end` ends: past a common
// top level after a space where its own last label is none ("mia@team.example
// net": the reader lost the dot), and at `end` where it is one ("anna@example.com
// at noon").
std::size_t withTopLevelAfterSpace(std::string_view address, std::size_t begin, std::size_t end) {
    static const auto topLevel = compile(COMMON_TOP_LEVELS);
    const std::size_t dot = address.rfind('.', end - 1);
    if (dot == std::string_view::npos || dot < begin || end >= address.size() ||
        address[end] != ' ')
        return end;
    auto label = [&](std::size_t from, std::size_t to) {
        return re2::StringPiece(address.data() + from, to - from);
    };
    if (re2::RE2::FullMatch(label(dot + 1, end), *topLevel)) return end;
    std::size_t word = end + 1;
    while (word < address.size() && std::isalnum(static_cast<unsigned char>(address[word]))) ++word;
    return re2::RE2::FullMatch(label(end + 1, word), *topLevel) ? word : end;
}

}  // namespace

struct TextPattern::Compiled {
    std::vector<std::unique_ptr<const re2::RE2>> parts;  // matched on the line as read
    std::unique_ptr<const re2::RE2> email;               // on the line as an address
    std::unique_ptr<const re2::RE2> emailReadWithoutAt;  // the same
    bool phone = false;
    bool iban = false;
};

struct TextPatternMaker {
    static void set(TextPattern& pattern, std::vector<TextPreset> presets, std::string expression,
                    std::string region, std::shared_ptr<const TextPattern::Compiled> compiled) {
        pattern.presets_ = std::move(presets);
        pattern.expression_ = std::move(expression);
        pattern.region_ = std::move(region);
        pattern.compiled_ = std::move(compiled);
    }
};

TextPattern::TextPattern() = default;
TextPattern::~TextPattern() = default;
TextPattern::TextPattern(const TextPattern&) = default;
TextPattern& TextPattern::operator=(const TextPattern&) = default;
TextPattern::TextPattern(TextPattern&&) noexcept = default;
TextPattern& TextPattern::operator=(TextPattern&&) noexcept = default;

bool TextPattern::everyWord() const { return !compiled_; }
const std::vector<TextPreset>& TextPattern::presets() const { return presets_; }
const std::string& TextPattern::expression() const { return expression_; }
const std::string& TextPattern::region() const { return region_; }

std::vector<TextSpan> TextPattern::matchesIn(std::string_view line) const {
    std::vector<TextSpan> spans;
    if (!compiled_) return spans;
    for (const auto& part : compiled_->parts)
        forEachMatch(*part, line, [&](std::size_t begin, std::size_t end) {
            spans.push_back({begin, end});
        });
    if (compiled_->email) {
        const AddressText address = asAddressText(line);
        forEachMatch(*compiled_->email, address.text, [&](std::size_t begin, std::size_t end) {
            end = withTopLevelAfterSpace(address.text, begin, end);
            spans.push_back({address.from[begin], address.from[end - 1] + 1});
        });
        forEachMatch(*compiled_->emailReadWithoutAt, address.text,
                     [&](std::size_t begin, std::size_t end) {
                         // Part of a web address or a path is no e-mail address.
                         const char before = begin ? address.text[begin - 1] : ' ';
                         if (before == '.' || before == '/' || before == ':' || before == '@' ||
                             address.text.compare(begin, 4, "www.") == 0)
                             return;
                         spans.push_back({address.from[begin], address.from[end - 1] + 1});
                     });
    }
    if (compiled_->phone) {
        // Also with look-alike letters read as digits in numbers, and an
        // area code's zero its reader lost restored: a phone number with
        // one digit misread is still someone's number, where it is then
        // one by its country's plan.
        const std::string digits = withLookAlikeDigits(line);
        const std::string zeroes = withTrunkZeroes(digits);
        for (const std::string& text : {std::string(line), digits, zeroes})
            for (const TextSpan& span : phoneNumbersIn(text, region_)) spans.push_back(span);
    }
    if (compiled_->iban)
        for (const TextSpan& span : ibansIn(line)) spans.push_back(span);
    std::sort(spans.begin(), spans.end(),
              [](const TextSpan& a, const TextSpan& b) { return a.begin < b.begin; });
    std::vector<TextSpan> merged;
    for (const TextSpan& span : spans) {
        if (!merged.empty() && span.begin < merged.back().end)
            merged.back().end = std::max(merged.back().end, span.end);
        else
            merged.push_back(span);
    }
    return merged;
}

TextPatternResult makeTextPattern(const std::vector<TextPreset>& presets,
                                  std::string_view expression, std::string_view region) {
    TextPatternResult result;
    if (presets.empty() && expression.empty()) {
        result.error = "no text to look for: choose a kind of text or give a pattern";
        return result;
    }
    if (!region.empty() && !isPhoneRegion(region)) {
        result.error = "no country with the code '" + std::string(region) +
                       "' (two capitals, as DE or GB)";
        return result;
    }
    auto compiled = std::make_shared<TextPattern::Compiled>();
    for (TextPreset preset : presets) {
        if (preset == TextPreset::Phone)
            compiled->phone = true;
        else if (preset == TextPreset::Iban)
            compiled->iban = true;
        else if (preset == TextPreset::Email) {
            compiled->email = compile(expressionOf(preset));
            compiled->emailReadWithoutAt = compile(kAddressReadWithoutAt);
        }
        else
            compiled->parts.push_back(compile(expressionOf(preset)));
    }
    if (!expression.empty()) {
        if (const std::size_t characters = charactersIn(expression); characters > kLongestPattern) {
            result.error = "a pattern of " + std::to_string(characters) +
                           " characters is too long: at most " + std::to_string(kLongestPattern);
            return result;
        }
        auto user = compile(expression);
        if (user->error_code() == re2::RE2::ErrorPatternTooLarge) {
            result.error = "a pattern too large to search with: over " +
                           std::to_string(kPatternMemory >> 20) + " MB once compiled";
            return result;
        }
        if (!user->ok()) {
            result.error =
                "not a valid pattern (" + reasonFor(*user) + "): " + std::string(expression);
            return result;
        }
        compiled->parts.push_back(std::move(user));
    }
    TextPatternMaker::set(result.pattern, presets, std::string(expression),
                          region.empty() ? phoneRegionOfLocale() : std::string(region),
                          std::move(compiled));
    result.ok = true;
    return result;
}

TextPatternResult parseTextPattern(std::string_view word, std::string_view region) {
    TextPatternResult result;
    if (word.empty()) {
        result.error = "an empty pattern";
        return result;
    }
    // Plain lowercase names with commas between them are a list of kinds of
    // text, and a name that is none of them is a mistake to report, not an
    // expression to look for in silence; anything else is an expression.
    const bool listLike =
        word.find_first_not_of("abcdefghijklmnopqrstuvwxyz,") == std::string_view::npos;
    std::vector<TextPreset> presets;
    std::string unknown;
    for (std::size_t at = 0; listLike && at <= word.size();) {
        const std::size_t comma = std::min(word.find(',', at), word.size());
        const std::string_view name = word.substr(at, comma - at);
        const auto known = std::find_if(std::begin(kTextPresets), std::end(kTextPresets),
                                        [&](const TextPresetName& p) { return p.name == name; });
        if (known == std::end(kTextPresets)) {
            if (unknown.empty()) unknown.append("'").append(name).append("'");
        } else if (std::find(presets.begin(), presets.end(), known->preset) == presets.end()) {
            presets.push_back(known->preset);
        }
        at = comma + 1;
    }
    if (presets.empty()) return makeTextPattern({}, word, region);
    if (!unknown.empty()) {
        result.error = "no kind of text called " + unknown + " in " + std::string(word) +
                       " (email, phone, url, number, iban)";
        return result;
    }
    return makeTextPattern(presets, {}, region);
}

}  // namespace tessary
