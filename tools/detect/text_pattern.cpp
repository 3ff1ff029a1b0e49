#include "tools/detect/text_pattern.h"

#include <re2/re2.h>

#include <algorithm>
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

// Written for text as recognised, not as typed: the recogniser may put a
// space either side of '@' and reads no word boundaries, so the expressions
// lean towards matching a little too much, which hides a little too much.
const char* expressionOf(TextPreset preset) {
    switch (preset) {
        case TextPreset::Email:
            return R"([a-z0-9._%+\-]+ ?@ ?[a-z0-9\-]+(?:\.[a-z0-9\-]+)*\.[a-z]{2,})";
        case TextPreset::Phone:
            // An optional country code, then digit groups split by single
            // separators; the digit count is checked after matching.
            return R"((?:\+ ?\d{1,3}[ .\-]?)?(?:\(\d{1,5}\) ?|\d{1,5})(?:[ .\-/]?\d{2,8}){1,5})";
        case TextPreset::Url:
            return R"((?:https?|ftp)://\S+|www\.\S+|[a-z0-9\-]+(?:\.[a-z0-9\-]+)*\.[a-z]{2,}/\S*)";
        case TextPreset::Number:
            return R"(\d(?:[ \-]?\d){7,})";
        case TextPreset::Iban:
            return R"(\b[a-z]{2}\d{2}(?: ?[a-z0-9]{4}){3,7}(?: ?[a-z0-9]{1,3})?)";
    }
    return "";
}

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

int digitsIn(std::string_view text) {
    return int(std::count_if(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }));
}

}  // namespace

struct TextPattern::Compiled {
    struct Part {
        std::unique_ptr<const re2::RE2> expression;
        int minDigits = 0;  // a match with fewer digits is no match
        int maxDigits = 0;  // 0: any number
    };
    std::vector<Part> parts;
};

struct TextPatternMaker {
    static void set(TextPattern& pattern, std::vector<TextPreset> presets, std::string expression,
                    std::shared_ptr<const TextPattern::Compiled> compiled) {
        pattern.presets_ = std::move(presets);
        pattern.expression_ = std::move(expression);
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

std::vector<TextSpan> TextPattern::matchesIn(std::string_view line) const {
    std::vector<TextSpan> spans;
    if (!compiled_) return spans;
    const re2::StringPiece text(line.data(), line.size());
    for (const Compiled::Part& part : compiled_->parts) {
        re2::StringPiece found;
        for (std::size_t at = 0; at <= line.size();) {
            if (!part.expression->Match(text, at, line.size(), re2::RE2::UNANCHORED, &found, 1))
                break;
            const std::size_t begin = std::size_t(found.data() - line.data());
            const std::size_t length = found.size();
            // An empty match hides nothing; the search goes on past it.
            if (length == 0) {
                at = nextCharacter(line, begin);
                continue;
            }
            at = begin + length;
            const int digits = digitsIn(line.substr(begin, length));
            if (digits < part.minDigits || (part.maxDigits && digits > part.maxDigits)) continue;
            spans.push_back({begin, begin + length});
        }
    }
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
                                  std::string_view expression) {
    TextPatternResult result;
    if (presets.empty() && expression.empty()) {
        result.error = "no text to look for: choose a kind of text or give a pattern";
        return result;
    }
    auto compiled = std::make_shared<TextPattern::Compiled>();
    for (TextPreset preset : presets) {
        TextPattern::Compiled::Part part{compile(expressionOf(preset))};
        if (preset == TextPreset::Phone) {
            part.minDigits = 7;
            part.maxDigits = 15;
        }
        compiled->parts.push_back(std::move(part));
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
        compiled->parts.push_back({std::move(user)});
    }
    TextPatternMaker::set(result.pattern, presets, std::string(expression), std::move(compiled));
    result.ok = true;
    return result;
}

TextPatternResult parseTextPattern(std::string_view word) {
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
    if (presets.empty()) return makeTextPattern({}, word);
    if (!unknown.empty()) {
        result.error = "no kind of text called " + unknown + " in " + std::string(word) +
                       " (email, phone, url, number, iban)";
        return result;
    }
    return makeTextPattern(presets, {});
}

}  // namespace tessary
