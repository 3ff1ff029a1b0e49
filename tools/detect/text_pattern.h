#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tessary {

// Kinds of text people most often have to hide before sharing a screenshot.
enum class TextPreset : int {
    Email = 0,   // name@example.org
    Phone = 1,   // +44 20 7946 0958, (555) 123-4567, 030/1234567: 7 to 15 digits
    Url = 2,     // https://..., www...., example.org/path
    Number = 3,  // 8 or more digits in a run, spaces or dashes allowed between
                 // them: card, account and ID numbers
    Iban = 4,    // DE89 3704 0044 0532 0130 00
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

    // The spans of `line` the pattern matches, in order, none overlapping
    // (where two parts match overlapping text they are merged). Empty for an
    // every-word pattern, which is the caller's to handle.
    std::vector<TextSpan> matchesIn(std::string_view line) const;

    struct Compiled;  // the expressions, made once; known only to the .cpp

private:
    std::vector<TextPreset> presets_;
    std::string expression_;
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
// an expression is given.
TextPatternResult makeTextPattern(const std::vector<TextPreset>& presets,
                                  std::string_view expression);

// A pattern as one command-line word: comma-separated preset names
// ("email,phone"), or else a regular expression. Fails naming the word when
// it is empty or not a valid expression.
TextPatternResult parseTextPattern(std::string_view word);

}  // namespace tessary
