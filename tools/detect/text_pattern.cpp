#include "tools/detect/text_pattern.h"

#include <algorithm>
#include <regex>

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

constexpr auto kFlags = std::regex::ECMAScript | std::regex::icase;

int digitsIn(std::string_view text) {
    return int(std::count_if(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }));
}

}  // namespace

struct TextPattern::Compiled {
    struct Part {
        std::regex expression;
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
    const char* first = line.data();
    const char* last = first + line.size();
    for (const Compiled::Part& part : compiled_->parts) {
        for (std::cregex_iterator it(first, last, part.expression), end; it != end; ++it) {
            const std::size_t begin = std::size_t(it->position(0));
            const std::size_t length = std::size_t(it->length(0));
            if (length == 0) continue;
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
        TextPattern::Compiled::Part part{std::regex(expressionOf(preset), kFlags)};
        if (preset == TextPreset::Phone) {
            part.minDigits = 7;
            part.maxDigits = 15;
        }
        compiled->parts.push_back(std::move(part));
    }
    if (!expression.empty()) {
        try {
            compiled->parts.push_back({std::regex(expression.begin(), expression.end(), kFlags)});
        } catch (const std::regex_error&) {
            result.error = "not a valid pattern: " + std::string(expression);
            return result;
        }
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
            if (unknown.empty()) unknown = "'" + std::string(name) + "'";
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
