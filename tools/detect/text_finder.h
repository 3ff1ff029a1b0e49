#pragma once

#include <memory>

#include <stop_token>

#include "engine/image.h"
#include "tools/detect/findings.h"
#include "tools/detect/text_pattern.h"

namespace tessary {

// Reads the text of `picture` with Tesseract (English) and returns a box for
// each match of `pattern`: the union of the boxes of the words a match
// touches and of those glued to them without a space, grown by a quarter of
// its height either side and an eighth above and below and clipped to the
// picture, roughly top to bottom and left to right in each line. A match
// that a wrap splits between a line and the one below it, starting at the
// same margin, gives a box on each; an address the reader read in two
// pieces of a row, one box over both. Lines that look as if they held what
// the pattern is after but don't match, and rows where ink between the
// words read was read as nothing, are read again on their own, closer.
// Pictures larger than a screen or two are read at a reduced size and the
// boxes mapped back. Finding nothing is no error.
//
// A reading that goes on past kTextReadingSeconds (a picture of noise, or
// one packed with text beyond any screen) is stopped and reported as such,
// rather than keeping a caller waiting for minutes. A request on `stop` ends
// the search at once with kSearchStopped: the reading itself, which
// Tesseract can't break off everywhere (a band's layout analysis), ends in
// the background at its next check between bands, lines and words, and
// the process waits for it as it exits. Nothing the libraries say reaches
// standard error.
//
// Thread-safe: each call makes and ends its own recognisers, so calls may
// run at once on different threads, off the window's event thread. The
// picture must not change while a call reads it.
constexpr int kTextReadingSeconds = 60;
Findings findText(const Image& picture, const TextPattern& pattern, std::stop_token stop = {});

// Recognisers kept loaded from one search to the next, for a thread that
// reads many pictures in turn (a batch worker): loading the language data
// costs more than reading a small picture. Each search reads its bands on
// at most `threads` threads, so that several workers share the cores
// instead of crowding them; the bands themselves, and so the boxes found,
// are those of the one-off findText above. Recognisers load on first use.
// One thread at a time may search with it.
class TextReaders {
public:
    explicit TextReaders(int threads);
    ~TextReaders();
    TextReaders(const TextReaders&) = delete;
    TextReaders& operator=(const TextReaders&) = delete;

    struct Loaded;

private:
    friend Findings findText(const Image&, const TextPattern&, TextReaders&);
    std::unique_ptr<Loaded> loaded_;
};

Findings findText(const Image& picture, const TextPattern& pattern, TextReaders& readers);

}  // namespace tessary
