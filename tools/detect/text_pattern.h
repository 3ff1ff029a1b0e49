#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tessary {

// Kinds of text people most often have to hide before sharing a screenshot.
enum class TextPreset : int {
    Email = 0,   // name@example.org, also read as "name @ example .org"
    Phone = 1,   // +44 20 7946 0958, and in the pattern's region's national
                 // forms (0761/123-4567), valid by the country's numbering
                 // plan: not dates, invoice numbers or amounts
    Url = 2,     // https://..., www...., example.org/path
    Number = 3,  // 8 or more digits in a run, spaces or dashes allowed between
                 // them: card, account and ID numbers
    Iban = 4,    // DE89 3704 0044 0532 0130 00, the whole number
};

struct TextPresetName {
    TextPreset preset;
    std::string_view name;   // the word on the command line: "email"
    std::string_view label;  // for people: "E-mail addresses"
};
extern const TextPresetName kTextPresets[5];

// A byte range [begin, end) of a line of text.
struct TextSpan {
    std::size_t begin = 0;
    std::size_t end = 0;
};

// Which text to find. Matching is done on a whole line of recognised text
// (its words joined by single spaces), so a match may span words. Letters
// match in either case: text to be hidden must not slip through for a
// capital. A default-made pattern matches every word on its own, for
// listing everything that was read.
class TextPattern {
public:
    TextPattern();
    ~TextPattern();
    TextPattern(const TextPattern&);
    TextPattern& operator=(const TextPattern&);
    TextPattern(TextPattern&&) noexcept;
    TextPattern& operator=(TextPattern&&) noexcept;

    bool everyWord() const;
    // What the pattern was made of, for showing it back to the user.
    const std::vector<TextPreset>& presets() const;
    const std::string& expression() const;
    // The country whose national phone numbers are found ("DE"); empty: only
    // numbers written with their country code.
    const std::string& region() const;

    // The spans of `line` the pattern matches, in order, none overlapping
    // (where two parts match overlapping text they are merged). Empty for an
    // every-word pattern, which is the caller's to handle.
    std::vector<TextSpan> matchesIn(std::string_view line) const;

    struct Compiled;  // the expressions, made once; known only to the .cpp

private:
    std::vector<TextPreset> presets_;
    std::string expression_;
    std::string region_;
    std::shared_ptr<const Compiled> compiled_;  // immutable once made, so copies share it

    friend struct TextPatternMaker;
};

struct TextPatternResult {
    bool ok = false;
    TextPattern pattern;
    std::string error;  // one line naming what is wrong, when not ok
};

// The longest expression taken, in characters.
constexpr std::size_t kLongestPattern = 1000;

// The presets chosen plus, when `expression` is not empty, a regular
// expression in RE2's syntax (Perl's without back-references and
// look-around), matched in time linear in the line however it is written.
// Fails naming the reason on a malformed expression, one longer than
// kLongestPattern or too large once compiled, and when neither a preset nor
// an expression is given. Phone numbers are those of `region` (a country's
// two-letter code) or, when it is empty, of the user's locale; fails naming
// a region that is no country.
TextPatternResult makeTextPattern(const std::vector<TextPreset>& presets,
                                  std::string_view expression, std::string_view region = {});

// A pattern as one command-line word: comma-separated preset names
// ("email,phone"), or else a regular expression. Fails naming the word when
// it is empty or not a valid expression.
TextPatternResult parseTextPattern(std::string_view word, std::string_view region = {});

}  // namespace tessary
